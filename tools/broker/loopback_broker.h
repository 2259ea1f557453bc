#pragma once

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "broker/wire.h"

namespace boost::asio {
class io_context;
}

namespace broker {

struct BrokerOptions {
    std::string passPhrase;                  // of the configuration file
    bool tls = false;                        // https and wss, with a certificate made at start
    std::string configPath = "/config.txt";  // where the encrypted configuration is served (GET)
    std::string loginExpiredMessage = "登录已失效，请重新登录";
    std::string address = "127.0.0.1";  // where it listens
    unsigned short port = 0;            // 0: an ephemeral port
    // Keep the requests and frames received for requests(), received() and tradeRequests(),
    // the newest of them up to a bound. Off: nothing is kept (a long-running broker).
    bool record = true;
    // A connection that sends nothing for this long is closed, as is an HTTP request not
    // received whole in this time. The client pings both sockets every ten seconds.
    std::chrono::milliseconds idleTimeout{60000};
    // Bounds of the connections (HTTP and both sockets), when `boundConnections` is set (without
    // it: only as many as the open files allow). A connection that carries a live login (a
    // request with its token, a trade socket opened with it) is that login's; so is a market
    // socket that asked for a quote from an address the login is used from (a market socket
    // carries no token), its oldest two. Each login holds as its own two market links, two trade
    // links and four HTTP connections at most; the others it carries are bounded as those that
    // carry none. Those are bounded by address, whatever logged in from there: one address holds
    // `peerConnections` of them at most and all addresses together `unauthenticatedConnections`
    // (each smaller where the open files leave logins less than half of the places); a new one
    // beyond either takes the place of the oldest, those that never asked for a quote first. Each
    // past its address's oldest `loginFree` is closed once `loginWithin` has passed since it
    // opened, unless it is a market socket that asked for a quote: an app shows quotes before
    // its user logs in.
    bool boundConnections = false;
    std::size_t peerConnections = 64;
    std::size_t unauthenticatedConnections = 256;
    std::chrono::milliseconds loginWithin{60000};
    std::size_t loginFree = 4;
    // With TLS: the folder that keeps the certificate and its key from one start to the next
    // (made there when missing or expired). Empty: a fresh certificate in memory.
    std::string identityFolder = {};
    // Where accepted log uploads are also written, one file each. Empty: in memory only.
    std::string uploadFolder = {};
};

// A run log received at "/uploadBehaviorLog".
struct UploadedLog {
    std::string platformName;
    std::string loginName;
    std::string fileName;
    std::string contentType;
    std::string bytes;  // the ZIP file
    std::string peer;   // the address of the client that sent it
};

// Whether an upload for this login name from its peer is taken; nothing: yes, else the refusal's
// message. Asked as soon as the name has come, before the file (its bytes still empty then), and
// again with the whole upload.
using UploadCheck = std::function<std::optional<std::string>(const UploadedLog&)>;

// The two WebSocket endpoints.
enum class Stream { market, trade };

// The Base64 text of an envelope, as the REST servers send it.
std::string envelopeBody(const RestAnswer& answer);

using TradeHandler = std::function<std::vector<TradeMessage>(const TradeRequest&)>;
// The answer of a REST path that no setAnswer names; nothing: the built-in answers.
using RestHandler = std::function<std::optional<RestAnswer>(const RecordedRequest&)>;

// A broker's servers on 127.0.0.1 with an ephemeral port: the application and market-data REST
// operations, the market and trade WebSockets and the remote configuration file, all on one
// port. It runs on the io_context it is given, which the caller runs (on the test's thread or on
// a thread of its own); every method may be called from any thread.
//
// Built in: "/getServerTime" (the current time of the market's zone), the login check
// "/appAdmin/systemMessage/querySystemMessageCount" (errorCode -1 unless the `token` header is a
// logged-in token), the configuration file at `configPath`, and the run-log upload
// "/uploadBehaviorLog" (a multipart/form-data POST of "platformName", "loginName" and a ZIP
// "file", up to 20 MiB; answered in plain JSON, not Base64). The name comes before the file: an
// upload whose name is not among its first 64 KiB is refused. Each login name reads two uploads
// at once at most (eight in all). Other requests carry 1 MiB at most.
// Other paths answer what setAnswer gave them, or HTTP 404. setAnswer also overrides the built-in
// paths.
class LoopbackBroker {
public:
    LoopbackBroker(boost::asio::io_context& ioc, BrokerOptions options);
    ~LoopbackBroker();
    LoopbackBroker(const LoopbackBroker&) = delete;
    LoopbackBroker& operator=(const LoopbackBroker&) = delete;

