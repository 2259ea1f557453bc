#pragma once

// The names under which screens, providers and the connection layer announce changes through
// platform::NotificationCenter, and the user-info keys of their payloads. All are posted and
// observed on the main thread; the object is none unless a name's comment says otherwise.
// The texts are the app's own and must stay exactly as they are. The centre takes names as
// std::string, so posters and observers write e.g. std::string(noti::kLoginState).

#include <string_view>

namespace fc {

namespace noti {

// Login success, logout and a successful password change.
inline constexpr std::string_view kLoginState = "noti.login.state";
// A WebSocket changed state; user info uik::kSocketState holds a SocketStateNoti.
inline constexpr std::string_view kSocketState = "noti.socket.state";
// Reachability changed; the object is the network monitor.
inline constexpr std::string_view kNetworkState = "noti.network.state";

// The position and order provider: full lists arrived ...
inline constexpr std::string_view kPositions = "noti.positions";
inline constexpr std::string_view kOrders = "noti.orders";
inline constexpr std::string_view kDeals = "noti.deals";
// ... and single changes.
inline constexpr std::string_view kPositionChanged = "noti.position.chg";
inline constexpr std::string_view kPendingChanged = "noti.pending.chg";
inline constexpr std::string_view kEntrustChanged = "noti.entrust.chg";
inline constexpr std::string_view kDealChanged = "noti.deal.chg";

// The stop-loss provider: its list was replaced, or one order changed.
inline constexpr std::string_view kStopLossRecords = "noti.stoploss.records";
inline constexpr std::string_view kStopLossChanged = "noti.stoploss.chg";
// The condition-order provider: its list was replaced, or one order changed.
inline constexpr std::string_view kConditionRecords = "noti.condition.records";
inline constexpr std::string_view kConditionChanged = "noti.condition.chg";

// New exchange rates arrived.
inline constexpr std::string_view kRates = "noti.rates";
// The unread count of user messages changed.
inline constexpr std::string_view kUnreadMessages = "noti.msg.unread";

// A price warning was added, changed, triggered or deleted; user info uik::kType (the kind of
// update) and uik::kModel (the warning).
inline constexpr std::string_view kPriceWarningUpdate = "price.warning.update";

// The broker provider rebuilt its lists; user info either uik::kAllCompanies, or
// uik::kGroupingCompanies together with uik::kInsType. Hyphens, not dots.
inline constexpr std::string_view kCompaniesUpdate = "noti-companies-update";

// The contract on show changed (posted only while an account is chosen).
inline constexpr std::string_view kSwitchContract = "noti.switch.contract";
// A contract was added to or removed from the watchlist.
inline constexpr std::string_view kReloadWatchlist = "noti.should.reload.watchlist";
// The stored theme choice changed (posted by fc::applyTheme).
inline constexpr std::string_view kThemeChange = "noti.theme.change";

// The on-screen keyboard is about to come up, to change its frame or to go away (the keyboard's
// end-frame height under uik::kKeyboardHeight).
inline constexpr std::string_view kKeyboardWillShow = "keyboard.will.show";
inline constexpr std::string_view kKeyboardWillChangeFrame = "keyboard.will.change.frame";
inline constexpr std::string_view kKeyboardWillHide = "keyboard.will.hide";

// Indicator parameters were saved; the favourite indicators changed.
inline constexpr std::string_view kIndicatorParams = "noti.indicator.params";
inline constexpr std::string_view kIndicatorAvailable = "noti.indicator.available";
// A drawn-line display switch changed; user info uik::kValue holds a copy of the setting.
inline constexpr std::string_view kDrawingDisplay = "noti.drawing.display";

}  // namespace noti

// User-info keys.
namespace uik {

inline constexpr std::string_view kSocketState = "uik.socket.state";   // SocketStateNoti
inline constexpr std::string_view kAllCompanies = "uik.allCompanies";  // CompanyModel list
inline constexpr std::string_view kGroupingCompanies =
    "uik.groupingCompanies";                                 // CompanyGroup list
inline constexpr std::string_view kInsType = "uik.insType";  // bool, beside the groups
inline constexpr std::string_view kValue = "uik.value";      // the changed setting
inline constexpr std::string_view kType = "type";            // PriceWarningProvider::UpdateType
inline constexpr std::string_view kModel = "model";          // PriceWarningModel
inline constexpr std::string_view kKeyboardHeight = "uik.keyboard.height";  // double, points

}  // namespace uik

}  // namespace fc
