/*
 * Creates one swipe recognizer per direction and routes them all to a single action.
 */
#include "shell/swipe_behavior.h"

namespace fc {

SwipeBehavior::SwipeBehavior(QWidget* target, const std::vector<SwipeDirection>& directions,
                             Action action, bool requirePanToFail, QWidget* panView)
    : target_(target), action_(std::move(action)) {
    // Without a target there are no recognizers, and setEnabled only records its flag.
    if (target == nullptr) return;
    for (SwipeDirection direction : directions) {
        auto recognizer = std::make_unique<ui::SwipeGesture>(target, direction);
        // Captures this, so the object must stay at one address; copying is deleted for that
        // reason.
        recognizer->action = [this](ui::GestureRecognizer& r) {
            swipeAction(static_cast<const ui::SwipeGesture&>(r));
        };
        if (requirePanToFail) {
            QWidget* pans = panView != nullptr ? panView : target;
            for (ui::GestureRecognizer* other : ui::recognizersOn(pans)) {
                if (dynamic_cast<ui::PanGesture*>(other) != nullptr) {
                    // Runs once per direction, so with up and down each pan waits for both swipes
                    // to fail.
                    other->requireToFail(recognizer.get());
                }
            }
        }
        // Moving the pointer leaves the recognizer where it is, so the address given to the pans
        // stays valid.
        recognizers_.push_back(std::move(recognizer));
    }
}

void SwipeBehavior::setEnabled(bool enable) {
    enable_ = enable;
    for (auto& recognizer : recognizers_) recognizer->enabled = enable;
}

void SwipeBehavior::swipeAction(const ui::SwipeGesture& recognizer) {
    if (action_) action_(recognizer.direction());
}

}  // namespace fc
