#pragma once

// The trade-log viewer's model, free of Qt: the logged-in account's trade-log days (read again
// from the folder each time the screen opens) and the lines of the day shown. A day whose file
// cannot be opened shows no lines; bytes that are not UTF-8 show as replacement characters and
// the reading goes on.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/signal.h"
#include "net/trade_log.h"

namespace fc::settings {

class ExchangeLogModel {
public:
    static constexpr std::string_view kTitle = "交易日志";
    static constexpr std::string_view kTimeTitle = "本机时间";
    static constexpr std::string_view kEntryTitle = "交易信息";

    // A line split at its first "|": the time and the entry; both empty for a line without one.
    static std::pair<std::string_view, std::string_view> splitLine(std::string_view line);

    explicit ExchangeLogModel(TradeLog& log) : log_(log) {}

    // Reads the day list of the account's folder and shows the newest day (none: no lines).
    void loadDays();
    const std::vector<TradeLog::LogFile>& days() const { return days_; }
    std::optional<std::size_t> currentDay() const { return current_; }
    // Shows day `index` (its file read again, so lines written since appear).
    void selectDay(std::size_t index);

    const std::vector<std::string>& lines() const { return lines_; }

    Signal<> changed;

private:
    TradeLog& log_;
    std::vector<TradeLog::LogFile> days_;
    std::optional<std::size_t> current_;
    std::vector<std::string> lines_;
};

}  // namespace fc::settings
