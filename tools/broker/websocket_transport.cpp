/*
 * Runs the server side of WebSocket connections: Beast performs the upgrade handshake, after which
 * frames are read and written directly on the layer beneath it. Incoming bytes collect in one
 * buffer, are cut into frames there, and complete messages go to the shared Impl. Outgoing frames
 * collect in another buffer that is swapped out whole for each write, and the completion of one
 * write starts the next. Pending handlers hold a shared pointer that keeps their session alive.
 * Nothing here locks, so calls on one session must not overlap.
 */
#include "broker/transport.h"

// The WebSocket unit: one session per upgraded connection, plain or TLS.
namespace broker {

namespace {

// A frame header: FIN, the opcode, and the length of an unmasked payload (a server's frames are
// never masked, and this server negotiates no extension).
void appendFrame(std::string& out, unsigned char opcode, std::string_view payload) {
    out.push_back(static_cast<char>(0x80 | opcode));
    const std::size_t n = payload.size();
    // The length takes the shortest form that fits, high byte first: 5 is a single byte, 300
    // becomes 126, 0x01, 0x2C, and 65536 or more becomes 127 and eight bytes.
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
    out.append(payload);
}

// Limits a single frame as well as a message put together from fragments, in bytes.
constexpr std::size_t kMessageMax = 1 << 20;

// One WebSocket connection after Beast's handshake. The session frames its own messages so that
// a burst of quotes goes out in one socket write per connection instead of one write per quote,
// and it owns both directions of the stream: every frame it sends (data, pong, the reply to a
// close) goes through one queue, so writes never overlap.
template <class S>
class WsSession : public Connection, public std::enable_shared_from_this<WsSession<S>> {
public:
    WsSession(S&& stream, std::shared_ptr<Impl> impl) : ws_(std::move(stream)), impl_(impl) {}

    void start(http::request<http::string_body> request) {
        beast::get_lowest_layer(ws_).expires_never();
        ws_.async_accept(request, [self = this->shared_from_this()](beast::error_code ec) {
            if (ec) return;
            // The shared state may have closed while the handshake was running; such a session is
            // not registered.
            if (self->impl_->isClosed()) {
                self->close();
                return;
            }
            self->impl_->add(self);
            self->read();
        });
    }

    void send(std::string_view text) override {
        appendFrame(queued_, 0x1, text);
        kick();
    }

    // Only queues: the frame leaves with the next kick(), which the completion of a running write
    // also calls. Equal neighbouring due times share an entry, so 10, 10, 20 is kept as (10, 2),
    // (20, 1).
    void enqueue(std::string_view text, std::chrono::steady_clock::time_point due) override {
        appendFrame(queued_, 0x1, text);
        if (!queuedDue_.empty() && queuedDue_.back().first == due)
            ++queuedDue_.back().second;
        else
            queuedDue_.emplace_back(due, 1);
    }

    void kick() override {
        if (writing_ || queued_.empty() || impl_->isStalled()) return;
        writing_ = true;
        // The write needs a buffer that stays unchanged until it completes, so new frames go to
        // queued_ meanwhile. The swap brings back the bytes of the previous write, which clear()
        // drops.
        out_.swap(queued_);
        queued_.clear();
        outDue_.swap(queuedDue_);
        queuedDue_.clear();
        asio::async_write(ws_.next_layer(), asio::buffer(out_),
                          [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                              self->writing_ = false;
                              if (ec) return;
                              if (!self->outDue_.empty()) {
                                  self->impl_->noteLag(self->outDue_,
                                                       std::chrono::steady_clock::now());
                                  self->outDue_.clear();
                              }
                              // The reply to a close may have been queued behind this write, so
                              // the socket closes only once nothing is left to send.
                              if (self->closing_ && self->queued_.empty()) {
                                  self->close();
                                  return;
                              }
                              self->kick();
                          });
    }

