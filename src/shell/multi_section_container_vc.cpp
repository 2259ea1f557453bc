/*
 * Swaps one child screen for another inside a container widget, either at once or with a
 * horizontal slide. switchSection asks the creator for both children and either makes the whole
 * swap itself or hands it to transition, whose end callback completes the removal and the move.
 * Appearance calls go to the children only if the container had appeared when the swap began.
 */
#include "shell/multi_section_container_vc.h"

#include <QtWidgets/qwidget.h>

#include "ui/animation.h"
#include "ui/follow_size.h"

namespace fc {

QWidget* MultiSectionContainerVC::container() {
    return containerView_ ? containerView_.data() : view();
}

void MultiSectionContainerVC::switchSection(int from, int to, bool animated) {
    if (from == to || !viewControllerCreator) return;
    auto oldChild = viewControllerCreator(from);
    auto newChild = viewControllerCreator(to);
    // The creator must return the same object for an index each time, or the child removed here
    // would not be the one on show.
    if (!newChild || oldChild == newChild) return;
    // With no old child nothing can slide out, so the new one goes in directly even when animated.
    if (animated && oldChild) {
        transition(oldChild, newChild, from < to);
        return;
    }
    const bool shown = isAppeared();
    if (oldChild) {
        oldChild->willMoveToParent(nullptr);
        if (shown) oldChild->beginAppearance(false, false);
        if (oldChild->isViewLoaded()) {
            oldChild->view()->hide();
            oldChild->view()->setParent(nullptr);
        }
        if (shown) oldChild->endAppearance();
        oldChild->removeFromParent();
    }
    addChild(newChild);
    if (shown) newChild->beginAppearance(true, false);
    ui::followContainerSize(newChild->view(), container());
    newChild->view()->show();
    if (shown) newChild->endAppearance();
    newChild->didMoveToParent(this);
}

void MultiSectionContainerVC::transition(const std::shared_ptr<ui::Screen>& from,
                                         const std::shared_ptr<ui::Screen>& to, bool forward) {
    if (!from || !to || from == to) return;
    from->willMoveToParent(nullptr);
    addChild(to);

    QWidget* box = container();
    const int w = box->width();
    const bool shown = isAppeared();
    if (shown) {
        from->beginAppearance(false, true);
        to->beginAppearance(true, true);
    }
    QWidget* newView = to->view();
    ui::followContainerSize(newView, box);
    // At width 375, forward moves the new view from 375 to 0 and the old one from 0 to -375.
    newView->move(forward ? w : -w, 0);
    newView->show();
    QWidget* oldView = from->view();

    // The strong pointer keeps this container alive until the slide's callback has run.
    auto self = std::static_pointer_cast<MultiSectionContainerVC>(shared_from_this());
    ui::slide(
        {{newView, QPoint(forward ? w : -w, 0), QPoint(0, 0)},
         {oldView, QPoint(0, 0), QPoint(forward ? -w : w, 0)}},
        transitionSeconds,
        [self, from, to, shown] {
            // The old view leaves its container when the slide ends, finished or not.
            if (from->isViewLoaded()) {
                from->view()->hide();
                from->view()->setParent(nullptr);
            }
            if (shown) {
                from->endAppearance();
                to->endAppearance();
            }
            from->removeFromParent();
            to->didMoveToParent(self.get());
        },
        QEasingCurve::InOutQuad);  // the platform's curve for a transition without options
}

}  // namespace fc
