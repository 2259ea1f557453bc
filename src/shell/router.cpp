/*
 * Looks up a route's factory by kind, builds the screen and stamps the kind on it, so that the
 * screen can later be recognised by what it was opened as. The typed templates in the header erase
 * the route to a pointer and end here in the lookup, then in made(), which either stamps the
 * screen or reports that there is none. A null screen passes on through the push and present
 * helpers, which then do nothing, so callers need to test just the final result.
 */
#include "shell/router.h"

#include <string>

#include "log/log.h"
#include "ui/hud.h"
#include "ui/navigation_controller.h"
#include "ui/screen.h"

namespace fc {

// The switch has no default, so a compiler that checks enum switches can point out a kind added
// without a name. The final return covers integers outside the enum, which routeKindOf() can
// produce because it casts unchecked.
std::string_view routeName(RouteKind kind) {
    switch (kind) {
        case RouteKind::none:
            return "None";
        case RouteKind::login:
            return "Login";
        case RouteKind::selectCompany:
            return "SelectCompany";
        case RouteKind::contractDetail:
            return "ContractDetail";
        case RouteKind::contractSearch:
            return "ContractSearch";
        case RouteKind::changePassword:
            return "ChangePassword";
        case RouteKind::exchangeRate:
            return "ExchangeRate";
        case RouteKind::editPriceWarning:
            return "EditPriceWarning";
        case RouteKind::messageCenter:
            return "MessageCenter";
        case RouteKind::systemSettings:
            return "SystemSettings";
        case RouteKind::contractManager:
            return "ContractManager";
        case RouteKind::personalInfo:
            return "PersonalInfo";
        case RouteKind::realNameAuth:
            return "RealNameAuth";
        case RouteKind::bindCard:
            return "BindCard";
        case RouteKind::stopLossRecord:
            return "StopLossRecord";
        case RouteKind::conditionOrderRecord:
            return "ConditionOrderRecord";
        case RouteKind::historyBill:
            return "HistoryBill";
        case RouteKind::exchangeLog:
            return "ExchangeLog";
        case RouteKind::priceWarningList:
            return "PriceWarningList";
        case RouteKind::about:
            return "About";
        case RouteKind::analysisAdmin:
            return "AnalysisAdmin";
        case RouteKind::commonIndicator:
            return "CommonIndicator";
        case RouteKind::klineCycleSetting:
            return "KlineCycleSetting";
        case RouteKind::indicatorParams:
            return "IndicatorParams";
        case RouteKind::quoteTitleSetting:
            return "QuoteTitleSetting";
        case RouteKind::klineQuoteContentSetting:
            return "KlineQuoteContentSetting";
        case RouteKind::drawingDisplaySetting:
            return "DrawingDisplaySetting";
        case RouteKind::appLogUpload:
            return "AppLogUpload";
        case RouteKind::detailMarketDepthPage:
            return "ContractDetail.marketDepth";
        case RouteKind::detailTimeLinePage:
            return "ContractDetail.timeLine";
        case RouteKind::detailKLinePage:
            return "ContractDetail.kLine";
        case RouteKind::detailTradePage:
            return "ContractDetail.trade";
        case RouteKind::openWithStopLoss:
            return "OpenWithStopLoss";
        case RouteKind::stopLoss:
            return "StopLoss";
        case RouteKind::statementConfirmation:
            return "StatementConfirmation";
    }
    return "Unknown";
}

RouteKind detailPageKind(DetailTab tab) {
    switch (tab) {
        case DetailTab::marketDepth:
            return RouteKind::detailMarketDepthPage;
        case DetailTab::timeLine:
            return RouteKind::detailTimeLinePage;
        case DetailTab::kLine:
            return RouteKind::detailKLinePage;
        case DetailTab::trade:
            return RouteKind::detailTradePage;
    }
    // Reached for a value outside the four tabs; isRoute() never matches none.
    return RouteKind::none;
}

RouteKind routeKindOf(const ui::Screen* screen) {
    return screen ? static_cast<RouteKind>(screen->routeKind) : RouteKind::none;
}

void setRouteKind(ui::Screen& screen, RouteKind kind) {
    screen.routeKind = static_cast<int>(kind);
}

// Finding the key isn't enough: registering an empty factory stores an entry whose make is empty.
// True doesn't promise that make(kind) works, since a route with arguments also counts here.
bool Router::has(RouteKind kind) const {
    auto it = entries_.find(kind);
    return it != entries_.end() && it->second.make;
}

std::shared_ptr<ui::Screen> Router::make(RouteKind kind) const {
    auto it = entries_.find(kind);
    // Registered, but with no plain factory, means the route type has data members. For example,
    // Login carries a callback, so asking for it by kind alone logs an error and returns null
    // without reaching made().
    if (it != entries_.end() && it->second.make && !it->second.makePlain) {
        Log::error("The route " + std::string(routeName(kind)) + " needs its arguments");
        return nullptr;
    }
    return made(kind,
                it != entries_.end() && it->second.makePlain ? it->second.makePlain() : nullptr);
}

// The factory casts `route` back to the type registered under `kind`, so the two must belong
// together. The public template guarantees this by taking both from the same R.
std::shared_ptr<ui::Screen> Router::make(RouteKind kind, const void* route) const {
    auto it = entries_.find(kind);
    // Calling an empty std::function throws, so an unregistered route becomes a null screen here
    // and made() reports it.
    return made(kind, it != entries_.end() && it->second.make ? it->second.make(route) : nullptr);
}

// Both make() overloads end here. The kind is set after the factory has run, so it replaces one
// the factory set itself. A registered factory that returns null is reported the same way as a
// missing route.
std::shared_ptr<ui::Screen> Router::made(RouteKind kind, std::shared_ptr<ui::Screen> screen) const {
    if (screen) {
        setRouteKind(*screen, kind);
        return screen;
    }
    const std::string name(routeName(kind));
    Log::info("No screen to open yet: " + name);
#ifndef NDEBUG
    ui::HUD::toast("No screen to open yet: " + name, ui::ToastPosition::bottom, 2.0);
#endif
    return nullptr;
}

std::shared_ptr<ui::Screen> Router::pushMade(ui::NavigationController* nav,
                                             std::shared_ptr<ui::Screen> screen, bool animated) {
    // The screen is built before this call, so with a null `nav` the factory has already run and
    // its screen is simply let go.
    if (!nav || !screen) return nullptr;
    nav->push(screen, animated);
    return screen;
}

std::shared_ptr<ui::Screen> Router::presentMade(ui::Screen& from,
                                                std::shared_ptr<ui::Screen> screen, bool animated) {
    // `from` is a reference, so the screen is the one thing that can be missing here.
    if (!screen) return nullptr;
    from.present(screen, animated);
    return screen;
}

void Router::clear() {
    entries_.clear();
    // This releases the router's share alone: a service that a caller still holds lives on, while
    // later lookups return null until it is provided again.
    services_.clear();
}

}  // namespace fc
