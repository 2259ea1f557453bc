/*
 * Sends the session's requests and turns each HTTP answer into one Result. A method builds its
 * body and gives the Http layer a handler; the handler decodes the envelope, passes it through
 * judged or judgedEmpty and calls the completion. The handlers own the completion by move and call
 * it unchecked, so it must not be empty.
 */
#include "net/session_operations.h"

#include <utility>

#include "model/env.h"
#include "net/api.h"
#include "net/http.h"
#include "net/net_errors.h"
#include "net/response.h"

namespace fc {

namespace {

// The value of an accepted envelope; the server's refusal, or a missing value, as an error.
template <class T>
Result<T> judged(Result<ResponseModel<T>> envelope) {
    if (!envelope) return envelope.error();
    // The code is checked before the data, so a refusal that carries no data still reports the
    // server's code and message rather than badServerResponse.
    if (envelope->errorCode != 0) {
        return serverError(envelope->errorCode, std::move(envelope->message));
    }
    if (!envelope->data) {
        return makeError(HttpErrorCode::badServerResponse, "the answer carries no data");
    }
    return std::move(*envelope->data);
}

Result<void> judgedEmpty(const Result<ResponseModel<EmptyModel>>& envelope) {
    if (!envelope) return envelope.error();
    if (envelope->errorCode != 0) return serverError(envelope->errorCode, envelope->message);
    return {};
}

void post(API api, boost::json::object body, bool withToken, HttpCompletion completion) {
    Http::requestAPI(api, HttpMethod::post, std::move(body), ParameterEncoding::json, withToken,
                     std::move(completion));
}

}  // namespace

void SessionOperations::captcha(Completion<ImageCaptcha> completion) {
    post(API::captcha, {}, false, [completion = std::move(completion)](HttpResponse response) {
        // The picture is long and tells a reader nothing: the body is not logged.
        completion(judged(decodeResponse<ImageCaptcha>(response, false)));
    });
}

void SessionOperations::login(const Credentials& credentials, Completion<UserInfo> completion) {
    boost::json::object body{{"loginName", credentials.loginName},
                             {"loginSource", std::string(clientType)},
                             {"password", credentials.password}};
    // Without a captcha both keys are left out of the body. The typed answer travels as
    // "imageCode", the same key under which ImageCaptcha receives the picture.
    if (credentials.captcha) {
        body["imageId"] = credentials.captcha->imageId;
        body["imageCode"] = credentials.captcha->code;
    }
    post(API::login, std::move(body), false,
         [completion = std::move(completion)](HttpResponse response) {
             // The answer holds the login token: it is not written to the log.
             completion(judged(decodeResponse<UserInfo>(response, false)));
         });
}

void SessionOperations::changePassword(const std::string& oldPassword,
                                       const std::string& newPassword,
                                       Completion<void> completion) {
    // "password" carries the new password here, while in login the same key carries the current
    // one.
    post(API::changePwd, {{"oldPassword", oldPassword}, {"password", newPassword}}, true,
         [completion = std::move(completion)](HttpResponse response) {
             completion(judgedEmpty(decodeResponse<EmptyModel>(response)));
         });
}

void SessionOperations::logout(Completion<std::string> completion) {
    Http::requestAPI(API::logout, HttpMethod::post, std::nullopt, ParameterEncoding::json, true,
                     [completion = std::move(completion)](HttpResponse response) {
                         auto envelope = decodeResponse<EmptyModel>(response);
                         auto judgement = judgedEmpty(envelope);
                         // judgedEmpty also fails when the envelope could not be decoded, so past
                         // this return the envelope holds a value. It was passed by const
                         // reference, which leaves the message intact to be moved out.
                         if (!judgement) return completion(judgement.error());
                         completion(std::move(envelope->message));
                     });
}

}  // namespace fc
