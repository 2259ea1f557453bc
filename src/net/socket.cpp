/*
 * Runs the life of a WebSocket connection on the main loop. connect() builds a client whose events
 * come back through handleEvent(); a connected event starts the ping, the silence watch and, for
 * trade, the hold timer. A close, an error or a silent link goes through end(), which stops these
 * timers and decides on a retry, while tryReconnect() swaps the client without it. Releasing a
 * client changes generation_, so whatever an earlier one still reports is ignored. state_ says
 * what the connection is, live_ whether it was told as up; both are set before postState() tells
 * the listeners.
 */
#include "net/socket.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <random>

#include "log/log.h"
#include "model/env.h"
#include "net/data_dispatcher.h"
#include "net/network_monitor.h"
#include "net/response.h"
#include "net/service_links.h"
#include "net/web_socket_client.h"

namespace fc {
namespace {

using namespace std::chrono_literals;

constexpr platform::Clock::duration kHoldTime = 3s;
// A link that has brought nothing for this long has missed the answers to two pings.
constexpr platform::Clock::duration kSilenceLimit = 2 * Socket::kPingInterval;
constexpr std::array<platform::Clock::duration, 3> kRetryIntervals{1s, 5s, 10s};
// A try at the last interval comes up to this much earlier, by chance: the sockets of all the
// clients that a broker's restart cut off together do not all come back in the same instant,
// and none waits longer than the interval.
constexpr std::chrono::milliseconds kRetrySpread = 2s;
constexpr std::uint16_t kNormalClosure = 1000;

// Response headers as a dictionary text: ["Name": "value", ...].
std::string headersText(const std::vector<std::pair<std::string, std::string>>& headers) {
    // Headers keep their order and duplicates, and quotes within a value are not escaped: the text
    // is for reading in the log, not for parsing.
    if (headers.empty()) return "[:]";
    std::string out = "[";
    for (std::size_t i = 0; i < headers.size(); ++i) {
        if (i > 0) out += ", ";
        out += '"' + headers[i].first + "\": \"" + headers[i].second + '"';
    }
    out += ']';
    return out;
}

// The interval before try number `step` + 1 (counted from 0, the last one for every later try).
platform::Clock::duration retryInterval(std::size_t step) {
    // Clamping lets the retry count grow without reading past the table: steps 0 and 1 give
    // exactly 1 s and 5 s, step 2 and every later one 10 s less a random 0 to 2000 ms, so 8 to 10
    // s.
    step = std::min(step, kRetryIntervals.size() - 1);
    if (step + 1 < kRetryIntervals.size()) return kRetryIntervals[step];
    // Seeded once per process; a fixed seed would give every client the same delays and bring them
    // all back together.
    static std::minstd_rand chance{std::random_device{}()};
    std::uniform_int_distribution<std::chrono::milliseconds::rep> earlier(0, kRetrySpread.count());
    return kRetryIntervals[step] - std::chrono::milliseconds(earlier(chance));
}

}  // namespace

std::string_view rawValue(SocketType type) {
    return type == SocketType::market ? "market" : "trade";
}

Socket& Socket::market() {
    // Made at the first call and never deleted, so no order of destruction matters at exit. The
    // lambda asks Env each time a URL is needed, so a changed address applies from the next client
    // on.
    static Socket* socket = new Socket([] { return Env::marketSocketURL(); }, SocketType::market,
                                       platform::MainLoop::shared());
    return *socket;
}

Socket& Socket::trade() {
    static Socket* socket = new Socket([] { return Env::tradeSocketURL(); }, SocketType::trade,
                                       platform::MainLoop::shared());
    return *socket;
}

DataDispatcher* Socket::tradeHub() {
    return tradeDispatcher_;
}

void Socket::connectionEnded() {
    if (type_ != SocketType::trade) return;
    if (auto* hub = tradeHub()) hub->tradeConnectionDidEnd();
}

Socket::Socket(UrlProvider urlProvider, SocketType type, platform::MainLoop& loop)
    : urlProvider_(std::move(urlProvider)),
      type_(type),
      loop_(loop),
      lifeline_(std::make_shared<Lifeline>(Lifeline{this})),
      pingTimer_(loop),
      silenceTimer_(loop),
      holdTimer_(loop),
      retryTimer_(loop) {}

Socket::~Socket() {
    // The lifeline goes first, so that an event raised by forceClose() or after it finds no socket
    // to call.
    lifeline_.reset();
    if (ws_) ws_->forceClose();
}

void Socket::log(std::string_view suffix, int level) const {
    std::string line = "[WS]-";
    line += rawValue(type_);
    line += suffix;
    switch (level) {
        case 0:
            Log::error(line);
            break;
        case 1:
            Log::warn(line);
            break;
        case 3:
            Log::debug(line);
            break;
        default:
            Log::info(line);
            break;
    }
}

void Socket::releaseClient() {
    // The count rises even when there is no client: the failure that connect() posts for an
    // unusable URL checks it too, and must lapse once something newer has happened.
    ws_.reset();
    ++generation_;
}

void Socket::dropClient() {
    if (ws_) ws_->forceClose();
    releaseClient();
}

void Socket::end(End how) {
    // A closing client finishes its close handshake on its own; every other is already over.
    releaseClient();
    pingTimer_.cancel();
    silenceTimer_.cancel();
    // The state and the hold timer are read before they are reset below. A trade link cut 2 s
    // after connecting finds the timer active and sets cutBeforeHeld_; an attempt that fails later
    // was never connected and leaves the flag as it is.
    const bool wasConnected = state_ == SocketState::connected;
    if (how == End::disconnect) {
        retryTimer_.cancel();
        retryTimes_ = 0;
        cutBeforeHeld_ = false;
    } else if (wasConnected && holdTimer_.isActive()) {
        cutBeforeHeld_ = true;
    }
    holdTimer_.cancel();
    live_ = false;
    state_ = SocketState::disconnected;
    if (wasConnected && delegate_) delegate_->socketConnectionLost(*this);
    postState(SocketState::disconnected);
    // No retry is started for a URL that gave no client, but one already armed by retry() stays
    // armed.
    if (how == End::noClient) return;
    connectionEnded();
    switch (how) {
        case End::peerClosed:
            if (delegate_) delegate_->socketDidDisconnect(*this);
            scheduleRetry();
            break;
        case End::failed:
            // Armed before the delegate is called, so that a disconnect() from there still cancels
            // it.
            scheduleRetry();
            if (delegate_) delegate_->socketDidFail(*this);
            if (type_ == SocketType::trade) sendLoginCheck();
            break;
        case End::disconnect:
        case End::noClient:
            break;
    }
}

void Socket::setUpWebSocket(const std::string& url) {
    dropClient();
    // dropClient() has just moved the count on, so this number belongs to the new client alone.
    const auto generation = generation_;
    std::weak_ptr<Lifeline> weak = lifeline_;
    ws_ = WebSocketClient::make(loop_, url, WebSocketOptions{},
                                [weak, generation](const WebSocketEvent& event) {
                                    auto lifeline = weak.lock();
                                    if (!lifeline) return;
                                    Socket& self = *lifeline->socket;
                                    if (self.generation_ != generation) return;  // stale
                                    self.handleEvent(event);
                                });
}

void Socket::createWebSocket(const std::string& url) {
    log(" createWebSocket " + maskToken(url));
    setUpWebSocket(url);
    connect();
}

void Socket::connect() {
    platform::assertOnMainLoop();
    if (isConnected() && ws_) return;
    // A reconnect that replaces the client in the middle of an attempt arrives here already
    // connecting, and the listeners are not told twice.
    if (state_ != SocketState::connecting) {
        state_ = SocketState::connecting;
        postState(SocketState::connecting);
    }
    log(" connect...");
    if (!ws_) setUpWebSocket(urlProvider_());
    if (!ws_) {
        // No client for this URL: the attempt ends at once instead of staying "connecting".
        const auto generation = generation_;
        std::weak_ptr<Lifeline> weak = lifeline_;
        // Posted rather than called, so that connect() returns before anyone hears of the failure
        // and retry() has armed its next attempt by then.
        loop_.post([weak, generation] {
            auto lifeline = weak.lock();
            if (lifeline && lifeline->socket->generation_ == generation) {
                lifeline->socket->log(" error: invalid URL", 0);
                lifeline->socket->end(End::noClient);
            }
        });
        return;
    }
    ws_->connect();  // nothing when it is already on its way
}

void Socket::disconnect(bool force) {
    platform::assertOnMainLoop();
    if (ws_) {
        if (force) {
            ws_->forceClose();
        } else {
            ws_->close(kNormalClosure);
        }
    }
    // The closed connection's own events are not ours any more: no retry follows from them.
    end(End::disconnect);
}

void Socket::connectIfNeeded() {
    if (state_ != SocketState::disconnected) return;
    if (!networkMonitor().isReachable()) return;
    if (type_ == SocketType::trade && !Env::isLoggedIn()) return;
    log(" connectIfNeeded");
    connect();
}

// Cancelling the hold timer here does not count as an early cut, since the socket itself replaces
// the link. A connected state must be cleared before createWebSocket(), because connect() returns
// at once when it finds that state and a client.
void Socket::tryReconnect() {
    platform::assertOnMainLoop();
    log(" tryReconnect()");
    const bool wasActive = state_ != SocketState::disconnected;
    dropClient();
    pingTimer_.cancel();
    silenceTimer_.cancel();
    holdTimer_.cancel();
    live_ = false;
    // A connection that was up is over; an attempt on its way goes on with the new client.
    if (state_ == SocketState::connected) state_ = SocketState::disconnected;
    if (wasActive) connectionEnded();
    if (type_ == SocketType::market || Env::isLoggedIn()) {
        createWebSocket(urlProvider_());
    } else if (wasActive) {
        // The user logged out while the trade socket was up or connecting: the listeners hear that
        // it is down, and no new attempt starts.
        state_ = SocketState::disconnected;
        postState(SocketState::disconnected);
    }
}

void Socket::startPing() {
    pingTimer_.startRepeating(kPingInterval, [this] {
        // Goes straight to the client as plain text, not JSON. The answer moves lastHeard_ on,
        // which keeps checkSilence() from ending a quiet link.
        if (ws_) ws_->write("ping");
    });
}

void Socket::scheduleRetry() {
    if (type_ == SocketType::trade && !Env::isLoggedIn()) return;
    // At most one attempt is pending; the latest call sets its time.
    retryTimer_.cancel();
    // The first attempts come quickly; from then on the last interval, for as long as it takes.
    retryTimer_.start(retryInterval(static_cast<std::size_t>(std::max(retryTimes_, 0))),
                      [this] { retry(); });
}

Signal<const SocketStateNoti&>& Socket::stateChanges() {
    static auto* changes = new Signal<const SocketStateNoti&>();
    return *changes;
}

void Socket::retry() {
    // Counted before the next attempt is scheduled, so the intervals advance: the first retry
    // comes after 1 s and makes the count 1, which puts the second 5 s later and the third 8 to 10
    // s after that. The count stops at the largest int instead of overflowing.
    if (retryTimes_ < std::numeric_limits<int>::max()) ++retryTimes_;
    log(" 第" + std::to_string(retryTimes_) + "次重连");
    tryReconnect();
    // The next attempt is due even when this one hangs; its failure puts it off again.
    scheduleRetry();
}

void Socket::linkHeld() {
    cutBeforeHeld_ = false;
    // A link told as connected from the start needs nothing more; one held back after an early cut
    // is told now.
    if (live_ || !isConnected()) return;
    live_ = true;
    postState(SocketState::connected);
}

void Socket::checkSilence() {
    // One timer serves all frames instead of being restarted by each. With the last frame 12 s
    // after connecting, it fires at 20 s, finds 8 s of silence and starts again for 12 s, so the
    // link ends at 32 s if nothing else comes.
    const auto silent = platform::Clock::now() - lastHeard_;
    if (silent < kSilenceLimit) {
        silenceTimer_.start(kSilenceLimit - silent, [this] { checkSilence(); });
        return;
    }
    log(" error: nothing received for " +
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(silent).count()) + " s",
        0);
    // end() only lets go of the client, so one whose connection is still open has to be cut here
    // first.
    dropClient();
    end(End::failed);
}

