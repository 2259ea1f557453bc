#include "broker/loopback_broker.h"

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
#include <map>
#include <mutex>

#include "base/base64.h"
#include "base/date_text.h"
#include "broker/config_cipher.h"
#include "broker/self_signed.h"

namespace broker {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace json = boost::json;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

namespace {

constexpr std::string_view kServerTimePath = "/getServerTime";
constexpr std::string_view kLoginCheckPath = "/appAdmin/systemMessage/querySystemMessageCount";
constexpr std::string_view kMarketPath = "/socket/futures";
constexpr std::string_view kTradePath = "/webSocket";

constexpr auto kAwait = asio::as_tuple(asio::use_awaitable);

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// A serial number text of 36 upper-case hexadecimal digits and hyphens (8-4-4-4-12).
std::string freshSerialNum() {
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
std::string textValue(const json::value* v) {
    if (!v) return {};
    if (v->is_string()) return std::string(v->get_string());
    if (v->is_int64()) return std::to_string(v->get_int64());
    if (v->is_uint64()) return std::to_string(v->get_uint64());
    return {};
}

std::string encodeJson(const json::value& v) {
    return fc::base64Encode(json::serialize(v));
}

}  // namespace

std::optional<std::string> RecordedRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name)) return value;
    }
    return std::nullopt;
}

std::string envelopeBody(const RestAnswer& answer) {
    return encodeJson(json::object{{"code", std::to_string(answer.errorCode)},
                                   {"errorCode", answer.errorCode},
                                   {"message", answer.message},
                                   {"serialNum", freshSerialNum()},
                                   {"data", answer.data}});
}

// One WebSocket connection, whatever its transport. Used on the io_context's thread only.
struct Connection {
    Stream stream = Stream::market;
    std::size_t id = 0;
    std::string token;

    virtual ~Connection() = default;
    virtual void send(std::string text) = 0;
    virtual void kick() = 0;   // write what is queued, unless stalled
    virtual void close() = 0;  // abruptly, without a close frame
};

struct LoopbackBroker::Impl : std::enable_shared_from_this<LoopbackBroker::Impl> {
    Impl(asio::io_context& ioc, BrokerOptions options)
        : ioc(ioc), options(std::move(options)), acceptor(ioc), resume(ioc) {}

    asio::io_context& ioc;
    const BrokerOptions options;
    tcp::acceptor acceptor;
    std::optional<asio::ssl::context> tls;
    std::string certificatePem;
    unsigned short port = 0;
    asio::steady_timer resume;  // its cancellation wakes the answers held while stalled

