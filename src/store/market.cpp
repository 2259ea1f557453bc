#include "store/market.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "intl/date_text.h"
#include "intl/stamp_text.h"
#include "store/global.h"

namespace fc {

namespace {

// "yyyy-MM-dd" as the number yyyyMMdd, which orders as the text does; -1 for any other text.
int dayNumber(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return -1;
    int number = 0;
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
        if (text[i] < '0' || text[i] > '9') return -1;
        number = number * 10 + (text[i] - '0');
    }
    return number;
}

const DateFormatter& timeFormatter() {
    static const DateFormatter formatter("yyyy-MM-dd HH:mm:ss");
    return formatter;
}

// Seconds since 1970 of a calendar time; nothing when absent or unreadable.
std::optional<double> calendarSeconds(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    auto t = timeFormatter().parse(*text);
    if (!t) return std::nullopt;
    return secondsSince1970(*t);
}

// One calendar day read into numbers.
struct DayNumbers {
    // Its own span, when both ends are there and readable.
    std::optional<std::pair<double, double>> span;
    int date = -1;  // dayNumber of nowDate; -1 when none
    bool hasSections = false;
    // Its sections; an end absent or unreadable counts as 0 (1970).
    std::vector<std::pair<double, double>> sections;
};

DayNumbers numbersOf(const CalendarBody& day) {
    DayNumbers numbers;
    if (auto start = calendarSeconds(day.startDateTime)) {
        if (auto end = calendarSeconds(day.endDateTime)) numbers.span = {{*start, *end}};
    }
    if (day.nowDate) numbers.date = dayNumber(*day.nowDate);
    if (day.frameList) {
        numbers.hasSections = true;
        for (const auto& frame : *day.frameList) {
            numbers.sections.emplace_back(calendarSeconds(frame.startDateTime).value_or(0),
                                          calendarSeconds(frame.endDateTime).value_or(0));
        }
    }
    return numbers;
}

bool sameTexts(const CalendarBody& a, const CalendarBody& b) {
    if (a.nowDate != b.nowDate || a.startDateTime != b.startDateTime ||
        a.endDateTime != b.endDateTime || a.frameList.has_value() != b.frameList.has_value()) {
        return false;
    }
    if (!a.frameList) return true;
    const auto& x = *a.frameList;
    const auto& y = *b.frameList;
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i].startDateTime != y[i].startDateTime || x[i].endDateTime != y[i].endDateTime) {
            return false;
        }
    }
    return true;
}

// The days of a product read into numbers once: the page's ticker asks every second, and reading
// a time text costs far more than comparing it. The texts read are kept, so that a calendar
// replaced or changed in place is read again.
struct ReadDays {
    std::vector<CalendarBody> texts;
    std::vector<DayNumbers> numbers;
};

const std::vector<DayNumbers>& readDays(const std::string& code,
                                        const std::vector<CalendarBody>& days) {
    thread_local std::unordered_map<std::string, ReadDays> read;
    ReadDays& entry = read[code];
    bool same = entry.texts.size() == days.size();
    for (std::size_t i = 0; same && i < days.size(); ++i) same = sameTexts(entry.texts[i], days[i]);
    if (!same) {
        entry.texts = days;
        entry.numbers.clear();
        entry.numbers.reserve(days.size());
        for (const auto& day : days) entry.numbers.push_back(numbersOf(day));
    }
    return entry.numbers;
}

// The index of the trading day (see Market::tradingDay) in the product's days.
std::optional<std::size_t> dayIndex(const std::vector<DayNumbers>& days, TimePoint now) {
    const double nowSeconds = secondsSince1970(now);
    for (std::size_t i = 0; i < days.size(); ++i) {
        const auto& span = days[i].span;
        if (span && span->first <= nowSeconds && nowSeconds < span->second) return i;
    }

    // The latest day on or before today; the first of equal dates. The search ends with the
    // list instead of stepping back day by day without a bound.
    const int today = dayNumber(std::string_view(marketStampText(now)).substr(0, 10));
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < days.size(); ++i) {
        const int date = days[i].date;
        if (date < 0 || date > today) continue;
        if (!best || date > days[*best].date) best = i;
    }
    return best;
}

const std::vector<CalendarBody>* daysOf(const std::string& code, const TradingCalendar& calendar) {
    if (code.empty()) return nullptr;
    auto it = calendar.find(code);
    if (it == calendar.end() || it->second.empty()) return nullptr;
    return &it->second;
}

// The sections of the trading day of `code` at `t`; none without a day that has them.
const std::vector<std::pair<double, double>>* sectionsAt(const std::string& code,
                                                         const TradingCalendar& calendar,
                                                         TimePoint t) {
    const auto* days = daysOf(code, calendar);
    if (!days) return nullptr;
    const auto& numbers = readDays(code, *days);
    const auto index = dayIndex(numbers, t);
    if (!index || !numbers[*index].hasSections) return nullptr;
    return &numbers[*index].sections;
}

}  // namespace

std::optional<CalendarBody> Market::tradingDay(const std::string& code,
                                               const TradingCalendar& calendar, TimePoint now) {
    const auto* days = daysOf(code, calendar);
    if (!days) return std::nullopt;
    const auto index = dayIndex(readDays(code, *days), now);
    if (!index) return std::nullopt;
    return (*days)[*index];
}

std::optional<CalendarBody> Market::tradingDay(const std::string& code) {
    const auto& calendar = Global::tradingCalendar();
    if (!calendar) return std::nullopt;
    return tradingDay(code, *calendar, appNow());
}

bool Market::isTrading(const std::string& code, const TradingCalendar& calendar, TimePoint now) {
    const auto* sections = sectionsAt(code, calendar, now);
    if (!sections) return false;
    const double nowSeconds = secondsSince1970(now);
    for (const auto& [start, end] : *sections) {
        if (start < nowSeconds && nowSeconds < end) return true;
    }
    return false;
}

bool Market::tradesInSecond(const std::string& code, const TradingCalendar& calendar,
                            TimePoint second) {
    const auto* sections = sectionsAt(code, calendar, second);
    if (!sections) return false;
    const double at = secondsSince1970(second);
    for (const auto& [start, end] : *sections) {
        if (start <= at && at < end) return true;
    }
    return false;
}

std::optional<TimePoint> Market::tradingDayOpens(const std::string& code,
                                                 const TradingCalendar& calendar, TimePoint now) {
    const auto* sections = sectionsAt(code, calendar, now);
    if (!sections) return std::nullopt;
    std::optional<double> first;
    for (const auto& [start, end] : *sections) {
        if (start <= 0) return std::nullopt;  // a section without a readable start
        if (!first || start < *first) first = start;
    }
    if (!first) return std::nullopt;
    return timeFromSeconds(*first);
}

bool Market::isTrading(const std::string& code) {
    const auto& calendar = Global::tradingCalendar();
    if (!calendar) return false;
    return isTrading(code, *calendar, appNow());
}

}  // namespace fc
