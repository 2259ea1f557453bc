#include "net/web_socket_client.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/url/parse.hpp>
#include <deque>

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

// Where a ws or wss URL leads.
struct Target {
    bool tls = false;
    std::string host;  // for resolving and certificate checks, without brackets
    std::string port;
    std::string hostHeader;  // host and, when the URL names one, the port
    std::string resource;    // path and query
};

std::optional<Target> parseTarget(std::string_view text) {
    auto url = boost::urls::parse_uri(text);
    if (!url) return std::nullopt;
    Target t;
    switch (url->scheme_id()) {
        case boost::urls::scheme::ws:
            t.tls = false;
            break;
        case boost::urls::scheme::wss:
            t.tls = true;
            break;
        default:
            return std::nullopt;
    }
    t.host = url->host_address();
    if (t.host.empty()) return std::nullopt;
    t.port = url->has_port() ? std::string(url->port()) : (t.tls ? "443" : "80");
    if (t.port.empty()) return std::nullopt;
    t.hostHeader = std::string(url->encoded_host_and_port());
    t.resource = std::string(url->encoded_target());
    if (t.resource.empty()) t.resource = "/";
    if (t.resource.front() == '?') t.resource.insert(0, "/");
    return t;
}

bool isAddress(const std::string& host) {
    error_code ec;
    asio::ip::make_address(host, ec);
    return !ec;
}

template <bool Tls>
struct StreamOf {
    using type = websocket::stream<tcp::socket>;
};
template <>
struct StreamOf<true> {
    using type = websocket::stream<ssl::stream<tcp::socket>>;
};

template <bool Tls>
class Client final : public WebSocketClient, public std::enable_shared_from_this<Client<Tls>> {
public:
    using Ws = typename StreamOf<Tls>::type;

    Client(asio::io_context& ioc, Target target, WebSocketOptions options, EventHandler handler)
        : target_(std::move(target)),
          options_(std::move(options)),
          handler_(std::move(handler)),
          resolver_(ioc),
          timer_(ioc),
          tls_(makeTlsContext()),
          ws_(makeStream(ioc, tls_.get())) {}

    void connect() override {
        if (started_ || ended_) return;
        started_ = true;
        armTimer(options_.timeout);
        resolver_.async_resolve(
            target_.host, target_.port,
            [self = this->shared_from_this()](error_code ec, tcp::resolver::results_type r) {
                self->onResolve(ec, std::move(r));
            });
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
        ws_.async_close(websocket::close_reason(code),
                        [self = this->shared_from_this()](error_code) {});
    }

    void forceClose() override {
        if (ended_) return;
        ended_ = true;
        shutDown();
    }

private:
    static std::unique_ptr<ssl::context> makeTlsContext() {
        if constexpr (!Tls) return nullptr;
        return std::make_unique<ssl::context>(ssl::context::tls_client);
    }

    static Ws makeStream(asio::io_context& ioc, ssl::context* tls) {
        if constexpr (Tls) {
            return Ws(ioc, *tls);
        } else {
            return Ws(ioc);
        }
    }

    tcp::socket& socket() { return beast::get_lowest_layer(ws_); }

    void armTimer(platform::Clock::duration after) {
        timer_.expires_after(after);
        timer_.async_wait([weak = this->weak_from_this()](error_code ec) {
            auto self = weak.lock();
            if (ec || !self || self->ended_) return;
            self->timedOut_ = true;
            self->shutDown();  // the pending operation then fails and reports
        });
    }

    void shutDown() {
        error_code ignored;
        timer_.cancel();
        resolver_.cancel();
        socket().close(ignored);
    }

    // Reports the end of the connection once and releases it.
    void end(WebSocketEvent event) {
        if (ended_) return;
        ended_ = true;
        shutDown();
        handler_(event);
    }

    void fail(const error_code& ec) {
        std::string text;
        if (timedOut_) {
            text = "The request timed out.";
        } else if (ec == websocket::error::upgrade_declined) {
            text = ec.message() + " (HTTP " + std::to_string(response_.result_int()) + ")";
        } else {
            text = ec.message();
        }
        WebSocketEvent event;
        event.kind = WebSocketEvent::Kind::error;
        event.text = text;
        end(std::move(event));
    }

