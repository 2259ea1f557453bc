/*
 * Shows a line either as a filled background or as a stroke painted from a stored ShapeLayer. Both
 * the full constructor and the styled update store their values and call applyStyle, which picks
 * the mode. Dashed mode clears the background and captures the path, colour, width and pattern in
 * drawLine; solid mode drops the layer, so paintEvent has nothing to draw.
 */
#include "shell/dashed_line_view.h"

#include <QtGui/qpainter.h>
#include <QtGui/qpen.h>

#include <cmath>

namespace fc {

DashedLineView::DashedLineView(bool isDash, std::optional<ui::DynamicColor> bgColor,
                               std::optional<ui::DynamicColor> layerColor, bool isHorizontal,
                               std::optional<std::vector<double>> lineDashPattern,
                               const QRectF& frame, double lineWidth, QWidget* parent)
    : BaseView(parent) {
    // The geometry must be set before applyStyle, since drawLine measures the view. Fractions grow
    // outwards: a height of 0.5 at y 10 becomes 1.
    setGeometry(frame.toAlignedRect());
    isDash_ = isDash;
    lineWidth_ = lineWidth;
    bgColor_ = std::move(bgColor);
    isHorizontal_ = isHorizontal;
    layerColor_ = std::move(layerColor);
    lineDashPattern_ = std::move(lineDashPattern);
    applyStyle();
}

DashedLineView::DashedLineView(QWidget* parent) : BaseView(parent) {}

void DashedLineView::update(bool isDash, std::optional<std::vector<double>> lineDashPattern,
                            std::optional<ui::DynamicColor> bgColor,
                            std::optional<ui::DynamicColor> layerColor) {
    bgColor_ = std::move(bgColor);
    layerColor_ = std::move(layerColor);
    lineDashPattern_ = std::move(lineDashPattern);
    isDash_ = isDash;
    applyStyle();
}

void DashedLineView::applyStyle() {
    if (isDash_) {
        ui::setBackground(this, ui::DynamicColor(QColor(Qt::transparent)));
        drawLine();
    } else {
        shapeLayer_.reset();
        ui::setBackground(this, bgColor_);
    }
    QWidget::update();
}

void DashedLineView::drawLine() {
    ShapeLayer layer;
    const QPointF end = isHorizontal_ ? QPointF(width(), 0) : QPointF(0, height());
    // A view without length leaves the path null, which paintEvent skips.
    if (end != QPointF(0, 0)) layer.path = QLineF(QPointF(0, 0), end);
    layer.strokeColor = layerColor_;
    layer.lineWidth = lineWidth_;
    layer.dashPattern = lineDashPattern_;
    shapeLayer_ = std::move(layer);
    QWidget::update();
}

void DashedLineView::paintEvent(QPaintEvent*) {
    if (!shapeLayer_ || shapeLayer_->path.isNull() || !shapeLayer_->strokeColor) return;
    const ShapeLayer& layer = *shapeLayer_;
    // The colour is resolved at each paint, so a repaint picks up the current theme.
    QPen pen(layer.strokeColor->resolved(), layer.lineWidth, Qt::SolidLine, Qt::RoundCap);
    if (layer.dashPattern && !layer.dashPattern->empty() && layer.lineWidth > 0) {
        // Qt measures dashes in line widths.
        QList<qreal> pattern;
        // A pattern of 2, 2 at width 0.5 becomes 4, 4.
        for (double d : *layer.dashPattern) pattern.append(d / layer.lineWidth);
        // Qt needs an even number of entries, so an odd list is repeated: 3 at width 0.5 becomes
        // 6, 6, a dash and a gap of equal length.
        if (pattern.size() % 2 != 0) pattern.append(pattern);
        pen.setDashPattern(pattern);
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(pen);
    // The stroke lies just inside the edge it runs along: the view clips what is outside it.
    const double inset = layer.lineWidth / 2.0;
    const QPointF shift = isHorizontal_ ? QPointF(0, inset) : QPointF(inset, 0);
    p.drawLine(layer.path.translated(shift));
}

}  // namespace fc
