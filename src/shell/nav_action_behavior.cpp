/*
 * Carries out taps on a navigation bar's buttons for the screen that holds the bar.
 * didTapNavButton locks the weakly held screen, reads its kind and sends the tap to the login
 * gate, the router, the drawer or the screen's own NavActionScreen methods. Watchlist changes go
 * through a WatchlistActions object and answer later by callback, and a contract picked in the
 * search returns through switchContract. A screen that is gone or has no NavActionScreen counts as
 * kind other, which rules out the chart and quote-list actions.
 */
#include "shell/nav_action_behavior.h"

#include "base/app_events.h"
#include "db/db.h"
#include "log/log.h"
#include "model/contract_cell_model.h"
#include "model/env.h"
#include "model/watchlist_model.h"
#include "net/rest_calls.h"
#include "net/service_links.h"
#include "shell/login_gate.h"
#include "shell/utils.h"
#include "store/search_data_provider.h"
#include "ui/drawer_controller.h"
#include "ui/hud.h"
#include "ui/navigation_controller.h"

namespace fc {

namespace {

// Null both for a null pointer and for a screen that does not implement NavActionScreen.
NavActionScreen* actionsOf(const std::shared_ptr<ui::Screen>& screen) {
    return dynamic_cast<NavActionScreen*>(screen.get());
}

// A kind besides other can only come from a real NavActionScreen, so callers that have checked for
// quoteList or a chart kind may use actionsOf(screen) without a null test.
NavScreenKind kindOf(const std::shared_ptr<ui::Screen>& screen) {
    NavActionScreen* actions = actionsOf(screen);
    return actions ? actions->navScreenKind() : NavScreenKind::other;
}

bool isChart(NavScreenKind kind) {
    return kind == NavScreenKind::timeLine || kind == NavScreenKind::kLine;
}

void postReloadWatchlist() {
    if (AppEvents* events = appEvents()) events->reloadWatchlist.emit();
}

}  // namespace

namespace {

class ServerWatchlist : public WatchlistActions {
public:
    explicit ServerWatchlist(DB& db) : db_(db) {}

