#include "intl/date_text.h"

#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

#include "intl/icu_millis.h"
#include "intl/time_zone.h"

namespace fc {

namespace {

// The pattern letters of the numeric fields, each written with as many digits as letters.
bool isNumericField(char c) {
    return std::string_view("yMdHhkKmsS").find(c) != std::string_view::npos;
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

using Millis = std::chrono::duration<std::int64_t, std::milli>;

// ICU's time of `t`: milliseconds since 1970, which ICU cuts to the whole millisecond, of `t`
// rounded to the microsecond. A time from outside came as seconds in a double, good to about a
// microsecond, and may fall a hair short of the millisecond it names. In whole numbers
// throughout: near the ends of a TimePoint's range another unit on the way would overflow.
UDate udateOf(TimePoint t) {
    const IcuMillis at = icuMillisOf(t);
    return static_cast<double>(at.millis) + static_cast<double>(at.micros) / 1000.0;
}

// The time of ICU's `date`, exactly, or nothing when a TimePoint cannot hold it.
std::optional<TimePoint> timeOfUDate(UDate date) {
    constexpr auto kEarliest = std::chrono::ceil<Millis>(TimePoint::min().time_since_epoch());
    constexpr auto kLatest = std::chrono::floor<Millis>(TimePoint::max().time_since_epoch());
    const double whole = std::floor(date);
    if (!(whole >= static_cast<double>(kEarliest.count()) &&
          whole <= static_cast<double>(kLatest.count()))) {
        return std::nullopt;
    }
    return TimePoint{Millis{static_cast<std::int64_t>(whole)}};
}

}  // namespace

struct DateFormatter::Impl {
    std::unique_ptr<icu::SimpleDateFormat> format;
    // The form of every text the pattern reads: a digit wherever `digit` is set, else that byte
    // of `shape`. Empty when the pattern has a field that is not a number (or a quote): then
    // nothing is read.
    std::string shape;
    std::vector<bool> digit;

    // Whether `text` has the pattern's form. ICU is only given texts that do: a long run of
    // digits in a field makes it fault (a fraction of 35 digits divides by zero).
    bool fits(std::string_view text) const {
        if (shape.empty() || text.size() != shape.size()) return false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const bool isDigit = text[i] >= '0' && text[i] <= '9';
            if (digit[i] ? !isDigit : text[i] != shape[i]) return false;
        }
        return true;
    }
};

DateFormatter::DateFormatter(std::string_view pattern) : impl_(std::make_unique<Impl>()) {
    for (char c : pattern) {
        if (c == '\'' || (isAsciiLetter(c) && !isNumericField(c))) {
            impl_->shape.clear();
            impl_->digit.clear();
            break;
        }
        impl_->shape += c;
        impl_->digit.push_back(isAsciiLetter(c));
    }
    UErrorCode status = U_ZERO_ERROR;
    auto f = std::make_unique<icu::SimpleDateFormat>(
        icu::UnicodeString::fromUTF8(
            icu::StringPiece(pattern.data(), static_cast<std::int32_t>(pattern.size()))),
        marketLocale(), status);
    if (U_FAILURE(status)) return;
    f->setTimeZone(marketTimeZone());
    f->setLenient(false);
    impl_->format = std::move(f);
}

DateFormatter::~DateFormatter() = default;
DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;

std::string DateFormatter::format(TimePoint t) const {
    if (!impl_->format) return {};
    icu::UnicodeString text;
    impl_->format->format(udateOf(t), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::optional<TimePoint> DateFormatter::parse(std::string_view text) const {
    if (!impl_->format || !impl_->fits(text)) return std::nullopt;
    auto u = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    icu::ParsePosition pos(0);
    UDate date = impl_->format->parse(u, pos);
    if (pos.getErrorIndex() >= 0 || pos.getIndex() != u.length()) return std::nullopt;
    return timeOfUDate(date);
}

namespace {

// This thread's formatter of `pattern`, built at its first use: building one costs far more than
// using it. The app uses a handful of patterns; past kKept the oldest kept is built again.
const DateFormatter& threadFormatter(std::string_view pattern) {
    constexpr std::size_t kKept = 16;
    struct Kept {
        std::string pattern;
        DateFormatter formatter;
    };
    thread_local std::vector<Kept> kept;
    thread_local std::size_t next = 0;
    for (const auto& k : kept) {
        if (k.pattern == pattern) return k.formatter;
    }
    if (kept.size() < kKept) {
        kept.push_back({std::string(pattern), DateFormatter(pattern)});
        return kept.back().formatter;
    }
    Kept& slot = kept[next];
    next = (next + 1) % kKept;
    slot = {std::string(pattern), DateFormatter(pattern)};
    return slot.formatter;
}

}  // namespace

std::string formatDate(TimePoint t, std::string_view pattern) {
    return threadFormatter(pattern).format(t);
}

std::optional<TimePoint> dateFromString(std::string_view pattern, std::string_view text) {
    return threadFormatter(pattern).parse(text);
}

double secondsSince1970(TimePoint t) {
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

std::optional<TimePoint> checkedTimeFromSeconds(double seconds) {
    using Ticks = TimePoint::duration;
    static_assert(std::numeric_limits<Ticks::rep>::digits == 63);
    // The tick count exactly as duration_cast computes it, checked before it becomes an integer:
    // a double outside the integer's range has no conversion.
    const double ticks =
        std::chrono::duration<double, Ticks::period>(std::chrono::duration<double>(seconds))
            .count();
    if (!(ticks >= -0x1p63 && ticks < 0x1p63)) return std::nullopt;
    return TimePoint{Ticks{static_cast<Ticks::rep>(ticks)}};
}

TimePoint timeFromSeconds(double seconds) {
    if (auto t = checkedTimeFromSeconds(seconds)) return *t;
    if (std::isnan(seconds)) return TimePoint{};
    return seconds < 0 ? TimePoint::min() : TimePoint::max();
}

namespace {

// The minute of the day (0 to 1439) in the market's zone, or nothing for a time that is not finite.
std::optional<double> marketMinuteOfDay(double seconds) {
    if (!std::isfinite(seconds)) return std::nullopt;
    int32_t rawOffset = 0, dstOffset = 0;
    UErrorCode status = U_ZERO_ERROR;
    marketTimeZone().getOffset(seconds * 1000.0, false, rawOffset, dstOffset, status);
    if (U_FAILURE(status)) rawOffset = dstOffset = 0;
    const double minutes = std::floor((seconds + (rawOffset + dstOffset) / 1000.0) / 60.0);
    return minutes - 1440.0 * std::floor(minutes / 1440.0);
}

void appendNumber(std::string& out, std::int64_t n, std::string_view unit) {
    out += std::to_string(n);
    out += unit;
}

}  // namespace

bool Time::isSameHourMinute(double first, double second) {
    auto a = marketMinuteOfDay(first), b = marketMinuteOfDay(second);
    return a && b && *a == *b;
}

std::string Time::durationText(std::int64_t seconds) {
    std::string out;
    if (seconds < 61) {
        appendNumber(out, seconds, "秒");
    } else if (seconds < 3601) {
        appendNumber(out, seconds / 60, "分");
        appendNumber(out, seconds % 60, "秒");
    } else if (seconds < 86401) {
        appendNumber(out, seconds / 3600, "时");
        appendNumber(out, seconds % 3600 / 60, "分");
    } else {
        appendNumber(out, seconds / 86400, "天");
        appendNumber(out, seconds % 86400 / 3600, "时");
    }
    return out;
}

}  // namespace fc