    mutable std::mutex mutex;
    // Guarded by `mutex`.
    std::map<std::string, RestAnswer, std::less<>> answers;
    std::vector<RecordedRequest> requests;
    std::set<std::string, std::less<>> tokens;
    std::map<std::string, TradeHandler, std::less<>> tradeHandlers;
    TradeHandler otherTrades;
    RestHandler restHandler;
    std::vector<TradeRequest> tradeRequests;
    std::vector<std::string> receivedMarket, receivedTrade;
    std::map<std::size_t, std::set<std::string>> subscriptions;  // per market connection
    std::map<std::size_t, std::weak_ptr<Connection>> connections;
    std::map<std::size_t, Stream> connectionKinds;
    std::map<std::size_t, std::function<void()>> streamClosers;  // before any WebSocket
    json::array configList;
    bool stalled = false;
    bool closed = false;
    std::size_t nextId = 1;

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
        for (auto& c : openConnections(std::nullopt)) c->close();
        for (auto& [id, close] : closers) close();
    }

    // REST ------------------------------------------------------------------------------------

    struct Reply {
        bool drop = false;
        unsigned status = 200;
        std::string body;
        std::chrono::milliseconds delay{0};
    };

    // Records a request and picks its answer in one step, so that a test which changes the
    // answer once it sees the request cannot change the answer to that request.
    Reply admit(const RecordedRequest& request) {
        RestAnswer answer;
        RestHandler handler;
        {
            std::lock_guard lock(mutex);
            requests.push_back(request);
            if (auto it = answers.find(request.path); it != answers.end()) {
                return reply(it->second);
            }
            handler = restHandler;
        }
        if (handler) {
            if (auto handled = handler(request)) return reply(*handled);
        }
        {
            std::lock_guard lock(mutex);
            if (request.path == options.configPath) {
                return {false,
                        200,
                        encryptConfigFile(json::serialize(configList), options.passPhrase),
                        {}};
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

    static Reply reply(const RestAnswer& answer) {
        if (answer.drop) return {true, 0, {}, {}};
        return {false, answer.status, answer.rawBody ? *answer.rawBody : envelopeBody(answer),
                answer.delay};
    }

    // WebSocket frames --------------------------------------------------------------------------

    void onMarketFrame(Connection& c, const std::string& text) {
        {
            std::lock_guard lock(mutex);
            receivedMarket.push_back(text);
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
        auto& subscribed = subscriptions[c.id];
        for (std::size_t start = 0; start <= codes.size();) {
            std::size_t end = codes.find(',', start);
            if (end == std::string::npos) end = codes.size();
            std::string code = codes.substr(start, end - start);
            if (!code.empty()) {
                if (type == "7")
                    subscribed.insert(code);
                else
                    subscribed.erase(code);
            }
            start = end + 1;
        }
    }

    void onTradeFrame(Connection& c, const std::string& text) {
        {
            std::lock_guard lock(mutex);
            receivedTrade.push_back(text);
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
        {
            std::lock_guard lock(mutex);
            tradeRequests.push_back(request);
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
        subscriptions.erase(c.id);
    }
};

namespace {

using Impl = LoopbackBroker::Impl;

template <class S>
class WsSession : public Connection, public std::enable_shared_from_this<WsSession<S>> {
public:
    WsSession(S&& stream, std::shared_ptr<Impl> impl) : ws_(std::move(stream)), impl_(impl) {}

    void start(http::request<http::string_body> request) {
        beast::get_lowest_layer(ws_).expires_never();
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws_.read_message_max(1 << 20);
        ws_.async_accept(request, [self = this->shared_from_this()](beast::error_code ec) {
            if (ec) return;
            if (self->impl_->isClosed()) {
                self->close();
                return;
            }
            self->impl_->add(self);
            self->read();
        });
    }

    void send(std::string text) override {
        queue_.push_back(std::move(text));
        kick();
    }

    void kick() override {
        if (writing_ || queue_.empty() || impl_->isStalled()) return;
        writing_ = true;
        ws_.text(true);
        ws_.async_write(asio::buffer(queue_.front()),
                        [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                            self->writing_ = false;
                            if (ec) return;
                            self->queue_.pop_front();
                            self->kick();
                        });
    }

    void close() override { beast::get_lowest_layer(ws_).close(); }

private:
    void read() {
        ws_.async_read(buffer_,
                       [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                           if (ec) {
                               self->impl_->remove(*self);
                               return;
                           }
                           std::string text = beast::buffers_to_string(self->buffer_.data());
                           self->buffer_.consume(self->buffer_.size());
                           self->impl_->onFrame(*self, text);
                           self->read();
                       });
    }

    websocket::stream<S> ws_;
    std::shared_ptr<Impl> impl_;
    beast::flat_buffer buffer_;
    std::deque<std::string> queue_;
    bool writing_ = false;
};

RecordedRequest record(const http::request<http::string_body>& req) {
    RecordedRequest r;
    r.method = std::string(req.method_string());
    r.target = std::string(req.target());
    auto url = boost::urls::parse_origin_form(r.target);
    r.path = url ? std::string(url->path()) : r.target.substr(0, r.target.find('?'));
    for (const auto& field : req) {
        r.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    }
    r.body = req.body();
    return r;
}

std::optional<std::string> queryParam(std::string_view target, std::string_view key) {
    auto url = boost::urls::parse_origin_form(target);
    if (!url) return std::nullopt;
    auto params = url->params();
    auto it = params.find(key);
    if (it == params.end()) return std::nullopt;
    return std::string((*it).value);
}

// Waits while the broker is stalled. False when it was shut down meanwhile.
asio::awaitable<bool> waitWhileStalled(Impl& impl) {
    while (impl.isStalled() && !impl.isClosed()) co_await impl.resume.async_wait(kAwait);
    co_return !impl.isClosed();
}

template <class S>
asio::awaitable<void> writeResponse(S& stream, const http::request<http::string_body>& req,
                                    unsigned status, std::string body, bool& keepAlive) {
    http::response<http::string_body> res{static_cast<http::status>(status), req.version()};
    res.set(http::field::content_type, "text/plain; charset=utf-8");
    res.keep_alive(keepAlive);
    res.body() = std::move(body);
    res.prepare_payload();
    beast::get_lowest_layer(stream).expires_after(5s);
    auto [ec, n] = co_await http::async_write(stream, res, kAwait);
    if (ec) keepAlive = false;
}

// A connection's stream while HTTP is spoken on it, closed by the broker's shutdown.
class Tracked {
public:
    template <class S>
    Tracked(Impl& impl, S& stream) : impl_(impl), id_(impl.newId()) {
        std::lock_guard lock(impl_.mutex);
        if (impl_.closed) return;
        impl_.streamClosers[id_] = [&stream] { beast::get_lowest_layer(stream).close(); };
        active_ = true;
    }
    ~Tracked() { release(); }
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;

    explicit operator bool() const { return active_; }
    void release() {
        if (!active_) return;
        std::lock_guard lock(impl_.mutex);
        impl_.streamClosers.erase(id_);
        active_ = false;
    }

private:
    Impl& impl_;
    std::size_t id_;
    bool active_ = false;
};

// Serves one connection's HTTP requests; hands it over to a WebSocket session on an upgrade.
// True when handed over.
template <class S>
asio::awaitable<bool> serveHttp(std::shared_ptr<Impl> impl, S& stream, Tracked& tracked) {
    beast::flat_buffer buffer;
    for (;;) {
        http::request_parser<http::string_body> parser;
        parser.body_limit(1 << 20);
        beast::get_lowest_layer(stream).expires_after(30s);
        auto [ec, n] = co_await http::async_read(stream, buffer, parser, kAwait);
        if (ec) co_return false;
        http::request<http::string_body> req = parser.release();
        RecordedRequest recorded = record(req);
        const auto reply = impl->admit(recorded);
        beast::get_lowest_layer(stream).expires_never();
        if (!co_await waitWhileStalled(*impl)) co_return false;
        bool keepAlive = req.keep_alive();

        if (websocket::is_upgrade(req)) {
            std::optional<Stream> kind;
            if (recorded.path == kMarketPath) kind = Stream::market;
            if (recorded.path == kTradePath) kind = Stream::trade;
            const std::string token = queryParam(req.target(), "token").value_or("");
            RestAnswer refusal;
            if (!kind) {
                refusal.status = 404;
                refusal.errorCode = 404;
                refusal.message = "Not Found";
            } else if (*kind == Stream::trade) {
                std::lock_guard lock(impl->mutex);
                if (!impl->tokens.contains(token)) {
                    refusal.status = 401;
                    refusal.errorCode = -1;
                    refusal.message = impl->options.loginExpiredMessage;
                }
            }
            if (refusal.errorCode != 0) {
                keepAlive = false;
                co_await writeResponse(stream, req, refusal.status, envelopeBody(refusal),
                                       keepAlive);
                co_return false;
            }
            tracked.release();
            auto session = std::make_shared<WsSession<S>>(std::move(stream), impl);
            session->stream = *kind;
            session->id = impl->newId();
            session->token = token;
            session->start(std::move(req));
            co_return true;
        }

        if (reply.drop) co_return false;
        if (reply.delay.count() > 0) {
            asio::steady_timer wait(impl->ioc, reply.delay);
            co_await wait.async_wait(kAwait);
            if (impl->isClosed()) co_return false;
        }
        co_await writeResponse(stream, req, reply.status, reply.body, keepAlive);
        if (!keepAlive) co_return false;
    }
}

template <class S>
void closeGracefully(S& stream) {
    beast::error_code ec;
    auto& socket = beast::get_lowest_layer(stream).socket();
    socket.shutdown(tcp::socket::shutdown_send, ec);
    socket.close(ec);
}

asio::awaitable<void> servePlain(std::shared_ptr<Impl> impl, tcp::socket socket) {
    beast::tcp_stream stream(std::move(socket));
    Tracked tracked(*impl, stream);
    if (!tracked) co_return;
    if (co_await serveHttp(impl, stream, tracked)) co_return;
    closeGracefully(stream);
}

asio::awaitable<void> serveTls(std::shared_ptr<Impl> impl, tcp::socket socket) {
    beast::ssl_stream<beast::tcp_stream> stream(std::move(socket), *impl->tls);
    Tracked tracked(*impl, stream);
    if (!tracked) co_return;
    beast::get_lowest_layer(stream).expires_after(10s);
    auto [ec] = co_await stream.async_handshake(asio::ssl::stream_base::server, kAwait);
    if (ec) co_return;
    if (co_await serveHttp(impl, stream, tracked)) co_return;
    beast::get_lowest_layer(stream).expires_after(2s);
    co_await stream.async_shutdown(kAwait);
    closeGracefully(stream);
}

asio::awaitable<void> acceptLoop(std::shared_ptr<Impl> impl) {
    for (;;) {
        auto [ec, socket] = co_await impl->acceptor.async_accept(kAwait);
        if (ec) {
            if (!impl->acceptor.is_open() || impl->isClosed()) co_return;
            continue;
        }
        if (impl->tls) {
            asio::co_spawn(impl->ioc, serveTls(impl, std::move(socket)), asio::detached);
        } else {
            asio::co_spawn(impl->ioc, servePlain(impl, std::move(socket)), asio::detached);
        }
    }
}

}  // namespace

LoopbackBroker::LoopbackBroker(asio::io_context& ioc, BrokerOptions options)
    : impl_(std::make_shared<Impl>(ioc, std::move(options))) {
    Impl& impl = *impl_;
    if (impl.options.tls) {
        const SelfSignedIdentity identity = makeSelfSignedIdentity();
        impl.tls.emplace(asio::ssl::context::tls_server);
        SSL_CTX_set_min_proto_version(impl.tls->native_handle(), TLS1_2_VERSION);
        impl.tls->use_certificate_chain(asio::buffer(identity.certificatePem));
        impl.tls->use_private_key(asio::buffer(identity.privateKeyPem), asio::ssl::context::pem);
        impl.certificatePem = identity.certificatePem;
    }
    const tcp::endpoint endpoint(asio::ip::make_address(impl.options.address), impl.options.port);
    impl.acceptor.open(endpoint.protocol());
    impl.acceptor.set_option(tcp::acceptor::reuse_address(true));
    impl.acceptor.bind(endpoint);
    impl.acceptor.listen();
    impl.port = impl.acceptor.local_endpoint().port();
    impl.resume.expires_at(asio::steady_timer::time_point::max());
    impl.configList.push_back(selfConfig("本地经纪"));
    asio::co_spawn(ioc, acceptLoop(impl_), asio::detached);
}

LoopbackBroker::~LoopbackBroker() {
    impl_->onLoop([](Impl& impl) { impl.shutdown(); });
}

unsigned short LoopbackBroker::port() const {
    return impl_->port;
}
std::string LoopbackBroker::httpBase() const {
    return impl_->httpBase();
}
std::string LoopbackBroker::wsBase() const {
    return impl_->wsBase();
}
std::string LoopbackBroker::configUrl() const {
    return impl_->httpBase() + impl_->options.configPath;
}
std::string LoopbackBroker::certificatePem() const {
    return impl_->certificatePem;
}

json::object LoopbackBroker::selfConfig(std::string_view name, std::string_view type) const {
    const std::string http = httpBase();
    const std::string ws = wsBase();
    json::object server{{"name", name}, {"restful", http}, {"websocket", ws}};
    return {{"type", type},
            {"app", server},
            {"quote", server},
            {"links", {{"register", http + "/register"}, {"payment", http + "/payment"}}},
            {"log", http}};
}

void LoopbackBroker::setConfigList(json::array list) {
    std::lock_guard lock(impl_->mutex);
    impl_->configList = std::move(list);
}

std::string LoopbackBroker::configFileText() const {
    std::lock_guard lock(impl_->mutex);
    return encryptConfigFile(json::serialize(impl_->configList), impl_->options.passPhrase);
}

void LoopbackBroker::setAnswer(std::string path, RestAnswer answer) {
    std::lock_guard lock(impl_->mutex);
    impl_->answers[std::move(path)] = std::move(answer);
}

void LoopbackBroker::clearAnswer(std::string_view path) {
    std::lock_guard lock(impl_->mutex);
    if (auto it = impl_->answers.find(path); it != impl_->answers.end()) impl_->answers.erase(it);
}

void LoopbackBroker::setRestHandler(RestHandler handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->restHandler = std::move(handler);
}

std::vector<RecordedRequest> LoopbackBroker::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

std::vector<RecordedRequest> LoopbackBroker::requests(std::string_view path) const {
    std::lock_guard lock(impl_->mutex);
    std::vector<RecordedRequest> out;
    for (const auto& r : impl_->requests) {
        if (r.path == path) out.push_back(r);
    }
    return out;
}

void LoopbackBroker::addToken(std::string token) {
    std::lock_guard lock(impl_->mutex);
    impl_->tokens.insert(std::move(token));
}

void LoopbackBroker::removeToken(std::string_view token) {
    std::lock_guard lock(impl_->mutex);
    if (auto it = impl_->tokens.find(token); it != impl_->tokens.end()) impl_->tokens.erase(it);
}

std::set<std::string> LoopbackBroker::subscriptions() const {
    std::lock_guard lock(impl_->mutex);
    std::set<std::string> all;
    for (const auto& [id, codes] : impl_->subscriptions) all.insert(codes.begin(), codes.end());
    return all;
}

void LoopbackBroker::pushQuote(std::string_view code, const json::object& fields) {
    std::string frame = encodeJson(quoteMessage(quoteFields(code, fields)));
    impl_->onLoop([code = std::string(code), frame = std::move(frame)](Impl& impl) {
        for (auto& c : impl.openConnections(Stream::market)) {
            bool subscribed = false;
            {
                std::lock_guard lock(impl.mutex);
                auto it = impl.subscriptions.find(c->id);
                subscribed = it != impl.subscriptions.end() && it->second.contains(code);
            }
            if (subscribed) c->send(frame);
        }
    });
}

std::vector<TradeRequest> LoopbackBroker::tradeRequests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->tradeRequests;
}

void LoopbackBroker::onTrade(std::string code, TradeHandler handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->tradeHandlers[std::move(code)] = std::move(handler);
}

void LoopbackBroker::onOtherTrade(TradeHandler handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->otherTrades = std::move(handler);
}

void LoopbackBroker::pushTradeTo(std::string_view token, const TradeMessage& message) {
    std::string frame = encodeJson(message.toJson());
    impl_->onLoop([token = std::string(token), frame = std::move(frame)](Impl& impl) {
        for (auto& c : impl.openConnections(Stream::trade)) {
            if (c->token == token) c->send(frame);
        }
    });
}

void LoopbackBroker::pushQuoteFrame(std::string_view code, const json::object& quote) {
    std::string frame = encodeJson(quoteMessage(quote));
    impl_->onLoop([code = std::string(code), frame = std::move(frame)](Impl& impl) {
        for (auto& c : impl.openConnections(Stream::market)) {
            bool subscribed = false;
            {
                std::lock_guard lock(impl.mutex);
                auto it = impl.subscriptions.find(c->id);
                subscribed = it != impl.subscriptions.end() && it->second.contains(code);
            }
            if (subscribed) c->send(frame);
        }
    });
}

void LoopbackBroker::pushTrade(const TradeMessage& message) {
    pushText(Stream::trade, encodeJson(message.toJson()));
}

std::vector<std::string> LoopbackBroker::received(Stream stream) const {
    std::lock_guard lock(impl_->mutex);
    return stream == Stream::market ? impl_->receivedMarket : impl_->receivedTrade;
}

std::size_t LoopbackBroker::connectionCount(Stream stream) const {
    std::lock_guard lock(impl_->mutex);
    std::size_t count = 0;
    for (const auto& [id, kind] : impl_->connectionKinds) count += kind == stream ? 1 : 0;
    return count;
}

void LoopbackBroker::pushText(Stream stream, std::string text) {
    impl_->onLoop([stream, text = std::move(text)](Impl& impl) {
        for (auto& c : impl.openConnections(stream)) c->send(text);
    });
}

void LoopbackBroker::pushEncoded(Stream stream, std::string_view text) {
    pushText(stream, fc::base64Encode(text));
}

void LoopbackBroker::drop(Stream stream) {
    impl_->onLoop([stream](Impl& impl) {
        for (auto& c : impl.openConnections(stream)) c->close();
    });
}

void LoopbackBroker::setStalled(bool stalled) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stalled = stalled;
    }
    if (stalled) return;
    impl_->onLoop([](Impl& impl) {
        impl.resume.cancel();
        for (auto& c : impl.openConnections(std::nullopt)) c->kick();
    });
}

}  // namespace broker
