#pragma once

// Small pieces the account screens share: a tappable area, the right button of a title bar and
// the toasts of the forms.

#include <QtWidgets/qtoolbutton.h>
#include <QtWidgets/qwidget.h>

#include <functional>
#include <optional>
#include <string_view>

class QLabel;

namespace fc {

class Toasts;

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
// The title strip of a section (a form's part, a letter of the broker list): the title on a
// "c.bg" strip, `leftInset` from its left edge, in the label's font or at `pointSize`.
class SectionTitleStrip : public QWidget {
public:
    explicit SectionTitleStrip(int leftInset, std::optional<double> pointSize = std::nullopt);
    QLabel* titleLabel() const { return titleLabel_; }

private:
    QLabel* titleLabel_;
};

void setNavRightAction(TitleNavView& bar, std::function<void()> action);

// An image toast with "i.hud.error" or "i.hud.success".
void errorToast(const Toasts& toasts, std::string_view text);
void successToast(const Toasts& toasts, std::string_view text);

}  // namespace fc
