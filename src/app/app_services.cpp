#include "app/app_services.h"

#include <QApplication>

#include "account/account_feature.h"
#include "app/root_drawer.h"
#include "login/login_feature.h"
#include "model/data_cache.h"
#include "net/app_hooks.h"
#include "net/response.h"
#include "net/shell_hooks.h"
#include "platform/owner_authenticator.h"
#include "platform/system_services.h"
#include "quotes/drawer_center_vc.h"
#include "quotes/quotes_feature.h"
#include "shell/utils.h"
#include "store/contracts_data_provider.h"
#include "store/global.h"
#include "store/price_warning_provider.h"
#include "store/store_hooks.h"
#include "ui/alert_controller.h"
#include "ui/hud.h"
#include "ui/named_image.h"
#include "ui/window.h"

namespace fc {
namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// The screen alerts are shown over: the window's root.
QWidget* frontView() {
    if (auto* window = ShellEnv::window()) return window->widget();
    return QApplication::activeWindow();
}

void installShellHooks() {
    auto& shell = ShellHooks::shared();
    shell.logout = [] { Utils::logout(); };
    shell.setupRootDrawer = [] { setupRootDrawer(); };
    shell.toast = [](const std::string& message, int position, double duration) {
        ui::HUD::toast(message, static_cast<ui::ToastPosition>(position), duration);
    };
    shell.hideAllHUD = [] { ui::HUD::hideAll(); };
    shell.storeTradingCalendar = &storeTradingCalendar;
}

void installConnectionHooks() {
    auto& app = appHooks();
    app.sendInitialTradeQueries = [] { Utils::sendInitialTradeQueries(); };
    app.needsRelogin = [] { return Utils::needsRelogin(); };
    app.cacheQuote = [](const RspQuote& quote) { DataCache::shared().quotes[quote.cd] = quote; };
    app.reloadCurrentExchange = [] {
        auto* center = dynamic_cast<DrawerCenterVC*>(ShellEnv::centerScreen());
        if (center && center->currentExchange()) center->selectExchange(center->currentExchange());
    };
    app.isLoadingShown = [](const std::string& key) {
        return ui::HUD::shared().loadingOverlay(key) != nullptr;
    };
    app.showLoading = [](const std::string& message, const std::string& key) {
        ui::HUD::showLoading(message, key);
    };
    app.updateLoading = [](const std::string& message, const std::string& key) {
        ui::HUD::updateLoading(key, message);
    };
    app.hideLoading = [](const std::string& key) { ui::HUD::hideLoading(key); };
    app.imageToast = [](const std::string& message, const std::string& image) {
        ui::HUD::imageToast(message, ui::namedImage(image));
    };
    ContractsDataProvider::shared().installHook();
}

// Every feature registers the routes it builds and the services it offers.
void registerFeatures(Router& router) {
    registerLoginFeature(router);
    registerAccountFeature(router);
    registerQuotesFeature(router);
}

void installStoreHooks() {
    auto& store = StoreHooks::shared();
    // The alerts on screen, by number, until they close.
    auto shown = std::make_shared<std::map<AlertId, QPointer<ui::AlertController>>>();
    auto next = std::make_shared<AlertId>(0);
    store.presentAlert = [shown, next](const std::string& title,
                                       const std::optional<std::string>& message,
                                       std::vector<AlertAction> actions) -> std::optional<AlertId> {
        QWidget* front = frontView();
        if (!front) return std::nullopt;
        auto alert = std::make_unique<ui::AlertController>(
            text(title), message ? std::optional(text(*message)) : std::nullopt,
            ui::AlertStyle::alert);
        for (auto& action : actions) {
            alert->addAction({text(action.title), ui::AlertActionStyle::defaultStyle,
                              std::move(action.handler)});
        }
        const AlertId id = ++*next;
        (*shown)[id] = ui::AlertController::present(std::move(alert), front);
        return id;
    };
    store.dismissAlert = [shown](AlertId id, bool) {
        auto it = shown->find(id);
        if (it == shown->end()) return;
        if (it->second) it->second->close();
        shown->erase(it);
    };
    store.playNoticeSound = [] { platform::SystemServices::shared().playAlertSound(); };
    store.vibrate = [] { platform::SystemServices::shared().vibrate(); };
}

}  // namespace

void installOwnerCheck() {
    // The device-owner check asks the system (PAM) to confirm the logged-in user, with the
    // password question on the app's own screen.
    auto pam = std::make_unique<platform::PamOwnerAuthenticator>();
    installOwnerCheckPrompt(*pam);
    platform::OwnerAuthenticator::install(std::move(pam));
}

void installAppServices() {
    installShellHooks();
    installConnectionHooks();
    installStoreHooks();
    registerFeatures(ShellEnv::router());
    installOwnerCheck();
    // The price warnings are watched from the start, logged in or not.
    PriceWarningProvider::shared();
}

}  // namespace fc
