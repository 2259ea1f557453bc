/*
 * Guards the recordings, tokens, answers and handlers shared with the transport by one mutex, so
 * callers on other threads can read and change them while the broker runs. Work on connections
 * goes through onLoop instead: a push encodes its frame first, then hands over a function that
 * picks the open connections and sends to them. The constructor prepares TLS, the listening socket
 * and the connection bounds before it starts accepting, since a client may arrive from then on.
 * Getters return copies, which stay valid whatever the broker receives next.
 */
#include "broker/loopback_broker.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "broker/transport.h"

// The loopback broker's public face: its settings, recordings, pushes and failures. The
// transport lives in its units (HTTP, WebSocket, TLS, configuration).
namespace broker {

std::optional<std::string> RecordedRequest::header(std::string_view name) const {
    // The first match wins when a header is repeated. A header sent with an empty value gives an
    // empty string, a missing one gives nothing.
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name)) return value;
    }
    return std::nullopt;
}

json::object envelope(const RestAnswer& answer) {
    // The error code goes out twice, as text and as a number: -1 becomes "code": "-1" and
    // "errorCode": -1.
    json::object o{{"code", std::to_string(answer.errorCode)},
                   {"errorCode", answer.errorCode},
                   {"message", answer.message},
                   {"serialNum", freshSerialNum()},
                   {"data", answer.data}};
    // Written last, so an extra field with the name of a standard one replaces it.
    for (const auto& [key, value] : answer.extra) o[key] = value;
    return o;
}

std::string envelopeBody(const RestAnswer& answer) {
    return encodeJson(envelope(answer));
}

LoopbackBroker::LoopbackBroker(asio::io_context& ioc, BrokerOptions options)
    : impl_(std::make_shared<Impl>(ioc, std::move(options))) {
    Impl& impl = *impl_;
    if (impl.options.tls) setUpServerTls(impl);
    // These calls throw on failure, so an address that does not parse or a port already in use
    // ends the construction with an exception.
    const tcp::endpoint endpoint(asio::ip::make_address(impl.options.address), impl.options.port);
    impl.acceptor.open(endpoint.protocol());
    impl.acceptor.set_option(tcp::acceptor::reuse_address(true));
    impl.acceptor.bind(endpoint);
    impl.acceptor.listen();
    // Asked of the bound socket, not the options: with port 0 the system picks the number at bind.
    impl.port = impl.acceptor.local_endpoint().port();
    // A wait on this timer never ends by time, only when setStalled(false) cancels it.
    impl.resume.expires_at(asio::steady_timer::time_point::max());
    // Holds one descriptor open for the broker's whole life; it stays negative when the open
    // fails, which ~Impl allows for.
    impl.spareFile = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    rlimit files{};
    // The soft limit on open files, or 1048576 when it cannot be read or is unlimited, so that the
    // bounds below are always worked out from a finite number.
    const rlim_t most = ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY
                            ? files.rlim_cur
                            : rlim_t(1) << 20;
    const auto& o = impl.options;
    impl.held = ConnectionBounds(
        ConnectionBounds::limitsFor(std::size_t(most), o.boundConnections, o.peerConnections,
                                    o.unauthenticatedConnections, o.loginWithin, o.loginFree));
    impl.configList.push_back(selfConfig("本地经纪"));
    // Must stay last: port, bounds and configuration list have to be in place before the first
    // connection.
    startAccepting(impl_);
}

LoopbackBroker::Impl::~Impl() {
    if (spareFile >= 0) ::close(spareFile);
}

LoopbackBroker::~LoopbackBroker() {
    // Goes through onLoop like all other work on the connections, as the destructor may run on
    // another thread than the io_context.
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

void LoopbackBroker::setAnswer(std::string path, RestAnswer answer) {
    std::lock_guard lock(impl_->mutex);
    impl_->answers[std::move(path)] = std::move(answer);
}

void LoopbackBroker::clearAnswer(std::string_view path) {
    std::lock_guard lock(impl_->mutex);
    // Looked up first, so a path without an answer is left as it is.
    if (auto it = impl_->answers.find(path); it != impl_->answers.end()) impl_->answers.erase(it);
}

void LoopbackBroker::setRestHandler(RestHandler handler) {
    // Taken before the mutex, here and in the other setters that need both. Keep that order:
    // waiting for handlersRunning then does not hold up those who need only the mutex, and two
    // setters cannot deadlock.
    std::unique_lock replacing(impl_->handlersRunning);
    std::lock_guard lock(impl_->mutex);
    impl_->restHandler = std::move(handler);
}

RestHandler LoopbackBroker::restHandler() const {
    std::lock_guard lock(impl_->mutex);
    // A copy, so the caller can run it, or wrap it in a new handler, without holding the lock.
    return impl_->restHandler;
}

std::vector<RecordedRequest> LoopbackBroker::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests.all();
}

