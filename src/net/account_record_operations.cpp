/*
 * Implements the account record operations over HTTP. Each JSON call builds its parameters, posts
 * them and decodes the envelope in a lambda that owns the completion; lists and pages then pass
 * through carriedData, while marking a message read is judged by errorCode. The log upload first
 * settles the address with logUploadUrl, then reads the file, sends it as multipart and leaves the
 * verdict to logUploadAnswer. The statement is delegated to fetchStatement.
 */
#include "net/account_record_operations.h"

#include <fstream>
#include <iterator>
#include <utility>

#include "net/account_operations.h"
#include "net/api.h"
#include "net/deployment_settings.h"
#include "net/launch_configuration.h"
#include "net/net_errors.h"
#include "net/response.h"
#include "net/service_links.h"

namespace fc {
namespace {

void postJSON(API api, Parameters parameters, HttpCompletion completion) {
    Http::requestAPI(api, HttpMethod::post, std::move(parameters), ParameterEncoding::json, true,
                     std::move(completion));
}

// The data of an envelope that carries it, whatever its errorCode.
template <class T>
Result<T> carriedData(Result<ResponseModel<T>> envelope) {
    // The presence of data decides: errorCode 5 with a list is a success, while errorCode 0
    // without one is an error that carries code 0.
    if (!envelope) return envelope.error();
    if (!envelope->data) return serverError(envelope->errorCode, envelope->message);
    return std::move(*envelope->data);
}

// Holds no state, and its lambdas capture only the completion, not `this`, so the object may be
// released while a request is running.
class RestOperations : public AccountRecordOperations {
public:
    void statement(const std::string& day,
                   Completion<std::optional<RspBalanceBill>> done) override {
        fetchStatement(day, std::move(done));
    }

    void exchangeRates(Completion<std::vector<ExchangeRateModel>> done) override {
        postJSON(API::exchangeRate, std::nullopt, [done = std::move(done)](HttpResponse r) {
            done(carriedData(decodeResponse<std::vector<ExchangeRateModel>>(r)));
        });
    }

    void userMessages(int page, int rows, Completion<UserMessagesModel> done) override {
        boost::json::object parameters;
        parameters["page"] = page;
        parameters["rows"] = rows;
        postJSON(API::userMessages, std::move(parameters),
                 [done = std::move(done)](HttpResponse r) {
                     done(carriedData(decodeResponse<UserMessagesModel>(r)));
                 });
    }

    void markMessageRead(const std::string& id, Completion<void> done) override {
        boost::json::object parameters;
        parameters["id"] = id;
        postJSON(API::readMessage, std::move(parameters), [done = std::move(done)](HttpResponse r) {
            auto envelope = decodeResponse<EmptyModel>(r);
            if (!envelope) return done(envelope.error());
            if (!envelope->isSuccess())
                return done(serverError(envelope->errorCode, envelope->message));
            done(Result<void>());
        });
    }

    void uploadLog(const LogUploadRequest& request, UploadProgress progress,
                   Completion<std::string> done) override {
        // The address is checked before the file is opened. A bad address or an unreadable file
        // calls `done` at once, before uploadLog returns, so callers must be ready for that.
        auto url = logUploadUrl(request.logServer, deploymentSettings().allowPlainLoopback());
        if (!url) return done(url.error());
        std::ifstream in(request.file, std::ios::binary);
        if (!in) return done(makeError(HttpErrorCode::badServerResponse, "cannot read the log"));
        // Reads the whole file into memory. The extra parentheses keep this from being parsed as a
        // function declaration.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        MultipartUpload upload;
        upload.url = *url;
        upload.parts.push_back({"platformName", std::nullopt, std::nullopt, request.platformName});
        upload.parts.push_back({"loginName", std::nullopt, std::nullopt, request.loginName});
        const auto extension = request.file.extension().string();
        // The extension test is case-sensitive: "run.zip" is sent as application/zip, "run.ZIP" as
        // application/octet-stream.
        upload.parts.push_back(
            {"file", request.file.filename().string(),
             extension == ".zip" ? "application/zip" : "application/octet-stream",
             std::move(bytes)});
        Http::upload(upload, std::move(progress),
                     [done = std::move(done)](HttpResponse r) { done(logUploadAnswer(r)); });
    }
};

}  // namespace

std::shared_ptr<AccountRecordOperations> restAccountRecordOperations() {
    return std::make_shared<RestOperations>();
}

Result<std::string> logUploadUrl(const std::string& logServer, bool allowPlainLoopback) {
    if (logServer.empty()) return makeError(HttpErrorCode::invalidURL, "no log server");
    // Trailing slashes are dropped before the path is added, so a base address gives the same
    // result with or without them.
    std::string url = logServer;
    while (!url.empty() && url.back() == '/') url.pop_back();
    url += kLogUploadPath;
    // An address that does not parse and one that is merely insecure give different error codes,
    // so parsing is tested first.
    if (!parseNetTarget(url, UrlFamily::http)) return makeError(HttpErrorCode::invalidURL, url);
    if (!isSecureEndpoint(url, UrlFamily::http, allowPlainLoopback))
        return makeError(HttpErrorCode::secureConnectionFailed, "not https: " + url);
    return url;
}

Result<std::string> logUploadAnswer(const HttpResponse& response) {
    if (!response) return response.error();
    // The log server answers plain JSON; the status decides before the body does.
    auto envelope = decodeResponse<std::string>(response->body, 200);
    // For a failed status the body only supplies details. Status 500 with a message and errorCode
    // 0 gives code 500 and that message; a nonzero errorCode takes the place of the status.
    // Without a readable message the plain status error is returned.
    if (!response->isSuccessStatus()) {
        if (envelope && !envelope->message.empty())
            return serverError(envelope->errorCode != 0 ? envelope->errorCode : response->status,
                               envelope->message);
        return httpStatusError(response->status);
    }
    if (!envelope) return envelope.error();
    if (!envelope->isSuccess()) return serverError(envelope->errorCode, envelope->message);
    return envelope->message;
}

}  // namespace fc
