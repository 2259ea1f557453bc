#include "shell/triangle_view.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/appearance.h"
#include "ui/named_color.h"

namespace fc {

TriangleView::TriangleView(QWidget* parent) : QWidget(parent) {
    setupUI();
}

void TriangleView::setupUI() {
    ui::setNamedBackground(this, ui::ThemedColor::named("c.bg"));
}

void TriangleView::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0) return;
    QColor color =
        ui::namedColor("c.line.common.4") ? ui::namedQColor("c.line.common.4") : QColor(Qt::white);
    QPainterPath path;
    path.moveTo(0, height() / 2.0);
    path.lineTo(width(), 0);
    path.lineTo(width(), height());
    path.closeSubpath();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(path, color);
}

}  // namespace fc
