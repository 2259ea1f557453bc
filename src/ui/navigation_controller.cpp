/*
 * Keeps a stack of child screens and shows the last one. A change to the stack first finishes a
 * running slide, then updates the stack and the parent links, and hands the old and the new top to
 * replaceTop, which pairs the appearance calls and moves the two views. A top screen that leaves
 * stays a child until its slide has ended, so its removal travels along as a callback.
 */
#include "ui/navigation_controller.h"

#include <QtCore/qabstractanimation.h>
#include <QtWidgets/qwidget.h>

#include "ui/animation.h"

namespace ui {

NavigationController::NavigationController(std::shared_ptr<Screen> root)
    : initialRoot_(std::move(root)) {}

// The root cannot be pushed in the constructor: replaceTop calls shared_from_this, which needs an
// owning shared_ptr. The exchange leaves initialRoot_ null, so a second call would push nothing.
void NavigationController::didConstruct() {
    if (initialRoot_) push(std::exchange(initialRoot_, nullptr), false);
}

std::vector<Screen*> NavigationController::shownChildren() const {
    if (stack_.empty()) return {};
    return {stack_.back().get()};
}

// Left alone during a slide, as setting the full rectangle would throw the moving view to its end
// position.
void NavigationController::viewDidLayoutSubviews() {
    if (auto* shown = top(); shown && !isSliding()) shown->view()->setGeometry(view()->rect());
}

// Jumping to the end of its time ends the animation, so the closing steps of the last change run
// before the stack changes again.
void NavigationController::finishSliding() {
    if (sliding_) sliding_->setCurrentTime(sliding_->totalDuration());
}

void NavigationController::push(const std::shared_ptr<Screen>& screen, bool animated) {
    if (!screen || screen->parent() == this) return;
    finishSliding();
    auto from = stack_.empty() ? nullptr : stack_.back();
    addChild(screen);
    stack_.push_back(screen);
    replaceTop(from, screen, true, animated, {});
    screen->didMoveToParent(this);
}

std::shared_ptr<Screen> NavigationController::pop(bool animated) {
    finishSliding();
    if (stack_.size() < 2) return nullptr;
    auto from = stack_.back();
    stack_.pop_back();
    from->willMoveToParent(nullptr);
    // The callback holds `from`, which remains a child until the slide has ended.
    replaceTop(from, stack_.back(), false, animated, [from] { from->removeFromParent(); });
    return from;
}

std::vector<std::shared_ptr<Screen>> NavigationController::popToRoot(bool animated) {
    finishSliding();
    if (stack_.size() < 2) return {};
    std::vector<std::shared_ptr<Screen>> removed(stack_.begin() + 1, stack_.end());
    auto from = stack_.back();
    stack_.resize(1);
    // The screens between the root and the top leave without being seen.
    for (auto& s : removed) {
        s->willMoveToParent(nullptr);
        // With [R, A, B, C], A and B leave here, while C, the visible one, goes once it has slid
        // out.
        if (s != from) {
            if (s->isViewLoaded()) s->view()->hide();
            s->removeFromParent();
        }
    }
    replaceTop(from, stack_.back(), false, animated, [from] { from->removeFromParent(); });
    return removed;
}

void NavigationController::setScreens(std::vector<std::shared_ptr<Screen>> screens, bool animated) {
    finishSliding();
    auto from = stack_.empty() ? nullptr : stack_.back();
    auto old = std::move(stack_);
    stack_.clear();
    for (auto& s : screens) {
        if (!s) continue;
        if (s->parent() != this) addChild(s);
        stack_.push_back(s);
    }
    auto to = stack_.empty() ? nullptr : stack_.back();
    // When [A, B, C] becomes [A, D], A stays, B leaves here, and C, the old top, is left to the
    // callback below.
    for (auto& s : old) {
        if (std::find(stack_.begin(), stack_.end(), s) != stack_.end() || s == from) continue;
        s->willMoveToParent(nullptr);
        s->removeFromParent();
    }
    if (from == to) return;
    const bool fromLeaves = from && std::find(stack_.begin(), stack_.end(), from) == stack_.end();
    if (fromLeaves) from->willMoveToParent(nullptr);
    replaceTop(from, to, true, animated, [from, fromLeaves] {
        if (fromLeaves) from->removeFromParent();
    });
    if (to) to->didMoveToParent(this);
}

void NavigationController::replaceTop(const std::shared_ptr<Screen>& from,
                                      const std::shared_ptr<Screen>& to, bool forward,
                                      bool animated, std::function<void()> removed) {
    QWidget* container = view();
    const int width = container->width();
    const bool visible = isAppeared();
    if (visible && to) to->beginAppearance(true, animated);
    if (visible && from) from->beginAppearance(false, animated);

    if (to) {
        QWidget* v = to->view();
        if (v->parentWidget() != container) v->setParent(container);
        v->resize(container->size());
        v->show();
        if (forward) v->raise();
    }
    // On a pop the leaving view must lie above the one it uncovers.
    if (from && from->isViewLoaded() && !forward) from->view()->raise();

    auto finished = [this, self = shared_from_this(), from, to, visible,
                     removed = std::move(removed)] {
        if (from && from->isViewLoaded() && from.get() != top()) from->view()->hide();
        if (to && to->isViewLoaded()) to->view()->move(0, 0);
        if (visible && from) from->endAppearance();
        if (visible && to) to->endAppearance();
        if (removed) removed();
    };
    // A first or last screen has no partner to slide with, and a container without width no
    // distance, so these finish at once.
    if (!animated || !from || !to || width <= 0) {
        if (to) to->view()->move(0, 0);
        finished();
        return;
    }
    // The screen on top slides a whole width, the one below a third of it.
    const int third = width / 3;
    // In a container 390 wide, a push moves the new view from x 390 to 0 and the old one from 0 to
    // -130; a pop runs both the other way.
    if (forward) {
        sliding_ = slide({{to->view(), QPoint(width, 0), QPoint(0, 0)},
                          {from->view(), QPoint(0, 0), QPoint(-third, 0)}},
                         slideSeconds, std::move(finished));
    } else {
        sliding_ = slide({{from->view(), QPoint(0, 0), QPoint(width, 0)},
                          {to->view(), QPoint(-third, 0), QPoint(0, 0)}},
                         slideSeconds, std::move(finished));
    }
}

}  // namespace ui
