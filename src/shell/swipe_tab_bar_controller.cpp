#include "shell/swipe_tab_bar_controller.h"

#include "shell/swipe_tab_bar_animated_transitioning.h"

namespace fc {

SwipeTabBarController::SwipeTabBarController() {
    transition = [this](ui::TabTransition& context) {
        if (!swipeEnabled) {
            context.complete();  // a tap switches without animation
            return;
        }
        auto self = std::static_pointer_cast<SwipeTabBarController>(shared_from_this());
        SwipeTabBarAnimatedTransitioning(self).animateTransition(context);
    };
}

void SwipeTabBarController::selectBySwipe(int index) {
    auto keep = shared_from_this();  // the selection may run the page's own code
    swipeEnabled = true;
    selectAnimated(index);
    moveItemBackground(index);
    swipeEnabled = false;
}

}  // namespace fc
