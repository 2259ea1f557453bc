#pragma once

// One order-notice banner: a light yellow strip the width of the window with the notice's text
// (as many lines as it needs) and a close button at its right end. Drawn the same in both themes.
// OrderNotiHUD shows, times and hides it.

#include <QtCore/qpointer.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qtoolbutton.h>
#include <QtWidgets/qwidget.h>

#include <memory>
#include <string>

namespace platform {
class Timer;
}

namespace fc {

class MNotiView;

// Told when the close button of a banner was tapped.
class MNotiViewDelegate {
public:
    virtual ~MNotiViewDelegate() = default;
    virtual void notiViewDidClose(MNotiView& view) = 0;
};

class MNotiView : public QWidget {
public:
    static constexpr int minHeight = 44;
    static constexpr int verticalPadding = 10;  // added to the text's height
    static constexpr int closeWidth = 40;
    static constexpr int textInset = 8;        // the text's left and right margins
    static constexpr int textWidthInset = 57;  // the window's width minus the text's
    static constexpr double fontSize = 16;

    // A banner for `text`, `width` points wide, placed just above the top of its parent.
    MNotiView(const std::string& text, int width, QWidget* parent = nullptr);
    ~MNotiView() override;

    // The height a banner of `width` needs for `text`.
    static int heightFor(const std::string& text, int width);

    QLabel* msgLabel() const { return msgLabel_; }
    QToolButton* closeButton() const { return closeButton_; }

    // The timer that hides the banner; cancelled once it is hidden.
    std::unique_ptr<platform::Timer> timer;
    // The owner (held weakly: it may be gone).
    MNotiViewDelegate* delegate = nullptr;

    // The close button's action: tells the delegate, when there is one.
    void hideAction();

private:
    QPointer<QLabel> msgLabel_;
    QPointer<QToolButton> closeButton_;
};

}  // namespace fc
