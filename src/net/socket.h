#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/json_codec.h"
#include "base/json_reader.h"
#include "base/signal.h"
#include "model/quote.h"
#include "net/req_message.h"
#include "net/req_trade.h"
#include "platform/main_loop.h"
#include "platform/timer.h"

namespace fc {

class DataDispatcher;
class RspTrade;
class WebSocketClient;
struct WebSocketEvent;

enum class SocketType { market, trade };
// "market" or "trade".
std::string_view rawValue(SocketType type);

enum class SocketState { connecting, connected, disconnected };

// A socket's new state, as Socket::stateChanges tells it.
struct SocketStateNoti {
    SocketType socket = SocketType::market;
    SocketState state = SocketState::disconnected;
};

class Socket;

// The owner of a socket: the hub, for the market socket.
class SocketDelegate {
public:
    virtual ~SocketDelegate() = default;
    virtual void socketDidConnect(Socket& socket) = 0;
    // One decoded market frame; the message may be moved from.
    virtual void socketDidReceive(Socket& socket, RspMessage& message) = 0;
    virtual void socketDidDisconnect(Socket&) {}
    virtual void socketDidFail(Socket&) {}
    // A connection that was up ended, however it ended; called before the disconnected state is
    // told, so those who hear of it see what the owner made of the loss.
    virtual void socketConnectionLost(Socket&) {}
};

// One WebSocket connection to the broker, kept alive: connects when asked, tells its state by
// Socket::stateChanges, pings every 10 s, and after a failure tries again after 1, 5 and 10 s and
// then every 10 s until a link is up or the socket is disconnected (the user's logout, the app
// stopping its sockets); a trade socket stops trying once nobody is logged in. A link that brings
// no frame for two ping intervals, not even the answer to a ping, has failed: it is dropped and
// tried again as after any other failure (a path that went silent while its TCP connection stays
// up). Every connect builds its client from the URL of
// that moment; wss trusts the system's certificate authorities and those of DeploymentSettings.
// Received frames are Base64 text: a market frame goes to the delegate as an RspMessage, a trade
// message to the hub's listeners. Main loop only.
//
// A trade link holds once it has stayed up 3 s. When the broker cut the last one before it held,
// the next is told as connected (and takes orders, isLive) only once it holds in its turn: a link
// cut right after every connect shows as down while the socket keeps trying again. Until then it
// carries the initial queries as any link does. The user's disconnect forgets the early cut.
class Socket {
public:
    using UrlProvider = std::function<std::string()>;

    // The shared sockets, on Env::marketSocketURL and Env::tradeSocketURL.
    static Socket& market();
    static Socket& trade();

    // "noti.socket.state": every socket's state changes, whichever socket it is (the market
    // and the trade socket, and those tests make); none while a relogin is needed.
    static Signal<const SocketStateNoti&>& stateChanges();

    Socket(UrlProvider urlProvider, SocketType type, platform::MainLoop& loop);
    ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    SocketType type() const { return type_; }
    SocketState state() const { return state_; }
    bool isConnected() const { return state_ == SocketState::connected; }
    bool isConnecting() const { return state_ == SocketState::connecting; }
    // Connected as the user is told: this link was told as connected, so orders may leave. Only
    // a trade link still to hold after an early cut is connected without being live.
    bool isLive() const { return isConnected() && live_; }
    int retryTimes() const { return retryTimes_; }
    bool isPinging() const { return pingTimer_.isActive(); }
    // While connected a ping goes out this often; a link silent for two of them is lost.
    static constexpr platform::Clock::duration kPingInterval = std::chrono::seconds(10);
    // When the link last brought anything (a frame, the answer to a ping), on the app's clock.
    platform::Clock::time_point lastHeard() const { return lastHeard_; }
    bool isRetryPending() const { return retryTimer_.isActive(); }

    // The URL a connection made now would go to.
    std::string url() const { return urlProvider_(); }

