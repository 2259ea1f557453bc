#pragma once

// The HTTP client of every REST call: one shared session on the main loop with a
// 15 s time-out, no cache, kept-alive connections reused across calls, HTTP over TLS (verified
// certificate and host name) or plain TCP. Each request carries the header `safetyType: 1` and,
// when asked, `token` with the logged-in user's token; every answer body goes through
// MyDataPreprocessor (undoes the servers' Base64) before the caller sees it.
//
// Callback forms deliver on the main loop. The awaitable forms are coroutines on the main loop;
// cancelling the awaiting coroutine cancels the request.
//
// An answer with any HTTP status is delivered with its status: this layer does not judge it
// (the envelope decoders of net/response.h do). Only GET requests are retried automatically (at
// most twice, with back-off, on a lost or refused connection, a time-out, or the status 408,
// 500, 502, 503, 504); POST requests never are.

#include <boost/asio/awaitable.hpp>
#include <boost/json/object.hpp>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "net/api.h"
#include "net/net_errors.h"

namespace fc {

enum class HttpMethod { get, post, put, patch, del, head };
std::string_view methodText(HttpMethod method);

// The client's default URL encoding (query for GET, HEAD and DELETE, form body otherwise) and
// its default JSON body encoding.
enum class ParameterEncoding { url, json };

// A map from text keys to values of any kind, or none.
using Parameters = std::optional<boost::json::object>;

// What a request gives its caller: the answer (its HTTP status and the preprocessed body, or the
// body as it came when the request keeps it wrapped; empty only for HEAD, 204 and 205), or an
// error of the domain kHttpErrorDomain (net/net_errors.h).
struct HttpAnswer {
    unsigned status = 0;
    std::string body;

    bool isSuccessStatus() const { return status >= 200 && status < 300; }
};
using HttpResponse = Result<HttpAnswer>;
using HttpCompletion = std::function<void(HttpResponse)>;

// Undoes the servers' Base64 wrapping of bodies: a body that reads whole as strict standard
// Base64 is replaced by the decoded bytes; any other body passes unchanged. Never fails.
struct MyDataPreprocessor {
    static std::string preprocess(std::string body);
};

// One request as the session sends it.
struct HttpRequest {
    std::string url;
    HttpMethod method = HttpMethod::get;
    Parameters parameters;
    ParameterEncoding encoding = ParameterEncoding::url;
    bool withToken = false;
    std::chrono::nanoseconds timeout = std::chrono::seconds(15);
    // The answer's body as it came: its caller undoes the Base64 wrapping
    // (MyDataPreprocessor::preprocess) away from the main loop, as large answers need.
    bool wrappedBody = false;
};

// One part of a multipart/form-data body (RFC 7578): a field with its bytes, or a file with its
// name and content type.
struct MultipartPart {
    std::string name;
    std::optional<std::string> fileName;
    std::optional<std::string> contentType;
    std::string body;
};

// A multipart/form-data POST as the log upload sends it: none of the REST headers (neither
// `safetyType` nor `token`), the parts in their order, and a time-out of its own.
struct MultipartUpload {
    std::string url;
    std::vector<MultipartPart> parts;
    std::chrono::nanoseconds timeout = std::chrono::seconds(60);
};

// The share of the request sent so far, from 0 to 1; reported on the main loop.
using UploadProgress = std::function<void(double fraction)>;

// Cancels a request started by Http::send; the completion then gets a `cancelled` error unless
// the answer was complete. Callable from any thread; does nothing once the request finished.
class HttpRequestHandle {
public:
    HttpRequestHandle() = default;
    void cancel() const;

private:
    friend class Http;
    std::function<void()> cancel_;
};

class Http {
public:
    Http() = delete;

    static constexpr std::chrono::seconds kRequestTimeout{15};
    static constexpr int kRetryLimit = 2;  // GET only

    // The core operation: starts the request and returns at once; the completion runs once, on
    // the main loop. `url` is a text; the API and DataAPI forms resolve their URL now.
    static void request(std::string url, HttpMethod method, Parameters parameters,
                        ParameterEncoding encoding, bool withToken, HttpCompletion completion);
    static void requestAPI(API api, HttpMethod method, Parameters parameters,
                           ParameterEncoding encoding, bool withToken, HttpCompletion completion);
    static void requestDataAPI(DataAPI api, HttpMethod method, Parameters parameters,
                               ParameterEncoding encoding, bool withToken,
                               HttpCompletion completion);
    // The encoding chosen from the method: URL encoding for GET, JSON for every other.
    static void requestByMethod(std::string url, HttpMethod method, Parameters parameters,
                                bool withToken, HttpCompletion completion);
    static void requestByMethod(API api, HttpMethod method, Parameters parameters, bool withToken,
                                HttpCompletion completion);

    // The awaitable form, for coroutines on the main loop.
    static boost::asio::awaitable<HttpResponse> requestAsync(std::string url, HttpMethod method,
                                                             Parameters parameters,
                                                             ParameterEncoding encoding,
                                                             bool withToken);
    static boost::asio::awaitable<HttpResponse> requestAsync(API api, HttpMethod method,
                                                             Parameters parameters,
                                                             ParameterEncoding encoding,
                                                             bool withToken);

    // A request with every setting given (the server time probe sets a 5 s time-out). The
    // headers, among them the token, are built now, on the caller's thread.
    static HttpRequestHandle send(const HttpRequest& request, HttpCompletion completion);
    static boost::asio::awaitable<HttpResponse> sendAsync(HttpRequest request);

    // Sends the multipart POST; `progress` hears how much of it left (several times while a
    // large body goes out, the last time with 1), `completion` the answer, once, on the main
    // loop. Never retried.
    static HttpRequestHandle upload(const MultipartUpload& upload, UploadProgress progress,
                                    HttpCompletion completion);
    // The body of `parts` between `boundary` lines, and its content type.
    static std::string multipartBody(const std::vector<MultipartPart>& parts,
                                     std::string_view boundary);

    // The query or form text of the client's URL encoding: top-level keys in ascending order,
    // nested maps as key[sub], arrays as key[], booleans as 1 and 0, percent-escaped.
    static std::string urlEncodedQuery(const boost::json::object& parameters);

    // Tests: forgets the kept-alive connections and the TLS context (main loop only), and how
    // many connections are kept alive now.
    static void resetSession();
    static std::size_t idleConnectionCount();
};

}  // namespace fc
