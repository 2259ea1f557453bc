#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "base/queue.h"
#include "model/quote.h"

namespace fc {

// The app's in-memory cache of the latest quote of each contract, keyed by contract code. The
// quote batcher writes every received quote into it; the order screens read prices from it.
// Whoever makes the hub makes its cache and keeps it for the hub's life: the app context in the
// app, each test its own. Main thread only.
class DataCache {
public:
    std::unordered_map<std::string, RspQuote> quotes;

    // The recent quotes (tick deals) of the contracts on the market-depth pages, newest
    // kHandicapCount per code; changed in place, a queue is never copied.
    static constexpr std::size_t kHandicapCount = 100;
    std::unordered_map<std::string, Queue<RspQuote>> handicaps;
    // Appends a quote to the queue of its code, made when the code has none.
    void appendHandicap(const RspQuote& quote);
    // Empties the queue of one code (a page starts showing that contract).
    void clearHandicap(const std::string& contractCode);

    // The latest quote of the contract, or nothing.
    const RspQuote* quote(const std::string& contractCode) const;

    // Whether the contract's quote is live: false from the loss of the market connection until
    // a fresh quote of the contract arrives or the connection is back, whether or not one was
    // kept when the link went (a screen may show a quote that came another way).
    bool isLive(const std::string& contractCode) const {
        return !marketLost_ || arrivedSinceLoss_.contains(contractCode);
    }
    // The market connection was lost: no quote is live until a fresh one of its contract comes,
    // or the connection is back.
    void marketConnectionLost();
    // The market connection is back: what is kept is what a live link shows until it brings
    // more, so every quote is live again.
    void marketConnectionBack();
    // A fresh quote of the contract arrived: it is live again.
    void quoteArrived(const std::string& contractCode) {
        if (marketLost_) arrivedSinceLoss_.insert(contractCode);
    }
    // Forgets every quote, queue and mark.
    void clear();

private:
    bool marketLost_ = false;
    std::unordered_set<std::string> arrivedSinceLoss_;  // the contracts live again since the loss
};

}  // namespace fc
