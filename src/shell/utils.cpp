#include "shell/utils.h"

#include "model/env.h"
#include "shell/screen_factories.h"
#include "ui/navigation_controller.h"

namespace fc {
namespace {
bool gNeedsRelogin = false;
}

bool Utils::needsRelogin() {
    return gNeedsRelogin;
}
void Utils::setNeedsRelogin(bool value) {
    gNeedsRelogin = value;
}

bool Utils::checkLogin(ui::Screen* presenter) {
    if (!Env::isLoggedIn()) {
        ui::Screen* from = presenter;
        auto nav = ShellEnv::navigationController();
        if (!from) from = nav.get();
        if (from) {
            if (auto login = makeLoginScreen()) from->present(login, true);
        }
    }
    return Env::isLoggedIn();
}

// The bodies below are being written; they keep the interface callable meanwhile.
void Utils::presentLogin() {}
void Utils::loginSucceeded(std::shared_ptr<const UserInfo> user) {
    Env::setUserInfo(std::move(user));
}
void Utils::logout() {
    Env::setUserInfo(nullptr);
}
void Utils::resetProviders() {}
std::vector<std::string> Utils::queryTradeData(const std::shared_ptr<ResponseHandler>&) {
    return {};
}
void Utils::sendInitialTradeQueries() {}
void Utils::addResponseHandler(const std::vector<std::string>&,
                               const std::shared_ptr<ResponseHandler>&, DataDispatcher&) {}
void Utils::showExchangeRate(ui::Screen&, ui::Screen&) {}
void Utils::showChangePassword(ui::Screen&, ui::Screen&) {}
void Utils::showEditPriceWarning(ui::Screen&, ui::Screen&) {}
void Utils::showTrade(ui::Screen&, const std::shared_ptr<ContractCellModel>&) {}

}  // namespace fc