    unsigned short port() const;
    std::string httpBase() const;  // "http://127.0.0.1:PORT" (https with TLS)
    std::string wsBase() const;    // "ws://127.0.0.1:PORT" (wss with TLS)
    std::string configUrl() const;
    std::string certificatePem() const;  // empty without TLS

    // The configuration file. By default it lists this broker alone (selfConfig("本地经纪")).
    boost::json::object selfConfig(std::string_view name, std::string_view type = "") const;
    void setConfigList(boost::json::array list);
    std::string configFileText() const;  // encrypted, as served

    // REST.
    void setAnswer(std::string path, RestAnswer answer);
    void clearAnswer(std::string_view path);
    // Consulted after the answers of setAnswer and before the built-in ones; called on the
    // io_context's thread without any lock of the broker held.
    void setRestHandler(RestHandler handler);
    // The handler given last, so a test can put its own in front of it.
    RestHandler restHandler() const;
    // The requests received while recording: the newest 10000, and of those only as many as
    // hold 64 MiB of bodies.
    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requests(std::string_view path) const;

    // Run logs received, the newest last (the last 16 are kept in memory), and the check that
    // an upload's login name may upload (by default every upload is taken).
    std::vector<UploadedLog> uploads() const;
    void setUploadCheck(UploadCheck check);

    // Logged-in tokens: the trade socket and the login check accept only these, and a token the
    // check (when set) accepts, which then joins them.
    void addToken(std::string token);
    void removeToken(std::string_view token);
    void setTokenCheck(std::function<bool(std::string_view)> check);

    // Market socket: codes subscribed on any open connection; quote pushes reach the
    // connections subscribed to the quote's code.
    std::set<std::string> subscriptions() const;
    // The codes named by subscribe messages since the last call (a client that subscribes again
    // asks for the quote as it stands).
    std::set<std::string> takeAskedCodes();
    void pushQuote(std::string_view code, const boost::json::object& fields = {});

    // Trade socket: requests received, the answer per trade code (without a handler a request
    // gets the closing part alone, an empty list), pushes to every trade connection.
    std::vector<TradeRequest> tradeRequests() const;
    void onTrade(std::string code, TradeHandler handler);
    // The handler of the codes onTrade does not name (by default the empty list answer).
    void onOtherTrade(TradeHandler handler);
    void pushTrade(const TradeMessage& message);
    // A push to the trade connections opened with this login token.
    void pushTradeTo(std::string_view token, const TradeMessage& message);
    // A quote frame as it stands (every key given) to the connections subscribed to its code.
    void pushQuoteFrame(std::string_view code, const boost::json::object& quote);
    // Quote frames of one instant, each encoded once, to the connections subscribed to their
    // codes; every connection gets its frames in one write. `due`: when they were due.
    void pushQuoteFrames(std::vector<std::pair<std::string, boost::json::object>> quotes,
                         std::chrono::steady_clock::time_point due);
    // The send lag of the frames of pushQuoteFrames, in milliseconds: from when they were due to
    // when the socket took them. `reset` starts a new count.
    struct SendLag {
        std::uint64_t frames = 0;
        double p50 = 0, p99 = 0, max = 0;
    };
    SendLag sendLag(bool reset = false);

    // The text frames received on a stream, "ping" included (the newest, while recording), and
    // the open connections.
    std::vector<std::string> received(Stream stream) const;
    std::size_t connectionCount(Stream stream) const;

    // Failures. pushText sends the frame text as it stands (bad Base64, say); pushEncoded sends
    // the Base64 of any text (bad JSON, say). drop closes a stream's connections abruptly
    // without a close frame. While stalled nothing is answered or sent; resuming sends what
    // was held back.
    void pushText(Stream stream, std::string text);
    void pushEncoded(Stream stream, std::string_view text);
    void drop(Stream stream);
    void setStalled(bool stalled);

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace broker
