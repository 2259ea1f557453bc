#pragma once

#include <spdlog/formatter.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/app_clock.h"

namespace fc {

// Lays out one line of the log file: "yyyy-MM-dd HH:mm:ss.SSS [L] message" in the market zone,
// stamped with `clock` when the line is formatted, followed by a line feed unless the message
// already ends with one. Letters E, W, I, D, V; any other level gets "[]".
// Stamps never go backwards: when the clock is set back (the server-time correction), lines keep
// the latest stamp given so far until the clock has caught up with it.
// Not thread-safe on its own: the file sink calls it under its lock.
class BaseLogFormatter final : public spdlog::formatter {
public:
    using ClockFunction = std::function<TimePoint()>;

    explicit BaseLogFormatter(ClockFunction clock = appNow);

    std::string formatLogMessage(spdlog::level::level_enum level, std::string_view text) const;

    void format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) override;
    std::unique_ptr<spdlog::formatter> clone() const override;

private:
    ClockFunction clock_;
    mutable TimePoint lastStamp_ = TimePoint::min();
};

}  // namespace fc
