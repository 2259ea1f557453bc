/*
 * Turns raw HTTP answers into JSON or envelopes and acts on the common ones. The detail functions
 * are the steps of decodeResponse in the header: log the body, insist on an object, then weigh the
 * HTTP status before the fields are read. The shared handlers decode through it and pass the
 * outcome to the presenter, the logout or the session events.
 */
#include "net/response.h"

#include "intl/text.h"
#include "net/service_links.h"

namespace fc {

namespace detail {

void logResponseBody(std::string_view body) {
    Log::debug(isValidUtf8(body) ? "Rsp: " + std::string(body) : std::string("Rsp: "));
}

Result<json::Value> parseEnvelopeObject(std::string_view body) {
    auto value = json::parse(body);
    if (!value) return value.error();
    if (!value->is_object()) {
        // A body such as [1] parses but stops here, because lenient fields can take their defaults
        // only inside an object.
        return json::makeError(json::DecodeErrorKind::typeMismatch, "expected an object");
    }
    return value;
}

bool statusAcceptable(const json::Value& envelope, unsigned status) {
    if (status >= 200 && status < 300) return true;
    const auto* o = envelope.if_object();
    // Status 400 with {"errorCode": 12} passes, so the caller sees the server's own code and
    // message; status 502 with {"message": "x"} does not, or its errorCode would default to 0 and
    // read as success.
    return o && json::decodeLenient<std::int64_t>(o->if_contains("errorCode")).has_value();
}

}  // namespace detail

void handleJSONResponse(const HttpResponse& response,
                        const std::function<void(Result<json::Value>)>& completion) {
    if (!response) {
        completion(response.error());
        return;
    }
    detail::logResponseBody(response->body);
    auto value = json::parse(response->body);
    completion(value ? std::move(*value) : json::Value(nullptr));
}

void completeWithResult(const Result<ResponseModel<EmptyModel>>& result,
                        const std::function<void(bool, std::optional<std::string>)>& completion) {
    if (!completion) return;
    if (result) {
        completion(result->errorCode == 0, result->message);
    } else {
        // Without an envelope there is no server message, so the error's description takes its
        // place.
        completion(false, result.error().description());
    }
}

void toastAnswerMessage(HttpResponse response) {
    auto envelope = decodeResponse<EmptyModel>(response);
    if (!envelope) return;
    presenter().toast(envelope->message, 2.0);
}

void toastAnswerMessageOrHideHUD(HttpResponse response) {
    auto envelope = decodeResponse<EmptyModel>(response);
    if (!envelope) {
        presenter().hideAll();
        return;
    }
    presenter().toast(envelope->message, 2.0);
}

void checkTokenAnswer(HttpResponse response) {
    auto envelope = decodeResponse<EmptyModel>(response);
    // A transport or decoding error must not log the user out, so only an envelope with, say,
    // errorCode -1 gets past this line.
    if (!envelope || envelope->errorCode >= 0) return;
    forceLogout(envelope->message);
}

void storeCalendarAnswer(HttpResponse response) {
    if (!response) {
        Log::error(response.error().description());
        return;
    }
    auto envelope = decodeResponse<TradingCalendar>(response);
    // A decoding error is passed on too, so the receiver has to check the result before using it.
    sessionEvents().storeTradingCalendar(envelope);
}

void sendLoginCheck() {
    Http::requestAPI(API::messageCount, HttpMethod::post, boost::json::object(),
                     ParameterEncoding::json, true, &checkTokenAnswer);
}

boost::asio::awaitable<Result<ResponseModel<EmptyModel>>> requestAPIAsync(API api,
                                                                          Parameters parameters,
                                                                          bool withToken) {
    return requestAPIAsyncAs<EmptyModel>(api, std::move(parameters), withToken);
}

}  // namespace fc
