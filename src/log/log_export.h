#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/app_clock.h"
#include "base/result.h"

namespace fc {

class BaseLogFileManager;

// Failures of a log export, in the domain `kLogExportErrorDomain`.
inline constexpr std::string_view kLogExportErrorDomain = "LogExport";
enum class LogExportError {
    noFileLog = 1,    // the file log is not set up
    invalidDay = 2,   // the day is not a "yyyy-MM-dd" text of a real date
    cannotWrite = 3,  // the text file could not be created or written
};

// The days that have log files in `manager`'s folder: each file name up to its first "." or
// blank, each day once, in no particular order, with the day of `now` appended when no file carries
// it yet.
std::vector<std::string> logDates(BaseLogFileManager& manager, TimePoint now);

// Gathers the lines of `day` ("yyyy-MM-dd", market zone) from `manager`'s files into
// "<day>-<seconds>.log" in `folder` and compresses it (deflate) into "<day>-<seconds>.zip" beside
// it, seconds being `now` in whole seconds since 2001-01-01 00:00:00 UTC. A file runs for 24 hours
// from its start, so the day's lines are those of the previous day's file from its first line
// stamped `day` on, then those of the day's own file up to its first line stamped the next day.
// A missing log file adds no lines. Returns the archive, or the text file when the archive could
// not be written (the reason goes to the log). Any other text than a real day is refused before
// a path is made from it. Neither file is removed afterwards.
Result<std::filesystem::path> exportLog(BaseLogFileManager& manager, std::string_view day,
                                        TimePoint now, const std::filesystem::path& folder);

}  // namespace fc
