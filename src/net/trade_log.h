#pragma once

#include <unicode/uversion.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/app_clock.h"

U_NAMESPACE_BEGIN
class Calendar;
U_NAMESPACE_END

namespace fc {

// The calendar fields of an instant in the market's zone.
struct DateComponents {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0;  // 1 Sunday to 7 Saturday

    friend bool operator==(const DateComponents&, const DateComponents&) = default;
};

// The trade log: the user's trading actions, one line per entry ("HH:mm:ss|" and the text), in
// one file a day in a folder of the selected account under Library/Caches/trade. A file is named
// "<N>.log", N the whole seconds since 2001-01-01 00:00:00 UTC at which the day's first entry
// created it. The caller's thread only takes the line's time and the account's folder name;
// everything that touches the file system (making the folder, listing and opening the files,
// writing) happens in call order on a writer thread of its own ("log.queue"). An entry whose
// folder or file cannot be made is dropped. Safe from any thread.
class TradeLog {
public:
    enum class Level { error, warning, info, debug, verbose };

    struct LogFile {
        DateComponents components;  // of the instant in the name
        std::filesystem::path url;
    };

    // The selected account's user name; nothing while none is selected.
    using AccountName = std::function<std::optional<std::string>()>;
    using Now = std::function<TimePoint()>;

    static TradeLog& shared();
    // Library/Caches/trade.
    static std::filesystem::path defaultRoot();

    // A trade log under `root`, with a folder per account named after `account`, stamped with
    // `now` (the server-corrected clock by default).
    TradeLog(std::filesystem::path root, AccountName account, Now now = appNow);
    ~TradeLog();
    TradeLog(const TradeLog&) = delete;
    TradeLog& operator=(const TradeLog&) = delete;

    // Entries more verbose than this are dropped.
    Level logLevel() const { return Level::info; }

    // The folder of the selected account (the writer makes it with the account's first entry).
    std::filesystem::path folder() const;
    // The folder name of an account: the user name as one safe path component (percent-encoded
    // where needed, never "." or ".." nor containing "/"), "none" without an account.
    static std::string folderName(const std::optional<std::string>& username);

    // Reads the list of trade-log files of the current folder, newest first (on the writer
    // thread; returns when it is read).
    void loadLogFiles();
    // The trade-log files, newest first: all those of the folder after loading, at most 7 once a
    // day's file was added.
    std::vector<LogFile> logFiles() const;

    // Adds one entry; returns at once.
    void write(std::string text, Level level = Level::info);
    // Adds one entry to the folder of the account named `username` instead of the selected
    // account's: a login's entries before its account is selected.
    void writeFor(const std::string& username, std::string text, Level level = Level::info);
    // Writes what is queued, syncs the day's file to disk and closes it.
    void close();
    // Waits until every entry queued so far is written.
    void waitUntilWritten();

private:
    struct FileHandle;
    struct Task {
        enum class Kind { entry, load, close };
        Kind kind = Kind::entry;
        std::string folderName;  // of the account when the task was queued
        DateComponents day;      // entry: the calendar day of its time
        long long seconds = 0;   // entry: its time, as the name of a new day's file
        std::string line;
    };

    void writeTo(std::string folderName, std::string text);
    void enqueue(Task task);
    void runWriter();
    // The writer's steps (writer thread only).
    void perform(Task& task);
    bool enterFolder(const std::string& name);
    void writeLine(const Task& task);

    const std::filesystem::path root_;
    const AccountName account_;
    const Now now_;

    std::mutex clockMutex_;  // calendar_ and lastTime_, for the callers' line times
    std::unique_ptr<icu::Calendar> calendar_;
    // The latest line time given: a clock set back (the server-time correction) never makes a
    // line earlier than the one before it; lines keep this time until the clock catches up.
    TimePoint lastTime_ = TimePoint::min();

    mutable std::mutex listMutex_;  // logFiles_, replaced whole by the writer
    std::vector<LogFile> logFiles_;

    // The writer's own state.
    std::unique_ptr<icu::Calendar> writerCalendar_;
    std::optional<std::string> currentFolder_;  // the folder logFiles_ lists, once made
    std::unique_ptr<FileHandle> handle_;        // the day's open file

    std::mutex queueMutex_;
    std::condition_variable queueChanged_;
    std::deque<Task> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread writer_;
};

}  // namespace fc
