/*
 * Each line reaches sink_it_ with the base sink's mutex held; it opens or rolls the file when
 * needed, then formats, writes and flushes the line. Opening closes the old file, continues the
 * newest one or creates another, and then deletes files beyond the limit. The listing methods take
 * the same non-recursive mutex, so the private helpers expect it held and must not call them.
 * Start times are kept in no index: they are read back from the first line of each file.
 */
#include "log/base_log_file_manager.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <system_error>

#include "log/base_log_formatter.h"
#include "platform/private_files.h"

namespace fc {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kStampPattern = "yyyy-MM-dd HH:mm:ss.SSS";
constexpr int kMaximumNamesPerDay = 1000;

}  // namespace

// The base class is initialised before the members, so the formatter gets its copy of the clock
// before the move empties the parameter.
BaseLogFileManager::BaseLogFileManager(fs::path logsDirectory, ClockFunction clock)
    : spdlog::sinks::base_sink<std::mutex>(std::make_unique<BaseLogFormatter>(clock)),
      logsDirectory_(std::move(logsDirectory)),
      clock_(std::move(clock)),
      dayFormatter_("yyyy-MM-dd"),
      stampParser_(kStampPattern) {}

BaseLogFileManager::~BaseLogFileManager() {
    closeLogFile();
}

bool BaseLogFileManager::isLogFile(std::string_view fileName) {
    return fileName.ends_with(".log");
}

std::vector<fs::path> BaseLogFileManager::logFilePaths() {
    std::lock_guard lock(mutex_);
    std::vector<fs::path> paths;
    for (auto& f : scanLogFiles()) paths.push_back(std::move(f.path));
    return paths;
}

std::vector<std::string> BaseLogFileManager::logFileNames() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const auto& f : scanLogFiles()) names.push_back(f.path.filename().string());
    return names;
}

void BaseLogFileManager::sink_it_(const spdlog::details::log_msg& msg) {
    auto now = clock_();
    // No timer rolls the file; the next line does. A file started at 15:00 takes lines until one
    // arrives at 15:00 or later the next day. After a failed opening file_ is null, so each
    // further line tries again.
    if (!file_ || now - currentStarted_ >= kRollingFrequency) openLogFile(now);
    if (!file_) return;  // the line is lost, as is any line the disk refuses
    spdlog::memory_buf_t line;
    formatter_->format(msg, line);
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fflush(file_);
}

void BaseLogFileManager::flush_() {
    if (file_) std::fflush(file_);
}

std::vector<BaseLogFileManager::LogFile> BaseLogFileManager::scanLogFiles() {
    std::vector<LogFile> files;
    std::error_code ec;
    for (fs::directory_iterator it(logsDirectory_, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        const auto& path = it->path();
        if (!isLogFile(path.filename().string())) continue;
        // The current file's start comes from memory, because a file just created is still empty
        // and startOf would make it the oldest.
        files.push_back({path, path == currentPath_ ? currentStarted_ : startOf(path)});
    }
    std::sort(files.begin(), files.end(), [](const LogFile& a, const LogFile& b) {
        // Files with equal starts, such as several without a stamp, are ordered by path, so the
        // result does not depend on the directory's order.
        if (a.started != b.started) return a.started > b.started;
        return a.path > b.path;
    });
    return files;
}

// A file starts with a stamped line written when it was started; a file without one counts as
// the oldest.
TimePoint BaseLogFileManager::startOf(const fs::path& path) const {
    std::ifstream in(path, std::ios::binary);
    std::string stamp(kStampPattern.size(), '\0');
    // The pattern is as long as the stamp it describes, 23 characters, so a shorter file fails the
    // read and counts as oldest.
    if (!in.read(stamp.data(), static_cast<std::streamsize>(stamp.size()))) return TimePoint::min();
    return stampParser_.parse(stamp).value_or(TimePoint::min());
}

void BaseLogFileManager::openLogFile(TimePoint now) {
    closeLogFile();
    platform::makePrivateFolders(logsDirectory_);
    bool firstOpen = !opened_;
    // Set before the attempt and whatever its outcome, so only the first opening may continue an
    // existing file; a roll goes straight to a new one.
    opened_ = true;
    if (!(firstOpen && continueNewest(now))) createLogFile(now);
    if (file_) deleteOldLogFiles();
}

bool BaseLogFileManager::continueNewest(TimePoint now) {
    auto files = scanLogFiles();
    // The minimum marks an unreadable start. It must be ruled out before the subtraction below,
    // which would overflow with it.
    if (files.empty() || files.front().started == TimePoint::min()) return false;
    if (now - files.front().started >= kRollingFrequency) return false;
    file_ = platform::openPrivateStream(files.front().path, O_WRONLY | O_APPEND, "ab");
    if (!file_) return false;
    currentPath_ = files.front().path;
    currentStarted_ = files.front().started;
    return true;
}

void BaseLogFileManager::createLogFile(TimePoint now) {
    auto day = dayFormatter_.format(now);
    for (int n = 0; n < kMaximumNamesPerDay; ++n) {
        auto path =
            logsDirectory_ / (n == 0 ? day + ".log" : day + " " + std::to_string(n) + ".log");
        // Exclusive creation: an existing file of that name is never reopened or truncated.
        if (std::FILE* f = platform::openPrivateStream(path, O_WRONLY | O_CREAT | O_EXCL, "wb")) {
            file_ = f;
            currentPath_ = path;
            currentStarted_ = now;
            return;
        }
        // Only a taken name leads to the next number: after "2024-05-01.log" comes "2024-05-01
        // 1.log". Any other failure leaves file_ null and the line is dropped.
        if (errno != EEXIST) return;
    }
}

void BaseLogFileManager::deleteOldLogFiles() {
    auto files = scanLogFiles();
    // The list is newest first, so with nine files the entries 7 and 8 go. The file being written
    // is skipped even if a clock set back has sorted it that far down.
    for (std::size_t i = kMaximumNumberOfLogFiles; i < files.size(); ++i) {
        if (files[i].path == currentPath_) continue;
        std::error_code ec;
        fs::remove(files[i].path, ec);
    }
}

void BaseLogFileManager::closeLogFile() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    currentPath_.clear();
}

}  // namespace fc
