/*
 * Runs one WebSocket connection, plain or over TLS, and reports what happens on it through an
 * event handler. make parses the URL and picks the stream type; connect starts a coroutine that
 * opens the connection and then reads until it ends, while write fills a queue that a second
 * coroutine empties once the connection is open. They share the flags at the bottom of the class.
 * ended_ is final: setting it goes with closing the socket, so suspended operations wake up, see
 * it and stop. Nothing here locks, so calls belong on the main loop's thread.
 */
#include "net/web_socket_client.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>

#include "net/net_target.h"
#include "net/tls_client.h"
#include "platform/asio_timer.h"

namespace fc {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;

// Awaits return the error code as a value in a tuple instead of throwing, so each step can test
// ended_ before it looks at the error.
constexpr auto kSocketAwait = asio::as_tuple(asio::use_awaitable);

template <bool Tls>
struct StreamOf {
    using type = websocket::stream<tcp::socket>;
};
template <>
struct StreamOf<true> {
    using type = websocket::stream<ssl::stream<tcp::socket>>;
};

// The connection runs as coroutines on the main loop, as the HTTP client's requests do: one for
// the connection (resolve, connect, TLS, handshake, then the reads), one for the queued writes
// while there are any, and one for the closing handshake.
template <bool Tls>
class Client final : public WebSocketClient, public std::enable_shared_from_this<Client<Tls>> {
public:
    using Ws = typename StreamOf<Tls>::type;

    Client(asio::io_context& ioc, NetTarget target, WebSocketOptions options, EventHandler handler)
        : ioc_(ioc),
          target_(std::move(target)),
          options_(options),
          handler_(std::move(handler)),
          resolver_(ioc),
          timer_(ioc),
          tls_(Tls ? TlsClient::context() : nullptr),
          ws_(makeStream(ioc, tls_.get())) {}

    void connect() override {
        if (started_ || ended_) return;
        started_ = true;
        // One limit covers the whole way from name lookup to the WebSocket handshake; it is not
        // restarted between the steps.
        armTimer(options_.timeout);
        asio::co_spawn(ioc_, run(this->shared_from_this()), asio::detached);
    }

    void write(std::string text) override {
        if (ended_) return;
        queue_.push_back(std::move(text));
        writeNext();
    }

    void close(std::uint16_t code) override {
        if (ended_ || closing_) return;
        closing_ = true;
        if (!open_) {
            forceClose();
            return;
        }
        // The peer has a while to answer the close frame; then the connection is dropped.
        armTimer(options_.timeout);
        asio::co_spawn(ioc_, closeWith(this->shared_from_this(), code), asio::detached);
    }

    void forceClose() override {
        if (ended_) return;
        // Set before the shutdown, so the coroutines woken by the closed socket find it and return
        // without calling the handler.
        ended_ = true;
        shutDown();
    }

private:
    static Ws makeStream(asio::io_context& ioc, ssl::context* tls) {
        if constexpr (Tls) {
            return Ws(ioc, *tls);
        } else {
            return Ws(ioc);
        }
    }

    tcp::socket& socket() { return beast::get_lowest_layer(ws_); }

    void armTimer(platform::Clock::duration after) {
        // A new expiry cancels a wait still pending, whose handler then gets an error and returns.
        // The new handler holds a weak pointer, so a waiting timer does not keep a released client
        // alive.
        timer_.expires_after(after);
        timer_.async_wait([weak = this->weak_from_this()](error_code ec) {
            auto self = weak.lock();
            if (ec || !self || self->ended_) return;
            self->timedOut_ = true;
            self->shutDown();  // the pending operation then fails and reports
        });
    }

    // Closing the socket is what ends a pending connect, read or write; the timer and the resolver
    // have to be cancelled separately.
    void shutDown() {
        error_code ignored;
        timer_.cancel();
        resolver_.cancel();
        socket().close(ignored);
    }

    // Reports the end of the connection once and releases it.
    void end(WebSocketEvent event) {
        if (ended_) return;
        // Set before the handler runs, so a close or forceClose from inside it does nothing.
        ended_ = true;
        shutDown();
        handler_(event);
    }

    void fail(const error_code& ec, std::string detail = {}) {
        std::string text;
        // Tested first, because after a timeout ec merely tells that the shutdown broke off the
        // operation.
        if (timedOut_) {
            text = "The request timed out.";
        } else if (ec == websocket::error::upgrade_declined) {
            text = ec.message() + " (HTTP " + std::to_string(response_.result_int()) + ")";
        } else {
            text = detail.empty() ? ec.message() : std::move(detail);
        }
        WebSocketEvent event;
        event.kind = WebSocketEvent::Kind::error;
        event.text = text;
        end(std::move(event));
    }

    // The parameter lives in the coroutine's frame and keeps the client alive for the whole
    // session, even if its owner lets go of it.
    static asio::awaitable<void> run(std::shared_ptr<Client> self) { co_await self->session(); }

