#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/signal.h"

namespace fc {

class DataCache;
class Socket;
struct SocketStateNoti;

// The colour every figure that came over a link takes while that link is lost: a muted blue
// grey that no live figure uses, so a kept price never reads as live beside a live one.
inline constexpr std::string_view kOutageColor = "c.stale";

class LiveFigure;

// Whether what the links brought is live, for every screen that shows it: a contract's quote
// is not from the loss of the market connection until a fresh quote of it arrives or the
// connection is back (as the quote cache keeps it), and the trade link's figures (account,
// positions, orders) are not from the loss of the trade link until it is told as connected
// again. A figure of a live link is always live, and so is data that never came over a lost
// link. `changed` tells each change of either link, after the cache has marked its quotes; a
// quote coming back is told by the quote itself. Reads the sockets' state only. Main loop only.
class Liveness {
public:
    Liveness(const Socket& market, const Socket& trade, const DataCache& cache);
    ~Liveness();
    Liveness(const Liveness&) = delete;
    Liveness& operator=(const Liveness&) = delete;

    // The contract's quote.
    bool quote(const std::string& contractCode) const;
    // The account, the positions and the orders.
    bool trade() const { return !tradeLost_; }

    Signal<> changed;

    // The hub tells that the market connection is back, once the cache has marked its quotes.
    void marketConnected() { changed.emit(); }

    // Every figure the screens alive have declared (`LiveFigure`), in the order declared.
    const std::vector<const LiveFigure*>& figures() const { return figures_; }

private:
    friend class LiveFigure;
    void socketStateChanged(const SocketStateNoti& state);

    const Socket& market_;
    const Socket& trade_;
    const DataCache& cache_;
    bool tradeWasLive_ = false;
    bool tradeLost_ = false;
    Connection states_;
    std::vector<const LiveFigure*> figures_;
};

}  // namespace fc
