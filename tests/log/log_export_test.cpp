/*
 * Checks how the log lines of one day are gathered from the rolling log files and handed over as a
 * zip archive with a single text entry. The fixture writes lines through a real logger and sink
 * whose clock the test sets, then exports a day and reads the archive back with libzip. A log file
 * starts with its first line and runs for 24 hours, so a day's lines can lie in two files. The
 * time given to an export is separate from the sink's clock and goes into the names of the files
 * it makes, so exports into the same folder need different seconds.
 */
#include "log/log_export.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spdlog/logger.h>
#include <zip.h>

#include <fstream>
#include <sstream>

#include "intl/date_text.h"
#include "log/base_log_file_manager.h"
#include "support/temp_dir.h"

namespace fc {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using Lines = std::vector<std::string>;

// A market-zone time "yyyy-MM-dd HH:mm:ss".
TimePoint at(std::string_view text) {
    // The text must fit the pattern, since the parsed value is used without asking whether there
    // is one.
    return *dateFromString("yyyy-MM-dd HH:mm:ss", text);
}

// Binary mode keeps each byte as it is, so the result can be compared with the archive's content.
// A file that can't be opened reads as an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The newline that ends the text adds no empty line after the last one.
Lines splitLines(const std::string& text) {
    std::istringstream in(text);
    Lines lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct ZipEntry {
    std::string name;
    zip_uint16_t method = 0;
    std::string content;
};

std::vector<ZipEntry> readZip(const fs::path& path) {
    int error = 0;
    // The consistency check makes a damaged archive fail to open. The list is then empty, and the
    // caller's count of entries fails.
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip) return {};
    std::vector<ZipEntry> entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat);
        // The name is copied because the archive owns it and is closed before the entries are
        // returned. The content gets its full size here, so the read below has room to fill.
        ZipEntry entry{stat.name, stat.comp_method, std::string(stat.size, '\0')};
        zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        zip_fread(file, entry.content.data(), entry.content.size());
        zip_fclose(file);
        entries.push_back(std::move(entry));
    }
    zip_close(zip);
    return entries;
}

// Log files on a temporary folder written with a clock the test sets, and an export folder.
class LogExportTest : public ::testing::Test {
protected:
    // The sink keeps the lambda and asks it for the time, so changing now_ moves the clock of a
    // sink that already exists.
    LogExportTest()
        : sink_(std::make_shared<BaseLogFileManager>(logs_.path(), [this] { return now_; })),
          logger_("t", sink_) {}

    void write(std::string_view when, std::string_view text) {
        // The clock has to be set before the line is logged, since the stamp and the choice of
        // file come from it.
        now_ = at(when);
        logger_.info(text);
    }
    // The lines of the archive's one entry, after checking its form.
    Lines exportedLines(std::string_view day, TimePoint now) {
        auto result = exportLog(*sink_, day, now, out_.path());
        EXPECT_TRUE(result) << day;
        if (!result) return {};
        EXPECT_EQ(result->extension(), ".zip");
        auto entries = readZip(*result);
        EXPECT_EQ(entries.size(), 1u);
        // Without exactly one entry there is nothing to index below; the failed check above has
        // already reported it.
        if (entries.size() != 1) return {};
        EXPECT_EQ(entries[0].name, result->stem().string() + ".log");
        EXPECT_EQ(entries[0].method, ZIP_CM_DEFLATE);
        // The plain text file stays in the folder beside the archive, with the same content.
        EXPECT_EQ(entries[0].content, readFile(out_.path() / entries[0].name));
        return splitLines(entries[0].content);
    }

    // Members are built in this order: the folder must exist before the sink is given its path,
    // and the sink before the logger that writes to it.
    fc::testing::TempDir logs_;
    fc::testing::TempDir out_;
    TimePoint now_{};
    std::shared_ptr<BaseLogFileManager> sink_;
    spdlog::logger logger_;
};

