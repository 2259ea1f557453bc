#pragma once

// The REST calls that belong to the connection layer rather than to one screen: the watchlist
// operations with the local watchlist table kept in step, the settlement statement and the daily
// statement check after login, marking a message read, creating a stop-loss / take-profit order,
// and the awaitable stop-loss and condition-order calls.
//
// The callback forms are started on the main loop and complete there (the table steps run
// there too). The awaitable forms are coroutines on the main loop; they write their trade-log
// entry when the coroutine runs, before the request goes out, and hand back the envelope
// without judging its errorCode: their callers do. Nothing here retries a POST.
//
// The statement check uses two services of the layers above (the statements table and the
// statement confirmation screen): StatementConfirmations, installed by the app context.

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/app_clock.h"
#include "base/result.h"
#include "db/db.h"
#include "model/balance_bill.h"
#include "model/condition_order_payload.h"
#include "model/stop_loss_model.h"
#include "model/trade_enums.h"
#include "model/watchlist_model.h"
#include "net/http.h"
#include "net/net_errors.h"
#include "net/response.h"

namespace fc {

struct ContractModel;

class StatementConfirmations {
public:
    StatementConfirmations() = default;
    // The presentations still waiting (presentLater) go with it.
    virtual ~StatementConfirmations();
    StatementConfirmations(const StatementConfirmations&) = delete;
    StatementConfirmations& operator=(const StatementConfirmations&) = delete;

    // The day ("yyyy-MM-dd") whose statement a login at `now` asks the user to confirm: the last
    // settled trading day. By default, without a trading calendar, the calendar day before `now`
    // in the market's zone; none when it cannot be told.
    virtual std::optional<std::string> statementDay(TimePoint now);
    // Whether the logged-in user has confirmed the statement of the day ("yyyy-MM-dd"). By
    // default never.
    virtual bool isConfirmed(const std::string& day);
    // Presents the statement confirmation screen full screen, without animation, for the day and
    // its statement. By default nothing is shown.
    virtual void presentConfirmation(const std::string& day, const RspBalanceBill& bill);

    // presentConfirmation after `delay` on the main loop's clock, unless this object has gone by
    // then. Main loop only.
    void presentLater(std::string day, RspBalanceBill bill, std::chrono::milliseconds delay);

private:
    std::vector<std::shared_ptr<void>> waiting_;  // the timers of presentLater
};

// The decoder of the statement's answer.
inline void decodeStatementResponse(
    const HttpResponse& response,
    const std::function<void(Result<ResponseModel<RspBalanceBill>>)>& completion) {
    decodeAnswer<RspBalanceBill>(response, completion);
}

// An answer the server accepted (errorCode 0): its data, when it sent any, and its message.
template <class T>
struct Accepted {
    std::optional<T> data;
    std::string message;
};

// The envelope judged: errorCode 0 gives its data and message; any other errorCode becomes a
// server error (kServerErrorDomain) with the server's code and message; the transport's or the
// decoder's error stays as it is.
template <class T>
Result<Accepted<T>> acceptedAnswer(Result<ResponseModel<T>> envelope) {
    if (!envelope) return envelope.error();
    if (!envelope->isSuccess()) return serverError(envelope->errorCode, envelope->message);
    return Accepted<T>{std::move(envelope->data), std::move(envelope->message)};
}

// The statement's completion gets the answer's envelope, or the transport or decoding error. An
// envelope whose errorCode is not 0 carries no data: a refused answer hands back no statement,
// only its errorCode and message.
using StatementCompletion = std::function<void(Result<ResponseModel<RspBalanceBill>>)>;

// ---- Watchlist
//
// Each operation completes once, on the main loop, with the accepted answer or the error; a
// refusal is a server error carrying the server's message.

using WatchlistAddCompletion = std::function<void(Result<Accepted<WatchlistModel>>)>;
using WatchlistDeleteCompletion = std::function<void(Result<Accepted<EmptyModel>>)>;
using WatchlistFetchCompletion = std::function<void(Result<std::vector<WatchlistModel>>)>;

// Adds the key (a contract code, or a product code for a main series) to the user's watchlist.
// The entry an accepted answer carries is stored in the table as it is; a refusal stores nothing.
void addWatchlist(const std::string& contractId, bool isMainConnection,
                  WatchlistAddCompletion completion, DB& db);

// Removes the contract (or its main series) from the watchlist; the local row goes only when
// the server accepted.
void deleteWatchlist(const ContractModel& contract, bool isMainSeriel,
                     WatchlistDeleteCompletion completion, DB& db);

// The logged-in user's watchlist, in the server's order. An accepted answer's entries replace
// the user's rows in one transaction; one without entries hands back none and leaves the rows
// as they are, and so does a failure.
void fetchWatchlist(WatchlistFetchCompletion completion, DB& db);

// ---- Settlement statement

// The statement of a day ("yyyy-MM-dd"): with errorCode 0 its data (perhaps none); otherwise
// no statement.
void requestSettlement(const std::string& settleDate, StatementCompletion completion);

// Run once after each login success: unless the logged-in user has confirmed the statement of
// the day the confirmations name at the server-corrected now (statementDay), asks for it and,
// when one comes, presents the confirmation screen 0.1 s later. A failure shows nothing.
void checkSettlementConfirm();

// ---- Messages

// Marks the message read; the completion runs only for an answer with errorCode 0.
void markMessageRead(const std::string& id, std::function<void()> completion = {});

// ---- Stop-loss and condition orders

// Creates a stop-loss / take-profit order: shows the loading overlay, writes the trade log and
// sends; the answer's message is shown as a toast (a transport failure hides the overlays).
// "floatLoss" is sent exactly when one is given.
void createStopLoss(const std::string& contractId, Direction direction,
                    const std::string& latestPrice, TradeTimeCondition timeCondition,
                    const std::string& triggerLossPrice, const std::string& triggerProfitPrice,
                    std::int64_t volume, const std::optional<std::string>& floatLoss);

// The per-position form: the latest price as a JSON number, and "floatLoss" only when the
// settings' floating loss is a non-zero number.
boost::asio::awaitable<Result<ResponseModel<EmptyModel>>> createStopLossAsync(
    std::string contractId, Direction direction, double latestPrice, StopLossModel settings);

boost::asio::awaitable<Result<ResponseModel<EmptyModel>>> createConditionOrderAsync(
    ConditionOrderPayload payload);
boost::asio::awaitable<Result<ResponseModel<EmptyModel>>> modifyConditionOrderAsync(
    ConditionOrderPayload payload);
boost::asio::awaitable<Result<ResponseModel<EmptyModel>>> deleteConditionOrderAsync(
    std::string orderId);

}  // namespace fc