    void close() override { beast::get_lowest_layer(ws_).close(); }

private:
    void read() {
        ws_.next_layer().async_read_some(
            asio::buffer(chunk_),
            [self = this->shared_from_this()](beast::error_code ec, std::size_t n) {
                if (ec) {
                    self->impl_->remove(*self);
                    return;
                }
                // One read may end in the middle of a frame or hold several, so its bytes join
                // what parse() left over.
                self->in_.append(self->chunk_.data(), n);
                if (!self->parse()) {
                    self->impl_->remove(*self);
                    self->close();
                    return;
                }
                if (!self->closing_) self->read();
            });
    }

    // Takes every complete frame out of `in_`; false on a protocol error.
    bool parse() {
        for (;;) {
            if (in_.size() < 2) return true;
            const auto b0 = static_cast<unsigned char>(in_[0]);
            const auto b1 = static_cast<unsigned char>(in_[1]);
            std::size_t header = 2;
            std::uint64_t length = b1 & 0x7F;
            if (length == 126) {
                if (in_.size() < 4) return true;
                length = std::uint64_t(static_cast<unsigned char>(in_[2])) << 8 |
                         static_cast<unsigned char>(in_[3]);
                header = 4;
            } else if (length == 127) {
                if (in_.size() < 10) return true;
                length = 0;
                for (std::size_t i = 2; i < 10; ++i)
                    length = length << 8 | static_cast<unsigned char>(in_[i]);
                header = 10;
            }
            // Tested before the payload has arrived, so an oversized frame is refused instead of
            // buffered, and the sum below cannot overflow.
            if (!(b1 & 0x80) || length > kMessageMax) return false;  // clients must mask
            if (in_.size() < header + 4 + length) return true;
            // A view into in_, so the erase below has to come after the unmasking.
            const std::string_view mask(in_.data() + header, 4);
            std::string payload = in_.substr(header + 4, std::size_t(length));
            for (std::size_t i = 0; i < payload.size(); ++i) payload[i] ^= mask[i % 4];
            in_.erase(0, header + 4 + std::size_t(length));
            const unsigned opcode = b0 & 0x0F;
            // Fragments gather in message_ until one has FIN set. The second size test covers
            // their sum: two fragments of 600 KiB each pass the frame limit but fail together.
            if (opcode == 0x0 || opcode == 0x1 || opcode == 0x2) {
                message_ += payload;
                if (message_.size() > kMessageMax) return false;
                if (b0 & 0x80) {
                    std::string text;
                    text.swap(message_);
                    impl_->onFrame(*this, text);
                }
            } else if (opcode == 0x8) {
                closing_ = true;
                impl_->remove(*this);
                // Echoes at most the two bytes of the status code, without any reason text. Frames
                // after the close stay unparsed, and closing_ keeps the read handler from reading
                // again.
                appendFrame(queued_, 0x8,
                            payload.substr(0, std::min<std::size_t>(2, payload.size())));
                kick();
                return true;
            } else if (opcode == 0x9) {
                appendFrame(queued_, 0xA, payload);
                kick();
            } else if (opcode != 0xA) {
                return false;
            }
        }
    }

    websocket::stream<S> ws_;
    std::shared_ptr<Impl> impl_;
    std::array<char, 16384> chunk_{};
    std::string in_, message_;
    std::string queued_, out_;  // frames waiting, frames being written
    // Due times of the frames in `queued_` and `out_` that have one, with their counts.
    std::vector<std::pair<std::chrono::steady_clock::time_point, std::uint32_t>> queuedDue_,
        outDue_;
    bool writing_ = false;
    bool closing_ = false;
};

template <class S>
void start(std::shared_ptr<Impl> impl, S stream, Stream kind, std::string token,
           http::request<http::string_body> request) {
    // The handlers use shared_from_this(), so a shared_ptr must own the session before it starts.
    // impl is copied because newId() is still called on it.
    auto session = std::make_shared<WsSession<S>>(std::move(stream), impl);
    // These members are set before start(), whose accept handler passes the session to Impl.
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

// Here next_layer() is the TLS stream, so frames are encrypted, while close() acts on the TCP
// stream below it.
void startWebSocket(std::shared_ptr<Impl> impl, beast::ssl_stream<beast::tcp_stream> stream,
                    Stream kind, std::string token, http::request<http::string_body> request) {
    start(std::move(impl), std::move(stream), kind, std::move(token), std::move(request));
}

}  // namespace broker