TEST_F(LogExportTest, GathersADayFromTheFileOfTheDayBeforeAndItsOwnFile) {
    write("2024-05-01 10:00:00", "a");
    write("2024-05-01 23:59:00", "b");
    // The second line of this message has no stamp of its own, so the export has to keep it with
    // the stamped line before it.
    write("2024-05-02 00:30:00", "first\nsecond");
    write("2024-05-02 09:59:00", "c");
    write("2024-05-02 10:00:00", "d");  // rolled into 2024-05-02.log
    write("2024-05-02 23:00:00", "e");
    write("2024-05-03 00:10:00", "f");
    write("2024-05-03 09:00:00", "g");
    write("2024-05-03 10:00:00", "h");  // rolled into 2024-05-03.log
    // The files start at 10:00 on each of the three days, so 00:30 and 09:59 on 2 May still went
    // into the file of 1 May.
    ASSERT_EQ(sink_->logFilePaths().size(), 3u);

    struct Case {
        std::string day;
        Lines lines;
    };
    // The 2nd draws on two files: its first three lines come from the file of 1 May, the others
    // from its own. A day without lines is no error and gives an archive whose entry is empty.
    const Case cases[] = {
        {"2024-05-01", {"2024-05-01 10:00:00.000 [I] a", "2024-05-01 23:59:00.000 [I] b"}},
        {"2024-05-02",
         {"2024-05-02 00:30:00.000 [I] first", "second", "2024-05-02 09:59:00.000 [I] c",
          "2024-05-02 10:00:00.000 [I] d", "2024-05-02 23:00:00.000 [I] e"}},
        {"2024-05-03",
         {"2024-05-03 00:10:00.000 [I] f", "2024-05-03 09:00:00.000 [I] g",
          "2024-05-03 10:00:00.000 [I] h"}},
        {"2024-04-20", {}},
    };
    auto now = at("2024-05-03 12:00:00");
    for (const auto& c : cases) {
        EXPECT_EQ(exportedLines(c.day, now), c.lines) << c.day;
        now += 1s;  // every export gets fresh names
    }
}

TEST_F(LogExportTest, NamesFilesByDayAndSecondsSince2001) {
    write("2024-05-03 10:00:00", "h");
    // The 999 ms are dropped, not rounded up. Noon in the market zone is 04:00 UTC, which lies
    // 8523 days and 4 hours after the start of 2001: 8523 * 86400 + 14400 = 736401600.
    auto result = exportLog(*sink_, "2024-05-03", at("2024-05-03 12:00:00") + 999ms, out_.path());
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, out_.path() / "2024-05-03-736401600.zip");
    EXPECT_EQ(readFile(out_.path() / "2024-05-03-736401600.log"),
              "2024-05-03 10:00:00.000 [I] h\n");
}

TEST_F(LogExportTest, PreviousAndNextDayAcrossMonthAndYearEnds) {
    // Each pair lies less than 24 hours apart and shares a file named after the earlier day.
    // Exporting 1 January therefore has to look back into the old year, and 1 March to 29
    // February, as 2024 is a leap year.
    write("2023-12-31 10:00:00", "new year's eve");
    write("2024-01-01 01:00:00", "new year");
    write("2024-02-29 10:00:00", "leap day");
    write("2024-03-01 01:00:00", "march");
    auto now = at("2024-03-02 12:00:00");
    EXPECT_THAT(exportedLines("2023-12-31", now),
                ElementsAre("2023-12-31 10:00:00.000 [I] new year's eve"));
    EXPECT_THAT(exportedLines("2024-01-01", now + 1s),
                ElementsAre("2024-01-01 01:00:00.000 [I] new year"));
    EXPECT_THAT(exportedLines("2024-02-29", now + 2s),
                ElementsAre("2024-02-29 10:00:00.000 [I] leap day"));
    EXPECT_THAT(exportedLines("2024-03-01", now + 3s),
                ElementsAre("2024-03-01 01:00:00.000 [I] march"));
}

