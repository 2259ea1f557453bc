/*
 * Turns a trade-log day into its two row texts and keeps them in the row's model for later calls.
 */
#include "keyboards/exchange_log_date_model.h"

#include <array>
#include <cstdio>

#include "intl/date_text.h"
#include "net/time_server.h"

namespace fc {

std::pair<std::string, std::string> logDayTexts(const DateComponents& day, TimePoint now) {
    if (day.month == 0 || day.day == 0 || day.weekday == 0) return {};
    char left[32];
    std::snprintf(left, sizeof left, "%02d月%02d日", day.month, day.day);
    // Today's date in the market's zone, whatever the device's zone.
    int year = 0, month = 0, date = 0;
    const std::string today = formatDate(now, "yyyy-MM-dd");
    // %d reads "05" as 5, so the padded text compares with plain numbers.
    const bool read = std::sscanf(today.c_str(), "%d-%d-%d", &year, &month, &date) == 3;
    if (read && year == day.year && month == day.month && date == day.day) return {left, "今天"};
    static constexpr std::array<const char*, 7> names = {"星期日", "星期一", "星期二", "星期三",
                                                         "星期四", "星期五", "星期六"};
    // Weekdays count from 1 for Sunday: 2 gives "星期一", while 8 leaves only the day text.
    const bool known = day.weekday >= 1 && day.weekday <= 7;
    return {left, known ? names[static_cast<std::size_t>(day.weekday - 1)] : ""};
}

// An empty pair is kept too, so components must be set before the first call; later changes do not
// show.
const std::pair<std::string, std::string>& ExchangeLogDateModel::texts(TimePoint now) const {
    if (!texts_) {
        texts_ = components ? logDayTexts(*components, now) : std::pair<std::string, std::string>{};
    }
    return *texts_;
}

}  // namespace fc