    asio::awaitable<void> session() {
        auto [rec, results] =
            co_await resolver_.async_resolve(target_.host, target_.port, kSocketAwait);
        // forceClose may have run during the wait. This check follows each await in the session
        // and comes before the error test; otherwise a connection dropped on purpose would go on
        // to the failure path.
        if (ended_) co_return;
        if (rec) co_return fail(rec);
        auto [cec, endpoint] = co_await asio::async_connect(socket(), results, kSocketAwait);
        if (ended_) co_return;
        if (cec) co_return fail(cec);
        error_code ignored;
        socket().set_option(tcp::no_delay(true), ignored);
        if constexpr (Tls) {
            auto& stream = ws_.next_layer();
            if (!TlsClient::prepare(stream.native_handle(), target_)) {
                co_return fail(ssl::error::stream_truncated, "TLS set-up failed");
            }
            auto [hec] = co_await stream.async_handshake(ssl::stream_base::client, kSocketAwait);
            if (ended_) co_return;
            if (hec) co_return fail(hec, TlsClient::failureDetail(stream.native_handle(), {}));
        }
        // Turns off Beast's own handshake and idle limits and its keep-alive pings, leaving the
        // time limits to timer_.
        ws_.set_option(websocket::stream_base::timeout{websocket::stream_base::none(),
                                                       websocket::stream_base::none(), false});
        auto [wec] = co_await ws_.async_handshake(response_, target_.hostHeader, target_.resource,
                                                  kSocketAwait);
        if (ended_) co_return;
        if (wec) co_return fail(wec);
        timer_.cancel();
        // Set before the handler is told, so that a write from inside it starts sending and a
        // close sends a close frame instead of just dropping the connection.
        open_ = true;
        {
            WebSocketEvent event;
            event.kind = WebSocketEvent::Kind::connected;
            for (const auto& field : response_) {
                event.headers.emplace_back(std::string(field.name_string()),
                                           std::string(field.value()));
            }
            handler_(event);
        }
        if (ended_) co_return;
        writeNext();
        for (;;) {
            auto [ec, read] = co_await ws_.async_read(buffer_, kSocketAwait);
            if (ended_) co_return;
            // Beast reports a completed close handshake as this error. It is the orderly end, so
            // it becomes a disconnected event.
            if (ec == websocket::error::closed) co_return closed();
            if (ec) co_return fail(ec);
            WebSocketEvent event;
            event.kind = ws_.got_text() ? WebSocketEvent::Kind::text : WebSocketEvent::Kind::binary;
            const auto data = buffer_.cdata();
            event.text = std::string_view(static_cast<const char*>(data.data()), data.size());
            handler_(event);
            // Emptied after the handler, because event.text points into the buffer; if it stayed
            // full, the next message would be appended to this one.
            buffer_.consume(buffer_.size());
            if (ended_) co_return;
        }
    }

    void closed() {
        const auto& reason = ws_.reason();
        const std::string why(reason.reason.data(), reason.reason.size());
        WebSocketEvent event;
        event.kind = WebSocketEvent::Kind::disconnected;
        event.text = why;
        event.code = reason.code;
        end(std::move(event));
    }

    void writeNext() {
        // Beast allows one write at a time on a stream, so writing_ admits a single writer, which
        // also picks up texts queued meanwhile.
        if (!open_ || writing_ || closing_ || ended_ || queue_.empty()) return;
        writing_ = true;
        asio::co_spawn(ioc_, writeQueued(this->shared_from_this()), asio::detached);
    }

    // Writes the queue in order; a failed write leaves the report to the read side.
    static asio::awaitable<void> writeQueued(std::shared_ptr<Client> self) {
        while (!self->queue_.empty() && !self->closing_ && !self->ended_) {
            self->ws_.text(true);
            // The front element stays in the queue while it is sent, as the buffer only points to
            // it; appending to a deque does not move existing elements.
            auto [ec, written] =
                co_await self->ws_.async_write(asio::buffer(self->queue_.front()), kSocketAwait);
            if (ec || self->ended_) break;
            self->queue_.pop_front();
        }
        self->writing_ = false;
    }

    static asio::awaitable<void> closeWith(std::shared_ptr<Client> self, std::uint16_t code) {
        // The result is dropped: the read in session() sees the end of the connection and reports
        // it.
        co_await self->ws_.async_close(websocket::close_reason(code), kSocketAwait);
    }

    asio::io_context& ioc_;
    NetTarget target_;
    WebSocketOptions options_;
    EventHandler handler_;
    tcp::resolver resolver_;
    platform::AsioTimer timer_;
    std::shared_ptr<ssl::context> tls_;  // the shared context, kept as long as the stream
    // Must stay below tls_: members are built in this order, and the stream is made from that
    // context.
    Ws ws_;
    beast::flat_buffer buffer_;
    http::response<http::string_body> response_;
    std::deque<std::string> queue_;
    bool started_ = false;
    bool open_ = false;
    bool writing_ = false;
    bool closing_ = false;
    bool timedOut_ = false;
    bool ended_ = false;
};

}  // namespace

std::shared_ptr<WebSocketClient> WebSocketClient::make(platform::MainLoop& loop,
                                                       std::string_view url,
                                                       WebSocketOptions options,
                                                       EventHandler handler) {
    auto target = parseNetTarget(url, UrlFamily::webSocket);
    if (!target) return nullptr;
    // Both clients have to be owned by a shared_ptr, because connect() and the timer obtain
    // pointers to them through enable_shared_from_this.
    if (target->tls) {
        return std::make_shared<Client<true>>(loop.context(), std::move(*target), options,
                                              std::move(handler));
    }
    return std::make_shared<Client<false>>(loop.context(), std::move(*target), options,
                                           std::move(handler));
}

}  // namespace fc
