#include "intl/stamp_text.h"

#include <unicode/basictz.h>
#include <unicode/tztrans.h>

#include <cstdint>
#include <limits>
#include <type_traits>

#include "intl/icu_millis.h"
#include "intl/time_zone.h"

namespace fc {

namespace {

constexpr std::int64_t kMillisPerDay = 86'400'000;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// The whole millisecond ICU's formatter writes for `t`: `t` rounded to the microsecond, then cut
// to the millisecond (as DateFormatter hands times to ICU).
std::int64_t stampMillis(TimePoint t) {
    const IcuMillis at = icuMillisOf(t);
    return at.millis + (at.micros == 1000 ? 1 : 0);
}

// The market zone's offset over a stretch of time [from, until) in which it does not change.
struct OffsetStretch {
    std::int64_t from = 0;
    std::int64_t until = 0;  // empty until the first look-up
    std::int64_t offset = 0;
};

OffsetStretch stretchAt(std::int64_t millis) {
    OffsetStretch stretch;
    const icu::TimeZone& zone = marketTimeZone();
    const auto at = static_cast<UDate>(millis);
    std::int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone.getOffset(at, false, raw, dst, status);
    if (U_FAILURE(status)) raw = dst = 0;
    stretch.offset = std::int64_t{raw} + dst;
    // Without the zone's transitions the offset holds for this millisecond only.
    stretch.from = millis;
    stretch.until = millis + 1;
    if (const auto* rules = dynamic_cast<const icu::BasicTimeZone*>(&zone)) {
        icu::TimeZoneTransition transition;
        stretch.from = rules->getPreviousTransition(at, true, transition)
                           ? static_cast<std::int64_t>(transition.getTime())
                           : std::numeric_limits<std::int64_t>::min();
        stretch.until = rules->getNextTransition(at, false, transition)
                            ? static_cast<std::int64_t>(transition.getTime())
                            : std::numeric_limits<std::int64_t>::max();
    }
    return stretch;
}

// Year, month and day of the proleptic Gregorian calendar of a day count since 1970-01-01.
void civilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day) {
    days += 719468;
    const std::int64_t era = floorDiv(days, 146097);
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shifted = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
    month = static_cast<int>(shifted < 10 ? shifted + 3 : shifted - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

void appendDigits(std::string& out, std::int64_t value, int width) {
    char digits[20];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = n; i < width; ++i) out += '0';
    while (n > 0) out += digits[--n];
}

}  // namespace

std::string marketStampText(TimePoint t) {
    thread_local OffsetStretch stretch;
    const std::int64_t millis = stampMillis(t);
    if (millis < stretch.from || millis >= stretch.until) stretch = stretchAt(millis);
    const std::int64_t local = millis + stretch.offset;
    const std::int64_t days = floorDiv(local, kMillisPerDay);
    const std::int64_t inDay = local - days * kMillisPerDay;
    std::int64_t year = 0;
    int month = 0, day = 0;
    civilFromDays(days, year, month, day);

    std::string out;
    out.reserve(23);
    appendDigits(out, year, 4);  // a TimePoint's years (1677 to 2262) all have four digits
    out += '-';
    appendDigits(out, month, 2);
    out += '-';
    appendDigits(out, day, 2);
    out += ' ';
    appendDigits(out, inDay / 3'600'000, 2);
    out += ':';
    appendDigits(out, inDay / 60'000 % 60, 2);
    out += ':';
    appendDigits(out, inDay / 1000 % 60, 2);
    out += '.';
    appendDigits(out, inDay % 1000, 3);
    return out;
}

}  // namespace fc
