#include "app/app_services.h"

#include "account/account_screens.h"
#include "app/root_drawer.h"
#include "login/register_login_screens.h"
#include "model/data_cache.h"
#include "net/data_dispatcher.h"
#include "net/rest_calls.h"
#include "net/socket.h"
#include "platform/main_loop.h"
#include "platform/owner_authenticator.h"
#include "platform/user_defaults.h"
#include "quotes/contract_search_vc.h"
#include "quotes/drawer_center_vc.h"
#include "shell/app_context.h"
#include "shell/nav_action_behavior.h"
#include "shell/screen_factories.h"
#include "shell/screen_presenter.h"
#include "shell/utils.h"
#include "store/account_info_manager.h"
#include "store/company_data_provider.h"
#include "store/confirm_statement_model.h"
#include "store/contracts_data_provider.h"
#include "store/global.h"
#include "store/position_details_provider.h"
#include "store/price_warning_provider.h"
#include "store/user_message_provider.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace fc {
namespace {

// What the connection layer raises about the session, answered by the shell and the screens.
class AppSessionEvents : public SessionEvents {
public:
    // The context whose screens a new root shows; set once the context is made.
    AppContext* context = nullptr;

    void logout() override { Utils::logout(); }
    void setupRootDrawer() override {
        if (context) fc::setupRootDrawer(*context);
    }
    void sendInitialTradeQueries() override { Utils::sendInitialTradeQueries(); }
    bool needsRelogin() const override { return Utils::needsRelogin(); }
    void storeTradingCalendar(const Result<ResponseModel<TradingCalendar>>& answer) override {
        fc::storeTradingCalendar(answer);
    }
    void reloadCurrentExchange() override {
        auto* center = dynamic_cast<DrawerCenterVC*>(ShellEnv::centerScreen());
        if (center && center->currentExchange()) center->selectExchange(center->currentExchange());
    }
};

// The statements confirmed on this device, and the confirmation screen over the window's root.
class AppStatementConfirmations : public StatementConfirmations {
public:
    explicit AppStatementConfirmations(DB& db) : db_(db) {}

    bool isConfirmed(const std::string& day) override {
        return ConfirmStatementModel::find(day, db_);
    }
    void presentConfirmation(const std::string&, const RspBalanceBill&) override {
        // The confirmation screen is not built yet: this writes the log line of a screen
        // without a factory.
        auto screen = makeScreen("BillConfirmVC");
        auto* window = ShellEnv::window();
        if (!screen || !window || !window->rootScreen()) return;
        screen->presentationStyle = ui::PresentationStyle::fullScreen;
        window->rootScreen()->present(screen, false);
    }

private:
    DB& db_;
};

void installScreenHooks(AppContext& context) {
    auto& nav = NavActionBehavior::hooks();
    // The search reads the context's database, which outlives every screen.
    nav.makeContractSearch =
        [db = &context.db()](
            std::function<void(const ContractSearchModel&)> pick) -> std::shared_ptr<ui::Screen> {
        auto search = ui::Screen::make<ContractSearchVC>(*db);
        search->pickCompletion =
            [pick = std::move(pick)](const std::shared_ptr<ContractSearchModel>& picked) {
                if (pick && picked) pick(*picked);
            };
        search->presentLogin = [] { Utils::checkLogin(); };
        return search;
    };
    registerAccountScreens(ScreenFactories::shared());
    registerLoginScreens(ScreenFactories::shared());
}

void installOwnerCheck() {
    // The device-owner check asks the system (PAM) to confirm the logged-in user, with the
    // password question on the app's own screen.
    auto pam = std::make_unique<platform::PamOwnerAuthenticator>();
    installOwnerCheckPrompt(*pam);
    platform::OwnerAuthenticator::install(std::move(pam));
}

}  // namespace

std::unique_ptr<AppContext> makeAppContext(QWidget* window) {
    // The services the lower layers still reach through their shared accessors: the context
    // refers to those very instances.
    auto presenter = std::make_shared<ScreenPresenter>(window, UserMessageProvider::shared());
    auto session = std::make_shared<AppSessionEvents>();
    auto statements = std::make_shared<AppStatementConfirmations>(DB::shared());
    AppContext::Services services{
        .loop = &platform::MainLoop::shared(),
        .db = &DB::shared(),
        .quoteCache = &DataCache::shared(),
        .marketSocket = &Socket::market(),
        .tradeSocket = &Socket::trade(),
        .hub = &DataDispatcher::shared(),
        .defaults = &platform::UserDefaults::standard(),
        .positions = &PositionDetailsProvider::shared(),
        .account = &AccountInfoManager::shared(),
        .stopLosses = &sharedStopLossProvider(),
        .conditionOrders = &sharedConditionOrdersProvider(),
        .messages = &UserMessageProvider::shared(),
        // The price warnings are watched from the start, logged in or not.
        .priceWarnings = &PriceWarningProvider::shared(),
        .rates = &ExchangeRateProvider::shared(),
        .brokers = &CompanyDataProvider::shared(),
        .contracts = &ContractsDataProvider::shared(),
        .presenter = presenter.get(),
        .session = session.get(),
        .statements = statements.get(),
    };
    auto context = std::make_unique<AppContext>(
        services, std::vector<std::shared_ptr<void>>{presenter, session, statements});
    session->context = context.get();
    return context;
}

void installAppServices(AppContext& context) {
    installScreenHooks(context);
    installOwnerCheck();
}

}  // namespace fc