TEST_F(LogExportTest, RefusesATextThatIsNotADayBeforeMakingAnyFile) {
    write("2024-05-01 10:00:00", "a");
    // The day becomes part of a file name, so paths must not pass. Neither may days that don't
    // exist, such as 29 February in 2023, wrong digit counts, a sign, full-width digits, or a good
    // day with anything before or after it.
    const char* const texts[] = {
        "",
        "..",
        "../2024-05-01",
        "2024-05-01/..",
        "/tmp/2024-05-01",
        "2024/05/01",
        "2024-5-1",
        "24-05-01",
        "2024-02-30",
        "2023-02-29",
        "2024-13-01",
        "2024-00-10",
        "2024-05-01 1",
        " 2024-05-01",
        "2024-05-01\n",
        "2024-05-01.log",
        "+202-05-01",
        "２０２４-05-01",
    };
    for (std::string_view text : texts) {
        auto result = exportLog(*sink_, text, at("2024-05-01 12:00:00"), out_.path());
        ASSERT_FALSE(result) << text;
        EXPECT_EQ(result.error().domain, kLogExportErrorDomain);
        EXPECT_EQ(result.error().code, static_cast<int>(LogExportError::invalidDay)) << text;
    }
    // One look after all the refusals is enough, as a file made by any of them would still be
    // here.
    EXPECT_TRUE(fs::is_empty(out_.path()));
}

TEST_F(LogExportTest, GivesTheTextFileWhenTheArchiveCannotBeWrittenAndFailsWithoutAFolder) {
    write("2024-05-01 10:00:00", "a");
    auto now = at("2024-05-01 12:00:00");
    // This is the name the export would choose for that day and time, taken in advance so that the
    // archive can't be created.
    auto taken = out_.path() / "2024-05-01-736228800.zip";
    std::ofstream(taken) << "someone else's";
    auto result = exportLog(*sink_, "2024-05-01", now, out_.path());
    ASSERT_TRUE(result);
    // The text file is written before the archive, so it can still be handed over, and the file
    // already holding the archive's name stays untouched.
    EXPECT_EQ(*result, out_.path() / "2024-05-01-736228800.log");
    EXPECT_EQ(readFile(*result), "2024-05-01 10:00:00.000 [I] a\n");
    EXPECT_EQ(readFile(taken), "someone else's");

    // The folder is not created for the caller, and without it even the text file can't be
    // written.
    auto missing = exportLog(*sink_, "2024-05-01", now, out_.path() / "missing");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, static_cast<int>(LogExportError::cannotWrite));
}

TEST_F(LogExportTest, DatesAreTheLogFilesDaysWithTodayAlwaysIncluded) {
    std::ofstream(logs_.path() / "notes.txt") << "not a log\n";
    // Today is listed although no log file exists yet, while the text file beside the logs gives
    // no date.
    EXPECT_THAT(logDates(*sink_, at("2024-05-04 08:00:00")), ElementsAre("2024-05-04"));

    write("2024-05-01 10:00:00", "a");
    write("2024-05-02 10:00:00", "b");
    auto dates = logDates(*sink_, at("2024-05-04 08:00:00"));
    ASSERT_EQ(dates.size(), 3u);
    EXPECT_EQ(dates.back(), "2024-05-04");
    // Only today's place at the end is fixed; the order of the other days is left open.
    EXPECT_THAT(dates, UnorderedElementsAre("2024-05-01", "2024-05-02", "2024-05-04"));
    // Here today has a file of its own and must still appear only once.
    EXPECT_THAT(logDates(*sink_, at("2024-05-02 12:00:00")),
                UnorderedElementsAre("2024-05-01", "2024-05-02"));

    // A second file of a day (the name taken when the first one's could not be used) adds no
    // second entry, nor one that is no day.
    std::ofstream(logs_.path() / "2024-05-02 1.log") << "2024-05-02 18:00:00.000 [I] c\n";
    EXPECT_THAT(logDates(*sink_, at("2024-05-04 08:00:00")),
                UnorderedElementsAre("2024-05-01", "2024-05-02", "2024-05-04"));
}

}  // namespace
}  // namespace fc
