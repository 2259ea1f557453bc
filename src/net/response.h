#pragma once

// The response envelope of every REST answer and its decoders.
//
// A body that is a JSON object always gives an envelope, whose lenient fields take their
// defaults where missing or unreadable; any other body gives a decoding error. One rule more
// than the original: an answer whose HTTP status is not 2xx and whose envelope has no readable
// "errorCode" is a failure (kHttpStatusErrorDomain of net/net_errors.h, code = the status), not a
// success.

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/json_codec.h"
#include "base/result.h"
#include "log/log.h"
#include "net/api.h"
#include "net/http.h"
#include "net/session_events.h"

namespace fc {

// The payload of requests and answers that carry no data: decoding always succeeds and reads
// nothing; encoding writes an empty object.
struct EmptyModel {
    friend bool operator==(const EmptyModel&, const EmptyModel&) = default;
};

template <>
struct json::Coder<EmptyModel> {
    static Result<EmptyModel> decode(const Value&) { return EmptyModel{}; }
    static Value encode(const EmptyModel&) { return Object(); }
};

// The envelope {"code", "errorCode", "message", "serialNum", "data"}; every field lenient.
template <class T>
struct ResponseModel {
    std::optional<std::string> code;
    std::int64_t errorCode = 0;  // 0 success; a negative value on the login check: logged out
    std::string message;
    std::optional<std::string> serialNum;
    std::optional<T> data;

    bool isSuccess() const { return errorCode == 0; }

    static constexpr auto jsonFields() {
        using namespace json;
        return fields(flexNull("code", &ResponseModel::code),
                      flex<CommonDefault::Zero>("errorCode", &ResponseModel::errorCode),
                      flex("message", &ResponseModel::message),
                      flexNull("serialNum", &ResponseModel::serialNum),
                      flexNull("data", &ResponseModel::data));
    }
};

namespace detail {
// "Rsp: " and the body when it is valid UTF-8, at debug level (never reaches a file).
void logResponseBody(std::string_view body);
// The JSON object of a body, or the decoding error.
Result<json::Value> parseEnvelopeObject(std::string_view body);
// False when a non-2xx status comes with an envelope object without a readable errorCode.
bool statusAcceptable(const json::Value& envelope, unsigned status);
}  // namespace detail

// Decodes an answer body into an envelope of T. `status` is the answer's HTTP status (200 when
// unknown). Writes the "Rsp: " debug line unless `logBody` is false.
template <class T>
Result<ResponseModel<T>> decodeResponse(std::string_view body, unsigned status = 200,
                                        bool logBody = true) {
    if (logBody) detail::logResponseBody(body);
    auto value = detail::parseEnvelopeObject(body);
    if (!value) return value.error();
    if (!detail::statusAcceptable(*value, status)) return httpStatusError(status);
    return json::decode<ResponseModel<T>>(*value);
}

// The envelope of an HTTP answer, or the transport's error.
template <class T>
Result<ResponseModel<T>> decodeResponse(const HttpResponse& response, bool logBody = true) {
    if (!response) return response.error();
    return decodeResponse<T>(response->body, response->status ? response->status : 200, logBody);
}

// The adapter between an HTTP completion and a typed one: calls `completion` exactly once.
template <class T>
void decodeAnswer(const HttpResponse& response,
                  const std::function<void(Result<ResponseModel<T>>)>& completion) {
    completion(decodeResponse<T>(response));
}

// An HttpCompletion that decodes the answer as an envelope of T and hands it on.
template <class T>
HttpCompletion decodingAnswer(std::function<void(Result<ResponseModel<T>>)> completion) {
    return [completion = std::move(completion)](HttpResponse response) {
        decodeAnswer<T>(response, completion);
    };
}

inline void decodeEmptyResponse(
    const HttpResponse& response,
    const std::function<void(Result<ResponseModel<EmptyModel>>)>& completion) {
    decodeAnswer<EmptyModel>(response, completion);
}
inline void decodeCountResponse(
    const HttpResponse& response,
    const std::function<void(Result<ResponseModel<std::int64_t>>)>& completion) {
    decodeAnswer<std::int64_t>(response, completion);
}

// The body read as dynamic JSON: with a body, the parsed value (JSON null when the body does
// not parse; never an error); without one, the transport's error.
void handleJSONResponse(const HttpResponse& response,
                        const std::function<void(Result<json::Value>)>& completion);

// completion(errorCode == 0, message) with an envelope; completion(false, the error's
// description) without one. Nothing without a completion.
void completeWithResult(const Result<ResponseModel<EmptyModel>>& result,
                        const std::function<void(bool, std::optional<std::string>)>& completion);

// Shared answer handlers (each an HttpCompletion, run on the main loop):
// shows the envelope's message as a toast in the centre for 2 s, whatever its errorCode;
void toastAnswerMessage(HttpResponse response);
// the same, and without an envelope hides every HUD;
void toastAnswerMessageOrHideHUD(HttpResponse response);
// a negative errorCode forces the logout with the envelope's message (forceLogout); anything
// else changes nothing.
void checkTokenAnswer(HttpResponse response);
// with a body, the calendar envelope (or the decoding error) goes to the launch screen
// (SessionEvents::storeTradingCalendar); without one, the client error is logged at error level.
void storeCalendarAnswer(HttpResponse response);

// The login check after an error of the trade socket: POST API::messageCount with
// an empty JSON object and the token header; its answer goes to checkTokenAnswer.
void sendLoginCheck();

// requestAPIAsync: POST of the operation with the parameters as JSON body and, when
// asked, the token; the envelope of EmptyModel, the transport error or the decoding error. Does
// not look at errorCode. For coroutines on the main loop.
boost::asio::awaitable<Result<ResponseModel<EmptyModel>>> requestAPIAsync(API api,
                                                                          Parameters parameters,
                                                                          bool withToken);

// The same with another payload type.
template <class T>
boost::asio::awaitable<Result<ResponseModel<T>>> requestAPIAsyncAs(API api, Parameters parameters,
                                                                   bool withToken) {
    HttpResponse response = co_await Http::requestAsync(
        api, HttpMethod::post, std::move(parameters), ParameterEncoding::json, withToken);
    co_return decodeResponse<T>(response);
}

}  // namespace fc
