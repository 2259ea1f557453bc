#pragma once

// The rules every stop-loss screen shares: which half of an order a row is, how a two-sided
// order is shown as two rows, the latest price a request carries, and the texts of a record.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/stop_loss.h"
#include "net/stop_loss_operations.h"

namespace fc {

struct ContractModel;
class Presenter;
struct RspQuote;

namespace stoploss {

// How long the screens' toasts stay, in seconds.
inline constexpr double kToastSeconds = 2;

inline constexpr std::string_view kStopLossKind = "止损单";
inline constexpr std::string_view kTakeProfitKind = "止盈单";

// A row is a stop-loss row when its loss trigger is set, otherwise a take-profit row.
bool isStopLossRow(const RspStopLoss& row);
// "止损单" or "止盈单".
std::string_view rowKind(const RspStopLoss& row);

// The untriggered rows of `orders` (state 0, in their order): a two-sided order becomes its
// stop-loss half (take-profit trigger "0") followed by its take-profit half (loss trigger and
// trailing distance "0"); every other order is taken as it is.
void appendDisplayRows(const RspStopLoss& order, std::vector<RspStopLoss>& rows);

// The last price `lp` rounded half up to `py` decimals and written with exactly that many.
std::string latestPriceText(double lp, std::int64_t py);

// The price text rounded half up to `decimals` and written with exactly that many; none when
// the text is not a number.
std::optional<std::string> priceWithDecimals(std::string_view text, std::int64_t decimals);

// "触发价: " and the row's trigger (the loss trigger when set, else the profit trigger), to the
// contract's decimals, or up to 8 without trailing zeros when the contract is unknown.
std::string triggerConditionText(const RspStopLoss& row, const ContractModel* contract);

// "买", "卖", or "--" without a direction.
std::string_view directionText(const RspStopLoss& row);

// The change that removes one half (`kind`) of the two-sided order `stored`: the removed
// trigger becomes "0" (removing the loss half also clears the trailing distance), the other is
// kept; the trailing distance is sent only when it is still set. `changed` receives the order as
// it will be (the trade log writes it).
StopLossChange halfClearingChange(const RspStopLoss& stored, std::string_view kind,
                                  const RspQuote& quote, RspStopLoss& changed);

// How a refused input is told: a toast, an error toast, or an alert with "确定".
enum class MessageStyle { toast, errorToast, alert };
struct Refusal {
    std::string text;
    MessageStyle style = MessageStyle::toast;
    friend bool operator==(const Refusal&, const Refusal&) = default;
};
// Tells `refusal` the way its style says.
void showRefusal(Presenter& presenter, const Refusal& refusal);

// A price text read as a C-locale number over the whole text (no blank before it).
std::optional<double> readPrice(std::string_view text);
// A lots text read as a whole number (base 10, within 64 bits): "3.5", "" and "1e3" are not.
std::optional<std::int64_t> readLots(std::string_view text);

// The checks of a stop-loss (`stopLoss`) or take-profit trigger and its lots, in order: a price
// given, a price above 0, lots of at least 1, and - when `lastPrice` is given - a trigger that
// would not fire at once for a position held the `direction` way (a long stops below and takes
// profit above the last price; a short, or one without a side, the other way round).
std::optional<Refusal> checkTrigger(bool stopLoss, std::string_view price, std::string_view lots,
                                    std::optional<Direction> direction,
                                    std::optional<double> lastPrice);

}  // namespace stoploss
}  // namespace fc
