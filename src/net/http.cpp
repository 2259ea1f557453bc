/*
 * Runs HTTP requests as coroutines on the main loop. A request is first turned into a
 * self-contained value, then wrapped in a task whose coroutine repeats attempts for retries; an
 * attempt makes one exchange per redirect hop, on a connection taken from a process-wide pool or
 * newly opened. Callback and coroutine callers share this path. Cancelling and timing out work
 * alike: they set a flag on the task and close what it is waiting on, and the coroutine then ends
 * by itself and reports through the one completion.
 */
#include "net/http.h"

#include <sys/socket.h>

#include <algorithm>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/json/serialize.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>
#include <cerrno>
#include <map>
#include <memory>
#include <sstream>

#include "base/base64.h"
#include "base/json_codec.h"
#include "base/uuid.h"
#include "log/log.h"
#include "model/env.h"
#include "net/net_target.h"
#include "net/tls_client.h"
#include "platform/asio_timer.h"
#include "platform/hex_text.h"
#include "platform/main_loop.h"

namespace fc {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

namespace {

// Awaits give the error code back in a tuple instead of throwing it, so each stage can map a
// failure to its own error.
constexpr auto kAwait = asio::as_tuple(asio::use_awaitable);
// 64 MiB, or 67,108,864 bytes. A longer response body fails the read and is reported as
// badServerResponse, which is not retried.
constexpr std::size_t kBodyLimit = 64u << 20;
constexpr int kRedirectLimit = 5;
constexpr std::size_t kIdlePerOrigin = 4;
constexpr auto kIdleLifetime = 15s;  // the servers close idle connections after 30 s
constexpr std::size_t kUploadPiece = 64u << 10;

asio::io_context& mainContext() {
    return platform::MainLoop::shared().context();
}

// ---------------------------------------------------------------------------------------------
// URLs and bodies

Result<NetTarget> parseTarget(std::string_view text) {
    auto target = parseNetTarget(text, UrlFamily::http);
    // This text can reach the log through the warning in perform, hence the masking.
    if (!target) return makeError(HttpErrorCode::invalidURL, maskToken(text));
    return std::move(*target);
}

bool isUnreserved(std::uint8_t c) {
    // Slash and question mark are kept beside the unreserved characters because RFC 3986 allows
    // both inside a query.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/' || c == '?';
}

std::string escape(std::string_view text) {
    return platform::percentEncoded(text,
                                    [](std::uint8_t c, std::size_t) { return !isUnreserved(c); });
}

std::string scalarText(const boost::json::value& v) {
    switch (v.kind()) {
        case boost::json::kind::string:
            return std::string(v.get_string());
        case boost::json::kind::bool_:
            return v.get_bool() ? "1" : "0";
        case boost::json::kind::int64:
            return std::to_string(v.get_int64());
        case boost::json::kind::uint64:
            return std::to_string(v.get_uint64());
        case boost::json::kind::double_:
            return json::doubleText(v.get_double());
        // Null lands here and gives empty text, so its key still appears as "key=". Objects and
        // arrays were taken apart by queryComponents before.
        default:
            return {};
    }
}

// Flattens nested values by recursion: {"a": {"b": [1, true]}} gives the key a[b][] twice, both
// times with the value 1. An empty object or array adds nothing.
void queryComponents(const std::string& key, const boost::json::value& v,
                     std::vector<std::pair<std::string, std::string>>& out) {
    if (const auto* o = v.if_object()) {
        for (const auto& kv : *o) {
            queryComponents(key + "[" + std::string(kv.key()) + "]", kv.value(), out);
        }
    } else if (const auto* a = v.if_array()) {
        for (const auto& e : *a) queryComponents(key + "[]", e, out);
    } else {
        // Escaped only once the whole key is built, so its brackets are encoded too and no part is
        // escaped twice.
        out.emplace_back(escape(key), escape(scalarText(v)));
    }
}

// ---------------------------------------------------------------------------------------------
// The request as built on the caller's thread

struct Prepared {
    HttpMethod method = HttpMethod::get;
    std::string url;  // with the query of the URL encoding
    std::optional<std::string> body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::chrono::nanoseconds timeout{};
    // When set, perform hands the response body on as received; otherwise the body goes through
    // MyDataPreprocessor.
    bool wrappedBody = false;
};

// Copies all that the coroutine will need, the token included, so retries send the same request
// even if the user changes in between.
Prepared prepare(const HttpRequest& r) {
    Prepared p;
    p.method = r.method;
    p.url = r.url;
    p.timeout = r.timeout;
    p.wrappedBody = r.wrappedBody;
    p.headers.emplace_back("safetyType", "1");
    if (r.withToken) {
        auto user = Env::userInfo();
        // Without a user the header is still sent, with an empty value.
        p.headers.emplace_back("token", user ? user->token : std::string());
    }
    // Without parameters there is neither a body nor a Content-Type, whatever the method.
    if (!r.parameters) return p;
    const auto& params = *r.parameters;
    if (r.encoding == ParameterEncoding::json) {
        p.headers.emplace_back("Content-Type", "application/json");
        p.body = boost::json::serialize(params);
        return p;
    }
    const bool inQuery =
        r.method == HttpMethod::get || r.method == HttpMethod::head || r.method == HttpMethod::del;
    const std::string query = Http::urlEncodedQuery(params);
    if (inQuery) {
        if (!params.empty()) {
            // The query has to go in front of a fragment: adding page=2 to "/a?x=1#top" gives
            // "/a?x=1&page=2#top".
            auto fragment = p.url.find('#');
            std::string tail = fragment == std::string::npos ? "" : p.url.substr(fragment);
            if (fragment != std::string::npos) p.url.resize(fragment);
            p.url += p.url.find('?') == std::string::npos ? "?" : "&";
            p.url += query + tail;
        }
    } else {
        p.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
        p.body = query;
    }
    return p;
}

bhttp::verb verbOf(HttpMethod m) {
    switch (m) {
        case HttpMethod::get:
            return bhttp::verb::get;
        case HttpMethod::post:
            return bhttp::verb::post;
        case HttpMethod::put:
            return bhttp::verb::put;
        case HttpMethod::patch:
            return bhttp::verb::patch;
        case HttpMethod::del:
            return bhttp::verb::delete_;
        case HttpMethod::head:
            return bhttp::verb::head;
    }
    return bhttp::verb::get;
}

// ---------------------------------------------------------------------------------------------
// Connections and the session (main loop only)

struct Connection {
    // The key under which the connection waits in the idle pool; it is reused just for targets
    // with an equal origin.
    std::string origin;
    std::shared_ptr<ssl::context> tlsContext;  // kept alive as long as the stream
    std::uint64_t tlsGeneration = 0;           // of tlsContext
    // Exactly one of plain and tls is set, by exchangeOnce before anything calls lowest();
    // lowest() relies on it.
    std::unique_ptr<tcp::socket> plain;
    std::unique_ptr<ssl::stream<tcp::socket>> tls;
    // Bytes read beyond one response stay here for the next read, so the buffer has to travel with
    // its stream.
    beast::flat_buffer buffer;
    platform::Clock::time_point idleSince{};

