#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "base/app_clock.h"
#include "net/trade_log.h"

namespace fc {

// The texts of one trade-log day: the day as "05月07日" at the left, "今天" or the weekday
// ("星期一") at the right. Empty both when the month, the day or the weekday is missing (0);
// an unknown weekday number gives an empty right text. "Today" is the day of `now` in the
// market's zone.
std::pair<std::string, std::string> logDayTexts(const DateComponents& day, TimePoint now);

// One row of the log-day keyboard: a day that has a trade-log file, with the file.
class ExchangeLogDateModel {
public:
    ExchangeLogDateModel(std::optional<DateComponents> components,
                         std::optional<std::filesystem::path> url)
        : components(std::move(components)), url(std::move(url)) {}

    std::optional<DateComponents> components;
    std::optional<std::filesystem::path> url;

    // Worked out once, at the first call, against `now` (the server-corrected now): a row shown
    // across midnight goes on reading "今天" until the list is built again.
    const std::pair<std::string, std::string>& texts(TimePoint now) const;

private:
    mutable std::optional<std::pair<std::string, std::string>> texts_;
};

}  // namespace fc
