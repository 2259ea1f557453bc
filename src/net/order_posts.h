#pragma once

// The one way the REST requests that change orders on the server leave: the creations, changes
// and deletions of condition orders and of stop-loss / take-profit orders, whichever screen,
// record list or chart line asks. One request per intent while it is out: an intent is the
// logged-in user's request without the market's last price, which a quote moves between two
// taps. While a request is unanswered, another of the same intent does not leave (two taps, two
// screens, or a screen and a chart line asking at once); it is no failure: its completion gets
// the answer of the request it repeats. Once answered, the same request is asked anew: a form
// sends only what it shows, and one may rightly send the same order again (the per-lot stops of
// two alike lots, one after the other's answer). Every POST of this kind is answered (the HTTP
// time-out ends a lost one), so an intent is never held longer than its request. Main loop only.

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

// The intent of a request of an order API with `body`: the order, and its tap (the order it acts
// on, "orderId", or for a new order its contract and side), as the trade log tells them.
OrderGuard::Intent orderPostIntent(API api, const boost::json::object& body);

// Posts the request (a JSON body, with the user's token) unless one of the same intent is out;
// `leaving`, when given, runs just before it leaves (the trade-log entry), not for a request held
// back. The completion runs once on the main loop, after this returns.
void postOrder(API api, boost::json::object body, HttpCompletion completion,
               std::function<void()> leaving = {});
// The awaitable form, for coroutines on the main loop.
boost::asio::awaitable<HttpResponse> postOrderAsync(API api, boost::json::object body,
                                                    std::function<void()> leaving = {});

// The requests out now.
std::size_t heldOrderPosts();

}  // namespace fc
