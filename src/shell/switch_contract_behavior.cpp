/*
 * Turns vertical swipes on a view into requests to its delegate for the next or previous contract,
 * and finds a contract's neighbour in the current group.
 */
#include "shell/switch_contract_behavior.h"

#include "model/contract_cell_model.h"
#include "shell/utils.h"

namespace fc {

SwitchContractBehavior::SwitchContractBehavior(QWidget* view)
    : swipeBehavior_(std::make_unique<SwipeBehavior>(
          view, std::vector<SwipeDirection>{SwipeDirection::up, SwipeDirection::down},
          [this](SwipeDirection direction) { handleSwipe(direction); }, true)) {}

void SwitchContractBehavior::handleSwipe(SwipeDirection direction) {
    if (!gestureActionEnable) return;
    if (direction != SwipeDirection::up && direction != SwipeDirection::down) return;
    // Holds the delegate for the length of the call, even if its owner lets go meanwhile.
    auto d = delegate.lock();
    if (!d) return;
    if (direction == SwipeDirection::up) {
        d->showNextContract();
    } else {
        d->showPreviousContract();
    }
}

std::shared_ptr<ContractCellModel> SwitchContractBehavior::neighbour(const ContractCellModel& model,
                                                                     bool next) {
    const auto& group = ShellEnv::navigation().groupContracts();
    if (!group || group->empty()) return nullptr;
    const auto& list = *group;
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (list[i] && *list[i] == model) {
            // Wraps at both ends: among 5, next of index 4 is 0 and previous of 0 is (0 + 5 - 1) %
            // 5 = 4. Adding count first keeps the unsigned index from underflowing.
            return next ? list[(i + 1) % count] : list[(i + count - 1) % count];
        }
    }
    // A contract outside the group leads to the first entry in either direction.
    return list.front();
}

}  // namespace fc
