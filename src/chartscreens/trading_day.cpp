#include "chartscreens/trading_day.h"

#include <cctype>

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

// Today's date in the market's zone; the formatter is made once.
std::string calendarDate(TimePoint now) {
    thread_local const DateFormatter formatter("yyyy-MM-dd");
    return formatter.format(now);
}

std::optional<TimePoint> calendarTime(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return calendarTimeFormatter().parse(*text);
}

const std::vector<CalendarBody>* productDays(const ChartStores& stores,
                                             const std::string& productCode) {
    const auto* days = stores.productDays(productCode);
    return days && !days->empty() ? days : nullptr;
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

std::vector<std::optional<CalendarBody>> tradingDayWindow(const std::vector<CalendarBody>& days,
                                                          TimePoint now, std::size_t earlier) {
    std::vector<std::optional<CalendarBody>> window(earlier + 1);
    const auto first = tradingDayIndex(days, now);
    if (!first) return window;
    for (std::size_t i = 0; i < window.size() && *first + i < days.size(); ++i) {
        window[i] = days[*first + i];
    }
    return window;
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

std::optional<CalendarBody> currentTradingDay(const ChartStores& stores,
                                              const std::string& productCode) {
    const auto* days = productDays(stores, productCode);
    if (!days) return std::nullopt;
    const auto index = tradingDayIndex(*days, appNow());
    if (!index) return std::nullopt;
    return (*days)[*index];
}

std::vector<std::optional<CalendarBody>> currentTradingDayWindow(const ChartStores& stores,
                                                                 const std::string& productCode,
                                                                 std::size_t earlier) {
    const auto* days = productDays(stores, productCode);
    if (!days) return std::vector<std::optional<CalendarBody>>(earlier + 1);
    return tradingDayWindow(*days, appNow(), earlier);
}

bool followTradeDate(const ChartStores& stores, const std::optional<std::string>& nowDate) {
    const auto stored = stores.tradeDate();
    if (!stored) return false;
    const std::string shown = nowDate.value_or("");
    if (*stored == shown) return false;
    stores.clearCaches();
    stores.setTradeDate(shown);
    return true;
}

}  // namespace fc