    bool contains(const ContractModel& contract, bool isMainSeriel) override {
        return WatchlistModel::count(contract, isMainSeriel, db_);
    }
    void add(const std::string& id, bool isMainSeriel, std::function<void(bool)> done) override {
        // The callback owns done and not this, since the object may be released before the server
        // answers.
        fc::addWatchlist(
            id, isMainSeriel,
            [done = std::move(done)](Result<Accepted<WatchlistModel>> answer) {
                // An answer without data counts as not added, even when the call itself succeeded;
                // removing needs only the success.
                done(answer && answer->data.has_value());
            },
            db_);
    }
    void remove(const ContractModel& contract, bool isMainSeriel,
                std::function<void(bool)> done) override {
        fc::deleteWatchlist(
            contract, isMainSeriel,
            [done = std::move(done)](Result<Accepted<EmptyModel>> answer) {
                done(answer.has_value());
            },
            db_);
    }

private:
    DB& db_;
};

}  // namespace

std::shared_ptr<WatchlistActions> serverWatchlist(DB& db) {
    return std::make_shared<ServerWatchlist>(db);
}

// Looked up on each call, so a service registered later is picked up; the fallback is a fresh
// object over the shared database.
std::shared_ptr<WatchlistActions> NavActionBehavior::watchlist() {
    if (auto provided = ShellEnv::router().service<WatchlistActions>()) return provided;
    return serverWatchlist(DB::shared());
}

std::shared_ptr<NavActionBehavior> NavActionBehavior::make(std::weak_ptr<ui::Screen> screen) {
    return std::make_shared<NavActionBehavior>(std::move(screen));
}

void NavActionBehavior::didTapNavButton(NavButton& button) {
    const auto screen = this->screen();
    NavActionScreen* actions = actionsOf(screen);
    const NavScreenKind kind = kindOf(screen);
    // On the quote list an open row menu only closes.
    if (kind == NavScreenKind::quoteList && actions->isContractMenuOpen()) {
        actions->dismissContractMenu();
        // No reload runs, so the reload button has nothing to turn for.
        if (button.type() == NavButtonType::reload) button.stopSpinning();
        return;
    }
    switch (button.type()) {
        case NavButtonType::optional:
        case NavButtonType::optionalSelect:
            // The login check runs first; the contract is toggled only if it passes and the screen
            // is a chart.
            if (Utils::checkLogin(screen.get()) && isChart(kind)) {
                toggleWatchlist(actions->currentContractModel());
            }
            break;
        case NavButtonType::set:
            if (screen) {
                if (auto* drawer = ui::DrawerController::of(*screen)) {
                    drawer->toggleDrawer(ui::DrawerSide::right, true);
                }
            }
            break;
        case NavButtonType::search:
            presentSearch();
            break;
        case NavButtonType::order:
            if (kind == NavScreenKind::quoteList) {
                // The kind proves that the screen exists, so it can be dereferenced; an empty list
                // gives no row and the tap does nothing.
                if (auto first = actions->firstDisplayedContract())
                    LoginGate(ShellEnv::installed(), Env::installed(), ShellEnv::router())
                        .openTrade(*screen, first);
            }
            break;
        case NavButtonType::reload:
            if (isChart(kind)) actions->reloadChartData();
            if (kind == NavScreenKind::quoteList) actions->updateContracts();
            // The screen that reloads stops the turning when its reload ends; with nothing to
            // reload it stops at once.
            if (!isChart(kind) && kind != NavScreenKind::quoteList) button.stopSpinning();
            break;
        case NavButtonType::lineOrder:
            // Condition orders need a login before drawing starts, stop-loss lines do not.
            switchLines(true, DrawLineType::conditionOrder);
            break;
        case NavButtonType::stopLossOpen:
            switchLines(false, DrawLineType::stopLoss);
            break;
        case NavButtonType::stopLossOpenSelect:
            leaveDrawing(button.type(), DrawLineType::stopLoss);
            break;
        case NavButtonType::analysisSelect:
            leaveDrawing(button.type(), DrawLineType::analysisLine);
            break;
        case NavButtonType::lineOrderSelect:
            leaveDrawing(button.type(), DrawLineType::conditionOrder);
            break;
        case NavButtonType::priceWarningSelect:
            leaveDrawing(button.type(), DrawLineType::warning);
            break;
        case NavButtonType::draw:
        case NavButtonType::lighting:
        case NavButtonType::cycle:
        case NavButtonType::lineSwitch:
        // The unselected drawing buttons are never shown on the screens this serves.
        case NavButtonType::analysis:
        case NavButtonType::priceWarning:
            break;
    }
}

void NavActionBehavior::presentSearch() {
    const auto screen = this->screen();
    if (!screen) return;
    // The route's callback holds this behaviour strongly, so a pick still works after the screen
    // has let go of it.
    ShellEnv::router().present(
        *screen,
        routes::ContractSearch{[self = shared_from_this()](const ContractSearchModel& picked) {
            self->switchContract(picked);
        }});
}

void NavActionBehavior::switchLines(bool needsLogin, DrawLineType kind) {
    const auto screen = this->screen();
    if (needsLogin && !Utils::checkLogin(screen.get())) return;
    if (!isChart(kindOf(screen))) return;
    NavActionScreen* actions = actionsOf(screen);
    // A toggle: while the drawing layer takes touches this passes false, otherwise true.
    actions->startDrawing(!actions->drawViewTakesTouches(), kind);
}

// Runs for the Select types of the drawing buttons: the bar is told first which button was tapped,
// then drawing mode is switched off for that line kind.
void NavActionBehavior::leaveDrawing(NavButtonType type, DrawLineType kind) {
    const auto screen = this->screen();
    if (!isChart(kindOf(screen))) return;
    NavActionScreen* actions = actionsOf(screen);
    actions->updateNavButtons(type);
    actions->setDrawingMode(false, kind);
}

void NavActionBehavior::toggleWatchlist(const std::shared_ptr<ContractCellModel>& model) {
    if (!model || !model->contract) return;
    const auto list = watchlist();
    const ContractModel& contract = *model->contract;
    const bool isMain = model->isMainSeriel;
    // The pending answer keeps this behaviour alive; it toasts and posts even if the screen went.
    auto self = shared_from_this();
    if (list->contains(contract, isMain)) {
        list->remove(contract, isMain, [self](bool removed) {
            // The toast needs a success; the reload is posted after a refusal too.
            if (removed) ui::HUD::toast("取消自选成功", ui::ToastPosition::bottom, 2.0);
            postReloadWatchlist();
        });
    } else {
        const std::string& id = isMain ? contract.productCode : contract.contractCode;
        list->add(id, isMain, [self](bool added) {
            if (added) ui::HUD::toast("添加自选成功", ui::ToastPosition::bottom, 2.0);
            postReloadWatchlist();
        });
    }
}

// A chart takes the picked contract in place; for another kind, or a screen gone since the search
// opened, a new detail page is pushed instead.
void NavActionBehavior::switchContract(const ContractSearchModel& picked) {
    auto model = std::make_shared<ContractCellModel>(picked.contract, picked.isMainSeriel);
    const auto screen = this->screen();
    if (isChart(kindOf(screen))) {
        actionsOf(screen)->replaceContract(model);
        // The current contract is set before the event goes out, so that listeners that read it
        // find the new one.
        ShellEnv::navigation().setCurrentContract(model);
        AppEvents* events = appEvents();
        // Without an account no event is sent, though the chart has already changed.
        if (Env::account() && events) events->switchContract.emit();
        return;
    }
    auto nav = ShellEnv::navigationController();
    if (!nav) return;
    ShellEnv::router().push(nav.get(), routes::ContractDetail{model, DetailTab::timeLine});
}

}  // namespace fc
