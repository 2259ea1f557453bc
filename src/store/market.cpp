#include "store/market.h"

#include <cctype>

#include "intl/date_text.h"
#include "store/global.h"

namespace fc {

namespace {

bool isDayText(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

const DateFormatter& timeFormatter() {
    static const DateFormatter formatter("yyyy-MM-dd HH:mm:ss");
    return formatter;
}

// Seconds since 1970 of a section bound; 0 when absent or unreadable.
double boundSeconds(const std::optional<std::string>& text) {
    if (!text) return 0;
    auto t = timeFormatter().parse(*text);
    return t ? secondsSince1970(*t) : 0;
}

}  // namespace

std::optional<CalendarBody> Market::tradingDay(const std::string& code,
                                               const TradingCalendar& calendar, TimePoint now) {
    if (code.empty()) return std::nullopt;
    auto it = calendar.find(code);
    if (it == calendar.end() || it->second.empty()) return std::nullopt;
    const auto& days = it->second;

    const double nowSeconds = secondsSince1970(now);
    for (const auto& day : days) {
        if (!day.startDateTime || !day.endDateTime) continue;
        const auto start = timeFormatter().parse(*day.startDateTime);
        const auto end = timeFormatter().parse(*day.endDateTime);
        if (start && end && secondsSince1970(*start) <= nowSeconds &&
            nowSeconds < secondsSince1970(*end)) {
            return day;
        }
    }

    // The latest day on or before today; the first of equal dates. The search ends with the
    // list instead of stepping back day by day without a bound.
    const std::string today = formatDate(now, "yyyy-MM-dd");
    const CalendarBody* best = nullptr;
    for (const auto& day : days) {
        if (!day.nowDate || !isDayText(*day.nowDate) || *day.nowDate > today) continue;
        if (!best || *day.nowDate > *best->nowDate) best = &day;
    }
    if (!best) return std::nullopt;
    return *best;
}

std::optional<CalendarBody> Market::tradingDay(const std::string& code) {
    const auto& calendar = Global::tradingCalendar();
    if (!calendar) return std::nullopt;
    return tradingDay(code, *calendar, appNow());
}

bool Market::isTrading(const std::string& code, const TradingCalendar& calendar, TimePoint now) {
    const auto day = tradingDay(code, calendar, now);
    if (!day || !day->frameList) return false;
    const double nowSeconds = secondsSince1970(now);
    for (const auto& frame : *day->frameList) {
        const double start = boundSeconds(frame.startDateTime);
        const double end = boundSeconds(frame.endDateTime);
        if (start < nowSeconds && nowSeconds < end) return true;
    }
    return false;
}

bool Market::isTrading(const std::string& code) {
    const auto& calendar = Global::tradingCalendar();
    if (!calendar) return false;
    return isTrading(code, *calendar, appNow());
}

}  // namespace fc
