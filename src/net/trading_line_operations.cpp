/*
 * Sends a trading line's request as an HTTP POST and reports the outcome through a callback. send
 * looks up the endpoint with apiOf, posts the body as JSON and reduces the decoded response to its
 * envelope.
 */
#include "net/trading_line_operations.h"

#include <utility>

#include "net/api.h"
#include "net/http.h"
#include "net/response.h"

namespace fc {

namespace {

API apiOf(LineRequest request) {
    switch (request) {
        case LineRequest::addConditionOrder:
            return API::addConditionOrder;
        case LineRequest::modifyConditionOrder:
            return API::modifyConditionOrder;
        case LineRequest::deleteConditionOrder:
            return API::deleteConditionOrder;
        case LineRequest::addStopLoss:
            return API::addStopLoss;
        case LineRequest::modifyStopLoss:
            return API::modifyStopLoss;
        case LineRequest::deleteStopLoss:
            return API::deleteStopLoss;
    }
    // Reached for a value outside the enumerators; without a default case the compiler can warn
    // when a new one is not handled above.
    return API::addConditionOrder;
}

}  // namespace

void LineOperations::send(LineRequest request, boost::json::object body, Completion completion) {
    Http::requestAPI(
        apiOf(request), HttpMethod::post, std::move(body), ParameterEncoding::json, true,
        [completion = std::move(completion)](HttpResponse response) {
            auto envelope = decodeResponse<EmptyModel>(response);
            if (!envelope) {
                completion(envelope.error());
                return;
            }
            // A non-zero errorCode still arrives as a LineAnswer, not as an error, so callers have
            // to check accepted().
            completion(LineAnswer{envelope->errorCode, envelope->code, envelope->message});
        });
}

}  // namespace fc
