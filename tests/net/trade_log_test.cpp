/*
 * Tests the trade log as files on disk: one folder per account, one file per day, one timed line
 * per entry. The fixture hands the log two callbacks that read its own account and clock, so a
 * test steers the log by changing those members between writes. Because entries may still be on
 * their way after write() returns, the tests call waitUntilWritten() or close() before they look
 * at the files. The rest covers names, permissions, listing, failure and concurrent writers.
 */
#include "net/trade_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <set>
#include <thread>

#include "intl/date_text.h"
#include "support/temp_dir.h"

namespace fc {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

TimePoint at(std::string_view text) {
    // The result is dereferenced unchecked, so the text has to fit the pattern exactly.
    return *dateFromString("yyyy-MM-dd HH:mm:ss", text);
}

// The file name of the instant: whole seconds since 2001-01-01 UTC.
std::string fileNameOf(TimePoint t) {
    // The cast cuts off fractions: an instant 978307205.9 s after 1970 gives 5.log. The tests
    // depend on this where the first entry is not on a whole second.
    return std::to_string(static_cast<long long>(secondsSince1970(t) - 978307200.0)) + ".log";
}

std::vector<std::string> readLines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class TradeLogTest : public ::testing::Test {
protected:
    // The callbacks capture the fixture, not copies of its values, so a later change of account or
    // now takes effect on a log that already exists.
    std::unique_ptr<TradeLog> makeLog() {
        return std::make_unique<TradeLog>(
            dir.path(), [this] { return account; }, [this] { return now; });
    }

    testing::TempDir dir;
    std::optional<std::string> account;
    TimePoint now = at("2024-05-06 09:05:07");
};

TEST_F(TradeLogTest, OneFileADayNamedByItsFirstEntryWithTimedLines) {
    auto log = makeLog();
    log->write("开仓 - rb2410,买,2,市价");
    now = at("2024-05-06 23:59:59");
    log->write("撤单 - 1");
    // Expected nowhere in the file: entries at debug level are not written.
    log->write("dropped", TradeLog::Level::debug);
    log->waitUntilWritten();

    // No account is set, so the folder is "none". The name comes from the first entry and stays
    // the same for the one at 23:59:59.
    const fs::path first = dir.path() / "none" / fileNameOf(at("2024-05-06 09:05:07"));
    EXPECT_THAT(readLines(first),
                ElementsAre("09:05:07|开仓 - rb2410,买,2,市价", "23:59:59|撤单 - 1"));

    now = at("2024-05-07 00:00:01");  // after midnight in the market's zone
    log->write("平仓 - P1");
    log->close();
    const fs::path second = dir.path() / "none" / fileNameOf(now);
    EXPECT_THAT(readLines(second), ElementsAre("00:00:01|平仓 - P1"));
    const auto files = log->logFiles();
    ASSERT_EQ(files.size(), 2u);
    // The list runs from newest to oldest.
    EXPECT_EQ(files[0].url, second);
    EXPECT_EQ(files[0].components, (DateComponents{2024, 5, 7, 0, 0, 1, 3}));
    EXPECT_EQ(files[1].url, first);
}

TEST_F(TradeLogTest, LineTimesNeverRunBackwardsWhenTheClockIsSetBack) {
    using namespace std::chrono_literals;
    auto log = makeLog();
    now = at("2024-05-06 09:05:07") + 200ms;
    log->write("开仓 - rb2410,买,2,市价");
    // The clock goes from 07.2 to 06.7 seconds, yet the second line repeats 09:05:07. After the
    // next step it stands at 08.7, past the last time written, and the third line shows 09:05:08.
    now -= 500ms;  // the server-time correction
    log->write("撤单 - 1");
    now += 2s;
    log->write("平仓 - P1");
    log->close();

    EXPECT_THAT(
        readLines(dir.path() / "none" / fileNameOf(at("2024-05-06 09:05:07"))),
        ElementsAre("09:05:07|开仓 - rb2410,买,2,市价", "09:05:07|撤单 - 1", "09:05:08|平仓 - P1"));
}

TEST_F(TradeLogTest, FoldersAndFilesAreTheUsersAloneUnderTheUsualUmask) {
    // Under this mask, files and folders made with the usual modes would be readable by others, so
    // the owner-only rights checked below must come from the log itself. The mask belongs to the
    // whole process; it is put back only after close(), when the files have been made.
    const mode_t saved = ::umask(022);
    auto log = std::make_unique<TradeLog>(
        dir.path() / "trade", [] { return std::optional<std::string>("张三"); },
        [this] { return now; });
    log->write("开仓 - rb2410,买,2,市价");
    log->close();
    ::umask(saved);
    const auto folder = dir.path() / "trade" / TradeLog::folderName("张三");
    EXPECT_EQ(fs::status(dir.path() / "trade").permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(folder / fileNameOf(now)).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(TradeLogTest, ListsEveryTradeLogFileButKeepsSevenOnceADayIsAdded) {
    const fs::path folder = dir.path() / "none";
    fs::create_directories(folder);
    std::vector<std::string> names;
    for (int day = 1; day <= 12; ++day) {
        // Days below 10 get a leading zero to fit the pattern. The names are collected from oldest
        // to newest, the reverse of the order in the list.
        auto t =
            at("2024-04-" + std::string(day < 10 ? "0" : "") + std::to_string(day) + " 08:00:00");
        names.push_back(fileNameOf(t));
        std::ofstream(folder / names.back()) << "08:00:00|x\n";
    }
    // Names that are no number, and numbers no time can hold (9300000000 s after 2001 is past
    // 2262), are not listed.
    for (const char* other : {"notes.log", "12.txt", "7.LOG", "1e3x.log", "9300000000.log",
                              "-10300000000.log", "inf.log", "nan.log", "1e300.log"}) {
        // 12.txt and 7.LOG do start with a usable number; they are left out for their extension,
        // which must be exactly .log.
        std::ofstream(folder / other) << "";
    }

    auto log = makeLog();
    auto files = log->logFiles();
    // Reading alone trims nothing: all twelve are listed until an entry starts a new day's file.
    ASSERT_EQ(files.size(), 12u);
    EXPECT_EQ(files.front().url.filename(), names.back());
    EXPECT_EQ(files.back().url.filename(), names.front());
    EXPECT_EQ(files.front().components.day, 12);

    log->write("new day");
    log->close();
    files = log->logFiles();
    ASSERT_EQ(files.size(), 7u);
    EXPECT_EQ(files.front().url.filename(), fileNameOf(now));
    // The new file and the six latest old ones remain, those of 7 to 12 April, so the oldest in
    // the list is names[6].
    EXPECT_EQ(files.back().url.filename(), names[6]);
    EXPECT_TRUE(fs::exists(folder / names.front()));  // dropped from the list, not from disk
}

TEST_F(TradeLogTest, AccountFolderNameIsOneSafePathComponent) {
    // Separators, control characters and a leading dot become % and two hex digits. Later dots may
    // stay, as "%2E." no longer means the parent folder. The percent sign is escaped too, so that
    // a name containing "%2F" cannot end up in the folder of one containing "/".
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {std::nullopt, "none"},
        {"", "none"},
        {"trader01", "trader01"},
        {"期货通", "期货通"},
        {".", "%2E"},
        {"..", "%2E."},
        {"../../etc", "%2E.%2F..%2Fetc"},
        {"a/b\\c", "a%2Fb%5Cc"},
        {"100%", "100%25"},
        {"tab\there", "tab%09here"},
        {".hidden", "%2Ehidden"},
    };
    for (const auto& [name, folder] : cases) {
        EXPECT_EQ(TradeLog::folderName(name), folder) << name.value_or("(none)");
    }
    // The two names differ in their last character alone, so simply cutting them to 200 bytes
    // would put both accounts into one folder.
    const std::string longA(300, 'a');
    const std::string longB = std::string(299, 'a') + "b";
    EXPECT_LE(TradeLog::folderName(longA).size(), 200u);
    EXPECT_NE(TradeLog::folderName(longA), TradeLog::folderName(longB));

    account = "../../escape";
    auto log = makeLog();
    // The folder must sit directly below the log's root, in spite of the "../" parts in the
    // account.
    EXPECT_EQ(log->folder().parent_path(), dir.path());
    log->write("x");
    log->close();
    EXPECT_TRUE(fs::exists(dir.path() / "%2E.%2F..%2Fescape" / fileNameOf(now)));
}

TEST_F(TradeLogTest, ANewlyChosenAccountWritesToItsOwnFolder) {
    auto log = makeLog();
    log->write("before login");
    account = "alice";
    log->write("账号alice开始登录");
    account = "bob";
    log->write("账号bob开始登录");
    log->close();
    const auto name = fileNameOf(now);
    EXPECT_THAT(readLines(dir.path() / "none" / name), ElementsAre("09:05:07|before login"));
    EXPECT_THAT(readLines(dir.path() / "alice" / name), ElementsAre("09:05:07|账号alice开始登录"));
    EXPECT_THAT(readLines(dir.path() / "bob" / name), ElementsAre("09:05:07|账号bob开始登录"));
    // Just the folder of the current account is listed, although all three hold a file of the same
    // name.
    const auto files = log->logFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].url, dir.path() / "bob" / name);
}

