/*
 * Builds the column header as four flat buttons with two separators, places them again on each
 * resize and paints a hairline along the top and bottom edges. The constructor creates the
 * children without geometry; resizeEvent gives the buttons and separators their places and finds
 * the switch icons by object name. The buttons have no click handler here: the owner reaches them
 * through btns().
 */
#include "quotes/drawer_center_section_view.h"

#include <QtGui/qpainter.h>
#include <QtWidgets/qlabel.h>

#include "ui/appearance.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/named_color.h"
#include "ui/named_image.h"
#include "ui/text_metrics.h"

namespace fc {
namespace {

QColor sectionColor(std::string_view name) {
    return ui::toQColor(ui::namedColor(name));
}

}  // namespace

DrawerCenterSectionView::DrawerCenterSectionView(QWidget* parent) : QWidget(parent) {
    ui::setBackground(this, ui::DynamicColor::named("c.main.section"));
    for (std::size_t i = 0; i < titles.size(); ++i) {
        auto* btn = new QPushButton(this);
        auto text = title(titles[i]);
        btn->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        btn->setFlat(true);
        btn->setFont(ui::qtFont(ui::Font::system(16)));
        btn->setStyleSheet(
            QStringLiteral("QPushButton { border: none; background: transparent; %1 }")
                .arg(i == 0 ? QStringLiteral("text-align: left; padding-left: 10px;") : QString()));
        ui::setTextColor(btn, ui::DynamicColor::named("c.main"));
        // The first two titles are plain labels: mouse events pass through them to the header
        // itself.
        if (i < 2) btn->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (i >= 2) {
            auto* icon = new QLabel(btn);
            icon->setObjectName("switchIcon");
            icon->setPixmap(ui::namedPixmap("i.corner", QSize(6, 6), devicePixelRatioF()));
            icon->resize(6, 6);
        }
        btns_[i] = btn;
    }
    // Created after the buttons, so they are stacked above them; resizeEvent lays each one over a
    // button's last pixel column.
    for (std::size_t i = 0; i < 2; ++i) {
        separators_[i] = new QWidget(this);
        ui::setBackground(separators_[i], ui::DynamicColor::named("c.nav.line"));
    }
}

void DrawerCenterSectionView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const double share = static_cast<double>(width()) / static_cast<double>(titles.size());
    double x = 0;
    for (std::size_t i = 0; i < btns_.size(); ++i) {
        // The first column gains the 15 points that the other three give up, so the sum stays the
        // full width: 400 gives 115, 95, 95 and 95.
        double w = share + (i == 0 ? 15 : -5);
        // Both edges are truncated from the running x, not the width itself, so neighbouring
        // buttons meet without a gap or an overlap even when a share is fractional.
        QRect frame(static_cast<int>(x), 0, static_cast<int>(x + w) - static_cast<int>(x),
                    height());
        btns_[i]->setGeometry(frame);
        if (i >= 2) {
            if (auto* icon = btns_[i]->findChild<QWidget*>("switchIcon"))
                icon->move(frame.width() - 2 - icon->width(), frame.height() - 2 - icon->height());
        }
        // The separators stand at the right edge of the second and third columns.
        if (i == 1 || i == 2) separators_[i - 1]->setGeometry(frame.right(), 0, 1, height());
        x += w;
    }
}

void DrawerCenterSectionView::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    QPen pen(sectionColor("c.section.border"));
    // One device pixel, whatever the scale factor: 0.5 points at a ratio of 2.
    pen.setWidthF(1.0 / devicePixelRatioF());
    painter.setPen(pen);
    painter.drawLine(QPointF(0, 0), QPointF(width(), 0));
    painter.drawLine(QPointF(0, height() - pen.widthF()),
                     QPointF(width(), height() - pen.widthF()));
}

}  // namespace fc
