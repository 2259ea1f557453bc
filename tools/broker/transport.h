#pragma once

// The loopback broker's transport, shared by its units: the broker's state (Impl) with its
// connections, and the entry points of the HTTP, WebSocket, TLS and configuration units.
// Internal to the broker library.

#include <openssl/rand.h>
#include <openssl/ssl.h>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/url/parse.hpp>
#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <shared_mutex>

#include "base/base64.h"
#include "broker/config_cipher.h"
#include "broker/connection_bounds.h"
#include "broker/loopback_broker.h"
#include "broker/self_signed.h"
#include "intl/date_text.h"

namespace broker {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace json = boost::json;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

inline constexpr std::string_view kServerTimePath = "/getServerTime";
inline constexpr std::string_view kLoginCheckPath =
    "/appAdmin/systemMessage/querySystemMessageCount";
inline constexpr std::string_view kMarketPath = "/socket/futures";
inline constexpr std::string_view kTradePath = "/webSocket";
inline constexpr std::string_view kUploadPath = "/uploadBehaviorLog";

inline constexpr std::size_t kBodyLimit = std::size_t(1) << 20;     // a REST request
inline constexpr std::size_t kUploadLimit = std::size_t(20) << 20;  // a run-log upload
inline constexpr std::size_t kUploadsKept = 16;                     // in memory

inline constexpr auto kAwait = asio::as_tuple(asio::use_awaitable);

inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// A serial number text of 36 upper-case hexadecimal digits and hyphens (8-4-4-4-12).
inline std::string freshSerialNum() {
    unsigned char b[16];
    RAND_bytes(b, sizeof b);
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
    char text[37];
    std::snprintf(text, sizeof text,
                  "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0],
                  b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return text;
}

// The text value of a JSON member: strings as they stand, numbers in decimal.
inline std::string textValue(const json::value* v) {
    if (!v) return {};
    if (v->is_string()) return std::string(v->get_string());
    if (v->is_int64()) return std::to_string(v->get_int64());
    if (v->is_uint64()) return std::to_string(v->get_uint64());
    return {};
}

// The REST envelope {"code", "errorCode", "message", "serialNum", "data"} of an answer.
json::object envelope(const RestAnswer& answer);

inline std::string encodeJson(const json::value& v) {
    return fc::base64Encode(json::serialize(v));
}

// Appends the header of a whole WebSocket frame of `n` bytes: FIN, the opcode and the length
// (a server's frames are never masked, and this server negotiates no extension).
inline void appendWsHeader(std::string& out, unsigned char opcode, std::size_t n) {
    out.push_back(static_cast<char>(0x80 | opcode));
    if (n < 126) {
        out.push_back(static_cast<char>(n));
    } else if (n < 65536) {
        out.push_back(static_cast<char>(126));
        out.push_back(static_cast<char>((n >> 8) & 0xFF));
        out.push_back(static_cast<char>(n & 0xFF));
    } else {
        out.push_back(static_cast<char>(127));
        for (int shift = 56; shift >= 0; shift -= 8)
            out.push_back(static_cast<char>((n >> shift) & 0xFF));
    }
}

// Appends a whole WebSocket frame with an unmasked payload.
inline void appendWsFrame(std::string& out, unsigned char opcode, std::string_view payload) {
    appendWsHeader(out, opcode, payload.size());
    out.append(payload);
}

// Where a frame that was due at `due` ends in a connection's outgoing bytes.
struct FrameDue {
    std::size_t end = 0;
    std::chrono::steady_clock::time_point due;
};

// The newest items of a recording: at most `maxItems`, and only as many as hold `maxBytes`.
template <class T>
class Recording {
public:
    Recording(std::size_t maxItems, std::size_t maxBytes)
        : maxItems_(maxItems), maxBytes_(maxBytes) {}

    void add(T item, std::size_t bytes) {
        items_.emplace_back(std::move(item), bytes);
        bytes_ += bytes;
        while (items_.size() > maxItems_ || (bytes_ > maxBytes_ && items_.size() > 1)) {
            bytes_ -= items_.front().second;
            items_.pop_front();
        }
    }
    std::vector<T> all() const {
        std::vector<T> out;
        out.reserve(items_.size());
        for (const auto& [item, bytes] : items_) out.push_back(item);
        return out;
    }
    template <class F>
    void each(F f) const {
        for (const auto& [item, bytes] : items_) f(item);
    }

private:
    std::deque<std::pair<T, std::size_t>> items_;
    std::size_t bytes_ = 0;
    std::size_t maxItems_, maxBytes_;
};

// One WebSocket connection, whatever its transport. Used on the io_context's thread only.
struct Connection {
    Stream stream = Stream::market;
    std::size_t id = 0;
    std::string token;

    virtual ~Connection() = default;
    virtual void send(std::string_view text) = 0;
    // Queues whole frames (headers included) of a buffer shared with other connections, given
    // as (offset, size), without writing them yet (kick() writes). They were due at `due`: the
    // send lag of each is noted once the socket has taken its last byte.
    virtual void enqueue(const std::shared_ptr<const std::string>& frames,
                         const std::vector<std::pair<std::size_t, std::size_t>>& spans,
                         std::chrono::steady_clock::time_point due) = 0;
    virtual void kick() = 0;   // write what is queued, unless stalled
    virtual void close() = 0;  // abruptly, without a close frame
};

struct LoopbackBroker::Impl : std::enable_shared_from_this<LoopbackBroker::Impl> {
    Impl(asio::io_context& ioc, BrokerOptions options)
        : ioc(ioc), options(std::move(options)), acceptor(ioc), resume(ioc), sweep(ioc) {}
    ~Impl();

    asio::io_context& ioc;
    const BrokerOptions options;
    tcp::acceptor acceptor;
    std::optional<asio::ssl::context> tls;
    std::string certificatePem;
    unsigned short port = 0;
    asio::steady_timer resume;  // its cancellation wakes the answers held while stalled
    // Every second: closes the connections whose peer has not logged in within the time given.
    asio::steady_timer sweep;
    // Kept open so that an accept finds a file to take when the process has none left.
    int spareFile = -1;

    mutable std::mutex mutex;
    // Held shared while a REST or trade handler runs, exclusively while one is replaced: once a
    // replacement returns, no call of the old handler is running or can start (the demo broker
    // removes its handlers before its engine goes).
    std::shared_mutex handlersRunning;
    // Guarded by `mutex`.
    std::map<std::string, RestAnswer, std::less<>> answers;
    Recording<RecordedRequest> requests{10000, 64 << 20};
    std::set<std::string, std::less<>> tokens;
    std::map<std::string, TradeHandler, std::less<>> tradeHandlers;
    TradeHandler otherTrades;
    RestHandler restHandler;
    Recording<TradeRequest> tradeRequests{10000, 16 << 20};
    Recording<std::string> receivedMarket{10000, 16 << 20}, receivedTrade{10000, 16 << 20};
    std::deque<UploadedLog> uploads;  // the newest kUploadsKept
    UploadCheck uploadCheck;
    std::function<bool(std::string_view)> tokenCheck;
    std::map<std::size_t, std::set<std::string>> subscriptions;  // per market connection
    std::map<std::string, std::size_t> subscribers;  // per code: the connections subscribed to it
    std::set<std::string> asked;  // codes named by a subscribe message since takeAskedCodes
    std::map<std::size_t, std::weak_ptr<Connection>> connections;
    std::map<std::size_t, Stream> connectionKinds;
    std::map<std::size_t, std::function<void()>> streamClosers;  // before any WebSocket
    json::array configList;
    // Every connection open, by id, with the bounds it is held within (see BrokerOptions).
    ConnectionBounds held{{}};
    bool boundTold = false, filesTold = false;  // said once in the log
    bool stalled = false;
    bool closed = false;
    std::map<std::string, std::size_t> uploadsReading;  // upload bodies being read, by login
    std::size_t uploadsSaved = 0;
    std::size_t nextId = 1;
    // Send lag of the frames queued with a due time: buckets of a tenth of a millisecond up to
    // five seconds, the last one for anything longer.
    static constexpr std::size_t kLagBuckets = 50001;
    std::vector<std::uint64_t> lagBuckets = std::vector<std::uint64_t>(kLagBuckets);
    double lagMax = 0;  // milliseconds

    // Notes the lag of the frames in [first, last) taken by the socket at `at`.
    void noteLag(const FrameDue* first, const FrameDue* last,
                 std::chrono::steady_clock::time_point at) {
        std::lock_guard lock(mutex);
        for (; first != last; ++first) {
            const double ms =
                std::max(0.0, std::chrono::duration<double, std::milli>(at - first->due).count());
            lagMax = std::max(lagMax, ms);
            ++lagBuckets[std::min(kLagBuckets - 1, std::size_t(ms * 10))];
        }
    }

    // The configuration file as served (the configuration unit); under `mutex`.
    std::string configFileText() const;

    std::string httpBase() const {
        return (tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port);
    }
    std::string wsBase() const {
        return (tls ? "wss://127.0.0.1:" : "ws://127.0.0.1:") + std::to_string(port);
    }

    bool isStalled() const {
        std::lock_guard lock(mutex);
        return stalled;
    }
    bool isClosed() const {
        std::lock_guard lock(mutex);
        return closed;
    }
    std::size_t newId() {
        std::lock_guard lock(mutex);
        return nextId++;
    }

    std::vector<std::shared_ptr<Connection>> openConnections(std::optional<Stream> stream) {
        std::lock_guard lock(mutex);
        std::vector<std::shared_ptr<Connection>> out;
        for (const auto& [id, weak] : connections) {
            if (auto c = weak.lock(); c && (!stream || c->stream == *stream)) out.push_back(c);
        }
        return out;
    }

    // Runs `action` on the io_context's thread, where the connections live.
    template <class F>
    void onLoop(F action) {
        asio::dispatch(ioc, [self = shared_from_this(), action = std::move(action)]() mutable {
            action(*self);
        });
    }

    void shutdown() {
        std::map<std::size_t, std::function<void()>> closers;
        {
            std::lock_guard lock(mutex);
            closed = true;
            closers.swap(streamClosers);
        }
        beast::error_code ec;
        acceptor.close(ec);
        resume.cancel();
        sweep.cancel();
        for (auto& c : openConnections(std::nullopt)) c->close();
        for (auto& [id, close] : closers) close();
    }

    // Connections held -----------------------------------------------------------------------

    // Whether `token` is a live login: one of `tokens`, or one the token check accepts (which
    // then joins them).
    bool liveToken(const std::string& token) {
        if (token.empty()) return false;
        std::function<bool(std::string_view)> check;
        {
            std::lock_guard lock(mutex);
            if (tokens.contains(token)) return true;
            check = tokenCheck;
        }
        if (!check) return false;
        bool live = false;
        {
            std::shared_lock running(handlersRunning);
            live = check(token);
        }
        if (live) {
            std::lock_guard lock(mutex);
            tokens.insert(token);
        }
        return live;
    }
    // Under `mutex`: whether a login is live as far as the connections' bounds go.
    ConnectionBounds::Live liveLogin() const {
        return [this](const std::string& token) { return tokens.contains(token); };
    }

    // Takes a new connection with the ends `ends` in as `id`, closed by `close`; connections
    // without a login may make room for it. False when the broker is closed or holds as many
    // connections as it may (the new one is then closed).
    bool hold(std::size_t id, const ConnectionEnds& ends, std::function<void()> close) {
        std::vector<std::function<void()>> evicted;
        auto taken = ConnectionBounds::Taken::full;
        {
            std::lock_guard lock(mutex);
            if (closed) return false;
            bool bounded = false;
            taken = held.take(id, ends, std::move(close), std::chrono::steady_clock::now(),
                              liveLogin(), evicted, bounded);
            if (bounded && !boundTold) {
                boundTold = true;
                const auto& l = held.limits();
                std::fprintf(stderr,
                             "fc-broker: connections without a login reached their bound (%zu "
                             "from an address, %zu in all): the oldest make room\n",
                             l.perAddress, l.withoutLogin);
            }
            if (taken == ConnectionBounds::Taken::full && !filesTold) {
                filesTold = true;
                std::fprintf(stderr,
                             "fc-broker: %zu connections, as many as the open files allow: "
                             "new ones are closed until one ends\n",
                             held.size());
            }
        }
        for (auto& c : evicted) c();
        return taken == ConnectionBounds::Taken::yes;
    }
    // The connection `id` is a socket of `kind`, closed by `close` from now on (it changed
    // hands).
    void rehold(std::size_t id, Link kind, std::function<void()> close) {
        std::lock_guard lock(mutex);
        held.became(id, kind, std::move(close));
    }
    void unhold(std::size_t id) {
        std::lock_guard lock(mutex);
        held.release(id);
    }
    // The connection `id` carries the live login `token`.
    void carry(std::size_t id, const std::string& token) {
        std::lock_guard lock(mutex);
        held.carries(id, token, liveLogin());
    }
    void uploading(std::size_t id, bool on) {
        std::lock_guard lock(mutex);
        held.setUploading(id, on);
    }

    // REST ------------------------------------------------------------------------------------

    struct Reply {
        bool drop = false;
        unsigned status = 200;
        std::string body;
        std::chrono::milliseconds delay{0};
        bool json = false;  // a plain JSON body
    };

    // Records a request and picks its answer in one step, so that a test which changes the
    // answer once it sees the request cannot change the answer to that request.
    Reply admit(const RecordedRequest& request) {
        RestAnswer answer;
        RestHandler handler;
        std::shared_lock running(handlersRunning);
        {
            std::lock_guard lock(mutex);
            if (options.record) requests.add(request, request.body.size() + request.target.size());
            if (auto it = answers.find(request.path); it != answers.end()) {
                return reply(it->second);
            }
            handler = restHandler;
        }
        if (handler) {
            if (auto handled = handler(request)) return reply(*handled);
        }
        if (request.path == kUploadPath) return upload(request);
        {
            std::lock_guard lock(mutex);
            if (request.path == options.configPath) {
                return {false, 200, configFileText(), {}};
            } else if (request.path == kServerTimePath) {
                answer.data =
                    fc::formatDate(std::chrono::system_clock::now(), "yyyy-MM-dd HH:mm:ss:SSS");
            } else if (request.path == kLoginCheckPath) {
                auto token = request.header("token");
                if (token && tokens.contains(*token)) {
                    answer.data = 0;
                } else {
                    answer.errorCode = -1;
                    answer.message = options.loginExpiredMessage;
                }
            } else {
                answer.status = 404;
                answer.errorCode = 404;
                answer.message = "Not Found";
            }
        }
        return reply(answer);
    }

    // The run-log upload (the HTTP unit): a multipart/form-data POST, answered in plain JSON.
    Reply upload(const RecordedRequest& request);

    static Reply reply(const RestAnswer& answer) {
        if (answer.drop) return {true, 0, {}, {}};
        return {false, answer.status, answer.rawBody ? *answer.rawBody : envelopeBody(answer),
                answer.delay};
    }

    // WebSocket frames --------------------------------------------------------------------------

    void onMarketFrame(Connection& c, const std::string& text) {
        {
            std::lock_guard lock(mutex);
            if (options.record) receivedMarket.add(text, text.size());
        }
        if (text == "ping") {
            c.send(fc::base64Encode("pong"));
            return;
        }
        beast::error_code ec;
        json::value v = json::parse(text, ec);
        if (ec || !v.is_object()) return;
        const std::string type = textValue(v.as_object().if_contains("type"));
        const std::string codes = textValue(v.as_object().if_contains("data"));
        if (type != "7" && type != "8") return;
        std::lock_guard lock(mutex);
        if (type == "7") held.askedForQuote(c.id, liveLogin());
        auto& subscribed = subscriptions[c.id];
        for (std::size_t start = 0; start <= codes.size();) {
            std::size_t end = codes.find(',', start);
            if (end == std::string::npos) end = codes.size();
            std::string code = codes.substr(start, end - start);
            if (!code.empty()) {
                if (type == "7") {
                    if (subscribed.insert(code).second) ++subscribers[code];
                    asked.insert(code);
                } else if (subscribed.erase(code) > 0) {
                    unsubscribed(code);
                }
            }
            start = end + 1;
        }
    }

    void onTradeFrame(Connection& c, const std::string& text) {
        {
            std::lock_guard lock(mutex);
            if (options.record) receivedTrade.add(text, text.size());
        }
        if (text == "ping") {
            c.send(encodeJson(json::object{{"code", "1001"}, {"data", "pong"}}));
            return;
        }
        beast::error_code ec;
        json::value v = json::parse(text, ec);
        if (ec || !v.is_object()) return;
        const json::object& o = v.as_object();
        TradeRequest request;
        request.code = textValue(o.if_contains("code"));
        if (const auto* data = o.if_contains("data")) request.data = *data;
        request.serialNum = textValue(o.if_contains("serialNum"));
        request.token = c.token;
        TradeHandler handler;
        std::shared_lock running(handlersRunning);
        {
            std::lock_guard lock(mutex);
            if (options.record) tradeRequests.add(request, text.size());
            if (auto it = tradeHandlers.find(request.code); it != tradeHandlers.end()) {
                handler = it->second;
            } else {
                handler = otherTrades;
            }
        }
        const auto messages = handler ? handler(request) : listAnswer(request, {});
        for (const auto& m : messages) c.send(encodeJson(m.toJson()));
    }

    void onFrame(Connection& c, const std::string& text) {
        if (c.stream == Stream::market)
            onMarketFrame(c, text);
        else
            onTradeFrame(c, text);
    }

    void add(const std::shared_ptr<Connection>& c) {
        std::lock_guard lock(mutex);
        connections[c->id] = c;
        connectionKinds[c->id] = c->stream;
    }
    void remove(const Connection& c) {
        std::lock_guard lock(mutex);
        connections.erase(c.id);
        connectionKinds.erase(c.id);
        if (auto it = subscriptions.find(c.id); it != subscriptions.end()) {
            for (const auto& code : it->second) unsubscribed(code);
            subscriptions.erase(it);
        }
    }
    // Under `mutex`: one connection fewer is subscribed to `code`.
    void unsubscribed(const std::string& code) {
        auto it = subscribers.find(code);
        if (it != subscribers.end() && --it->second == 0) subscribers.erase(it);
    }
};

using Impl = LoopbackBroker::Impl;

// HTTP unit: accepts connections and serves their requests until an upgrade.
void startAccepting(const std::shared_ptr<Impl>& impl);

// WebSocket unit: takes over an upgraded connection of either kind, held as `id`.
void startWebSocket(std::shared_ptr<Impl> impl, std::size_t id, beast::tcp_stream stream,
                    Stream kind, std::string token, http::request<http::string_body> request);
void startWebSocket(std::shared_ptr<Impl> impl, std::size_t id,
                    beast::ssl_stream<beast::tcp_stream> stream, Stream kind, std::string token,
                    http::request<http::string_body> request);

// TLS unit: the server context with a self-signed identity, kept or fresh.
void setUpServerTls(Impl& impl);

}  // namespace broker
