/*
 * Turns a left or right swipe on a page into a move to the neighbouring tab. handleSwipe() finds
 * the page among its parent's tabs, checks the ends and the login, and hands the new index to the
 * tab controller.
 */
#include "shell/horizontal_swipe_behavior.h"

#include "model/env.h"
#include "shell/swipe_tab_bar_controller.h"
#include "ui/hud.h"

namespace fc {

HorizontalSwipeBehavior::HorizontalSwipeBehavior(QWidget* target, QWidget* panView,
                                                 std::weak_ptr<ui::Screen> from)
    : page_(std::move(from)) {
    swipeBehavior_ = std::make_unique<SwipeBehavior>(
        target, std::vector<SwipeDirection>{SwipeDirection::left, SwipeDirection::right},
        [this](SwipeDirection direction) { handleSwipe(direction); }, true, panView);
}

void HorizontalSwipeBehavior::setEnable(bool enable) {
    enable_ = enable;
    swipeBehavior_->setEnabled(enable);
}

void HorizontalSwipeBehavior::handleSwipe(SwipeDirection direction) {
    auto page = page_.lock();
    if (!page) return;
    auto* tabs = dynamic_cast<SwipeTabBarController*>(page->parent());
    if (tabs == nullptr) return;
    const auto& pages = tabs->screens();
    int index = -1;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (pages[i] == page) index = static_cast<int>(i);
    }
    if (index < 0) return;
    int target = index;
    if (direction == SwipeDirection::right) {
        target = index - 1;
        if (target < 0) return;
    } else if (direction == SwipeDirection::left) {
        target = index + 1;
        // With three tabs, a left swipe on index 2 gives 3 and ends here.
        if (target >= static_cast<int>(pages.size())) return;
        if (tabs->isTradingPage(target) && !Env::isLoggedIn()) {
            ui::HUD::toast("请登录后交易", ui::ToastPosition::center, 2.0);
            return;
        }
    } else {
        return;
    }
    tabs->selectBySwipe(target);
}

}  // namespace fc
