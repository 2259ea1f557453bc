#pragma once

// Small pieces the account screens share: a tappable area, the right button of a title bar,
// the trimming of blanks, and the toasts of the forms.

#include <QtCore/qstring.h>
#include <QtWidgets/qtoolbutton.h>
#include <QtWidgets/qwidget.h>

#include <boost/json/object.hpp>
#include <functional>
#include <memory>
#include <string_view>

#include "net/api.h"

namespace ui {
class Screen;
}

namespace fc {

class TitleNavView;

// A plain view that runs `onTap` when a press inside it is released inside it; the labels in it
// take no touches of their own.
class TapArea : public QWidget {
public:
    explicit TapArea(QWidget* parent = nullptr) : QWidget(parent) {}

    std::function<void()> onTap;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

// The title bar's own right button and its action.
QToolButton* navRightButton(TitleNavView& bar);
void setNavRightAction(TitleNavView& bar, std::function<void()> action);

// The bottom of a title bar: the stored top safe-area inset plus 44.
int navBarBottom();

// `text` without the blanks at either end: tabs and every Unicode space character (the
// ideographic space among them); line breaks stay.
QString trimmedBlanks(const QString& text);

// What a form shows when its request got no answer.
inline constexpr std::string_view kTransportFailureText = "网络异常，请稍后重试";

// An image toast with "i.hud.error" or "i.hud.success".
void errorToast(std::string_view text);
void successToast(std::string_view text);

// Sends a form (POST, JSON, with the token) behind the loading overlay. No answer or a refusal
// shows its error toast; an acceptance shows the server's message as the success toast and runs
// `accepted` while `screen` is still there. The answer is never logged: it may repeat what was
// sent.
void submitForm(API api, boost::json::object body, std::weak_ptr<ui::Screen> screen,
                std::function<void(ui::Screen&)> accepted);

}  // namespace fc
