/*
 * Keeps the latest quotes, the recent-deal queues and the marks that tell live quotes from stale
 * ones. Losing or regaining the connection changes only the marks, so the stored quotes stay
 * readable.
 */
#include "model/data_cache.h"

namespace fc {

const RspQuote* DataCache::quote(const std::string& contractCode) const {
    // The pointer refers into the map: it survives a rehash but not clear().
    auto it = quotes.find(contractCode);
    return it == quotes.end() ? nullptr : &it->second;
}

void DataCache::marketConnectionLost() {
    marketLost_ = true;
    // Marks from an earlier loss must go, or a second loss in a row would leave those contracts
    // live.
    arrivedSinceLoss_.clear();
}

void DataCache::marketConnectionBack() {
    marketLost_ = false;
    arrivedSinceLoss_.clear();
}

void DataCache::clear() {
    quotes.clear();
    handicaps.clear();
    marketLost_ = false;
    arrivedSinceLoss_.clear();
}

void DataCache::appendHandicap(const RspQuote& quote) {
    auto it = handicaps.find(quote.cd);
    if (it == handicaps.end())
        it = handicaps.emplace(quote.cd, Queue<RspQuote>(kHandicapCount)).first;
    it->second.enqueue(quote);
}

void DataCache::clearHandicap(const std::string& contractCode) {
    if (auto it = handicaps.find(contractCode); it != handicaps.end()) it->second.removeAll();
}

}  // namespace fc
