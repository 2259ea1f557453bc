/*
 * Builds the shared zone and locale once, on first use; if the lookup yields ICU's unknown zone,
 * the default zone stands in for it.
 */
#include "intl/time_zone.h"

#include <memory>

namespace fc {

const icu::TimeZone& marketTimeZone() {
    static const std::unique_ptr<icu::TimeZone> zone = [] {
        std::unique_ptr<icu::TimeZone> z(icu::TimeZone::createTimeZone("Asia/Shanghai"));
        if (*z == icu::TimeZone::getUnknown()) z.reset(icu::TimeZone::createDefault());
        return z;
    }();
    return *zone;
}

const icu::Locale& marketLocale() {
    static const icu::Locale locale("zh_CN");
    return locale;
}

}  // namespace fc
