#pragma once

#include "ui/tab_controller.h"

namespace fc {

// A tab controller whose pages also change by horizontal swipes (HorizontalSwipeBehavior): a
// swipe-driven change slides the pages (SwipeTabBarAnimatedTransitioning), a tap on a tab switches
// at once. The contract detail's tab controller is one.
class SwipeTabBarController : public ui::TabController {
public:
    SwipeTabBarController();

    // True only while a swipe selects a page.
    bool swipeEnabled = false;

    // Selects the page at `index` as a swipe does: with the slide, the highlight moved, and
    // without asking `shouldSelect` or telling `didSelect`.
    void selectBySwipe(int index) override;
    // Moves the tab bar's highlight to the tab at `index`.
    virtual void moveItemBackground(int index) { (void)index; }
    // Whether the page at `index` is the trading page, which needs a login.
    virtual bool isTradingPage(int index) const {
        (void)index;
        return false;
    }
};

}  // namespace fc
