#pragma once

// What the buttons of the trade lists' menu rows do: reverse a position (反手), open its
// stop-loss screen (止损止盈), close it at the market price (市价平仓) or at the counter price
// (对价平仓), and cancel a pending order or order (撤单).
//
// While the user wants orders confirmed (ordersAreConfirmed) each action but the stop-loss
// screen asks first; otherwise it runs at the first tap. A quick second tap is no second order:
// the guard is where every order passes (trade/order_request.h). The closes and cancels go through
// closePosition and sendCancelOrder, the opening leg of a reverse through placeOpenOrder, so a
// request that cannot leave is reported and not logged. A reverse opens only once its close has
// been accepted: its opening leg waits for the close's answer, and a refused close, or one left
// unanswered for ten seconds (or cut off by the end of the trade connection), opens nothing; an
// unanswered one says so in an error toast (a refused one is told by the order notices). Main loop
// only.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "model/quote.h"
#include "model/shared_enums.h"
#include "net/data_dispatcher.h"
#include "trade/order_confirmation.h"
#include "trade/place_open_order.h"
#include "trade/trade_row_menus.h"

namespace fc {

class AppContext;
class Router;
class TradeLog;
struct ContractModel;

class TradingRowActions : public TradeRowActions,
                          public ResponseHandler,
                          public std::enable_shared_from_this<TradingRowActions> {
public:
    // How long the opening leg of a reverse waits for the answer to its close.
    static constexpr auto reverseAnswerTimeout = std::chrono::seconds(10);

    struct Services {
        OpenOrderServices orders;  // the trade channel, settings, quotes, trade log and toasts
        Router* router = nullptr;  // the stop-loss screen and the order-notice banner
    };

    // Must be owned by a shared_ptr: it listens to the answers of what it sends.
    explicit TradingRowActions(Services services);
    ~TradingRowActions() override;
    TradingRowActions(const TradingRowActions&) = delete;
    TradingRowActions& operator=(const TradingRowActions&) = delete;

    // The menu buttons. `from` is the list screen the menu belongs to; `host` the screen that
    // hosts it, whose current contract supplies the quote (none: the position actions do nothing).
    void reverse(ui::Screen& from, const std::shared_ptr<TradeListHost>& host,
                 const std::shared_ptr<RspPosition>& position) override;
    void openStopLoss(ui::Screen& from, const std::shared_ptr<RspPosition>& position) override;
    void closeAtMarket(ui::Screen& from, const std::shared_ptr<TradeListHost>& host,
                       const std::shared_ptr<RspPosition>& position) override;
    void closeAtCounterPrice(ui::Screen& from, const std::shared_ptr<TradeListHost>& host,
                             const std::shared_ptr<RspPosition>& position) override;
    void cancel(ui::Screen& from, const std::shared_ptr<RspOrder>& order) override;

    // The reverse once decided: at the price of `term` from the host's quote of the position's
    // contract, closes the whole position and, when that close is accepted, opens as many lots
    // the other way at the same price. Refused, with the toast or banner that says why, when the
    // host has no quote of that contract, when lots are held by working orders, or when the term
    // gives no price; nothing is sent for a position without a side or whose contract is not in
    // the code table. The serial number of the close, or none when nothing was sent.
    std::optional<std::string> reversePosition(const RspPosition& position,
                                               PlaceOrderPriceTerm term,
                                               const std::shared_ptr<TradeListHost>& host);

    // The counter-price close once decided: the position at the host's bid (a long) or ask (a
    // short), read now; nothing when the host no longer shows that contract's quote.
    void closeAtCounterPriceNow(const RspPosition& position,
                                const std::shared_ptr<TradeListHost>& host);

    // ResponseHandler: the answer to the close of a reverse lets its opening leg go or drops it.
    void handle(const std::shared_ptr<const RspTrade>& message) override;
    void tradeConnectionDidEnd() override;

    // Reverses whose close has not been answered yet.
    std::size_t waitingReverses() const { return waiting_.size(); }

private:
    struct WaitingReverse;

    // The host's quote when it is of the position's contract.
    static std::optional<RspQuote> hostQuoteOf(const RspPosition& position,
                                               const std::shared_ptr<TradeListHost>& host);
    bool confirmed() const;
    void showBanner(const std::string& text);
    void toast(const std::string& text);
    void giveUp(const std::string& serial);

    Services services_;
    std::map<std::string, std::unique_ptr<WaitingReverse>> waiting_;
};

// The price text of both legs of a reverse of `position` at `term`, from `quote` (of the
// position's contract): "市价" for the market price; otherwise the bid (a long) or ask (a short),
// the last price, or the last price `overpriceTicks` ticks of the position's tick size below (a
// long) or above (a short), rounded half away from zero to the quote's decimals and written with
// exactly that many. None for a counter price of 0 or less, and for a position without a side.
std::optional<std::string> reversePriceText(const RspPosition& position, const RspQuote& quote,
                                            PlaceOrderPriceTerm term, std::int64_t overpriceTicks);

// The counter price a close of `position` takes from `quote`: the bid for a long, the ask for a
// short or a position without a side, rounded half away from zero to the quote's decimals, without
// trailing zeros ("3120.5", "3121"). None when that price is 0 or less.
std::optional<std::string> counterClosePriceText(const RspPosition& position,
                                                 const RspQuote& quote);

// Makes the app's row actions on the context's trade channel, settings, quotes, presenter and
// router (the trade log is the account's unless a test gives its own) and provides them as the
// router's `TradeRowActions`.
std::shared_ptr<TradingRowActions> registerTradeActions(AppContext& context);
std::shared_ptr<TradingRowActions> registerTradeActions(AppContext& context, TradeLog& tradeLog);

}  // namespace fc
