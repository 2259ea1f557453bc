/*
 * Turns an spdlog message into the text of one log line: format passes level and payload to
 * formatLogMessage and appends the result to the sink's buffer. The time stored in the message is
 * not used; the stamp comes from the clock and the last stamp given.
 */
#include "log/base_log_formatter.h"

#include <algorithm>

#include "intl/stamp_text.h"

namespace fc {
namespace {

std::string_view letter(spdlog::level::level_enum level) {
    switch (level) {
        case spdlog::level::err:
            return "E";
        case spdlog::level::warn:
            return "W";
        case spdlog::level::info:
            return "I";
        case spdlog::level::debug:
            return "D";
        case spdlog::level::trace:
            return "V";
        default:
            return "";
    }
}

}  // namespace

BaseLogFormatter::BaseLogFormatter(ClockFunction clock) : clock_(std::move(clock)) {}

std::string BaseLogFormatter::formatLogMessage(spdlog::level::level_enum level,
                                               std::string_view text) const {
    // If the last stamp was 10:00:05 and the clock now says 10:00:02, the line gets 10:00:05
    // again. This changes state in a const method.
    lastStamp_ = std::max(lastStamp_, clock_());
    std::string line = marketStampText(lastStamp_);
    line += " [";
    line += letter(level);
    line += "] ";
    line += text;
    if (line.empty() || line.back() != '\n') line += '\n';
    return line;
}

void BaseLogFormatter::format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) {
    auto line =
        formatLogMessage(msg.level, std::string_view(msg.payload.data(), msg.payload.size()));
    dest.append(line.data(), line.data() + line.size());
}

std::unique_ptr<spdlog::formatter> BaseLogFormatter::clone() const {
    return std::make_unique<BaseLogFormatter>(clock_);
}

}  // namespace fc
