/*
 * Paints a line-point handle and sorts raw mouse events into taps and drags. A press records where
 * it began, a move beyond the slop starts a drag, and the release ends that drag or, without one,
 * counts as a tap.
 */
#include "drawing/point_view.h"

#include <QtGui/qevent.h>
#include <QtGui/qpainter.h>

#include <cmath>

#include "ui/dynamic_color.h"

namespace fc {

namespace {

constexpr double kDot = 10;

}  // namespace

PointView::PointView(QWidget* parent) : QWidget(parent) {
    setObjectName("analysisPointView");
    resize(kSize, kSize);
    ui::setGesturesBlocked(this);
    updateState();
}

void PointView::updateState() {
    hasBackground = isChange;
    update();
}

void PointView::clearBackground() {
    hasBackground = false;
    update();
}

// Rounds to whole pixels, halves away from zero: a centre at 100 gives 92.5, so the widget's edge
// lands on 93.
void PointView::centerOn(QPointF at) {
    move(static_cast<int>(std::lround(at.x() - kSize / 2.0)),
         static_cast<int>(std::lround(at.y() - kSize / 2.0)));
}

void PointView::setDragging(bool dragging) {
    if (dragging_ == dragging) return;
    dragging_ = dragging;
    update();
}

void PointView::paintHandle(QPainter& painter, QPointF at, bool round, bool withBackground) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF bounds(at.x() - kSize / 2.0, at.y() - kSize / 2.0, kSize, kSize);
    if (withBackground) {
        painter.setBrush(ui::namedQColor("c.cell.value"));
        if (round) {
            painter.drawEllipse(bounds);
        } else {
            painter.drawRect(bounds);
        }
    }
    painter.setBrush(ui::namedQColor("c.main"));
    const QRectF dot(at.x() - kDot / 2, at.y() - kDot / 2, kDot, kDot);
    if (round) {
        painter.drawEllipse(dot);
    } else {
        painter.drawRect(dot);
    }
    painter.restore();
}

void PointView::paintEvent(QPaintEvent*) {
    if (dragging_) return;
    QPainter painter(this);
    paintHandle(painter, QPointF(width() / 2.0, height() / 2.0), isChange, hasBackground);
}

// Parent coordinates stay steady when the handle itself is moved during a drag; local ones would
// shift with it.
QPointF PointView::inParent(QMouseEvent* event) const {
    return mapToParent(event->position());
}

void PointView::mousePressEvent(QMouseEvent* event) {
    pressed_ = true;
    panning_ = false;
    pressAt_ = inParent(event);
    event->accept();
}

void PointView::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) return;
    const QPointF at = inParent(event);
    if (!panning_) {
        const QPointF moved = at - pressAt_;
        // A distance of exactly the slop is still a tap. The move that crosses it reports only
        // `began`, at the current position rather than the press point.
        if (std::hypot(moved.x(), moved.y()) <= ui::GestureRecognizer::slop) return;
        panning_ = true;
        if (onPan) onPan(*this, ui::GestureState::began, at);
        return;
    }
    if (onPan) onPan(*this, ui::GestureState::changed, at);
}

void PointView::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed_) return;
    pressed_ = false;
    const QPointF at = inParent(event);
    if (panning_) {
        // Both flags are cleared before the callback runs, so a handler finds the handle ready for
        // a new press.
        panning_ = false;
        if (onPan) onPan(*this, ui::GestureState::ended, at);
        return;
    }
    if (onTap) onTap(*this);
}

}  // namespace fc