    // The owner, which outlives the socket or clears itself; none by default.
    void setDelegate(SocketDelegate* delegate) { delegate_ = delegate; }
    SocketDelegate* delegate() const { return delegate_; }
    // Where trade messages go: the hub made on this socket sets itself; none until then.
    void setTradeDispatcher(DataDispatcher* hub) { tradeDispatcher_ = hub; }

    // Replaces the client by a new one for `url` (none when the text is no WebSocket URL).
    void setUpWebSocket(const std::string& url);
    // Logs, sets up a client for `url` and connects it.
    void createWebSocket(const std::string& url);
    // Starts connecting; a client is built from the current URL unless one is already on its way.
    void connect();
    // Closes the connection (force: drops it; else a close frame with code 1000), stops the ping
    // and the retries.
    void disconnect(bool force);
    // Connects unless connected or connecting, when the network is reachable and (trade) a user
    // is logged in.
    void connectIfNeeded();
    // Drops the client and connects a fresh one to the current URL (trade: only when logged in).
    void tryReconnect();
    // (Re)starts the 10 s ping.
    void startPing();
    // Schedules the next automatic reconnection attempt: the interval of its number, the last
    // one for every attempt after the third.
    void scheduleRetry();

    // Sends a trade request while connected; dropped otherwise. Never retried. True when the
    // frame left (handed to the connection); false when it was dropped (not connected, or the
    // request did not encode).
    template <class Payload>
    bool sendTradeRequest(const ReqTrade<Payload>& request) {
        return sendJson(json::encode(request));
    }
    // Sends a subscription message while connected; dropped otherwise.
    void sendMessage(MsgType type, std::string codes);

    // One received text frame (the stream handling).
    void handleText(std::string_view text);

private:
    bool sendJson(const json::Value& value);
    void handleEvent(const WebSocketEvent& event);
    void handleTradeMessage(std::string text);
    void reloadContracts();
    // How a connection or an attempt ended.
    enum class End {
        disconnect,  // disconnect(): no retry, the retry count starts over
        peerClosed,  // the peer's close frame: retried
        failed,      // an error: retried; the trade socket checks the login
        noClient,    // the URL gave no client: nothing was connected
    };
    // The one transition to `disconnected`, whatever ended the connection.
    void end(End how);
    void postState(SocketState state);
    void linkHeld();
    // Watches for silence from now on, or ends the link when it has been silent too long.
    void checkSilence();
    void retry();
    // Forgets the client: its later events are stale. `dropClient` also cuts its connection.
    void releaseClient();
    void dropClient();
    void connectionEnded();
    DataDispatcher* tradeHub();
    void log(std::string_view suffix, int level = 2) const;

    struct Lifeline {
        Socket* socket;
    };

    UrlProvider urlProvider_;
    SocketType type_;
    platform::MainLoop& loop_;
    std::shared_ptr<Lifeline> lifeline_;
    SocketDelegate* delegate_ = nullptr;
    DataDispatcher* tradeDispatcher_ = nullptr;
    std::shared_ptr<WebSocketClient> ws_;
    std::uint64_t generation_ = 0;  // of ws_; events of any other are stale
    SocketState state_ = SocketState::disconnected;
    platform::Timer pingTimer_;
    // Due when the link has been silent too long: since the connected event, or the last frame
    // received after it.
    platform::Timer silenceTimer_;
    platform::Clock::time_point lastHeard_{};
    platform::Timer holdTimer_;   // a trade link's, from its connected event until it holds
    bool live_ = false;           // the connection was told as connected
    bool cutBeforeHeld_ = false;  // the last trade link ended before it held
    int retryTimes_ = 0;
    platform::Timer retryTimer_;
    std::string decoded_;  // reused for every frame
    json::Reader reader_;  // reused for every market frame
    RspMessage message_;   // what the last market frame read into
    bool contractsReloading_ = false;
};

// Reconnects the trade socket when an account is chosen, a user is logged in and the socket is
// neither connected nor connecting.
void reconnectTradeSocketIfNeeded();
void reconnectTradeSocketIfNeeded(Socket& trade);

}  // namespace fc
