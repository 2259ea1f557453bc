#pragma once

// The screens that are opened from another folder than their own, as values: a route names the
// screen and carries what it needs to open. The feature that builds a screen registers its route
// with the `Router` (shell/router.h); the caller makes or pushes the route and never names the
// screen's class. A screen made for a route carries the route's kind (`ui::Screen::routeKind`),
// so the screen on top of a stack is told apart by what it was opened as.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ui {
class Screen;
}

namespace fc {

class ContractCellModel;
struct CompanyModel;
struct ContractModel;
struct ContractSearchModel;
struct RspPosition;
struct RspBalanceBill;

// The pages of the contract detail, in the order of its tabs.
enum class DetailTab : std::uint8_t { marketDepth = 0, timeLine = 1, kLine = 2, trade = 3 };

enum class RouteKind : int {
    none = 0,
    login,
    selectCompany,
    contractDetail,
    contractSearch,
    changePassword,
    exchangeRate,
    editPriceWarning,
    messageCenter,
    systemSettings,
    contractManager,
    personalInfo,
    realNameAuth,
    bindCard,
    stopLossRecord,
    conditionOrderRecord,
    historyBill,
    exchangeLog,
    priceWarningList,
    about,
    analysisAdmin,
    commonIndicator,
    klineCycleSetting,
    indicatorParams,
    quoteTitleSetting,
    klineQuoteContentSetting,
    drawingDisplaySetting,
    appLogUpload,
    // The pages of the contract detail are never pushed or presented on their own: the detail
    // makes them (routes::TimeLinePage and its kin) and each carries the kind of its tab, so the
    // main menu can tell which chart is shown.
    detailMarketDepthPage,
    detailTimeLinePage,
    detailKLinePage,
    detailTradePage,
    // The stop-loss / take-profit screen of one position.
    stopLoss,
    // The dialog of an opening order with stop points.
    openWithStopLoss,
    // The confirmation of yesterday's settlement statement, presented after a login.
    statementConfirmation,
};

// The route's name as the log writes it ("ContractDetail").
std::string_view routeName(RouteKind kind);
// The kind of a page of the contract detail.
RouteKind detailPageKind(DetailTab tab);

// The kind `screen` was made for; none for no screen or one made directly.
RouteKind routeKindOf(const ui::Screen* screen);
// Gives `screen` a kind (the router does this for every screen it makes).
void setRouteKind(ui::Screen& screen, RouteKind kind);
inline bool isRoute(const ui::Screen* screen, RouteKind kind) {
    return kind != RouteKind::none && routeKindOf(screen) == kind;
}

namespace routes {

// A route without arguments.
template <RouteKind K>
struct Plain {
    static constexpr RouteKind kind = K;
};

// The login screen; `loginSuccess`, when set, runs after a successful login through it.
struct Login {
    static constexpr RouteKind kind = RouteKind::login;
    std::function<void()> loginSuccess;
};

// The broker picker; `completion` receives the chosen broker, after which the picker closes.
struct SelectCompany {
    static constexpr RouteKind kind = RouteKind::selectCompany;
    std::function<void(const CompanyModel&)> completion;
};

// The contract detail of `contract`, showing `tab` first. The detail makes the contract the
// current one (NavigationState) for its pages.
struct ContractDetail {
    static constexpr RouteKind kind = RouteKind::contractDetail;
    std::shared_ptr<ContractCellModel> contract;
    DetailTab tab = DetailTab::timeLine;
};

// The contract search, presented; `pick` receives the chosen contract.
struct ContractSearch {
    static constexpr RouteKind kind = RouteKind::contractSearch;
    std::function<void(const ContractSearchModel& picked)> pick;
};

// The price-warning editor of `contract`, presented over the current screen.
struct EditPriceWarning {
    static constexpr RouteKind kind = RouteKind::editPriceWarning;
    std::shared_ptr<ContractCellModel> contract;
};

// The stop-loss / take-profit screen of `position`, presented over the current screen.
struct StopLoss {
    static constexpr RouteKind kind = RouteKind::stopLoss;
    std::shared_ptr<RspPosition> position;
};

// The dialog of an opening order of `contract` with stop points, presented over the current
// screen; `lastPrice` is the last price as shown ("--" without one).
struct OpenWithStopLoss {
    static constexpr RouteKind kind = RouteKind::openWithStopLoss;
    std::shared_ptr<const ContractModel> contract;
    std::string lastPrice;
};

// The confirmation of the settlement statement `bill` of `day` ("yyyy-MM-dd"), presented full
// screen after a login.
struct StatementConfirmation {
    static constexpr RouteKind kind = RouteKind::statementConfirmation;
    std::string day;
    std::shared_ptr<const RspBalanceBill> bill;
};

using ChangePassword = Plain<RouteKind::changePassword>;
using ExchangeRate = Plain<RouteKind::exchangeRate>;
using MessageCenter = Plain<RouteKind::messageCenter>;
using SystemSettings = Plain<RouteKind::systemSettings>;
using ContractManager = Plain<RouteKind::contractManager>;
// The personal information page (the real-name and bank-card results).
using PersonalInfo = Plain<RouteKind::personalInfo>;
using RealNameAuth = Plain<RouteKind::realNameAuth>;
using BindCard = Plain<RouteKind::bindCard>;
using StopLossRecord = Plain<RouteKind::stopLossRecord>;
using ConditionOrderRecord = Plain<RouteKind::conditionOrderRecord>;
using HistoryBill = Plain<RouteKind::historyBill>;
using ExchangeLog = Plain<RouteKind::exchangeLog>;
using PriceWarningList = Plain<RouteKind::priceWarningList>;
using About = Plain<RouteKind::about>;
using AnalysisAdmin = Plain<RouteKind::analysisAdmin>;
// The chart settings the K-line chart's menus open: the common indicators and the K-line cycles.
using CommonIndicator = Plain<RouteKind::commonIndicator>;
using KlineCycleSetting = Plain<RouteKind::klineCycleSetting>;
// The chart and quote settings the system settings list opens.
using IndicatorParams = Plain<RouteKind::indicatorParams>;
using QuoteTitleSetting = Plain<RouteKind::quoteTitleSetting>;
using KlineQuoteContentSetting = Plain<RouteKind::klineQuoteContentSetting>;
using DrawingDisplaySetting = Plain<RouteKind::drawingDisplaySetting>;
// The upload of a day's run log, opened from the system settings list.
using AppLogUpload = Plain<RouteKind::appLogUpload>;

// The pages of the contract detail, registered by the features that build them; the detail
// makes each when it loads (reading the contract from NavigationState) and shows an empty page
// for one nobody registered.
using MarketDepthPage = Plain<RouteKind::detailMarketDepthPage>;
using TimeLinePage = Plain<RouteKind::detailTimeLinePage>;
using KLinePage = Plain<RouteKind::detailKLinePage>;
using TradePage = Plain<RouteKind::detailTradePage>;

}  // namespace routes
}  // namespace fc
