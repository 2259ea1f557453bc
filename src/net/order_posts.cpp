/*
 * Sends order requests over HTTP and holds back a repeat made while the first is unanswered.
 * `postOrder` reduces a request to a key and either joins the flight that has this key or starts a
 * new one; the answer ends the flight and goes to the joined completions, then to the sender's.
 * `postOrderAsync` wraps this for coroutines. The list of flights is shared by the whole process
 * without a lock, so calls and answers must stay on one thread.
 */
#include "net/order_posts.h"

#include <boost/asio/async_result.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/json/serialize.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "log/log.h"
#include "model/env.h"

namespace fc {
namespace {

// A request that left and is not answered yet, and the requests of its intent held back
// meanwhile.
struct Flight {
    std::string order;
    // The first sender's completion is not among these; the response callback holds it.
    std::vector<HttpCompletion> joined;
};

std::vector<std::shared_ptr<Flight>>& flights() {
    static std::vector<std::shared_ptr<Flight>> kept;
    return kept;
}

// The unanswered request `order` repeats; none when a request of it may leave.
std::shared_ptr<Flight> repeated(const std::string& order) {
    for (const auto& f : flights()) {
        if (f->order == order) return f;
    }
    return nullptr;
}

// `serialize` would put quotes round a string, so strings are taken as they are: an id of "12" and
// one of 12 give the same text.
std::string textOf(const boost::json::value& value) {
    return value.is_string() ? std::string(value.as_string()) : boost::json::serialize(value);
}

}  // namespace

bool isOrderAPI(API api) {
    switch (api) {
        case API::addStopLoss:
        case API::modifyStopLoss:
        case API::deleteStopLoss:
        case API::addConditionOrder:
        case API::modifyConditionOrder:
        case API::deleteConditionOrder:
            return true;
        default:
            return false;
    }
}

OrderGuard::Intent orderPostIntent(API api, const boost::json::object& body) {
    // The intent is the logged-in user's: another login asks anew.
    const auto user = Env::userInfo();
    std::string tap = (user ? user->token : std::string()) + "|" + std::string(path(api));
    // An order id names its target alone; a null one counts as absent, and the contract and
    // direction are used instead.
    if (const auto* id = body.if_contains("orderId"); id && !id->is_null()) {
        tap += "|" + textOf(*id);
    } else {
        for (const char* key : {"contractId", "direction"}) {
            if (const auto* v = body.if_contains(key)) tap += "|" + textOf(*v);
        }
    }
    boost::json::object order = body;
    // Requests that differ only in `latestPrice` get the same key. The erasing is done on a copy,
    // so the body that is sent keeps its price. Members are serialized in the object's own order,
    // so the same fields inserted in another order give another key.
    order.erase("latestPrice");
    std::string whole = tap + "|" + boost::json::serialize(order);
    return {std::move(whole), std::move(tap)};
}

void postOrder(API api, boost::json::object body, HttpCompletion completion,
               std::function<void()> leaving) {
    std::string order = orderPostIntent(api, body).order;
    if (auto first = repeated(order)) {
        Log::info("委托 - 同一请求未得到应答，未再发送: " + order);
        // A joined request gets the first one's answer. Its `leaving` is not called, as nothing
        // leaves for it.
        first->joined.push_back(std::move(completion));
        return;
    }
    auto flight = std::make_shared<Flight>();
    flight->order = std::move(order);
    // The flight is listed before `leaving` and the request run, so a repeat made from within
    // either finds it.
    flights().push_back(flight);
    if (leaving) leaving();
    Http::requestAPI(api, HttpMethod::post, std::move(body), ParameterEncoding::json, true,
                     [flight, completion = std::move(completion)](HttpResponse response) {
                         // Answered: the same request asked from now on is asked anew.
                         std::erase(flights(), flight);
                         // The flight is off the list by now, so a completion that posts the same
                         // order starts a new flight instead of joining this one.
                         auto joined = std::move(flight->joined);
                         flight->joined.clear();
                         for (auto& other : joined) {
                             if (other) other(response);
                         }
                         // The sender comes last because the response is moved away here, and the
                         // joined completions needed it whole.
                         if (completion) completion(std::move(response));
                     });
}

boost::asio::awaitable<HttpResponse> postOrderAsync(API api, boost::json::object body,
                                                    std::function<void()> leaving) {
    auto initiate = [&](auto handler) {
        // The coroutine's handler can only be moved; a shared_ptr to it lets the completion below
        // be copied.
        auto held = std::make_shared<decltype(handler)>(std::move(handler));
        postOrder(
            api, std::move(body),
            [held](HttpResponse response) { std::move (*held)(std::move(response)); },
            std::move(leaving));
    };
    co_return co_await boost::asio::async_initiate<decltype(boost::asio::use_awaitable),
                                                   void(HttpResponse)>(initiate,
                                                                       boost::asio::use_awaitable);
}

std::size_t heldOrderPosts() {
    // Joined requests are not counted: three posts of one unanswered order count as one.
    return flights().size();
}

}  // namespace fc
