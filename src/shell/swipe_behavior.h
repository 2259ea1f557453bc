#pragma once

#include <QtCore/qpointer.h>

#include <functional>
#include <memory>
#include <vector>

#include "ui/gesture.h"

class QWidget;

namespace fc {

using SwipeDirection = ui::SwipeGesture::Direction;

// Swipe recognizers on a view, one per direction, handing the recognized direction to `action`.
// With `requirePanToFail` the pan recognizers already on the pan view (the target when none is
// given) wait until the swipe has failed, so a swipe wins over dragging a chart or a list; pans
// added later are not tied. The recognizers go with the behaviour.
class SwipeBehavior {
public:
    using Action = std::function<void(SwipeDirection)>;

    SwipeBehavior(QWidget* target, const std::vector<SwipeDirection>& directions, Action action,
                  bool requirePanToFail, QWidget* panView = nullptr);
    SwipeBehavior(const SwipeBehavior&) = delete;
    SwipeBehavior& operator=(const SwipeBehavior&) = delete;

    const std::vector<std::unique_ptr<ui::SwipeGesture>>& recognizers() const {
        return recognizers_;
    }
    QWidget* target() const { return target_; }

    bool isEnabled() const { return enable_; }
    // Switches every recognizer on or off.
    void setEnabled(bool enable);

private:
    void swipeAction(const ui::SwipeGesture& recognizer);

    std::vector<std::unique_ptr<ui::SwipeGesture>> recognizers_;
    bool enable_ = true;
    QPointer<QWidget> target_;
    Action action_;
};

}  // namespace fc