void Socket::postState(SocketState state) {
    // Only the telling is held back: state_ has already changed, so state() can be ahead of what
    // listeners last heard.
    if (needsRelogin()) return;
    stateChanges().emit(SocketStateNoti{type_, state});
}

void Socket::sendMessage(MsgType type, std::string codes) {
    platform::assertOnMainLoop();
    if (!isConnected()) return;
    sendJson(json::encode(ReqMessage{type, std::move(codes)}));
}

bool Socket::sendJson(const json::Value& value) {
    platform::assertOnMainLoop();
    if (!isConnected() || !ws_) return false;
    auto text = json::serialize(value);
    if (!text) return false;
    Log::info(*text);
    ws_->write(std::move(*text));
    return true;
}

void Socket::handleEvent(const WebSocketEvent& event) {
    using Kind = WebSocketEvent::Kind;
    switch (event.kind) {
        case Kind::connected:
            log(" connected: " + headersText(event.headers));
            retryTimer_.cancel();
            retryTimes_ = 0;
            // Set before the steps below, because linkHeld() and sendJson() do nothing unless the
            // socket is connected.
            state_ = SocketState::connected;
            if (type_ == SocketType::trade) holdTimer_.start(kHoldTime, [this] { linkHeld(); });
            // After an early cut live_ stays false and nobody is told yet; linkHeld() does both 3
            // s later if the link lasts.
            live_ = !cutBeforeHeld_;
            if (live_) postState(SocketState::connected);
            startPing();
            lastHeard_ = platform::Clock::now();
            checkSilence();
            if (delegate_) delegate_->socketDidConnect(*this);
            // These queries pass even while live_ is false, since sendJson() asks only for a
            // connection and a client.
            if (type_ == SocketType::trade) sessionEvents().sendInitialTradeQueries();
            break;
        case Kind::disconnected:
            log(" disconnected: " + std::string(event.text) +
                    " with code: " + std::to_string(event.code),
                1);
            end(End::peerClosed);  // the next connect builds a new client
            break;
        case Kind::text:
            // Noted before decoding, so a pong or an unreadable frame also counts as a sign of
            // life.
            lastHeard_ = platform::Clock::now();
            handleText(event.text);
            break;
        case Kind::binary:
            lastHeard_ = platform::Clock::now();
            break;
        case Kind::error:
            log(" error: " + std::string(event.text), 0);
            end(End::failed);
            break;
    }
}

void reconnectTradeSocketIfNeeded(Socket& trade) {
    if (!Env::account() || !Env::isLoggedIn()) return;
    // tryReconnect() drops whatever client it finds, so a link that is up or on its way must be
    // left alone.
    if (trade.isConnected() || trade.isConnecting()) return;
    trade.tryReconnect();
}

void reconnectTradeSocketIfNeeded() {
    reconnectTradeSocketIfNeeded(Socket::trade());
}

}  // namespace fc
