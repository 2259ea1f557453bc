/*
 * Turns a broker's configuration into a flat picker entry, whose Latin-letter name is worked out
 * on demand.
 */
#include "model/app_config.h"

#include "intl/text.h"

namespace fc {

CompanyModel CompanyModel::fromConfig(const AppConfig& c) {
    CompanyModel m;
    m.config = c;
    m.name = c.app.name;
    m.isSimulate = c.type == "simulate";
    m.appApi = c.app.restful;
    m.dataApi = c.quote.restful;
    m.wsMarket = c.quote.websocket;
    m.wsTrade = c.app.websocket;
    return m;
}

const std::string& CompanyModel::pinyin() const {
    // Later changes to `name` do not refresh this cache.
    if (!_pinyin) _pinyin = toPinyin(name);
    return *_pinyin;
}

}  // namespace fc