    void onResolve(error_code ec, tcp::resolver::results_type results) {
        if (ended_) return;
        if (ec) return fail(ec);
        asio::async_connect(socket(), results,
                            [self = this->shared_from_this()](error_code ec, const tcp::endpoint&) {
                                self->onConnect(ec);
                            });
    }

    void onConnect(error_code ec) {
        if (ended_) return;
        if (ec) return fail(ec);
        error_code ignored;
        socket().set_option(tcp::no_delay(true), ignored);
        if constexpr (Tls) {
            tls_->set_default_verify_paths(ec);
            if (!options_.trustedCaFile.empty()) tls_->load_verify_file(options_.trustedCaFile, ec);
            if (!ec && !options_.trustedCaPem.empty()) {
                tls_->add_certificate_authority(asio::buffer(options_.trustedCaPem), ec);
            }
            if (ec) return fail(ec);
            auto& stream = ws_.next_layer();
            stream.set_verify_mode(ssl::verify_peer);
            stream.set_verify_callback(ssl::host_name_verification(target_.host));
            if (!isAddress(target_.host) &&
                !SSL_set_tlsext_host_name(stream.native_handle(), target_.host.c_str())) {
                return fail(error_code(static_cast<int>(::ERR_get_error()),
                                       asio::error::get_ssl_category()));
            }
            stream.async_handshake(
                ssl::stream_base::client,
                [self = this->shared_from_this()](error_code ec) { self->onTlsHandshake(ec); });
        } else {
            onTlsHandshake({});
        }
    }

    void onTlsHandshake(error_code ec) {
        if (ended_) return;
        if (ec) return fail(ec);
        ws_.set_option(websocket::stream_base::timeout{websocket::stream_base::none(),
                                                       websocket::stream_base::none(), false});
        ws_.async_handshake(
            response_, target_.hostHeader, target_.resource,
            [self = this->shared_from_this()](error_code ec) { self->onHandshake(ec); });
    }

    void onHandshake(error_code ec) {
        if (ended_) return;
        if (ec) return fail(ec);
        timer_.cancel();
        open_ = true;
        WebSocketEvent event;
        event.kind = WebSocketEvent::Kind::connected;
        for (const auto& field : response_) {
            event.headers.emplace_back(std::string(field.name_string()),
                                       std::string(field.value()));
        }
        handler_(event);
        if (ended_) return;
        writeNext();
        read();
    }

    void read() {
        ws_.async_read(buffer_, [self = this->shared_from_this()](error_code ec, std::size_t) {
            self->onRead(ec);
        });
    }

    void onRead(error_code ec) {
        if (ended_) return;
        if (ec == websocket::error::closed) {
            const auto& reason = ws_.reason();
            const std::string why(reason.reason.data(), reason.reason.size());
            WebSocketEvent event;
            event.kind = WebSocketEvent::Kind::disconnected;
            event.text = why;
            event.code = reason.code;
            return end(std::move(event));
        }
        if (ec) return fail(ec);
        {
            WebSocketEvent event;
            event.kind = ws_.got_text() ? WebSocketEvent::Kind::text : WebSocketEvent::Kind::binary;
            const auto data = buffer_.cdata();
            event.text = std::string_view(static_cast<const char*>(data.data()), data.size());
            handler_(event);
        }
        buffer_.consume(buffer_.size());
        if (!ended_) read();
    }

    void writeNext() {
        if (!open_ || writing_ || closing_ || ended_ || queue_.empty()) return;
        writing_ = true;
        ws_.text(true);
        ws_.async_write(asio::buffer(queue_.front()),
                        [self = this->shared_from_this()](error_code ec, std::size_t) {
                            self->writing_ = false;
                            if (ec || self->ended_) return;  // the read side reports the failure
                            self->queue_.pop_front();
                            self->writeNext();
                        });
    }

    Target target_;
    WebSocketOptions options_;
    EventHandler handler_;
    tcp::resolver resolver_;
    platform::AsioTimer timer_;
    std::unique_ptr<ssl::context> tls_;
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
    auto target = parseTarget(url);
    if (!target) return nullptr;
    if (target->tls) {
        return std::make_shared<Client<true>>(loop.context(), std::move(*target),
                                              std::move(options), std::move(handler));
    }
    return std::make_shared<Client<false>>(loop.context(), std::move(*target), std::move(options),
                                           std::move(handler));
}

}  // namespace fc
