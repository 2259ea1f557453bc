#pragma once

// The WebSocket session, shared by the WebSocket units: one of them serves plain connections, the
// other TLS ones, so that no compile instantiates Beast's stream for both kinds at once (together
// they took over 1.5 GB to compile). Internal to the broker library.

#include "broker/transport.h"

namespace broker::ws {

inline constexpr std::size_t kMessageMax = 1 << 20;
// Bytes waiting for a connection that does not read: past this it is closed. Some seconds of
// the whole market's quotes; a client that reads keeps its queue far below.
inline constexpr std::size_t kQueueMax = std::size_t(8) << 20;
inline constexpr auto kHandshakeTime = 30s;

// One WebSocket connection after Beast's handshake. The session frames its own messages so that
// a burst of quotes goes out in one socket write per connection instead of one write per quote,
// and it owns both directions of the stream: every frame it sends (data, pong, the reply to a
// close) goes through one queue, so writes never overlap.
template <class S>
class WsSession : public Connection, public std::enable_shared_from_this<WsSession<S>> {
public:
    WsSession(S&& stream, std::shared_ptr<Impl> impl)
        : ws_(std::move(stream)), impl_(impl), idle_(impl->ioc) {}

    void start(http::request<http::string_body> request) {
        beast::get_lowest_layer(ws_).expires_after(kHandshakeTime);
        ws_.async_accept(request, [self = this->shared_from_this()](beast::error_code ec) {
            if (ec) return;
            beast::get_lowest_layer(self->ws_).expires_never();
            if (self->impl_->isClosed()) {
                self->close();
                return;
            }
            self->impl_->add(self);
            self->heard_ = std::chrono::steady_clock::now();
            self->watchIdle();
            self->read();
        });
    }

    void send(std::string_view text) override {
        appendWsFrame(tail(), 0x1, text);
        if (overfull()) return;
        kick();
    }

    void enqueue(const std::shared_ptr<const std::string>& frames,
                 const std::vector<std::pair<std::size_t, std::size_t>>& spans,
                 std::chrono::steady_clock::time_point due) override {
        closeTail();
        for (const auto& [offset, size] : spans) {
            if (!queued_.empty() && queued_.back().data == frames &&
                queued_.back().offset + queued_.back().size == offset) {
                queued_.back().size += size;  // adjacent frames go out as one buffer
            } else {
                queued_.push_back({frames, offset, size});
            }
            queuedBytes_ += size;
            queuedDue_.push_back({queuedBytes_, due});
        }
        overfull();
    }

    void kick() override {
        if (writing_ || queued_.empty() || impl_->isStalled()) return;
        closeTail();
        writing_ = true;
        out_.swap(queued_);
        queued_.clear();
        queuedBytes_ = 0;
        outDue_.swap(queuedDue_);
        queuedDue_.clear();
        outNoted_ = 0;
        outWritten_ = 0;
        std::vector<asio::const_buffer> buffers;
        for (const auto& segment : out_) {
            if (segment.size > 0)
                buffers.emplace_back(segment.data->data() + segment.offset, segment.size);
        }
        pending_.emplace(std::move(buffers));
        writeSome();
    }

    void close() override {
        idle_.cancel();
        beast::get_lowest_layer(ws_).close();
    }
    // Leaves the broker's connections and closes.
    void drop() {
        impl_->remove(*this);
        close();
    }
    ~WsSession() override { impl_->unhold(this->id); }

private:
    // A connection whose queue outgrew kQueueMax is closed: it stopped reading.
    bool overfull() {
        if (queuedBytes_ + (tail_ ? tail_->size() : 0) <= kQueueMax) return false;
        impl_->remove(*this);
        close();
        return true;
    }

    // Closes the connection once nothing was heard from it for the idle timeout.
    void watchIdle() {
        idle_.expires_at(heard_ + impl_->options.idleTimeout);
        idle_.async_wait([self = this->shared_from_this()](beast::error_code ec) {
            if (ec) return;
            if (std::chrono::steady_clock::now() - self->heard_ >=
                self->impl_->options.idleTimeout) {
                self->impl_->remove(*self);
                self->close();
                return;
            }
            self->watchIdle();
        });
    }

