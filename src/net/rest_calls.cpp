/*
 * Builds the request bodies of the watchlist, statement, message and order calls, sends them and
 * turns their answers into results. Calls that change orders go through postOrder or
 * postOrderAsync, which hold back a repeat while the first is unanswered; the others are posted
 * directly. The watchlist calls update the local table before they run the caller's completion.
 * The statement check runs from the server-corrected time through StatementConfirmations to a
 * fetch and a delayed presentation.
 */
#include "net/rest_calls.h"

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <cmath>

#include "intl/date_text.h"
#include "model/contract_model.h"
#include "model/decimal_text.h"
#include "model/env.h"
#include "net/account_operations.h"
#include "net/order_posts.h"
#include "net/service_links.h"
#include "net/time_server.h"
#include "net/trade_log.h"
#include "net/trade_log_entries.h"
#include "platform/asio_timer.h"
#include "platform/main_loop.h"

namespace fc {
namespace {

using Envelope = ResponseModel<EmptyModel>;

// Counted from the arrival of the statement, not from the login.
constexpr auto kBillConfirmDelay = std::chrono::milliseconds(100);

// Sends with the user's token and without the guard against repeats, so requests that change
// orders must not use it.
void postJSON(API api, boost::json::object parameters, HttpCompletion completion) {
    Http::requestAPI(api, HttpMethod::post, std::move(parameters), ParameterEncoding::json, true,
                     std::move(completion));
}

// The day before `now` in the market's calendar, as "yyyy-MM-dd".
std::optional<std::string> dayBefore(TimePoint now) {
    auto calendar = Env::calendar();
    if (!calendar) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // ICU counts time in milliseconds, so the seconds are scaled and cut to a whole number:
    // 1700000000.1234 s becomes 1700000000123. The ICU calls below do nothing once status holds a
    // failure, which is why one check after the last of them is enough.
    calendar->setTime(std::floor(secondsSince1970(now) * 1000.0), status);
    // Steps back by a calendar day rather than by 24 hours, so a day made shorter or longer by a
    // clock change still counts as one; from 1 March 2023 it gives 28 February.
    calendar->add(UCAL_DATE, -1, status);
    const UDate day = calendar->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return formatDate(timeFromSeconds(day / 1000.0), "yyyy-MM-dd");
}

}  // namespace

std::optional<std::string> StatementConfirmations::statementDay(TimePoint now) {
    return dayBefore(now);
}

bool StatementConfirmations::isConfirmed(const std::string&) {
    return false;
}

void StatementConfirmations::presentConfirmation(const std::string&, const RspBalanceBill&) {}

StatementConfirmations::~StatementConfirmations() {
    // Destroying a timer cancels its wait: the handler then sees an error and leaves `this` be.
    waiting_.clear();
}

void StatementConfirmations::presentLater(std::string day, RspBalanceBill bill,
                                          std::chrono::milliseconds delay) {
    // waiting_ must stay the lasting owner of the timer, since destroying the timer is what
    // cancels the wait. The handler therefore holds only a raw pointer; a shared one would keep
    // the timer alive after waiting_ is cleared.
    auto timer = std::make_shared<platform::AsioTimer>(platform::MainLoop::shared().context());
    waiting_.push_back(timer);
    timer->expires_after(delay);
    timer->async_wait([this, timer = timer.get(), day = std::move(day),
                       bill = std::move(bill)](const boost::system::error_code& ec) {
        // On a cancelled wait `this` may already be gone, so nothing of the object may be touched
        // before this check.
        if (ec) return;
        // The timer is found by its address because other presentations may have been added or
        // removed meanwhile. The day and the bill belong to the handler, so they outlive the
        // erased timer.
        std::erase_if(waiting_, [timer](const auto& t) { return t.get() == timer; });
        presentConfirmation(day, bill);
    });
}

// ---- Watchlist

void addWatchlist(const std::string& contractId, bool isMainConnection,
                  WatchlistAddCompletion completion, DB& db) {
    boost::json::object parameters;
    parameters["contractId"] = contractId;
    parameters["isMainConnection"] = isMainConnection ? 1 : 0;
    // The answer arrives after this function has returned: the completion is moved into the
    // handler, but db is held by reference and must outlive the request.
    postJSON(API::addWatchlist, std::move(parameters),
             [completion = std::move(completion), &db](HttpResponse response) {
                 auto result = acceptedAnswer(decodeResponse<WatchlistModel>(response));
                 if (result && result->data) {
                     (void)WatchlistModel::insert(*result->data, db);  // logged
                 }
                 // Comes last because it moves the result away, and so that the completion finds
                 // the table already updated.
                 if (completion) completion(std::move(result));
             });
}

void deleteWatchlist(const ContractModel& contract, bool isMainSeriel,
                     WatchlistDeleteCompletion completion, DB& db) {
    boost::json::object parameters;
    parameters["contractId"] = WatchlistModel::key(contract, isMainSeriel);
    // The contract is captured by copy, as the caller's object may be gone when the answer comes
    // and the local row is looked up from it.
    postJSON(
        API::deleteWatchlist, std::move(parameters),
        [contract, isMainSeriel, completion = std::move(completion), &db](HttpResponse response) {
            auto result = acceptedAnswer(decodeResponse<EmptyModel>(response));
            // The row goes before the completion runs, so a list reloaded from there no longer
            // finds it.
            if (result) WatchlistModel::remove(contract, isMainSeriel, db);  // a failure is logged
            if (completion) completion(std::move(result));
        });
}

void fetchWatchlist(WatchlistFetchCompletion completion, DB& db) {
    // The query has no body.
    Http::requestAPI(API::watchlist, HttpMethod::post, std::nullopt, ParameterEncoding::json, true,
                     [completion = std::move(completion), &db](HttpResponse response) {
                         auto result =
                             acceptedAnswer(decodeResponse<std::vector<WatchlistModel>>(response));
                         if (!result) {
                             if (completion) completion(result.error());
                             return;
                         }
                         std::vector<WatchlistModel> entries;
                         // A missing list and an empty one differ: an empty list still goes to
                         // replaceAll, while a missing one skips it and hands the caller no
                         // entries.
                         if (result->data) {
                             entries = std::move(*result->data);
                             // Only for a logged-in user and an open database; a failure is logged
                             // and keeps the rows.
                             WatchlistModel::replaceAll(entries, db);
                         }
                         if (completion) completion(std::move(entries));
                     });
}

// ---- Settlement statement

void requestSettlement(const std::string& settleDate, StatementCompletion completion) {
    boost::json::object parameters;
    parameters["settleDate"] = settleDate;
    postJSON(API::transactionStatements, std::move(parameters),
             [completion = std::move(completion)](HttpResponse response) {
                 // With nobody to receive the statement, the answer is not even decoded.
                 if (!completion) return;
                 decodeStatementResponse(response, [&](Result<ResponseModel<RspBalanceBill>> r) {
                     // An answer with errorCode 3 and a statement attached keeps its code and
                     // message but loses the statement, so a caller that looks only at data cannot
                     // show a refused one.
                     if (r && !r->isSuccess()) r->data.reset();
                     completion(std::move(r));
                 });
             });
}

void checkSettlementConfirm() {
    if (!Env::isLoggedIn()) return;
    // Uses the server-corrected time, because a wrong device clock could name another day.
    auto day = statementConfirmations().statementDay(TimeServer::shared().now());
    if (!day) return;
    // Asked before the fetch, so a day already confirmed costs no request.
    if (statementConfirmations().isConfirmed(*day)) return;
    fetchStatement(*day, [day = *day](Result<std::optional<RspBalanceBill>> statement) {
        // Two checks: the outer one is for a failed call, the inner one for a call that succeeded
        // without a statement. Both must pass before the double dereference below.
        if (!statement || !*statement) return;  // a failure or no statement shows nothing
        // Shown by the confirmations of this moment, and only while they last.
        statementConfirmations().presentLater(day, std::move(**statement), kBillConfirmDelay);
    });
}

// ---- Messages

void markMessageRead(const std::string& id, std::function<void()> completion) {
    boost::json::object parameters;
    parameters["id"] = id;
    postJSON(API::readMessage, std::move(parameters),
             [completion = std::move(completion)](HttpResponse response) {
                 if (!completion) return;
                 decodeEmptyResponse(response, [&](Result<Envelope> result) {
                     // A refusal or an error ends here silently, so a caller cannot use the
                     // completion to learn that the attempt is over.
                     if (result && result->isSuccess()) completion();
                 });
             });
}

// ---- Stop-loss and condition orders

void createStopLoss(const std::string& contractId, Direction direction,
                    const std::string& latestPrice, TradeTimeCondition timeCondition,
                    const std::string& triggerLossPrice, const std::string& triggerProfitPrice,
                    std::int64_t volume, const std::optional<std::string>& floatLoss) {
    boost::json::object parameters;
    parameters["contractId"] = contractId;
    parameters["direction"] = json::encode(direction);
    parameters["latestPrice"] = latestPrice;
    parameters["timeConditionType"] = json::encode(timeCondition);
    parameters["triggerLossPrice"] = triggerLossPrice;
    parameters["triggerProfitPrice"] = triggerProfitPrice;
    parameters["volume"] = volume;
    // The key is left out altogether when no value is given, rather than sent as null or an empty
    // string.
    if (floatLoss) parameters["floatLoss"] = *floatLoss;

    presenter().showLoading(std::string(), std::string());
    // The entry captures its values by copy, so it does not depend on the caller's strings. If the
    // same intent is already out, the overlay above is still shown and the handler still gets the
    // answer, but no second log entry is written.
    postOrder(API::addStopLoss, std::move(parameters), &toastAnswerMessageOrHideHUD, [=] {
        trade_log::logCreateStopLoss(contractId, direction, timeCondition, triggerLossPrice,
                                     triggerProfitPrice, volume, floatLoss, TradeLog::shared());
    });
}

// The parameters are taken by value because the coroutine may suspend and outlive the caller's
// arguments.
boost::asio::awaitable<Result<Envelope>> createStopLossAsync(std::string contractId,
                                                             Direction direction,
                                                             double latestPrice,
                                                             StopLossModel settings) {
    std::optional<std::string> floatLoss;
    // The body and the log entry both use this one decision, so the log shows a floating loss
    // exactly when one was sent.
    if (isSetPrice(settings.floatLoss)) floatLoss = settings.floatLoss;

    boost::json::object parameters;
    parameters["contractId"] = contractId;
    parameters["direction"] = json::encode(direction);
    parameters["latestPrice"] = latestPrice;
    parameters["timeConditionType"] = json::encode(settings.timeCondition);
    parameters["triggerLossPrice"] = settings.stopLossPrice;
    parameters["triggerProfitPrice"] = settings.takeProfitPrice;
    parameters["volume"] = settings.volume;
    if (floatLoss) parameters["floatLoss"] = *floatLoss;

    // Capturing by reference works here because this coroutine stays suspended in co_await,
    // keeping its locals alive while the request is out. The body is moved out, so the entry reads
    // the settings instead.
    co_return decodeResponse<EmptyModel>(
        co_await postOrderAsync(API::addStopLoss, std::move(parameters), [&] {
            trade_log::logCreateStopLoss(contractId, direction, settings.timeCondition,
                                         settings.stopLossPrice, settings.takeProfitPrice,
                                         settings.volume, floatLoss, TradeLog::shared());
        }));
}

// The entry is written as the request goes out.
boost::asio::awaitable<Result<Envelope>> createConditionOrderAsync(ConditionOrderPayload payload) {
    // payload is read for the body and again for the log entry, so it must not be moved into the
    // request.
    co_return decodeResponse<EmptyModel>(co_await postOrderAsync(
        API::addConditionOrder, payload.body(),
        [&] { trade_log::logCreateConditionOrder(payload, TradeLog::shared()); }));
}

// Differs from the creation only in the operation and the kind of log entry; the whole payload is
// sent, not just the changed fields.
boost::asio::awaitable<Result<Envelope>> modifyConditionOrderAsync(ConditionOrderPayload payload) {
    co_return decodeResponse<EmptyModel>(co_await postOrderAsync(
        API::modifyConditionOrder, payload.body(),
        [&] { trade_log::logModifyConditionOrder(payload, TradeLog::shared()); }));
}

boost::asio::awaitable<Result<Envelope>> deleteConditionOrderAsync(std::string orderId) {
    boost::json::object parameters;
    // Copied rather than moved, since the log entry reads orderId afterwards. The order guard also
    // tells one deletion from another by this field.
    parameters["orderId"] = orderId;
    co_return decodeResponse<EmptyModel>(co_await postOrderAsync(
        API::deleteConditionOrder, std::move(parameters),
        [&] { trade_log::logDeleteConditionOrder(orderId, TradeLog::shared()); }));
}

}  // namespace fc
