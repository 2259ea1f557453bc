/*
 * Turns calls from any thread into lines of daily files written by a single thread. A caller
 * stamps its entry and queues it as a Task; the writer takes tasks in order, enters the account's
 * folder, picks or creates the day's file and appends the line. Loading the list and closing the
 * file are tasks too, so they keep their place among the entries. Three mutexes guard the line
 * clock, the file list and the queue, and none is taken while another is held. The open file and
 * the current folder belong to the writer alone and need no lock.
 */
#include "net/trade_log.h"

#include <fcntl.h>
#include <pthread.h>
#include <unicode/calendar.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "intl/date_text.h"
#include "log/log.h"
#include "model/env.h"
#include "platform/app_folders.h"
#include "platform/hex_text.h"
#include "platform/private_files.h"

namespace fc {
namespace {

// 2001-01-01 00:00:00 UTC in seconds since 1970.
constexpr double kReferenceDate = 978307200.0;
constexpr std::size_t kListedFiles = 7;
constexpr std::size_t kMaxComponentBytes = 200;

// The whole text as a number, or nothing.
std::optional<double> numberOf(const std::string& text) {
    double value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    auto [p, ec] = std::from_chars(first, last, value);
    // from_chars stops at the first character that does not fit, so "12 copy" would read as 12;
    // requiring the end of the text refuses it.
    if (ec != std::errc() || p != last || text.empty()) return std::nullopt;
    return value;
}

std::uint64_t fnv1a(std::string_view s) {
    std::uint64_t h = 1469598103934665603ull;
    for (char c : s) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

// Owns the descriptor and closes it when destroyed or replaced. It cannot be copied, since two
// owners would close the same descriptor twice.
struct TradeLog::FileHandle {
    int fd = -1;
    explicit FileHandle(int fd) : fd(fd) {}
    ~FileHandle() {
        if (fd >= 0) ::close(fd);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
};

TradeLog& TradeLog::shared() {
    static TradeLog* log = new TradeLog(defaultRoot(), []() -> std::optional<std::string> {
        auto account = Env::account();
        if (!account) return std::nullopt;
        return account->username;
    });  // lives for the whole process
    return *log;
}

std::filesystem::path TradeLog::defaultRoot() {
    return platform::AppFolders::caches() / "trade";
}

std::string TradeLog::folderName(const std::optional<std::string>& username) {
    if (!username || username->empty()) return "none";
    // No ".", "..", nor a hidden folder; nothing that separates or escapes.
    std::string out = platform::percentEncoded(*username, [](std::uint8_t c, std::size_t i) {
        return c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == '%' || (i == 0 && c == '.');
    });
    if (out.size() > kMaxComponentBytes) {
        // File names are limited in length; a long name keeps its start and a digest of the whole.
        char digest[17];
        std::snprintf(digest, sizeof digest, "%016llx",
                      static_cast<unsigned long long>(fnv1a(*username)));
        // Keeps 183 bytes, which with "~" and the 16 digits of the digest make 200. The loop then
        // steps back over UTF-8 continuation bytes so that no character is cut in half.
        std::size_t cut = kMaxComponentBytes - 17;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        // An escape must not be cut either. If its percent sign is the last or the last but one
        // byte kept, the cut moves in front of it: with the sign at index 181, a cut of 183
        // becomes 181.
        if (cut >= 1 && out[cut - 1] == '%') cut -= 1;
        if (cut >= 2 && out[cut - 2] == '%') cut -= 2;
        out = out.substr(0, cut) + "~" + digest;
    }
    return out;
}

namespace {

DateComponents componentsOf(icu::Calendar* calendar, TimePoint t) {
    DateComponents c;
    if (!calendar) return c;
    UErrorCode status = U_ZERO_ERROR;
    // ICU takes milliseconds since 1970. It counts months from 0, hence the 1 added below.
    calendar->setTime(std::floor(secondsSince1970(t) * 1000.0), status);
    auto field = [&](UCalendarDateFields f) { return calendar->get(f, status); };
    c.year = field(UCAL_YEAR);
    c.month = field(UCAL_MONTH) + 1;
    c.day = field(UCAL_DATE);
    c.hour = field(UCAL_HOUR_OF_DAY);
    c.minute = field(UCAL_MINUTE);
    c.second = field(UCAL_SECOND);
    c.weekday = field(UCAL_DAY_OF_WEEK);
    return c;
}

bool sameDay(const DateComponents& a, const DateComponents& b) {
    return a.day == b.day && a.month == b.month && a.year == b.year;
}

}  // namespace

TradeLog::TradeLog(std::filesystem::path root, AccountName account, Now now)
    : root_(std::move(root)), account_(std::move(account)), now_(std::move(now)) {
    UErrorCode status = U_ZERO_ERROR;
    calendar_.reset(icu::Calendar::createInstance(Env::timeZone(), Env::locale(), status));
    if (U_FAILURE(status)) calendar_.reset();
    // setTime() changes the calendar, so the two sides cannot share one: callers use calendar_
    // under clockMutex_, the writer uses this clone without a lock.
    if (calendar_) writerCalendar_.reset(calendar_->clone());
    // The thread starts only once both calendars are set, and before the first load, which waits
    // for it.
    writer_ = std::thread([this] { runWriter(); });
    loadLogFiles();
}

TradeLog::~TradeLog() {
    {
        std::lock_guard lock(queueMutex_);
        // Set under the mutex so that the writer cannot miss it between testing its condition and
        // going to sleep. The writer still empties the queue before it ends, so entries queued
        // earlier are not lost.
        stopping_ = true;
    }
    queueChanged_.notify_all();
    if (writer_.joinable()) writer_.join();
}

std::filesystem::path TradeLog::folder() const {
    return root_ / folderName(account_ ? account_() : std::nullopt);
}

void TradeLog::loadLogFiles() {
    Task task;
    task.kind = Task::Kind::load;
    task.folderName = folderName(account_ ? account_() : std::nullopt);
    enqueue(std::move(task));
    // Must not be reached from the writer thread, which would wait for its own task to end.
    waitUntilWritten();
}

std::vector<TradeLog::LogFile> TradeLog::logFiles() const {
    std::lock_guard lock(listMutex_);
    return logFiles_;
}

void TradeLog::write(std::string text, Level level) {
    // The levels run from error to verbose, so a greater one is more verbose: debug is dropped,
    // info is kept.
    if (level > logLevel()) return;
    writeTo(folderName(account_ ? account_() : std::nullopt), std::move(text));
}

void TradeLog::writeFor(const std::string& username, std::string text, Level level) {
    if (level > logLevel()) return;
    writeTo(folderName(username), std::move(text));
}

void TradeLog::writeTo(std::string folder, std::string text) {
    Task task;
    task.folderName = std::move(folder);
    {
        std::lock_guard lock(clockMutex_);
        lastTime_ = std::max(lastTime_, now_());
        const TimePoint now = lastTime_;
        task.day = componentsOf(calendar_.get(), now);
        // Gives the name of a file this entry may have to create: 60.7 seconds after the reference
        // date becomes 60, so "60.log". Rounding down keeps the name within the entry's own day,
        // on which writeLine() relies when the file is listed again later.
        task.seconds = static_cast<long long>(std::floor(secondsSince1970(now) - kReferenceDate));
    }
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%02d:%02d:%02d|", task.day.hour, task.day.minute,
                  task.day.second);
    task.line = prefix;
    task.line += text;
    task.line += '\n';
    enqueue(std::move(task));
}

void TradeLog::enqueue(Task task) {
    {
        std::lock_guard lock(queueMutex_);
        queue_.push_back(std::move(task));
    }
    // The writer and the threads in waitUntilWritten() sleep on the same condition variable;
    // waking just one could wake a waiter and leave the writer asleep.
    queueChanged_.notify_all();
}

void TradeLog::runWriter() {
    pthread_setname_np(pthread_self(), "log.queue");
    std::unique_lock lock(queueMutex_);
    for (;;) {
        queueChanged_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) break;  // stopping, with everything written
        Task task = std::move(queue_.front());
        queue_.pop_front();
        // The task has left the queue but is not done; busy_ tells waitUntilWritten() so. The lock
        // is released while it is performed, so callers can go on queueing during slow disk work.
        busy_ = true;
        lock.unlock();
        perform(task);
        lock.lock();
        busy_ = false;
        queueChanged_.notify_all();
    }
    handle_.reset();
}

void TradeLog::perform(Task& task) {
    switch (task.kind) {
        case Task::Kind::load:
            // Without this enterFolder() would return early for the same folder and the list would
            // stay as it was.
            currentFolder_.reset();  // listed again
            enterFolder(task.folderName);
            break;
        case Task::Kind::entry:
            if (enterFolder(task.folderName)) writeLine(task);
            break;
        case Task::Kind::close:
            // The current folder stays set, so the next entry of the same day opens the file again
            // and appends to it.
            if (handle_) ::fsync(handle_->fd);
            handle_.reset();
            break;
    }
}

// Makes the account's folder and, when it is another than the last one, lists its files.
bool TradeLog::enterFolder(const std::string& name) {
    // The usual case: while the account stays the same, an entry costs no listing of the folder.
    if (currentFolder_ == name) return true;
    // Another account was chosen: its entries go to its own folder and files.
    handle_.reset();
    currentFolder_.reset();
    const auto dir = root_ / name;
    // The error-code overloads are used for the listing because an exception leaving the writer
    // thread would end the process.
    std::error_code ec;
    platform::makePrivateFolders(dir);
    std::vector<LogFile> listed;
    std::filesystem::directory_iterator it(dir, ec);
    if (!ec) {
        struct Entry {
            std::filesystem::path path;
            TimePoint started;
        };
        std::vector<Entry> entries;
        for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
            const auto& path = it->path();
            if (path.extension() != ".log") continue;
            auto number = numberOf(path.stem().string());
            if (!number) continue;
            // "nan", "inf" and numbers beyond the years a time holds name no instant; they must
            // not reach the ordering either.
            auto started = checkedTimeFromSeconds(kReferenceDate + *number);
            if (!started) {
                Log::warn("trade log file skipped, no time: " + path.filename().string());
                continue;
            }
            entries.push_back({path, *started});
        }
        // A directory is listed in no particular order, and the names have no fixed width: as text
        // "9.log" comes after "10.log". Hence the sorting by time, newest first, which lets
        // writeLine() look at the front entry only.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return a.started > b.started; });
        for (const auto& e : entries) {
            listed.push_back({componentsOf(writerCalendar_.get(), e.started), e.path});
        }
    }
    {
        // The list is built apart and swapped in under the lock, so a reader gets the old list or
        // the new one, never a half-filled one.
        std::lock_guard lock(listMutex_);
        logFiles_ = std::move(listed);
    }
    // currentFolder_ is still empty here, so the next entry tries to make the folder again.
    if (!std::filesystem::is_directory(dir, ec)) return false;  // the entry is dropped
    currentFolder_ = name;
    return true;
}

void TradeLog::writeLine(const Task& task) {
    auto open = [](const std::filesystem::path& path) -> std::unique_ptr<FileHandle> {
        // O_APPEND keeps the lines a reopened file already holds; mode 0600 gives access to the
        // owner only.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        return fd >= 0 ? std::make_unique<FileHandle>(fd) : nullptr;
    };
    std::optional<LogFile> newest;
    {
        std::lock_guard lock(listMutex_);
        if (!logFiles_.empty()) newest = logFiles_.front();
    }
    // The newest file decides whether the day goes on. After a restart or a change of account no
    // file is open, and the day's existing one is opened again; on a new day, or in an empty
    // folder, the assignment below also closes the file before it.
    if (newest && sameDay(newest->components, task.day)) {
        if (!handle_) handle_ = open(newest->url);
    } else {
        const auto path = root_ / *currentFolder_ / (std::to_string(task.seconds) + ".log");
        handle_ = open(path);
        std::lock_guard lock(listMutex_);
        logFiles_.insert(logFiles_.begin(), LogFile{task.day, path});
        // Only the list is shortened; the older files stay on disk.
        if (logFiles_.size() > kListedFiles) logFiles_.resize(kListedFiles);
    }
    if (!handle_) return;
    const char* data = task.line.data();
    std::size_t left = task.line.size();
    // write() may take only part of the line, so the loop goes on with the rest. An interrupted
    // call is repeated; any other failure gives up the remainder.
    while (left > 0) {
        const ssize_t n = ::write(handle_->fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

void TradeLog::waitUntilWritten() {
    std::unique_lock lock(queueMutex_);
    // The test is for an empty queue, so entries that other threads add meanwhile prolong the
    // wait.
    queueChanged_.wait(lock, [&] { return queue_.empty() && !busy_; });
}

void TradeLog::close() {
    Task task;
    task.kind = Task::Kind::close;
    enqueue(std::move(task));
    waitUntilWritten();
}

}  // namespace fc
