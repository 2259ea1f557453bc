#pragma once

// Which connections the broker holds, and which it closes to keep within its bounds. Used under
// the transport's lock; knows nothing of sockets (each connection comes with its closer).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "broker/peer_process.h"

namespace broker {

// What a connection is: HTTP until it becomes one of the two sockets.
enum class Link { http, market, trade };

// Of one login's connections, the oldest of each kind count as its own: its market and trade
// links with a reconnect each, and the HTTP connections the app keeps open.
inline constexpr std::size_t kLoginMarketLinks = 2;
inline constexpr std::size_t kLoginTradeLinks = 2;
inline constexpr std::size_t kLoginRequests = 4;

struct ConnectionLimits {
    std::size_t most = 0;          // connections held at most (the open files allow no more)
    bool bounded = false;          // the bounds below apply; otherwise `most` alone
    std::size_t perAddress = 0;    // connections without a login, from one address
    std::size_t withoutLogin = 0;  // connections without a login, from all addresses
    std::chrono::steady_clock::duration loginWithin{};
    std::size_t loginFree = 0;
};

class ConnectionBounds {
public:
    using Clock = std::chrono::steady_clock;
    using Closer = std::function<void()>;
    // Whether a login (its token) is live.
    using Live = std::function<bool(const std::string&)>;
    // Of `sockets`, those whose peer is a process that also holds one of `carriers`.
    using HeldWith = std::function<std::vector<bool>(const std::vector<ConnectionEnds>& carriers,
                                                     const std::vector<ConnectionEnds>& sockets)>;

    // The open files allow `files` in all: the bounds without a login are made smaller where
    // they would leave logins less than half of what the broker may hold.
    static ConnectionLimits limitsFor(std::size_t files, bool bounded, std::size_t perAddress,
                                      std::size_t withoutLogin,
                                      std::chrono::steady_clock::duration loginWithin,
                                      std::size_t loginFree);

    // The processes are told apart by the system's tables, unless `heldWith` tells.
    explicit ConnectionBounds(ConnectionLimits limits, HeldWith heldWith = {});
    const ConnectionLimits& limits() const { return limits_; }

    enum class Taken { yes, full };
    // A new connection `id` with its ends (it carries no login yet), bounded by its peer's
    // address. Connections without a login that make room for it are moved to `closed` (their
    // closers), and `bounded` set when one did; `full` when the broker holds all it may.
    Taken take(std::size_t id, const ConnectionEnds& ends, Closer close, Clock::time_point now,
               const Live& live, std::vector<Closer>& closed, bool& bounded);
    void release(std::size_t id);
    // The connection became a socket, closed by `close` from now on.
    void became(std::size_t id, Link kind, Closer close);
    // The connection carries `login` (live): a request with its token, a trade socket opened
    // with it. A market socket carries no token, and every process of a machine shares its
    // address: a login's market links are the market sockets that asked for a quote opened by
    // the process that used its token (the app's own), never those of another process.
    void carries(std::size_t id, const std::string& login, const Live& live);
    // The market socket asked for its first quote: a waiting app's link, kept past the time to
    // log in; a login short of links takes it when its process used the login's token.
    void askedForQuote(std::size_t id, const Live& live);
    // While an upload's body is read in one of its user's slots (bounded on their own), the
    // connection is neither closed for time nor makes room.
    void setUploading(std::size_t id, bool uploading);
    // The closers of the connections without a login whose time to log in has passed, past the
    // oldest `loginFree` of each address; market sockets that asked for a quote stay.
    std::vector<Closer> sweep(Clock::time_point now, const Live& live);

    std::size_t size() const { return held_.size(); }

private:
    struct Held {
        ConnectionEnds ends;
        std::string peer;  // the address of its peer
        Clock::time_point since;
        Link kind = Link::http;
        std::string login;  // the login it carries, if any
        bool askedForQuote = false;
        std::uint64_t askedAt = 0;  // the order of its first quote request among all of them
        bool uploading = false;
        Closer close;
    };
    // The connections counted as their logins' own (or uploading): all others are bounded.
    std::set<std::size_t> own(const Live& live) const;
    // Gives each live login used from `peer` the market sockets there that asked for a quote,
    // carry no live login and were opened by a process that holds a connection carrying the
    // login, the latest to ask first, until it has its links.
    void adoptLinks(const std::string& peer, const Live& live);

    ConnectionLimits limits_;
    HeldWith heldWith_;
    std::map<std::size_t, Held> held_;  // by id: the lowest is the oldest
    std::uint64_t quoteRequests_ = 0;
};

}  // namespace broker
