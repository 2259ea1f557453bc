#include "model/data_cache.h"

namespace fc {

DataCache& DataCache::shared() {
    static auto* cache = new DataCache;
    return *cache;
}

const RspQuote* DataCache::quote(const std::string& contractCode) const {
    auto it = quotes.find(contractCode);
    return it == quotes.end() ? nullptr : &it->second;
}

}  // namespace fc