    tcp::socket& lowest() { return tls ? tls->next_layer() : *plain; }
    // Errors go into ec and are ignored, so closing a socket that never connected or is closed
    // already does not throw. Operations pending on the socket complete with an error.
    void close() {
        boost::system::error_code ec;
        lowest().shutdown(tcp::socket::shutdown_both, ec);
        lowest().close(ec);
    }
    // True when the peer has neither closed the idle connection nor sent anything on it.
    bool looksAlive() {
        auto& s = lowest();
        if (!s.is_open()) return false;
        char c;
        // Peeks without waiting or consuming. A result of 0 means that the peer closed, 1 that it
        // sent something unasked; only "would block" shows a quiet, open connection.
        ssize_t n = ::recv(s.native_handle(), &c, 1, MSG_PEEK | MSG_DONTWAIT);
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
};

struct Session {
    // Holds only connections that no request is using: takeIdle removes the one it returns, and
    // putIdle adds it back.
    std::multimap<std::string, std::shared_ptr<Connection>> idle;

    // Drops kept-alive TLS connections made with an older context than the current one.
    void dropStaleTls() {
        // Without this, a connection whose handshake was checked by an earlier context would go on
        // carrying new requests.
        const auto generation = TlsClient::generation();
        std::erase_if(idle, [generation](auto& entry) {
            auto& c = *entry.second;
            if (!c.tls || c.tlsGeneration == generation) return false;
            c.close();
            return true;
        });
    }

