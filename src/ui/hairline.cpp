/*
 * Paints a strip along the widget's bottom edge: setColor stores the colour and asks for a
 * repaint, and paintEvent resolves it then.
 */
#include "ui/hairline.h"

#include <QtGui/qpainter.h>

namespace ui {

Hairline::Hairline(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Hairline::setColor(std::optional<DynamicColor> color) {
    color_ = std::move(color);
    update();
}

double Hairline::thickness() const {
    const double ratio = devicePixelRatioF();
    return ratio > 0 ? 1.0 / ratio : 1.0;
}

void Hairline::paintEvent(QPaintEvent*) {
    const QColor c = resolveToQColor(color_);
    if (!c.isValid()) return;
    QPainter painter(this);
    const double t = thickness();
    // At ratio 2 and height 1 the strip runs from 0.5 to 1.
    painter.fillRect(QRectF(0, height() - t, width(), t), c);
}

}  // namespace ui
