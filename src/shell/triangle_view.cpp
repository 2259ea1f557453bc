/*
 * Fills a triangle over the whole widget at each paint, looking its colour up anew and using white
 * when the name has none.
 */
#include "shell/triangle_view.h"

#include <QtGui/qpainter.h>
#include <QtGui/qpainterpath.h>

#include "ui/dynamic_color.h"
#include "ui/named_color.h"

namespace fc {

void TriangleView::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0) return;
    const std::optional<ui::Color> named = ui::namedColor("c.line.common.4");
    const QColor color = named ? ui::toQColor(*named) : QColor(Qt::white);
    QPainterPath path;
    // At 10 by 21 the tip is (0, 10.5); an integer division would put it off centre.
    path.moveTo(0, height() / 2.0);
    path.lineTo(width(), 0);
    path.lineTo(width(), height());
    path.closeSubpath();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(path, color);
}

}  // namespace fc
