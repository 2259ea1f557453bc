/*
 * Checks the log from the layout of a line up to the process-wide log, and the masking of tokens
 * in addresses. Most tests drive a file sink on a temporary folder with a clock they set, then
 * read the files back: a line's time decides its stamp, the file it goes to and when a new file
 * begins. The process-wide log is set up only once, runs on the app's own clock and writes to the
 * real caches folder, so its test takes the stamps off before comparing. The masking tests need
 * neither files nor a clock.
 */
#include "log/log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spdlog/logger.h>
#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <thread>

#include "base/app_info.h"
#include "intl/date_text.h"
#include "log/base_log_file_manager.h"
#include "log/base_log_formatter.h"
#include "platform/app_folders.h"
#include "platform/bundle.h"
#include "support/temp_dir.h"

namespace fc {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A market-zone time "yyyy-MM-dd HH:mm:ss".
TimePoint logTimeAt(std::string_view text) {
    // The text must fit the pattern, as the result is used without a check.
    return *dateFromString("yyyy-MM-dd HH:mm:ss", text);
}

// Newlines are dropped, and a file that doesn't exist gives no lines, so a missing file shows up
// as a failed comparison.
std::vector<std::string> readLines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(BaseLogFormatterTest, LaysOutOneLinePerLevel) {
    TimePoint now = logTimeAt("2024-05-01 09:15:00") + 7ms;
    BaseLogFormatter formatter([&] { return now; });
    struct Case {
        spdlog::level::level_enum level;
        std::string text;
        std::string line;
    };
    // A level without a letter, such as critical, leaves the brackets empty. A text that already
    // ends in a newline gets no second one, and marks such as {} or %d come out as written.
    const Case cases[] = {
        {spdlog::level::err, "e", "2024-05-01 09:15:00.007 [E] e\n"},
        {spdlog::level::warn, "w", "2024-05-01 09:15:00.007 [W] w\n"},
        {spdlog::level::info, "i", "2024-05-01 09:15:00.007 [I] i\n"},
        {spdlog::level::debug, "d", "2024-05-01 09:15:00.007 [D] d\n"},
        {spdlog::level::trace, "v", "2024-05-01 09:15:00.007 [V] v\n"},
        {spdlog::level::critical, "c", "2024-05-01 09:15:00.007 [] c\n"},
        {spdlog::level::info, "ends\n", "2024-05-01 09:15:00.007 [I] ends\n"},
        {spdlog::level::info, "first\nsecond", "2024-05-01 09:15:00.007 [I] first\nsecond\n"},
        {spdlog::level::info, "{} %d", "2024-05-01 09:15:00.007 [I] {} %d\n"},
    };
    for (const auto& c : cases) {
        // The stamp is the clock's time when the line is formatted, not the message's own time.
        spdlog::details::log_msg msg(spdlog::source_loc{}, "app", c.level, c.text);
        // The message's own time is set to the epoch, so a formatter that used it would print a
        // date in 1970.
        msg.time = {};
        spdlog::memory_buf_t out;
        formatter.format(msg, out);
        EXPECT_EQ(std::string(out.data(), out.size()), c.line) << c.text;
    }
}

// A file sink on a temporary folder whose clock the test sets.
class LogFileTest : public ::testing::Test {
protected:
    // Each call makes a new sink on the same folder, which is how a test plays a relaunch. The
    // lambda reads now_ whenever the sink asks for the time, so the fixture has to outlive the
    // sink.
    std::shared_ptr<BaseLogFileManager> makeSink() {
        return std::make_shared<BaseLogFileManager>(dir_.path(), [this] { return now_; });
    }
    void write(spdlog::logger& logger, TimePoint when, std::string_view text) {
        // Set before logging, because the sink takes the line's time from this clock.
        now_ = when;
        logger.info(text);
    }
    fs::path file(std::string_view name) const { return dir_.path() / name; }

