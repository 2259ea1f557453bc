#pragma once

// The REST calls that belong to the connection layer rather than to one screen: the watchlist
// with the local watchlist table kept in step, the settlement statement and the daily statement
// check after login, marking a message read, creating a stop-loss / take-profit order, and the
// awaitable stop-loss and condition-order calls.
//
// The callback forms are started on the main loop and complete there (the table steps run
// there too). The awaitable forms are coroutines on the main loop; they write their trade-log
// entry when the coroutine runs, before the request goes out, and hand back the envelope
// without judging its errorCode: their callers do. Nothing here retries a POST.
//
// The statement check uses two services of the layers above (the statements table and the
// statement confirmation screen): StatementConfirmations, installed by the app context.

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "db/db.h"
#include "model/balance_bill.h"
#include "model/condition_order_payload.h"
#include "model/stop_loss_model.h"
#include "model/trade_enums.h"
#include "model/watchlist_model.h"
#include "net/http.h"
#include "net/response.h"

namespace fc {

class ContractCellModel;
struct ContractModel;

class StatementConfirmations {
public:
    virtual ~StatementConfirmations() = default;
    // Whether the logged-in user has confirmed the statement of the day ("yyyy-MM-dd"). By
    // default never.
    virtual bool isConfirmed(const std::string& day);
    // Presents the statement confirmation screen full screen, without animation, for the day and
    // its statement. By default nothing is shown.
    virtual void presentConfirmation(const std::string& day, const RspBalanceBill& bill);
};

// The decoders of the answers below.
inline void decodeWatchlistEntryResponse(
    const HttpResponse& response,
    const std::function<void(Result<ResponseModel<WatchlistModel>>)>& completion) {
    decodeAnswer<WatchlistModel>(response, completion);
}
inline void decodeWatchlistResponse(
    const HttpResponse& response,
    const std::function<void(Result<ResponseModel<std::vector<WatchlistModel>>>)>& completion) {
    decodeAnswer<std::vector<WatchlistModel>>(response, completion);
}
inline void decodeStatementResponse(
    const HttpResponse& response,
    const std::function<void(Result<ResponseModel<RspBalanceBill>>)>& completion) {
    decodeAnswer<RspBalanceBill>(response, completion);
}

// The completions get the answer's envelope, or the transport or decoding error. An envelope
// whose errorCode is not 0 carries no data: a refused answer hands back no entry or statement,
// only its errorCode and message.
using WatchlistEntryCompletion = std::function<void(Result<ResponseModel<WatchlistModel>>)>;
using EnvelopeCompletion = std::function<void(Result<ResponseModel<EmptyModel>>)>;
using WatchlistRowsCompletion =
    std::function<void(std::vector<std::shared_ptr<ContractCellModel>> rows)>;
using StatementCompletion = std::function<void(Result<ResponseModel<RspBalanceBill>>)>;

// ---- Watchlist

// Adds the key (a contract code, or a product code for a main series) to the user's watchlist.
// On success (errorCode 0) the entry the server returns is stored in the table as it is and
// handed to the completion; a failing answer stores nothing and gives no entry.
void addWatchlist(const std::string& contractId, bool isMainConnection,
                  WatchlistEntryCompletion completion, DB& db);

// Removes the contract (or its main series) from the watchlist; the local row goes only when
// the answer's errorCode is 0. Every envelope reaches the completion.
void deleteWatchlist(const ContractModel& contract, bool isMainSeriel,
                     EnvelopeCompletion completion, DB& db);
void deleteWatchlistContract(const ContractCellModel& cell, EnvelopeCompletion completion, DB& db);

// The answer of the watchlist query of the contract list: the entries replace the user's rows,
// and each entry whose contract is in the contracts table becomes a row, in the server's
// order. Without an envelope or entries: no rows, the table untouched.
void handleWatchlistResponse(const Result<ResponseModel<std::vector<WatchlistModel>>>& response,
                             const WatchlistRowsCompletion& completion, DB& db);

// The answer handler of the watchlist query at login success: the entries replace the
// logged-in user's rows in one transaction.
void storeWatchlistAnswer(HttpResponse response);
void storeWatchlistAnswer(const HttpResponse& response, DB& db);

// ---- Settlement statement

// The statement of a day ("yyyy-MM-dd"): with errorCode 0 its data (perhaps none); otherwise
// no statement.
void requestSettlement(const std::string& settleDate, StatementCompletion completion);

// Run once after each login success: unless the logged-in user has confirmed the statement of
// the day before the server-corrected now, asks for it and, when one comes, presents the
// confirmation screen 0.1 s later. A failure shows nothing.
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
