#include "account/account_views.h"

#include <QtCore/qobject.h>
#include <QtGui/qevent.h>

#include "shell/base_nav_view.h"
#include "ui/dynamic_color.h"
#include "ui/hud.h"
#include "ui/named_image.h"

namespace fc {

void TapArea::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void TapArea::mouseReleaseEvent(QMouseEvent* event) {
    const bool tapped = pressed_ && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (tapped && onTap) {
        auto run = onTap;
        run();
    }
}

QToolButton* navRightButton(TitleNavView& bar) {
    bar.runSetup();
    return bar.rightButton();
}

void setNavRightAction(TitleNavView& bar, std::function<void()> action) {
    bar.rightAction = std::move(action);
}

void setInk(QWidget* widget, std::string_view colorName) {
    const QColor color = ui::namedQColor(colorName);
    QPalette p = widget->palette();
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(role, color);
    }
    widget->setPalette(p);
}

void setPlaceholderInk(QWidget* field, std::string_view colorName) {
    QPalette p = field->palette();
    p.setColor(QPalette::PlaceholderText, ui::namedQColor(colorName));
    // The field lies on the screen's background.
    p.setColor(QPalette::Base, ui::namedQColor("c.bg"));
    field->setPalette(p);
}

void errorToast(std::string_view text) {
    ui::HUD::imageToast(text, ui::namedImage("i.hud.error"));
}

void successToast(std::string_view text) {
    ui::HUD::imageToast(text, ui::namedImage("i.hud.success"));
}

}  // namespace fc
