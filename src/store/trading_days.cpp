#include "store/trading_days.h"

#include <cctype>
#include <chrono>

#include "intl/date_text.h"

namespace fc {

namespace {

bool isCalendarDate(const std::optional<std::string>& text) {
    if (!text || text->size() != 10 || (*text)[4] != '-' || (*text)[7] != '-') return false;
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
        if (!std::isdigit(static_cast<unsigned char>((*text)[i]))) return false;
    }
    return true;
}

const DateFormatter& calendarTimeFormatter() {
    static const DateFormatter formatter("yyyy-MM-dd HH:mm:ss");
    return formatter;
}

// The date in the market's zone; the formatter is made once.
std::string calendarDate(TimePoint now) {
    thread_local const DateFormatter formatter("yyyy-MM-dd");
    return formatter.format(now);
}

std::optional<TimePoint> calendarTime(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return calendarTimeFormatter().parse(*text);
}

}  // namespace

std::optional<std::size_t> tradingDayIndex(const std::vector<CalendarBody>& days, TimePoint now) {
    const std::string today = calendarDate(now);
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < days.size(); ++i) {
        const auto& date = days[i].nowDate;
        if (!isCalendarDate(date) || *date > today) continue;
        if (!found || *date > *days[*found].nowDate) found = i;
    }
    if (!found || *found == 0) return found;

    const auto end = calendarTime(days[*found].endDateTime);
    if (end && *end >= now) return found;
    const auto nextStart = calendarTime(days[*found - 1].startDateTime);
    if (nextStart && *nextStart <= now) return *found - 1;
    return found;
}

std::optional<std::string> previousTradingDate(const TradingCalendar& calendar, TimePoint now) {
    std::optional<std::string> latest;
    for (const auto& [product, days] : calendar) {
        const auto index = tradingDayIndex(days, now);
        if (!index || *index + 1 >= days.size()) continue;
        const auto& date = days[*index + 1].nowDate;
        if (isCalendarDate(date) && (!latest || *date > *latest)) latest = date;
    }
    return latest;
}

std::optional<std::string> lastClosedTradingDate(const TradingCalendar& calendar, TimePoint now) {
    std::optional<std::string> latest;
    for (const auto& [product, days] : calendar) {
        const auto index = tradingDayIndex(days, now);
        if (!index) continue;
        const auto end = calendarTime(days[*index].endDateTime);
        const std::size_t closed = end && *end <= now ? *index : *index + 1;
        if (closed >= days.size()) continue;
        const auto& date = days[closed].nowDate;
        if (isCalendarDate(date) && (!latest || *date > *latest)) latest = date;
    }
    return latest;
}

std::optional<std::string> lastSettledDay(const std::optional<TradingCalendar>& calendar,
                                          TimePoint now) {
    if (calendar) {
        if (auto day = previousTradingDate(*calendar, now)) return day;
    }
    // The market's zone keeps no summer time: a day is 24 hours there.
    return calendarDate(now - std::chrono::hours(24));
}

}  // namespace fc