    std::shared_ptr<Connection> takeIdle(const std::string& origin, bool tlsOrigin) {
        platform::assertOnMainLoop();
        if (tlsOrigin) dropStaleTls();
        const auto now = platform::Clock::now();
        // A candidate leaves the pool before it is judged, so it is either returned or closed. The
        // iterator that erase returns may already stand at another origin, hence the key check on
        // each round.
        for (auto it = idle.find(origin); it != idle.end() && it->first == origin;) {
            auto c = it->second;
            it = idle.erase(it);
            if (now - c->idleSince < kIdleLifetime && c->looksAlive()) return c;
            c->close();
        }
        return nullptr;
    }

    void putIdle(std::shared_ptr<Connection> c) {
        platform::assertOnMainLoop();
        // With four connections waiting for an origin, a fifth is closed; it does not push out an
        // older one.
        if (idle.count(c->origin) >= kIdlePerOrigin) {
            c->close();
            return;
        }
        c->idleSince = platform::Clock::now();
        idle.emplace(c->origin, std::move(c));
    }

    void reset() {
        // Reaches idle connections only. One in use stays with its request and may still come back
        // to the pool afterwards.
        for (auto& [origin, c] : idle) c->close();
        idle.clear();
        TlsClient::reset();
    }
};

Session& session() {
    static Session* s = new Session();  // lives for the whole process; main loop only
    return *s;
}

// ---------------------------------------------------------------------------------------------
// One request in flight (main loop only)

struct Task {
    Prepared request;
    HttpCompletion completion;
    UploadProgress progress;  // set for an upload: the body goes out in pieces
    // Stays set once it is set, so it also ends the retries; timedOut is cleared again before each
    // attempt.
    bool cancelled = false;
    bool timedOut = false;
    std::uint64_t attempt = 0;
    std::uint64_t deadlineOf = 0;  // the attempt whose time-out is running, 0 for none
    std::shared_ptr<tcp::resolver> resolver;
    std::shared_ptr<Connection> active;
    std::shared_ptr<platform::AsioTimer> pause;  // the back-off between attempts