std::vector<RecordedRequest> LoopbackBroker::requests(std::string_view path) const {
    std::lock_guard lock(impl_->mutex);
    std::vector<RecordedRequest> out;
    impl_->requests.each([&](const RecordedRequest& r) {
        if (r.path == path) out.push_back(r);
    });
    return out;
}

std::vector<UploadedLog> LoopbackBroker::uploads() const {
    std::lock_guard lock(impl_->mutex);
    return {impl_->uploads.begin(), impl_->uploads.end()};
}

void LoopbackBroker::setUploadCheck(UploadCheck check) {
    std::unique_lock replacing(impl_->handlersRunning);
    std::lock_guard lock(impl_->mutex);
    impl_->uploadCheck = std::move(check);
}

void LoopbackBroker::addToken(std::string token) {
    std::lock_guard lock(impl_->mutex);
    impl_->tokens.insert(std::move(token));
}

void LoopbackBroker::setTokenCheck(std::function<bool(std::string_view)> check) {
    std::unique_lock replacing(impl_->handlersRunning);
    std::lock_guard lock(impl_->mutex);
    impl_->tokenCheck = std::move(check);
}

void LoopbackBroker::removeToken(std::string_view token) {
    std::lock_guard lock(impl_->mutex);
    // Only the set of tokens changes; trade connections already opened with this token stay open.
    if (auto it = impl_->tokens.find(token); it != impl_->tokens.end()) impl_->tokens.erase(it);
}

std::set<std::string> LoopbackBroker::subscriptions() const {
    std::lock_guard lock(impl_->mutex);
    std::set<std::string> all;
    // Each entry is listed whatever its count, so a code must leave the map when its last
    // subscriber goes. The hint at the end makes inserting cheap when codes come in order.
    for (const auto& [code, count] : impl_->subscribers) all.insert(all.end(), code);
    return all;
}

std::set<std::string> LoopbackBroker::takeAskedCodes() {
    std::lock_guard lock(impl_->mutex);
    // Taken and emptied under one lock, so a code asked for meanwhile lands either in this result
    // or in the next.
    return std::exchange(impl_->asked, {});
}

