#pragma once

// The one way the REST requests that change orders on the server leave: the creations, changes
// and deletions of condition orders and of stop-loss / take-profit orders, whichever screen,
// record list or chart line asks. Like the orders of the trade socket (net/order_guard.h), one
// request per intent: an intent is the logged-in user's request without the market's last price,
// which a quote moves between two taps, and its tap is the order it acts on ("orderId"), or for a
// new order its contract and side. While a request is unanswered another of the same intent does
// not leave; while one of the same tap left or was answered less than OrderGuard::interval ago,
// another does not leave either: a quick second tap, or a second Enter on a question, sends
// nothing. A request held back is no failure: its completion gets the answer of the request it
// repeats, once that came. Every POST of this kind is answered (the HTTP time-out ends a lost one),
// so an intent is never held longer than its request and the interval after it. Main loop only.

#include <boost/asio/awaitable.hpp>
#include <boost/json/object.hpp>
#include <cstddef>
#include <functional>

#include "net/api.h"
#include "net/http.h"
#include "net/order_guard.h"

namespace fc {

// Whether `api` creates, changes or deletes an order on the server.
bool isOrderAPI(API api);

// The intent of a request of an order API with `body`.
OrderGuard::Intent orderPostIntent(API api, const boost::json::object& body);

// Posts the request (a JSON body, with the user's token) unless an intent the guard holds is
// the same; `leaving`, when given, runs just before it leaves (the trade-log entry), not for a
// request held back. The completion runs once on the main loop, after this returns.
void postOrder(API api, boost::json::object body, HttpCompletion completion,
               std::function<void()> leaving = {});
// The awaitable form, for coroutines on the main loop.
boost::asio::awaitable<HttpResponse> postOrderAsync(API api, boost::json::object body,
                                                    std::function<void()> leaving = {});

// The intents held now.
std::size_t heldOrderPosts();

}  // namespace fc