    // Stops whatever the coroutine may be waiting on: the lookup, the socket or the back-off.
    // Nothing is completed here; the pending await returns and the coroutine finds out the cause
    // from the flags.
    void abort() {
        if (resolver) resolver->cancel();
        if (active) active->close();
        if (pause) pause->cancel();
    }
    void cancel() {
        // Without the flag the closed socket would look like a lost connection, and a GET would be
        // retried.
        cancelled = true;
        abort();
    }
};

struct Answer {
    unsigned status = 0;
    std::string body;
    std::optional<std::string> location;
};

Error stageError(const Task& task, HttpErrorCode code, const boost::system::error_code& ec) {
    // Cancelling and timing out both work by aborting the pending operation, so its raw error
    // hides the cause. The flags name it, and a cancel wins over a time-out.
    if (task.cancelled) return makeError(HttpErrorCode::cancelled);
    if (task.timedOut) return makeError(HttpErrorCode::timedOut);
    return makeError(code, ec.message());
}

// Writes one request and reads one response over a connected plain or TLS stream. The reference
// parameters are used across suspensions, so the caller has to keep them alive by awaiting it on
// the spot, as exchangeOnce does.
template <class Stream>
asio::awaitable<Result<Answer>> exchange(
    Task& task, Stream& stream, Connection& c, const NetTarget& target, HttpMethod method,
    const std::optional<std::string>& body,
    const std::vector<std::pair<std::string, std::string>>& headers) {
    bhttp::request<bhttp::string_body> req{verbOf(method), target.resource, 11};
    req.set(bhttp::field::host, target.hostHeader);
    req.set(bhttp::field::user_agent, "futures-client");
    req.set(bhttp::field::accept, "*/*");
    // Set after the defaults above, so a request header of the same name replaces the default.
    for (const auto& [name, value] : headers) req.set(name, value);
    if (body) req.body() = *body;
    req.keep_alive(true);
    // Derives the Content-Length from the body, so it has to follow the assignment of the body.
    req.prepare_payload();

    if (task.progress) {
        // In pieces, so that the caller hears how far the body got.
        std::ostringstream header;
        header << req.base();
        // The header counts as well, since the written byte counts include it: with a 200-byte
        // header and an 800-byte body, 500 bytes sent are reported as 0.5.
        const double total = double(header.str().size() + req.body().size());
        bhttp::request_serializer<bhttp::string_body> serializer{req};
        serializer.limit(kUploadPiece);
        // Starts at 0 for each exchange, so the reported fraction falls back when a redirect is
        // followed.
        double sent = 0;
        while (!serializer.is_done()) {
            auto [wec, n] = co_await bhttp::async_write_some(stream, serializer, kAwait);
            if (wec) co_return stageError(task, HttpErrorCode::networkConnectionLost, wec);
            sent += double(n);
            task.progress(total > 0 ? std::min(1.0, sent / total) : 1.0);
        }
    } else {
        auto [wec, written] = co_await bhttp::async_write(stream, req, kAwait);
        if (wec) co_return stageError(task, HttpErrorCode::networkConnectionLost, wec);
    }

    bhttp::response_parser<bhttp::string_body> parser;
    parser.body_limit(kBodyLimit);
    // An answer to HEAD may announce a Content-Length without sending a body; the parser would
    // otherwise wait for bytes that never come.
    if (method == HttpMethod::head) parser.skip(true);
    auto [rec, read] = co_await bhttp::async_read(stream, c.buffer, parser, kAwait);
    if (rec) {
        // These errors mean that the connection went away, which makes a GET worth repeating.
        // Others, such as a malformed answer or a body over the limit, count as a bad response and
        // end the request.
        const bool lost = rec == bhttp::error::end_of_stream || rec == asio::error::eof ||
                          rec == asio::error::connection_reset ||
                          rec == asio::error::operation_aborted ||
                          rec == asio::ssl::error::stream_truncated;
        co_return stageError(
            task, lost ? HttpErrorCode::networkConnectionLost : HttpErrorCode::badServerResponse,
            rec);
    }
    auto res = parser.release();
    Answer a;
    a.status = res.result_int();
    if (auto it = res.find(bhttp::field::location); it != res.end()) {
        a.location = std::string(it->value());
    }
    const bool keepAlive = res.keep_alive();
    a.body = std::move(res.body());
    // Closing here is how exchangeOnce learns that the connection must not go back to the pool.
    if (!keepAlive) c.close();
    co_return a;
}

// One exchange on a kept-alive or a new connection. Never sends twice.
asio::awaitable<Result<Answer>> exchangeOnce(
    std::shared_ptr<Task> task, const NetTarget& target, HttpMethod method,
    const std::optional<std::string>& body,
    const std::vector<std::pair<std::string, std::string>>& headers) {
    auto& s = session();
    const std::string origin = target.origin();
    // The peer can still drop a reused connection between the check and the write. That fails this
    // attempt; perform repeats it for a GET, while a POST reports the error, as the server may
    // have acted on it already.
    auto c = s.takeIdle(origin, target.tls);
    if (!c) {
        c = std::make_shared<Connection>();
        c->origin = origin;
        auto& ioc = mainContext();
        // Kept in the task so that abort can stop a slow lookup.
        task->resolver = std::make_shared<tcp::resolver>(ioc);
        auto [rec, endpoints] =
            co_await task->resolver->async_resolve(target.host, target.port, kAwait);
        task->resolver.reset();
        if (rec) co_return stageError(*task, HttpErrorCode::cannotConnect, rec);
        if (target.tls) {
            c->tlsContext = TlsClient::context();
            c->tlsGeneration = TlsClient::generation();
            c->tls = std::make_unique<ssl::stream<tcp::socket>>(ioc, *c->tlsContext);
        } else {
            c->plain = std::make_unique<tcp::socket>(ioc);
        }
        task->active = c;
        // A cancel or time-out may come when the lookup is already done but this coroutine has not
        // resumed, with no socket there to close. The flags catch that case; from here on abort
        // finds the connection in active.
        if (task->cancelled || task->timedOut) {
            co_return stageError(*task, HttpErrorCode::cancelled, asio::error::operation_aborted);
        }
        // Tries the resolved addresses in turn until one accepts.
        auto [cec, endpoint] = co_await asio::async_connect(c->lowest(), endpoints, kAwait);
        if (cec) co_return stageError(*task, HttpErrorCode::cannotConnect, cec);
        if (c->tls) {
            // Has to come before the handshake, while the TLS handle can still be set up for this
            // target. A failure here is not among the errors that are retried.
            if (!TlsClient::prepare(c->tls->native_handle(), target)) {
                co_return makeError(HttpErrorCode::secureConnectionFailed, target.host);
            }
            auto [hec] = co_await c->tls->async_handshake(ssl::stream_base::client, kAwait);
            if (hec) {
                // An aborted handshake has no TLS cause to tell, so stageError names the cancel or
                // time-out; a real failure takes its detail from the TLS handle.
                if (task->cancelled || task->timedOut) {
                    co_return stageError(*task, HttpErrorCode::secureConnectionFailed, hec);
                }
                co_return makeError(
                    HttpErrorCode::secureConnectionFailed,
                    TlsClient::failureDetail(c->tls->native_handle(), hec.message()));
            }
        }
    }
    // Needed for a connection from the pool, which skipped the block above.
    task->active = c;
    std::optional<Result<Answer>> answer;
    if (c->tls) {
        Result<Answer> a = co_await exchange(*task, *c->tls, *c, target, method, body, headers);
        answer.emplace(std::move(a));
    } else {
        Result<Answer> a = co_await exchange(*task, *c->plain, *c, target, method, body, headers);
        answer.emplace(std::move(a));
    }
    // Released before pooling, so a late cancel or time-out of this task cannot close a connection
    // that another request has taken meanwhile.
    task->active.reset();
    // Only a complete exchange on a socket that is still open leaves the connection at a clean
    // message boundary for the next request; after a failure, unread bytes of the old answer could
    // follow.
    if (*answer && c->lowest().is_open() && !task->cancelled && !task->timedOut) {
        s.putIdle(c);
    } else {
        c->close();
    }
    co_return std::move(*answer);
}

bool isRedirect(unsigned status) {
    // Other 3xx answers, such as 304, go back to the caller as they are.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// One attempt: the exchange and the redirects that follow it, within the time-out.
asio::awaitable<Result<Answer>> attempt(std::shared_ptr<Task> task) {
    const std::uint64_t number = ++task->attempt;
    task->deadlineOf = number;
    platform::AsioTimer deadline(mainContext());
    deadline.expires_after(task->request.timeout);
    std::weak_ptr<Task> weak = task;
    // The handler may already be queued when the timer is cancelled. Comparing numbers makes such
    // a late call harmless: it finds deadlineOf at 0 or at a newer attempt and returns. The weak
    // pointer keeps the timer from holding a finished task.
    deadline.async_wait([weak, number](const boost::system::error_code& ec) {
        auto t = weak.lock();
        if (ec || !t || t->deadlineOf != number) return;
        t->timedOut = true;
        t->abort();
    });

    // Working copies: redirects change them, while a retry starts over from the original request.
    HttpMethod method = task->request.method;
    std::string url = task->request.url;
    std::optional<std::string> body = task->request.body;
    auto headers = task->request.headers;
    Result<Answer> result = makeError(HttpErrorCode::tooManyRedirects);
    // Hops 0 to 5 allow six exchanges, the first one and five followed redirects; a sixth redirect
    // gives tooManyRedirects.
    for (int hop = 0; hop <= kRedirectLimit; ++hop) {
        auto target = parseTarget(url);
        if (!target) {
            result = target.error();
            break;
        }
        Result<Answer> exchanged = co_await exchangeOnce(task, *target, method, body, headers);
        result = std::move(exchanged);
        // A redirect status without a Location is passed on as an ordinary answer.
        if (!result || !isRedirect(result->status) || !result->location) break;
        if (hop == kRedirectLimit) {
            result = makeError(HttpErrorCode::tooManyRedirects);
            break;
        }
        auto base = boost::urls::parse_uri(url);
        // The location may be relative: seen from "/a/b", the reference "c" leads to "/a/c".
        auto ref = boost::urls::parse_uri_reference(*result->location);
        boost::urls::url next;
        if (!base || !ref || !boost::urls::resolve(*base, *ref, next)) {
            result = makeError(HttpErrorCode::badServerResponse, "bad redirect location");
            break;
        }
        next.remove_fragment();
        // A target that does not parse is not reported here: the token is dropped below, and the
        // next round parses the same URL and ends with its error.
        auto nextTarget = parseTarget(next.buffer());
        // A redirect may lead from http to https but not back, as the request would then travel in
        // plain text.
        if (nextTarget && target->tls && !nextTarget->tls) {
            result = makeError(HttpErrorCode::insecureRedirect);
            break;
        }
        const unsigned status = result->status;
        // 303 turns every method except HEAD into GET, while 301 and 302 do so for POST alone. 307
        // and 308 repeat the method with its body.
        if (status == 303 ? method != HttpMethod::head
                          : (status == 301 || status == 302) && method == HttpMethod::post) {
            method = HttpMethod::get;
            body.reset();
            // Described the body that was just dropped.
            std::erase_if(headers, [](const auto& h) { return h.first == "Content-Type"; });
        }
        // The token is meant for the origin it was first sent to. Once removed it stays away for
        // the rest of this attempt, even if a later hop leads back there.
        if (!nextTarget || nextTarget->origin() != target->origin()) {
            std::erase_if(headers, [](const auto& h) { return h.first == "token"; });
        }
        url = std::string(next.buffer());
    }
    task->deadlineOf = 0;
    deadline.cancel();
    co_return result;
}

bool retryable(const Task& task, const Result<Answer>& r) {
    // Only a GET is repeated: a request that changes something may have been carried out although
    // its answer was lost.
    if (task.request.method != HttpMethod::get || task.cancelled) return false;
    if (r) {
        const unsigned s = r->status;
        return s == 408 || s == 500 || s == 502 || s == 503 || s == 504;
    }
    return isError(r.error(), HttpErrorCode::timedOut) ||
           isError(r.error(), HttpErrorCode::cannotConnect) ||
           isError(r.error(), HttpErrorCode::networkConnectionLost);
}

asio::awaitable<HttpResponse> perform(std::shared_ptr<Task> task) {
    const std::string method(methodText(task->request.method));
    const std::string logURL = maskToken(task->request.url);
    Log::debug("[HTTP] " + method + " " + logURL);
    Result<Answer> result = makeError(HttpErrorCode::cancelled);
    for (int retry = 0;; ++retry) {
        // A time-out left over from the attempt before would make stageError report any later
        // failure as timed out, and would keep the connection out of the pool.
        task->timedOut = false;
        Result<Answer> attempted = co_await attempt(task);
        result = std::move(attempted);
        // The limit counts repeats, so a limit of n allows n + 1 attempts.
        if (retry >= Http::kRetryLimit || !retryable(*task, result)) break;
        // Exponential back-off: 0.5 s, then 1 s.
        task->pause = std::make_shared<platform::AsioTimer>(mainContext());
        task->pause->expires_after(500ms * (1 << retry));
        // A cancel ends this wait early. The returned error is ignored, and the flag below decides
        // instead.
        co_await task->pause->async_wait(kAwait);
        task->pause.reset();
        if (task->cancelled) {
            result = makeError(HttpErrorCode::cancelled);
            break;
        }
        Log::debug("[HTTP] retrying " + method + " " + logURL);
    }

    HttpResponse response = makeError(HttpErrorCode::cancelled);
    if (!result) {
        response = result.error();
    } else {
        const unsigned status = result->status;
        // An empty body is an error unless the method or the status promises none. This holds for
        // any other status: an empty 404 arrives as zeroLengthBody, whereas a 404 with a body
        // arrives as an answer carrying its status, for the caller to judge.
        const bool emptyAllowed =
            task->request.method == HttpMethod::head || status == 204 || status == 205;
        if (result->body.empty() && !emptyAllowed) {
            response = makeError(HttpErrorCode::zeroLengthBody);
        } else {
            response =
                HttpAnswer{status, task->request.wrappedBody
                                       ? std::move(result->body)
                                       : MyDataPreprocessor::preprocess(std::move(result->body))};
        }
    }
    if (!response) {
        Log::warn("[HTTP] " + method + " " + logURL + " failed: " + response.error().description());
    }
    co_return response;
}

std::shared_ptr<Task> start(Prepared request, HttpCompletion completion,
                            UploadProgress progress = {}) {
    auto task = std::make_shared<Task>();
    task->request = std::move(request);
    task->completion = std::move(completion);
    task->progress = std::move(progress);
    // The coroutine runs on the main loop whichever thread calls this. It and its completion
    // handler own the task; cancel handles keep weak pointers, so a finished request is freed even
    // while its handle lives on.
    asio::co_spawn(mainContext(), perform(task),
                   [task](std::exception_ptr e, HttpResponse response) {
                       // An exception that escapes the coroutine still reaches the caller as an
                       // error, so the completion is not left uncalled.
                       if (e) {
                           try {
                               std::rethrow_exception(e);
                           } catch (const std::exception& ex) {
                               response = makeError(HttpErrorCode::badServerResponse, ex.what());
                           }
                       }
                       // Moved out before the call, so what the completion captured is released
                       // right after it, even if something still holds the task.
                       auto completion = std::move(task->completion);
                       task->completion = nullptr;
                       if (completion) completion(std::move(response));
                   });
    return task;
}

// Completes a coroutine's handler with the answer; cancelling the coroutine cancels the request.
template <class Token>
auto asyncPerform(Prepared request, Token&& token) {
    return asio::async_initiate<Token, void(HttpResponse)>(
        [](auto handler, Prepared request) {
            using Handler = decltype(handler);
            // Read before the next line moves the handler away.
            auto slot = asio::get_associated_cancellation_slot(handler);
            // A coroutine's handler can only be moved; the shared holder lets the lambda that
            // completes it be copied.
            auto held = std::make_shared<std::optional<Handler>>(std::move(handler));
            auto task = start(std::move(request), [held](HttpResponse response) {
                if (!*held) return;
                Handler h = std::move(**held);
                held->reset();
                auto slot = asio::get_associated_cancellation_slot(h);
                // The request is over, so its cancel hook is taken off before the caller resumes
                // and perhaps uses the slot for its next operation.
                if (slot.is_connected()) slot.clear();
                // The caller resumes on its own executor; the main loop is the fallback for a
                // handler without one.
                auto ex = asio::get_associated_executor(h, mainContext().get_executor());
                asio::dispatch(ex, [h = std::move(h), r = std::move(response)]() mutable {
                    std::move(h)(std::move(r));
                });
            });
            if (slot.is_connected()) {
                std::weak_ptr<Task> weak = task;
                slot.assign([weak](asio::cancellation_type type) {
                    if (type == asio::cancellation_type::none) return;
                    // The signal is raised on whatever thread the canceller runs, while the task
                    // belongs to the main loop.
                    asio::dispatch(mainContext(), [weak] {
                        if (auto t = weak.lock()) t->cancel();
                    });
                });
            }
        },
        token, std::move(request));
}

HttpRequest makeRequest(std::string url, HttpMethod method, Parameters parameters,
                        ParameterEncoding encoding, bool withToken) {
    HttpRequest r;
    r.url = std::move(url);
    r.method = method;
    r.parameters = std::move(parameters);
    r.encoding = encoding;
    r.withToken = withToken;
    r.timeout = Http::kRequestTimeout;
    return r;
}

}  // namespace

std::string_view methodText(HttpMethod method) {
    switch (method) {
        case HttpMethod::get:
            return "GET";
        case HttpMethod::post:
            return "POST";
        case HttpMethod::put:
            return "PUT";
        case HttpMethod::patch:
            return "PATCH";
        case HttpMethod::del:
            return "DELETE";
        case HttpMethod::head:
            return "HEAD";
    }
    return "GET";
}

std::string MyDataPreprocessor::preprocess(std::string body) {
    std::string decoded;
    // Whether decoding succeeds is the only test: a body that does not decode is returned as
    // received. A caller that wants the text untouched sets wrappedBody.
    if (base64DecodeInto(body, decoded)) return decoded;
    return body;
}

std::string Http::urlEncodedQuery(const boost::json::object& parameters) {
    std::vector<std::string> keys;
    keys.reserve(parameters.size());
    for (const auto& kv : parameters) keys.emplace_back(kv.key());
    // Makes the text independent of the order of insertion: {"b": 2, "a": 1} gives "a=1&b=2". Only
    // the top level is sorted; nested objects keep their own order.
    std::sort(keys.begin(), keys.end());
    std::vector<std::pair<std::string, std::string>> components;
    for (const auto& key : keys) queryComponents(key, parameters.at(key), components);
    std::string out;
    for (const auto& [k, v] : components) {
        if (!out.empty()) out += '&';
        out += k + "=" + v;
    }
    return out;
}

void HttpRequestHandle::cancel() const {
    // A handle that was never tied to a request has no function, and cancelling it does nothing.
    if (cancel_) cancel_();
}

// Dropping the returned handle does not cancel the request, and a cancel after completion finds
// the task gone. The hop to the main loop lets the handle be used from other threads.
HttpRequestHandle Http::send(const HttpRequest& request, HttpCompletion completion) {
    std::weak_ptr<Task> weak = start(prepare(request), std::move(completion));
    HttpRequestHandle handle;
    handle.cancel_ = [weak] {
        asio::dispatch(mainContext(), [weak] {
            if (auto t = weak.lock()) t->cancel();
        });
    };
    return handle;
}

std::string Http::multipartBody(const std::vector<MultipartPart>& parts,
                                std::string_view boundary) {
    // Names and file names are quoted; a quote, CR or LF in them is percent-escaped (RFC 7578).
    auto quoted = [](std::string_view text) {
        std::string out;
        for (char c : text) {
            if (c == '"') {
                out += "%22";
            } else if (c == '\r') {
                out += "%0D";
            } else if (c == '\n') {
                out += "%0A";
            } else {
                out += c;
            }
        }
        return out;
    };
    std::string body;
    for (const auto& part : parts) {
        body += "--";
        body += boundary;
        body += "\r\nContent-Disposition: form-data; name=\"" + quoted(part.name) + "\"";
        if (part.fileName) body += "; filename=\"" + quoted(*part.fileName) + "\"";
        body += "\r\n";
        if (part.contentType) body += "Content-Type: " + quoted(*part.contentType) + "\r\n";
        body += "\r\n";
        // Copied without escaping, so the boundary must not occur in any part; upload takes a
        // fresh UUID for that reason.
        body += part.body;
        body += "\r\n";
    }
    body += "--";
    body += boundary;
    body += "--\r\n";
    return body;
}

HttpRequestHandle Http::upload(const MultipartUpload& upload, UploadProgress progress,
                               HttpCompletion completion) {
    const std::string boundary = "fc-boundary-" + makeUuid();
    // Built here and not by prepare, so an upload carries neither the safetyType nor the token
    // header. Its answer still goes through MyDataPreprocessor, as wrappedBody stays false.
    Prepared p;
    p.method = HttpMethod::post;
    p.url = upload.url;
    p.timeout = upload.timeout;
    p.headers.emplace_back("Content-Type", "multipart/form-data; boundary=" + boundary);
    p.body = multipartBody(upload.parts, boundary);
    // A callable progress is what makes exchange write in pieces, so an empty one is replaced by
    // one that does nothing.
    if (!progress) progress = [](double) {};
    std::weak_ptr<Task> weak = start(std::move(p), std::move(completion), std::move(progress));
    HttpRequestHandle handle;
    handle.cancel_ = [weak] {
        asio::dispatch(mainContext(), [weak] {
            if (auto t = weak.lock()) t->cancel();
        });
    };
    return handle;
}

// Takes the request by value because an awaitable starts only when awaited, perhaps after the
// caller's object is gone. The token is therefore read at that start and not at the call.
asio::awaitable<HttpResponse> Http::sendAsync(HttpRequest request) {
    Prepared p = prepare(request);
    HttpResponse response = co_await asyncPerform(std::move(p), asio::use_awaitable);
    co_return response;
}

// Drops the handle that send returns, so a request made through the callback helpers runs to its
// end and cannot be cancelled by the caller.
void Http::request(std::string url, HttpMethod method, Parameters parameters,
                   ParameterEncoding encoding, bool withToken, HttpCompletion completion) {
    send(makeRequest(std::move(url), method, std::move(parameters), encoding, withToken),
         std::move(completion));
}

void Http::requestAPI(API api, HttpMethod method, Parameters parameters, ParameterEncoding encoding,
                      bool withToken, HttpCompletion completion) {
    request(urlText(api), method, std::move(parameters), encoding, withToken,
            std::move(completion));
}

void Http::requestDataAPI(DataAPI api, HttpMethod method, Parameters parameters,
                          ParameterEncoding encoding, bool withToken, HttpCompletion completion) {
    request(urlText(api), method, std::move(parameters), encoding, withToken,
            std::move(completion));
}

void Http::requestByMethod(std::string url, HttpMethod method, Parameters parameters,
                           bool withToken, HttpCompletion completion) {
    // Every method except GET sends JSON. That includes DELETE and HEAD, whose parameters then
    // travel in the body, while URL encoding would put them in the query.
    const auto encoding =
        method == HttpMethod::get ? ParameterEncoding::url : ParameterEncoding::json;
    request(std::move(url), method, std::move(parameters), encoding, withToken,
            std::move(completion));
}

void Http::requestByMethod(API api, HttpMethod method, Parameters parameters, bool withToken,
                           HttpCompletion completion) {
    requestByMethod(urlText(api), method, std::move(parameters), withToken, std::move(completion));
}

asio::awaitable<HttpResponse> Http::requestAsync(std::string url, HttpMethod method,
                                                 Parameters parameters, ParameterEncoding encoding,
                                                 bool withToken) {
    return sendAsync(
        makeRequest(std::move(url), method, std::move(parameters), encoding, withToken));
}

asio::awaitable<HttpResponse> Http::requestAsync(API api, HttpMethod method, Parameters parameters,
                                                 ParameterEncoding encoding, bool withToken) {
    return sendAsync(makeRequest(urlText(api), method, std::move(parameters), encoding, withToken));
}

// The session has no lock, so this and the count below belong on the main loop.
void Http::resetSession() {
    session().reset();
}

std::size_t Http::idleConnectionCount() {
    return session().idle.size();
}

}  // namespace fc