void LoopbackBroker::pushQuote(std::string_view code, const json::object& fields) {
    std::string frame = encodeJson(quoteMessage(quoteFields(code, fields)));
    // The code is copied into a string because the caller's view may be gone when the function
    // runs.
    impl_->onLoop([code = std::string(code), frame = std::move(frame)](Impl& impl) {
        for (auto& c : impl.openConnections(Stream::market)) {
            bool subscribed = false;
            {
                // Held for the lookup alone and released before sending. A connection without an
                // entry has subscribed to nothing.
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
    return impl_->tradeRequests.all();
}

void LoopbackBroker::onTrade(std::string code, TradeHandler handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->tradeHandlers[std::move(code)] = std::move(handler);
}

void LoopbackBroker::onOtherTrade(TradeHandler handler) {
    std::unique_lock replacing(impl_->handlersRunning);
    std::lock_guard lock(impl_->mutex);
    impl_->otherTrades = std::move(handler);
}

void LoopbackBroker::pushTradeTo(std::string_view token, const TradeMessage& message) {
    std::string frame = encodeJson(message.toJson());
    impl_->onLoop([token = std::string(token), frame = std::move(frame)](Impl& impl) {
        for (auto& c : impl.openConnections(Stream::trade)) {
            // Every connection with this token gets the frame; when none is open, the message is
            // dropped, not kept for later.
            if (c->token == token) c->send(frame);
        }
    });
}

void LoopbackBroker::pushQuoteFrame(std::string_view code, const json::object& quote) {
    // Unlike pushQuote, the fields are not passed through quoteFields. The code only selects the
    // receivers and is not compared with the quote's own.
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

void LoopbackBroker::pushQuoteFrames(std::vector<std::pair<std::string, json::object>> quotes,
                                     std::chrono::steady_clock::time_point due) {
    // Every frame is made once, WebSocket header included, into one buffer that all connections
    // share; sorted by code, so that each connection's sorted subscriptions are merged with it in
    // one pass, and a connection subscribed to a run of codes sends that run as one buffer.
    std::sort(quotes.begin(), quotes.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    auto buffer = std::make_shared<std::string>();
    // Offset and length: frames of 130 and 90 bytes give (0, 130) and (130, 90).
    std::vector<std::pair<std::size_t, std::size_t>> spans;  // of each frame in `buffer`
    spans.reserve(quotes.size());
    for (auto& [code, quote] : quotes) {
        const std::size_t start = buffer->size();
        // 0x1 is the WebSocket opcode of a text frame. The quote is moved out here, but its code
        // is still needed for the list below.
        appendWsFrame(*buffer, 0x1, encodeJson(quoteMessage(std::move(quote))));
        spans.emplace_back(start, buffer->size() - start);
    }
    std::vector<std::string> codes;
    codes.reserve(quotes.size());
    for (auto& q : quotes) codes.push_back(std::move(q.first));
    // Shared as const: several connections may still be sending from the buffer, so it must not
    // change any more.
    impl_->onLoop([buffer = std::shared_ptr<const std::string>(std::move(buffer)),
                   spans = std::move(spans), codes = std::move(codes), due](Impl& impl) {
        const auto connections = impl.openConnections(Stream::market);
        // Same index as `connections`. Filled under the lock, then sent from after it is released.
        std::vector<std::vector<std::pair<std::size_t, std::size_t>>> picked(connections.size());
        {
            std::lock_guard lock(impl.mutex);
            for (std::size_t i = 0; i < connections.size(); ++i) {
                auto it = impl.subscriptions.find(connections[i]->id);
                if (it == impl.subscriptions.end()) continue;
                auto code = it->second.begin();
                std::size_t frame = 0;
                // Both sides must be sorted alike. With subscriptions A, C, D and frames B, C, D:
                // A is passed over, then B, then C and D are picked. A match advances both sides,
                // so codes are expected to be distinct: of two frames with one code only the first
                // is picked.
                while (code != it->second.end() && frame < codes.size()) {
                    if (*code < codes[frame]) {
                        ++code;
                    } else if (codes[frame] < *code) {
                        ++frame;
                    } else {
                        picked[i].push_back(spans[frame]);
                        ++code;
                        ++frame;
                    }
                }
            }
        }
        for (std::size_t i = 0; i < connections.size(); ++i) {
            if (picked[i].empty()) continue;
            // All frames are queued before the single kick, so that they can leave in one write.
            connections[i]->enqueue(buffer, picked[i], due);
            connections[i]->kick();
        }
    });
}

LoopbackBroker::SendLag LoopbackBroker::sendLag(bool reset) {
    std::lock_guard lock(impl_->mutex);
    SendLag out;
    auto& buckets = impl_->lagBuckets;
    for (auto n : buckets) out.frames += n;
    out.max = impl_->lagMax;
    auto at = [&](double q) {
        // The quantile is the first bucket whose running count exceeds this rank. With 200 frames,
        // 0.99 gives rank 198, so the bucket holding the 199th frame.
        const auto rank = std::uint64_t(q * double(out.frames));
        std::uint64_t seen = 0;
        for (std::size_t i = 0; i < buckets.size(); ++i) {
            seen += buckets[i];
            // Buckets are 0.1 ms wide: index 12 gives 1.3.
            if (seen > rank) return double(i + 1) / 10;  // the bucket's upper edge
        }
        return out.max;
    };
    if (out.frames > 0) {
        // An upper edge can lie above every measured lag: with a maximum of 1.23 ms the edge 1.3
        // is cut to 1.23. Without frames the quantiles stay 0.
        out.p50 = std::min(at(0.5), out.max);
        out.p99 = std::min(at(0.99), out.max);
    }
    // Under the same lock as the reading, so no frame is lost between two counts.
    if (reset) {
        std::fill(buckets.begin(), buckets.end(), 0);
        impl_->lagMax = 0;
    }
    return out;
}

void LoopbackBroker::pushTrade(const TradeMessage& message) {
    pushText(Stream::trade, encodeJson(message.toJson()));
}

std::vector<std::string> LoopbackBroker::received(Stream stream) const {
    std::lock_guard lock(impl_->mutex);
    return (stream == Stream::market ? impl_->receivedMarket : impl_->receivedTrade).all();
}

std::size_t LoopbackBroker::connectionCount(Stream stream) const {
    std::lock_guard lock(impl_->mutex);
    std::size_t count = 0;
    // Counted from the map kept under the mutex, which any thread may read, instead of from the
    // connections themselves.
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
        // Set before the wake-up below, so that connections kicked there find the stall already
        // lifted. Stalling itself needs no wake-up.
        impl_->stalled = stalled;
    }
    if (stalled) return;
    impl_->onLoop([](Impl& impl) {
        // Ends the waits on the timer, which the constructor set never to expire; the kicks then
        // restart the sending of what was queued.
        impl.resume.cancel();
        for (auto& c : impl.openConnections(std::nullopt)) c->kick();
    });
}

}  // namespace broker
