#pragma once

#include <memory>
#include <optional>

#include "shell/swipe_behavior.h"

class QWidget;

namespace fc {

class ContractCellModel;

// The screens that show one contract and move through the list the user came from.
class SwitchContractBehaviorDelegate {
public:
    virtual ~SwitchContractBehaviorDelegate() = default;
    virtual void showNextContract() = 0;      // swipe up
    virtual void showPreviousContract() = 0;  // swipe down
};

// Vertical swipes on a contract's page: up shows the next contract of the group list, down the
// previous one. The swipe wins over the page's own pans.
class SwitchContractBehavior {
public:
    explicit SwitchContractBehavior(QWidget* view);

    std::weak_ptr<SwitchContractBehaviorDelegate> delegate;
    // Swipes act only while it is true.
    bool gestureActionEnable = true;

    SwipeBehavior* swipeBehavior() const { return swipeBehavior_.get(); }

    void handleSwipe(SwipeDirection direction);

    // The entry after (next) or before `model` in the group list, wrapping around at both ends;
    // the first entry when `model` is not in the list; none when the list is empty.
    static std::shared_ptr<ContractCellModel> neighbour(const ContractCellModel& model, bool next);

private:
    std::unique_ptr<SwipeBehavior> swipeBehavior_;
};

}  // namespace fc