    fc::testing::TempDir dir_;
    TimePoint now_{};
};

TEST_F(LogFileTest, FileIsNamedByItsStartDayAndRolledTwentyFourHoursLater) {
    auto sink = makeSink();
    spdlog::logger logger("t", sink);
    // 06:00 in Shanghai is still 30 April in UTC.
    write(logger, logTimeAt("2024-05-01 06:00:00"), "start");
    write(logger, logTimeAt("2024-05-02 00:30:00"), "after midnight");
    // One millisecond short of 24 hours after the first line, so it still belongs to the first
    // file; the next line falls on exactly 24 hours and starts a new one. Midnight itself makes no
    // difference.
    write(logger, logTimeAt("2024-05-02 05:59:59") + 999ms, "last of the first file");
    write(logger, logTimeAt("2024-05-02 06:00:00"), "rolled");

    EXPECT_THAT(readLines(file("2024-05-01.log")),
                ElementsAre("2024-05-01 06:00:00.000 [I] start",
                            "2024-05-02 00:30:00.000 [I] after midnight",
                            "2024-05-02 05:59:59.999 [I] last of the first file"));
    EXPECT_THAT(readLines(file("2024-05-02.log")),
                ElementsAre("2024-05-02 06:00:00.000 [I] rolled"));
    // The names come newest first.
    EXPECT_THAT(sink->logFileNames(), ElementsAre("2024-05-02.log", "2024-05-01.log"));
}

TEST_F(LogFileTest, StampsNeverRunBackwardsWhenTheClockIsSetBack) {
    auto sink = makeSink();
    spdlog::logger logger("t", sink);
    const auto t = logTimeAt("2024-05-01 09:15:01");
    // The server-time correction sets the clock half a second back after the first line.
    write(logger, t, "before the correction");
    // The clock now reads 09:15:00.500, but the line is stamped 09:15:01.000, the latest stamp
    // given so far. The next line, at 00.900, is held there too, and only 01.200 moves on.
    write(logger, t - 500ms, "set back");
    write(logger, t - 100ms, "still behind");
    write(logger, t + 200ms, "caught up");

    EXPECT_THAT(readLines(file("2024-05-01.log")),
                ElementsAre("2024-05-01 09:15:01.000 [I] before the correction",
                            "2024-05-01 09:15:01.000 [I] set back",
                            "2024-05-01 09:15:01.000 [I] still behind",
                            "2024-05-01 09:15:01.200 [I] caught up"));
}

TEST_F(LogFileTest, FoldersAndFilesAreTheUsersAloneUnderTheUsualUmask) {
    // The umask belongs to the whole process, so the old one is kept and put back. Under 022 new
    // folders would normally be 0755 and files 0644, so the tighter rights checked below must come
    // from the sink.
    const mode_t saved = ::umask(022);
    // Neither of the two folders exists yet, so the sink has to make both.
    const auto folder = dir_.path() / "Caches" / "Logs";
    // A file of an earlier version, readable by others, is continued without those rights.
    fs::create_directories(dir_.path() / "old");
    // Its line is stamped 06:00 and the new one comes at 09:00 the same day, so the file is young
    // enough to be continued.
    std::ofstream(dir_.path() / "old" / "2024-05-01.log") << "2024-05-01 06:00:00.000 [I] old\n";
    ::chmod((dir_.path() / "old" / "2024-05-01.log").c_str(), 0644);
    for (const auto& logs : {folder, dir_.path() / "old"}) {
        auto sink = std::make_shared<BaseLogFileManager>(logs, [this] { return now_; });
        spdlog::logger logger("t", sink);
        write(logger, logTimeAt("2024-05-01 09:00:00"), "line");
    }
    ::umask(saved);
    // The folder in between gets the same rights as the last one, not just what the umask leaves.
    EXPECT_EQ(fs::status(dir_.path() / "Caches").permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
    for (const auto& file : {folder / "2024-05-01.log", dir_.path() / "old" / "2024-05-01.log"}) {
        EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write)
            << file;
    }
}

TEST_F(LogFileTest, EighthFileDeletesTheOldestAndOtherFilesAreLeftAlone) {
    std::ofstream(file("notes.txt")) << "not a log\n";
    auto sink = makeSink();
    spdlog::logger logger("t", sink);
    // Each line comes exactly 24 hours after the one before, so each starts a file: 1 May to 8
    // May.
    for (int day = 1; day <= 8; ++day) {
        write(logger, logTimeAt("2024-05-01 12:00:00") + std::chrono::hours(24 * (day - 1)), "day");
    }
    auto paths = sink->logFilePaths();
    // Seven files are kept. The eighth pushed out 1 May, so the list runs from 8 May down to 2
    // May.
    ASSERT_EQ(paths.size(), 7u);
    EXPECT_EQ(paths.front().filename(), "2024-05-08.log");
    EXPECT_EQ(paths.back().filename(), "2024-05-02.log");
    EXPECT_FALSE(fs::exists(file("2024-05-01.log")));
    EXPECT_TRUE(fs::exists(file("notes.txt")));
}

TEST_F(LogFileTest, RelaunchContinuesAFileYoungerThanADayAndNeverOverwrites) {
    {
        // The block ends the sink and the logger, so the file is closed before the next launch
        // opens the folder.
        auto sink = makeSink();
        spdlog::logger logger("t", sink);
        write(logger, logTimeAt("2024-05-01 10:00:00"), "first launch");
    }
    {
        auto sink = makeSink();
        spdlog::logger logger("t", sink);
        // The file began at 10:00 the day before and is 23 hours old, so its 24 hours aren't over
        // and it is continued under the earlier day's name.
        write(logger, logTimeAt("2024-05-02 09:00:00"), "second launch");
    }
    EXPECT_THAT(readLines(file("2024-05-01.log")),
                ElementsAre(HasSubstr("first launch"), HasSubstr("second launch")));

    // A file of today whose start is unknown is kept, and today's lines go to a new name.
    std::ofstream(file("2024-05-03.log")) << "kept\n";
    auto sink = makeSink();
    spdlog::logger logger("t", sink);
    write(logger, logTimeAt("2024-05-03 11:00:00"), "third launch");
    EXPECT_THAT(readLines(file("2024-05-03.log")), ElementsAre("kept"));
    // The taken name gets a number after a space, and the old content stays as it was.
    EXPECT_THAT(readLines(file("2024-05-03 1.log")), ElementsAre(HasSubstr("third launch")));
}

TEST_F(LogFileTest, LinesFromManyThreadsStayWhole) {
    auto sink = makeSink();
    auto logger = std::make_shared<spdlog::logger>("t", sink);
    // The time is set before the threads start and not changed again, so they only read it, and
    // all lines carry the same stamp.
    now_ = logTimeAt("2024-05-01 10:00:00");
    constexpr int kThreads = 4, kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread's number is copied because the loop goes on changing t; the logger can be
        // shared by reference, as the threads are joined before it goes.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kLines; ++i) logger->error("thread " + std::to_string(t) + " line");
        });
    }
    for (auto& t : threads) t.join();
    auto lines = readLines(file("2024-05-01.log"));
    // 4 threads with 200 lines each make 800. A lost line or two run together changes the count,
    // and a mixed one fails the pattern below.
    ASSERT_EQ(lines.size(), std::size_t{kThreads * kLines});
    std::regex whole(R"(2024-05-01 10:00:00\.000 \[E\] thread \d line)");
    for (const auto& line : lines) ASSERT_TRUE(std::regex_match(line, whole)) << line;
}

