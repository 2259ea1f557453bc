#pragma once

#include <memory>

#include "ui/tab_controller.h"

namespace fc {

// Slides one tab page out and its neighbour in: the new page comes from the side it lies on
// (the right for a higher index), the old one leaves the other way, each fading between full and
// half opacity, in 0.25 s.
class SwipeTabBarAnimatedTransitioning {
public:
    static constexpr double transitionDuration = 0.25;

    explicit SwipeTabBarAnimatedTransitioning(std::weak_ptr<ui::TabController> tab)
        : tab(std::move(tab)) {}

    std::weak_ptr<ui::TabController> tab;

    // Always completes the transition, at once when it does not move between two pages.
    void animateTransition(ui::TabTransition& context) const;
};

}  // namespace fc
