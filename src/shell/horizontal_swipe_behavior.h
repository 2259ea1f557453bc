#pragma once

#include <memory>

#include "shell/swipe_behavior.h"

class QWidget;

namespace ui {
class Screen;
}

namespace fc {

// Left and right swipes on a tab page of a SwipeTabBarController move to the neighbouring page
// with a slide: left to the next page, right to the previous one, no wrap-around. The trading
// page is not reached this way without a login; the user is told "请登录后交易".
class HorizontalSwipeBehavior {
public:
    // `panView`'s pans (the target's when none) wait for the swipe to fail; `from` is the page
    // that owns the behaviour, held weakly.
    HorizontalSwipeBehavior(QWidget* target, QWidget* panView, std::weak_ptr<ui::Screen> from);

    bool enable() const { return enable_; }
    // Switches both recognizers on or off.
    void setEnable(bool enable);

    SwipeBehavior& swipeBehavior() { return *swipeBehavior_; }

    void handleSwipe(SwipeDirection direction);

private:
    std::unique_ptr<SwipeBehavior> swipeBehavior_;
    std::weak_ptr<ui::Screen> page_;
    bool enable_ = true;
};

}  // namespace fc
