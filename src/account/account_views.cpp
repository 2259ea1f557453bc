/*
 * Small widgets and helpers for the account screens: a tap area, access to a title bar's right
 * button and action, result toasts and a section title strip. The widgets are built with Qt
 * parents, which own and delete them.
 */
#include "account/account_views.h"

#include <QtCore/qobject.h>
#include <QtGui/qevent.h>
#include <QtWidgets/qboxlayout.h>
#include <QtWidgets/qlabel.h>

#include "shell/base_nav_view.h"
#include "shell/title_nav_view.h"
#include "shell/toasts.h"
#include "ui/dynamic_color.h"
#include "ui/hud.h"
#include "ui/named_image.h"

namespace fc {

void TapArea::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

// A tap needs a left press and a release inside the widget: pressing, dragging out and letting go
// runs nothing.
void TapArea::mouseReleaseEvent(QMouseEvent* event) {
    const bool tapped = pressed_ && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (tapped && onTap) {
        // Runs a copy, so the callback may replace `onTap` or destroy this widget while it runs;
        // no member is touched afterwards.
        auto run = onTap;
        run();
    }
}

QToolButton* navRightButton(TitleNavView& bar) {
    // Setup runs before the button is fetched, so callers can ask for it before the bar is shown.
    bar.runSetup();
    return bar.rightButton();
}

void setNavRightAction(TitleNavView& bar, std::function<void()> action) {
    bar.rightAction = std::move(action);
}

void errorToast(const Toasts& toasts, std::string_view text) {
    toasts.imageToast(text, ui::namedImage("i.hud.error"));
}

void successToast(const Toasts& toasts, std::string_view text) {
    toasts.imageToast(text, ui::namedImage("i.hud.success"));
}

SectionTitleStrip::SectionTitleStrip(int leftInset, std::optional<double> pointSize) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* strip = new QWidget(this);
    ui::setBackground(strip, ui::DynamicColor::named("c.bg"));
    layout->addWidget(strip);
    auto* inner = new QHBoxLayout(strip);
    inner->setContentsMargins(leftInset, 0, 0, 0);
    titleLabel_ = new QLabel(strip);
    titleLabel_->setObjectName(QStringLiteral("titleLabel"));
    // Without a size the label keeps its default font.
    if (pointSize) {
        QFont font = titleLabel_->font();
        font.setPointSizeF(*pointSize);
        titleLabel_->setFont(font);
    }
    ui::setTextColor(titleLabel_, ui::DynamicColor::named("c.main"));
    inner->addWidget(titleLabel_, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, keeping the title at the left inset.
    inner->addStretch();
}

}  // namespace fc
