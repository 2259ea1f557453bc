#include "broker/transport.h"

// The HTTP unit: accepts connections (plain or TLS), records and answers REST requests, and
// hands WebSocket upgrades to the WebSocket unit.
namespace broker {

namespace {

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
            startWebSocket(impl, std::move(stream), *kind, token, std::move(req));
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

void startAccepting(const std::shared_ptr<Impl>& impl) {
    asio::co_spawn(impl->ioc, acceptLoop(impl), asio::detached);
}

}  // namespace broker
