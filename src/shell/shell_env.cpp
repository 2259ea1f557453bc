/*
 * Holds the shell's state and decides which instance callers get: the installed one, or a
 * process-wide default created on first use.
 */
#include <utility>

#include "model/exchange_model.h"
#include "shell/utils.h"
#include "ui/navigation_controller.h"

namespace fc {
namespace {

ShellState* gInstalled = nullptr;

ShellState& processState() {
    static ShellState state;
    return state;
}

}  // namespace

ShellState::ShellState() : exchange_(ExchangeModel::mainContracts()) {}

ui::Screen* ShellState::centerScreen() const {
    // The centre is the bottom screen of the stack, not the one on top.
    if (!stack_ || stack_->screens().empty()) return nullptr;
    return stack_->screens().front().get();
}

void ShellState::reset() {
    navigation_ = NavigationState{};
    stack_.reset();
    window_ = nullptr;
}

ShellState& ShellEnv::installed() {
    return gInstalled ? *gInstalled : processState();
}

ShellState* ShellEnv::install(ShellState* state) {
    // Returns the previous pointer so the caller can put it back; null selects the default again.
    return std::exchange(gInstalled, state);
}

}  // namespace fc