    // A stretch of the outgoing bytes: part of a buffer that may be shared with other connections.
    struct Segment {
        std::shared_ptr<const std::string> data;
        std::size_t offset = 0, size = 0;
    };

    // The session's own buffer at the end of the queue, for frames made for it alone.
    std::string& tail() {
        if (!tail_) {
            tail_ = std::make_shared<std::string>();
            queued_.push_back({tail_, 0, 0});
        }
        return *tail_;
    }
    // Ends the own buffer: its size becomes fixed in the queue.
    void closeTail() {
        if (!tail_) return;
        queued_.back().size = tail_->size();
        queuedBytes_ += tail_->size();
        tail_.reset();
    }

    // Writes what the socket takes now; the lag of each frame it took whole is noted.
    void writeSome() {
        ws_.next_layer().async_write_some(*pending_, [self = this->shared_from_this()](
                                                         beast::error_code ec, std::size_t n) {
            if (ec) {
                self->writing_ = false;
                return;
            }
            self->pending_->consume(n);
            self->outWritten_ += n;
            const std::size_t from = self->outNoted_;
            auto& dues = self->outDue_;
            while (self->outNoted_ < dues.size() && dues[self->outNoted_].end <= self->outWritten_)
                ++self->outNoted_;
            if (self->outNoted_ > from) {
                self->impl_->noteLag(dues.data() + from, dues.data() + self->outNoted_,
                                     std::chrono::steady_clock::now());
            }
            if (beast::buffer_bytes(*self->pending_) > 0) {
                self->writeSome();
                return;
            }
            self->writing_ = false;
            self->pending_.reset();
            self->out_.clear();
            if (self->closing_ && self->queued_.empty()) {
                self->close();
                return;
            }
            self->kick();
        });
    }

    void read() {
        ws_.next_layer().async_read_some(
            asio::buffer(chunk_),
            [self = this->shared_from_this()](beast::error_code ec, std::size_t n) {
                if (ec) {
                    self->impl_->remove(*self);
                    self->idle_.cancel();
                    return;
                }
                self->heard_ = std::chrono::steady_clock::now();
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
            if (!(b1 & 0x80) || length > kMessageMax) return false;  // clients must mask
            if (in_.size() < header + 4 + length) return true;
            const std::string_view mask(in_.data() + header, 4);
            std::string payload = in_.substr(header + 4, std::size_t(length));
            for (std::size_t i = 0; i < payload.size(); ++i) payload[i] ^= mask[i % 4];
            in_.erase(0, header + 4 + std::size_t(length));
            const unsigned opcode = b0 & 0x0F;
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
                appendWsFrame(tail(), 0x8,
                              payload.substr(0, std::min<std::size_t>(2, payload.size())));
                kick();
                return true;
            } else if (opcode == 0x9) {
                appendWsFrame(tail(), 0xA, payload);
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
    std::vector<Segment> queued_, out_;  // bytes waiting, bytes being written
    std::shared_ptr<std::string> tail_;  // open at the end of `queued_`, or none
    std::size_t queuedBytes_ = 0;        // in `queued_`, the open buffer left out
    std::optional<beast::buffers_suffix<std::vector<asio::const_buffer>>> pending_;  // of `out_`
    std::size_t outWritten_ = 0;  // bytes of `out_` the socket took
    // The frames with a due time in `queued_` and `out_`, and how many of `out_` were noted.
    std::vector<FrameDue> queuedDue_, outDue_;
    std::size_t outNoted_ = 0;
    bool writing_ = false;
    bool closing_ = false;
    asio::steady_timer idle_;
    std::chrono::steady_clock::time_point heard_;  // when bytes last came
};

template <class S>
void startSession(std::shared_ptr<Impl> impl, std::size_t id, S stream, Stream kind,
                  std::string token, http::request<http::string_body> request) {
    auto session = std::make_shared<WsSession<S>>(std::move(stream), impl);
    session->stream = kind;
    session->id = id;
    session->token = std::move(token);
    impl->rehold(id, kind == Stream::market ? Link::market : Link::trade,
                 [weak = std::weak_ptr<WsSession<S>>(session)] {
                     if (auto s = weak.lock()) s->drop();
                 });
    session->start(std::move(request));
}

}  // namespace broker::ws
