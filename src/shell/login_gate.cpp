/*
 * Puts a login or a check of the device owner in front of actions that need one. check() answers
 * at once and, when nobody is logged in, also presents the login; the refused action is not
 * resumed later. openTrade() builds on it. The two owner checks share the system authenticator and
 * the refusal message, but differ when the device cannot check.
 */
#include "shell/login_gate.h"

#include "model/contract_cell_model.h"
#include "model/env.h"
#include "platform/owner_authenticator.h"
#include "shell/utils.h"
#include "ui/drawer_controller.h"
#include "ui/hud.h"
#include "ui/navigation_controller.h"

namespace fc {

bool LoginGate::check(ui::Screen* presenter) const {
    if (!env_.isLoggedIn()) {
        auto nav = shell_.navigationController();
        // Without a presenter the navigation controller presents. With neither, no login appears
        // and the answer is still false.
        ui::Screen* from = presenter ? presenter : nav.get();
        if (from) router_.present(*from, routes::Login{});
    }
    return env_.isLoggedIn();
}

void LoginGate::presentLogin() const {
    auto nav = shell_.navigationController();
    if (!nav) return;
    auto login = router_.make(routes::Login{});
    // Removes the screens above the root without animation, because the login is presented on the
    // root screen.
    nav->popToRoot(false);
    if (nav->screens().empty() || !login) return;
    nav->screens().front()->present(login, true);
}

ui::NavigationController* LoginGate::stackOf(ui::Screen& screen) {
    return screen.navigationController();
}

std::shared_ptr<ui::Screen> LoginGate::presentOverMade(ui::Screen& caller,
                                                       std::shared_ptr<ui::Screen> screen) {
    if (!screen) return nullptr;
    // Set before presenting, since the style decides how the screen is put up.
    screen->presentationStyle = ui::PresentationStyle::overCurrentContext;
    if (auto* drawer = ui::DrawerController::of(caller)) {
        drawer->present(screen, true);
    } else {
        caller.present(screen, true);
    }
    return screen;
}

void LoginGate::openTrade(ui::Screen& presenter,
                          const std::shared_ptr<ContractCellModel>& row) const {
    if (!check(&presenter)) return;
    auto nav = shell_.navigationController();
    if (!nav || !row) return;
    // Set before the push, so that the detail finds this row as the current contract while it is
    // being opened.
    shell_.navigation().setCurrentContract(row);
    router_.push(nav.get(), routes::ContractDetail{row, DetailTab::trade});
}

// The system confirms the device owner; its answer arrives on the main loop. A device that cannot
// check at all shows nothing and calls neither callback, so the user types the password instead.
namespace {

// A wrong answer is told, as the system's own question would tell it; a question put away
// unanswered is the person's own choice and says nothing.
void tellRefusal(const std::optional<std::error_code>& error) {
    // An empty optional never equals a code, so success shows no message.
    if (error == platform::make_error_code(platform::OwnerCheckError::refused))
        ui::HUD::toast(LoginGate::kOwnerRefused, ui::ToastPosition::center, 2.0);
}

}  // namespace

void LoginGate::authenticateOwner(
    std::function<void()> success,
    std::function<void(std::optional<std::error_code>)> failure) const {
    auto& authenticator = platform::OwnerAuthenticator::shared();
    if (!authenticator.canEvaluate()) return;
    authenticator.evaluate("设备所有者验证",
                           [success = std::move(success),
                            failure = std::move(failure)](std::optional<std::error_code> error) {
                               if (!error) {
                                   if (success) success();
                                   return;
                               }
                               tellRefusal(error);
                               if (failure) failure(error);
                           });
}

void LoginGate::confirmOwner(std::function<void(bool confirmed)> done) const {
    auto& authenticator = platform::OwnerAuthenticator::shared();
    if (!authenticator.canEvaluate()) {
        // Unlike authenticateOwner(), this answers even when the device cannot check: `done` gets
        // false before the call returns.
        if (done) done(false);
        return;
    }
    authenticator.evaluate("设备所有者验证",
                           [done = std::move(done)](std::optional<std::error_code> error) {
                               if (error) tellRefusal(error);
                               // A refusal and a question put away both give false; only the
                               // message shown tells them apart.
                               if (done) done(!error);
                           });
}

}  // namespace fc
