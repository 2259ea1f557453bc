#include "net/order_posts.h"

#include <boost/asio/async_result.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/json/serialize.hpp>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "log/log.h"
#include "model/env.h"
#include "platform/clock.h"
#include "platform/main_loop.h"

namespace fc {
namespace {

using Clock = platform::Clock;

// A request that left, and the requests of its intent held back meanwhile.
struct Flight {
    OrderGuard::Intent intent;
    Clock::time_point sentAt;
    Clock::time_point answeredAt;
    std::optional<HttpResponse> answer;
    std::vector<HttpCompletion> joined;

    Clock::time_point lastHeard() const { return answer ? std::max(sentAt, answeredAt) : sentAt; }
};

std::vector<std::shared_ptr<Flight>>& flights() {
    static std::vector<std::shared_ptr<Flight>> kept;
    return kept;
}

// Forgets the requests answered longer than the interval ago.
void forgetReleased() {
    const auto now = Clock::now();
    std::erase_if(flights(), [now](const std::shared_ptr<Flight>& f) {
        return f->answer && now - f->lastHeard() >= OrderGuard::interval;
    });
}

// The request `intent` repeats now: the same order unanswered or answered a moment ago, or the
// same tap a moment ago; none when a request of it may leave.
std::shared_ptr<Flight> repeated(const OrderGuard::Intent& intent) {
    forgetReleased();
    const auto now = Clock::now();
    std::shared_ptr<Flight> sameTap;
    for (const auto& f : flights()) {
        if (f->intent.order == intent.order) return f;
        if (f->intent.tap == intent.tap && now - f->lastHeard() < OrderGuard::interval) sameTap = f;
    }
    return sameTap;
}

void answerLater(HttpCompletion completion, HttpResponse response) {
    boost::asio::post(platform::MainLoop::shared().context(),
                      [completion = std::move(completion), response = std::move(response)] {
                          completion(response);
                      });
}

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
    if (const auto* id = body.if_contains("orderId"); id && !id->is_null()) {
        tap += "|" + textOf(*id);
    } else {
        for (const char* key : {"contractId", "direction"}) {
            if (const auto* v = body.if_contains(key)) tap += "|" + textOf(*v);
        }
    }
    boost::json::object order = body;
    order.erase("latestPrice");
    std::string whole = tap + "|" + boost::json::serialize(order);
    return {std::move(whole), std::move(tap)};
}

void postOrder(API api, boost::json::object body, HttpCompletion completion,
               std::function<void()> leaving) {
    OrderGuard::Intent intent = orderPostIntent(api, body);
    if (auto first = repeated(intent)) {
        Log::info("委托 - 同一请求刚发出或未得到应答，未再发送: " + intent.order);
        if (first->answer) {
            answerLater(std::move(completion), *first->answer);
        } else {
            first->joined.push_back(std::move(completion));
        }
        return;
    }
    auto flight = std::make_shared<Flight>();
    flight->intent = std::move(intent);
    flight->sentAt = Clock::now();
    flights().push_back(flight);
    if (leaving) leaving();
    Http::requestAPI(api, HttpMethod::post, std::move(body), ParameterEncoding::json, true,
                     [flight, completion = std::move(completion)](HttpResponse response) {
                         flight->answeredAt = Clock::now();
                         flight->answer = response;
                         auto joined = std::move(flight->joined);
                         flight->joined.clear();
                         if (completion) completion(std::move(response));
                         for (auto& other : joined) {
                             if (other) other(*flight->answer);
                         }
                     });
}

boost::asio::awaitable<HttpResponse> postOrderAsync(API api, boost::json::object body,
                                                    std::function<void()> leaving) {
    auto initiate = [&](auto handler) {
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
    forgetReleased();
    return flights().size();
}

}  // namespace fc
