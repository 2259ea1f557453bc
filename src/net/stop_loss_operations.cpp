/*
 * Turns stop-loss requests into JSON bodies, posts them and reduces each answer to a message or an
 * error. Each operation builds its body and hands it to post() with a closure that writes the
 * trade-log entry; the answer comes back through judged() to the caller's completion. The two
 * functions that return a body as text use the same builders as the requests, so a change to a
 * builder shows in both.
 */
#include "net/stop_loss_operations.h"

#include <boost/json/serialize.hpp>
#include <utility>

#include "base/json_codec.h"
#include "model/stop_loss.h"
#include "net/api.h"
#include "net/http.h"
#include "net/net_errors.h"
#include "net/order_posts.h"
#include "net/response.h"
#include "net/trade_log.h"
#include "net/trade_log_entries.h"

namespace fc {
namespace {

// The form decides only the JSON type of the validity: a perpetual order sends "2" from the screen
// and 2 from a list, any other validity "0" or 0. The trailing distance depends on floatLoss
// alone, so a caller that must always send it has to set it.
boost::json::object changeParameters(const StopLossChange& change) {
    boost::json::object body;
    body["orderId"] = change.orderId;
    const bool perpetual = change.timeCondition == TradeTimeCondition::perpetual;
    if (change.form == StopLossChange::Form::screen) {
        body["timeConditionType"] = perpetual ? "2" : "0";
    } else {
        body["timeConditionType"] = perpetual ? 2 : 0;
    }
    if (change.latestPriceNumber) {
        body["latestPrice"] = json::wholeOrDecimal(*change.latestPriceNumber);
    } else {
        body["latestPrice"] = change.latestPrice;
    }
    body["volume"] = change.volume;
    body["triggerLossPrice"] = change.triggerLossPrice;
    body["triggerProfitPrice"] = change.triggerProfitPrice;
    if (change.floatLoss) body["floatLoss"] = *change.floatLoss;
    return body;
}

boost::json::object creationParameters(const StopLossCreation& c) {
    boost::json::object body;
    body["contractId"] = c.contractId;
    body["direction"] = json::encode(c.direction);
    if (c.latestPriceNumber) {
        body["latestPrice"] = json::wholeOrDecimal(*c.latestPriceNumber);
    } else {
        body["latestPrice"] = c.latestPrice;
    }
    // As text, anything but perpetual becomes "0"; otherwise the codec of the enum chooses the
    // value.
    if (c.validityAsText) {
        body["timeConditionType"] = c.timeCondition == TradeTimeCondition::perpetual ? "2" : "0";
    } else {
        body["timeConditionType"] = json::encode(c.timeCondition);
    }
    body["triggerLossPrice"] = c.triggerLossPrice;
    body["triggerProfitPrice"] = c.triggerProfitPrice;
    body["volume"] = c.volume;
    if (c.floatLoss) body["floatLoss"] = *c.floatLoss;
    return body;
}

// The server's message when it accepted; its refusal, or the missing answer, as the error.
Result<std::string> judged(HttpResponse response) {
    // An answer that cannot be decoded returns its own error before errorCode is looked at. After
    // that any code other than 0, negative or positive, is a refusal: code 0 with "done" gives
    // "done", code 5 gives an error carrying 5 and the message.
    auto envelope = decodeResponse<EmptyModel>(response);
    if (!envelope) return envelope.error();
    if (envelope->errorCode != 0) return serverError(envelope->errorCode, envelope->message);
    return std::move(envelope->message);
}

// Through the one way order requests leave; `logged` writes the trade-log entry as it leaves.
void post(API api, boost::json::object body, StopLossOperations::Completion<std::string> completion,
          std::function<void()> logged) {
    postOrder(
        api, std::move(body),
        [completion = std::move(completion)](HttpResponse response) {
            completion(judged(std::move(response)));
        },
        std::move(logged));
}

}  // namespace

std::string stopLossChangeBody(const StopLossChange& change) {
    return boost::json::serialize(changeParameters(change));
}

std::string stopLossCreationBody(const StopLossCreation& creation) {
    return boost::json::serialize(creationParameters(creation));
}

void StopLossOperations::create(const StopLossCreation& c, Completion<std::string> completion) {
    // The closure copies the order and the log pointer instead of keeping `c` or `this`, so it
    // does not depend on the caller's object. The pointer is null in a subclass built by the
    // protected constructor, and then no entry is written.
    post(API::addStopLoss, creationParameters(c), std::move(completion), [c, log = tradeLog_] {
        if (!log) return;
        trade_log::logCreateStopLoss(c.contractId, c.direction, c.timeCondition, c.triggerLossPrice,
                                     c.triggerProfitPrice, c.volume, c.floatLoss, *log);
    });
}

void StopLossOperations::modify(const StopLossChange& change, const RspStopLoss& logged,
                                Completion<std::string> completion) {
    // The body comes from `change` and the log entry from `logged`; nothing here compares them, so
    // the caller must give both the same new values.
    post(API::modifyStopLoss, changeParameters(change), std::move(completion),
         [logged, log = tradeLog_] {
             if (log) trade_log::logModifyStopLoss(logged, *log);
         });
}

void StopLossOperations::remove(const std::string& orderId, Completion<std::string> completion) {
    // The order's id is all the server is sent, and all the log entry is given.
    post(API::deleteStopLoss, boost::json::object{{"orderId", orderId}}, std::move(completion),
         [orderId, log = tradeLog_] {
             if (log) trade_log::logDeleteStopLoss(orderId, *log);
         });
}

}  // namespace fc
