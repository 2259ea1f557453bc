#pragma once

#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <string>

namespace fc {

// The market's zone and locale, in which every date is shown, parsed, stored and compared:
// "Asia/Shanghai" (the device's zone only where that identifier is unknown) and "zh_CN".
const icu::TimeZone& marketTimeZone();
const icu::Locale& marketLocale();

}  // namespace fc
