#include "account/account_views.h"

#include <QtCore/qobject.h>
#include <QtGui/qevent.h>

#include <cmath>

#include "net/http.h"
#include "net/response.h"
#include "shell/base_nav_view.h"
#include "shell/base_vc.h"
#include "ui/dynamic_color.h"
#include "ui/hud.h"
#include "ui/named_image.h"
#include "ui/safe_area.h"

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

int navBarBottom() {
    return static_cast<int>(std::lround(ui::safeAreaInsets().top)) + ui::navBarHeight;
}

QString trimmedBlanks(const QString& text) {
    auto blank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    return text.mid(begin, end - begin);
}

void errorToast(std::string_view text) {
    ui::HUD::imageToast(text, ui::namedImage("i.hud.error"));
}

void successToast(std::string_view text) {
    ui::HUD::imageToast(text, ui::namedImage("i.hud.success"));
}

void submitForm(API api, boost::json::object body, std::weak_ptr<ui::Screen> screen,
                std::function<void(ui::Screen&)> accepted) {
    ui::HUD::showLoading("", "");
    Http::requestAPI(
        api, HttpMethod::post, std::move(body), ParameterEncoding::json, true,
        [screen = std::move(screen), accepted = std::move(accepted)](HttpResponse response) {
            auto self = screen.lock();
            if (!self) return;
            auto envelope = decodeResponse<EmptyModel>(response, false);
            if (!envelope) {
                errorToast(kTransportFailureText);
                return;
            }
            if (envelope->errorCode != 0) {
                errorToast(envelope->message);
                return;
            }
            successToast(envelope->message);
            if (accepted) accepted(*self);
        });
}

}  // namespace fc