// The only test that touches the process-wide log.
TEST(LogTest, SetupWritesLaunchLinesThenOnlyErrorWarningAndInfo) {
    // Logging before set-up must do no harm, and the line isn't kept for later: it is missing from
    // the list at the end.
    Log::info("before set-up");
    EXPECT_EQ(Log::fileManager(), nullptr);
    Log::setupOnce();
    // The second call must change nothing; otherwise the two launch lines would appear twice.
    Log::setupOnce();
    Log::verbose("verbose");
    Log::debug("debug");
    Log::info("info");
    Log::warn("warn");
    Log::error("error");
    // Only the message is written, behind a fixed mark and at error level; the domain and the code
    // 19 don't reach the line.
    Log::dbError(Error{"SQLite", 19, "UNIQUE constraint failed"});
    Log::info("first\nsecond");
    // The file is read while the log is still open, so the lines have to be written out first.
    Log::flush();

    ASSERT_NE(Log::fileManager(), nullptr);
    auto paths = Log::fileManager()->logFilePaths();
    // This counts on a caches folder that held no log file before the test.
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].parent_path(), platform::AppFolders::caches() / "Logs");
    EXPECT_EQ(paths[0].filename(), formatDate(appNow(), "yyyy-MM-dd") + ".log");

    auto lines = readLines(paths[0]);
    std::vector<std::string> texts;
    // These lines carry the real time, which can't be foretold, so the stamp is cut off. The
    // second line of a message has none and passes unchanged.
    std::regex stamp(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )");
    for (const auto& line : lines) texts.push_back(std::regex_replace(line, stamp, ""));
    // The version is spelled out while the build number is asked for, so a new version means a
    // change here. Verbose and debug lines are absent because they are not written.
    EXPECT_THAT(
        texts,
        ElementsAre("[I] Device: " + platform::Device::modelIdentifier() + " " +
                        platform::Device::systemName() + " " + platform::Device::systemVersion(),
                    "[I] Application launch - " + AppInfo::bundleIdentifier() + " 0.7.36(" +
                        AppInfo::buildVersion() + ")",
                    "[I] info", "[W] warn", "[E] error", "[E] [DB ERROR] UNIQUE constraint failed",
                    "[I] first", "second"));
}

TEST(MaskTokenTest, HidesTheTokenValueOnly) {
    struct Case {
        std::string in, out;
    };
    // Only a parameter named exactly token is masked: csrftoken and mytoken stay, and so does
    // "token=" in a path, where no ? or & comes before it. A bare form body counts as well. The
    // value ends at & or #, each repeat is masked, and an empty value stays empty instead of
    // turning into stars.
    const Case cases[] = {
        {"wss://h/webSocket?clientType=APP&token=abc.def&safetyType=1",
         "wss://h/webSocket?clientType=APP&token=***&safetyType=1"},
        {"https://h/pay?token=abc", "https://h/pay?token=***"},
        {"https://h/pay?token=abc#top", "https://h/pay?token=***#top"},
        {"https://h/p?a=1&token=x&token=yy", "https://h/p?a=1&token=***&token=***"},
        {"https://h/p?clientType=APP&token=&safetyType=1",
         "https://h/p?clientType=APP&token=&safetyType=1"},
        {"https://h/p?csrftoken=abc&mytoken=d", "https://h/p?csrftoken=abc&mytoken=d"},
        {"https://h/token=abc", "https://h/token=abc"},
        {"loginName=u&token=abc", "loginName=u&token=***"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(maskToken(c.in), c.out) << c.in;
        // The same address quoted in a message of other code (a library's warning) is masked
        // the same way, and so is every other address in that message.
        EXPECT_EQ(maskTokens("Failed to open \"" + c.in + "\": no browser, " + c.in),
                  "Failed to open \"" + c.out + "\": no browser, " + c.out)
            << c.in;
    }
}

}  // namespace
}  // namespace fc
