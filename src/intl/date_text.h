#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/app_clock.h"

namespace fc {

// Formats and parses dates with one pattern (ICU syntax, e.g. "yyyy-MM-dd HH:mm:ss.SSS") in the
// market's zone and locale. Build once and reuse on hot paths; not safe to share across threads.
class DateFormatter {
public:
    explicit DateFormatter(std::string_view pattern);
    ~DateFormatter();
    DateFormatter(DateFormatter&&) noexcept;
    DateFormatter& operator=(DateFormatter&&) noexcept;

    std::string format(TimePoint t) const;
    // Nothing when the text does not match the pattern as a whole, or names a time a TimePoint
    // cannot hold (see checkedTimeFromSeconds). A text read is the exact time it names: format
    // writes it back as the same text. A text matches only with exactly as many ASCII
    // digits in each field as the pattern has letters, and the pattern's other characters as
    // they stand; a pattern with any field that is not a number (or a quoted text) reads nothing.
    std::optional<TimePoint> parse(std::string_view text) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The same with this thread's formatter of the pattern, built at the first use of the pattern on
// the thread and kept.
std::string formatDate(TimePoint t, std::string_view pattern);
std::optional<TimePoint> dateFromString(std::string_view pattern, std::string_view text);

// Seconds since 1970 with fraction, and back.
double secondsSince1970(TimePoint t);
// The time `seconds` after 1970, or nothing when `seconds` is not finite or the time falls outside
// what a TimePoint holds (nanoseconds in 64 bits: 1677-09-21 to 2262-04-11). Every time read from
// outside goes through here: such a time is refused, never converted.
std::optional<TimePoint> checkedTimeFromSeconds(double seconds);
// The same for a time known to be near a valid one; one outside the range is held at the nearest
// end, one not finite gives 1970.
TimePoint timeFromSeconds(double seconds);

// Date and duration helpers; static members only.
struct Time {
    Time() = delete;

    // True when two times (seconds since 1970) fall in the same hour and minute of the day in the
    // market's zone, whatever their dates. (The platform took the device's zone; the market's
    // zone is the one the time line is drawn in.) False when either time is not finite.
    static bool isSameHourMinute(double first, double second);

    // A whole number of seconds as a short Chinese duration: up to 60 (and below 0) "<s>秒";
    // 61 to 3600 "<m>分<s>秒"; 3601 to 86400 "<h>时<m>分"; above "<d>天<h>时".
    static std::string durationText(std::int64_t seconds);
};

}  // namespace fc
