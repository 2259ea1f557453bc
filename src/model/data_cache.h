#pragma once

#include <string>
#include <unordered_map>

#include "model/quote.h"

namespace fc {

// The app's in-memory cache of the latest quote of each contract, keyed by contract code. The
// quote batcher writes every received quote into it; the order screens read prices from it.
// Main thread only.
class DataCache {
public:
    // Created on first use and never released.
    static DataCache& shared();

    std::unordered_map<std::string, RspQuote> quotes;

    // The latest quote of the contract, or nothing.
    const RspQuote* quote(const std::string& contractCode) const;
};

}  // namespace fc
