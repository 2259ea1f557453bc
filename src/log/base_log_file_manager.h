#pragma once

#include <spdlog/sinks/base_sink.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/app_clock.h"
#include "intl/date_text.h"

namespace fc {

// The log's file sink. Writes each line to "<yyyy-MM-dd>.log" in `logsDirectory`, the file named
// by the market-zone day of `clock` when it is started; a file is rolled 24 hours after it was
// started (not at midnight), so it also holds lines of the next day until then. At most seven log
// files are kept, the one being written included; the oldest by start time go first. A second
// file of the same day is named "<day> 1.log", "<day> 2.log", ... On the first line after
// construction the newest file is continued when it was started less than 24 hours ago.
// Every line is on disk when the call that logged it returns. The folder and the files are the
// user's alone (0700, 0600). Safe from any thread.
class BaseLogFileManager final : public spdlog::sinks::base_sink<std::mutex> {
public:
    using ClockFunction = std::function<TimePoint()>;

    static constexpr std::size_t kMaximumNumberOfLogFiles = 7;
    static constexpr std::chrono::hours kRollingFrequency{24};

    explicit BaseLogFileManager(std::filesystem::path logsDirectory, ClockFunction clock = appNow);
    ~BaseLogFileManager() override;
    BaseLogFileManager(const BaseLogFileManager&) = delete;
    BaseLogFileManager& operator=(const BaseLogFileManager&) = delete;

    const std::filesystem::path& logsDirectory() const { return logsDirectory_; }

    // Only names ending in ".log" are log files.
    static bool isLogFile(std::string_view fileName);

    // The log files in the folder, newest first by start time.
    std::vector<std::filesystem::path> logFilePaths();
    std::vector<std::string> logFileNames();

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override;
    void flush_() override;

private:
    struct LogFile {
        std::filesystem::path path;
        TimePoint started;
    };

    std::vector<LogFile> scanLogFiles();
    TimePoint startOf(const std::filesystem::path& path) const;
    void openLogFile(TimePoint now);
    bool continueNewest(TimePoint now);
    void createLogFile(TimePoint now);
    void deleteOldLogFiles();
    void closeLogFile();

    std::filesystem::path logsDirectory_;
    ClockFunction clock_;
    DateFormatter dayFormatter_;
    DateFormatter stampParser_;
    std::FILE* file_ = nullptr;
    std::filesystem::path currentPath_;
    TimePoint currentStarted_{};
    bool opened_ = false;
};

}  // namespace fc
