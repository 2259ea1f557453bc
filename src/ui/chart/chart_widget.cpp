/*
 * Connects Qt's paint, resize and gesture events to one shared chart model. Each gesture step
 * works out the change since the step before, turns it into a touch matrix and applies it through
 * the chart. The delegate hears of the step next, and changed() then schedules the repaint and
 * runs the link callback.
 */
#include "ui/chart/chart_widget.h"

#include <QtGui/qpainter.h>

#include <utility>

#include "ui/chart/chart_renderer.h"

namespace ui::chart {

void shareTouchMatrix(const CombinedChart& source, std::span<CombinedChart* const> others) {
    for (CombinedChart* other : others) {
        // Null entries and the source itself are skipped, so callers can pass the same full list
        // whichever chart moved.
        if (other && other != &source) {
            other->applyTouchMatrix(source.viewPortHandler().touchMatrix());
        }
    }
}

ChartWidget::ChartWidget(std::shared_ptr<CombinedChart> chart, QWidget* parent)
    : QWidget(parent),
      chart_(std::move(chart)),
      pan_(std::make_unique<PanGesture>(this)),
      pinch_(std::make_unique<PinchGesture>(this)) {
    pan_->action = [this](GestureRecognizer&) { panned(); };
    pan_->wheelPans = true;
    pinch_->action = [this](GestureRecognizer&) { pinched(); };
}

ChartWidget::~ChartWidget() = default;

void ChartWidget::setPanEnabled(bool enabled) {
    pan_->enabled = enabled;
    pinch_->enabled = enabled;
}

bool ChartWidget::panEnabled() const {
    return pan_->enabled;
}

void ChartWidget::updateIfNeeded() {
    // update() only queues a paint event, and the flag stays set until paintEvent has drawn.
    if (chart_->needsDisplay()) update();
}

void ChartWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawChart(painter, *chart_);
    chart_->clearNeedsDisplay();
}

void ChartWidget::resizeEvent(QResizeEvent*) {
    chart_->setFrameSize(width(), height());
}

void ChartWidget::panned() {
    GestureState state = pan_->state();
    if (state == GestureState::began) lastTranslation_ = {};
    if (state == GestureState::began || state == GestureState::changed) {
        // The translation is a running total, so each step applies the difference: readings of 10
        // and then 14 move the chart by 4. The total is stored for a locked axis too, so unlocking
        // it during a drag causes no jump.
        QPointF t = pan_->translation();
        double dx = chart_->dragXEnabled ? t.x() - lastTranslation_.x() : 0.0;
        double dy = chart_->dragYEnabled ? t.y() - lastTranslation_.y() : 0.0;
        lastTranslation_ = t;
        chart_->applyTouchMatrix(chart_->viewPortHandler().translate(dx, dy));
        if (auto d = chart_->delegate.lock()) d->chartTranslated(*chart_, dx, dy);
        changed();
    }
    if (state == GestureState::ended || state == GestureState::cancelled) {
        if (auto d = chart_->delegate.lock()) d->chartViewDidEndPanning(*chart_);
    }
}

void ChartWidget::pinched() {
    GestureState state = pinch_->state();
    if (state == GestureState::began) lastScale_ = 1.0;
    if (state != GestureState::began && state != GestureState::changed) return;
    double scale = pinch_->scale();
    // Written as negated comparisons so that NaN is rejected along with zero and negative scales,
    // before the division.
    if (!(scale > 0.0) || !(lastScale_ > 0.0)) return;
    // The pinch scale is a running total as well: going from 1.5 to 1.8 zooms by 1.2.
    double factor = scale / lastScale_;
    lastScale_ = scale;
    if (!chart_->scaleXEnabled) return;
    QPointF at = pinch_->location();
    chart_->applyTouchMatrix(chart_->viewPortHandler().zoom(factor, 1.0, {at.x(), at.y()}));
    if (auto d = chart_->delegate.lock()) d->chartScaled(*chart_, factor, 1.0);
    changed();
}

void ChartWidget::changed() {
    update();
    if (onViewPortChanged) onViewPortChanged();
}

}  // namespace ui::chart