TEST_F(TradeLogTest, AnEntryWhoseFolderCannotBeMadeIsDroppedAndTheNextFolderWorks) {
    // A regular file already has the folder's name, so the folder cannot be created.
    std::ofstream(dir.path() / "blocked") << "a file where the folder would be";
    account = "blocked";
    auto log = makeLog();
    log->write("lost");
    // The failed entry must be dealt with before the account changes, so that the checks below see
    // its outcome.
    log->waitUntilWritten();
    EXPECT_TRUE(log->logFiles().empty());
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "blocked"));

    account = "alice";
    log->write("kept");
    log->close();
    EXPECT_THAT(readLines(dir.path() / "alice" / fileNameOf(now)), ElementsAre("09:05:07|kept"));
    ASSERT_EQ(log->logFiles().size(), 1u);
}

TEST_F(TradeLogTest, WritersOnManyThreadsKeepEveryLineWhole) {
    auto log = makeLog();
    constexpr int kThreads = 4, kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kLines; ++i) {
                // The long tail makes it more likely that lines would mix if writers were not kept
                // apart, and the two numbers make each line unique.
                log->write("thread " + std::to_string(t) + " line " + std::to_string(i) +
                           std::string(100, 'x'));
            }
        });
    }
    // The writers must be finished before the log is closed, so that the 800 entries come before
    // the close.
    for (auto& t : threads) t.join();
    log->close();
    const auto lines = readLines(dir.path() / "none" / fileNameOf(now));
    ASSERT_EQ(lines.size(), std::size_t{kThreads * kLines});
    const std::regex whole(R"(09:05:07\|thread \d line \d+x{100})");
    std::set<std::string> distinct;
    for (const auto& line : lines) {
        EXPECT_TRUE(std::regex_match(line, whole)) << line;
        distinct.insert(line);
    }
    // With 800 lines, each whole and none twice, no entry can have been lost.
    EXPECT_EQ(distinct.size(), lines.size());
}

}  // namespace
}  // namespace fc
