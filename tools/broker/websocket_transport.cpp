#include "broker/transport.h"

// The WebSocket unit: one session per upgraded connection, plain or TLS.
namespace broker {

namespace {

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

template <class S>
void start(std::shared_ptr<Impl> impl, S stream, Stream kind, std::string token,
           http::request<http::string_body> request) {
    auto session = std::make_shared<WsSession<S>>(std::move(stream), impl);
    session->stream = kind;
    session->id = impl->newId();
    session->token = std::move(token);
    session->start(std::move(request));
}

}  // namespace

void startWebSocket(std::shared_ptr<Impl> impl, beast::tcp_stream stream, Stream kind,
                    std::string token, http::request<http::string_body> request) {
    start(std::move(impl), std::move(stream), kind, std::move(token), std::move(request));
}

void startWebSocket(std::shared_ptr<Impl> impl, beast::ssl_stream<beast::tcp_stream> stream,
                    Stream kind, std::string token, http::request<http::string_body> request) {
    start(std::move(impl), std::move(stream), kind, std::move(token), std::move(request));
}

}  // namespace broker
