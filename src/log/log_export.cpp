#include "log/log_export.h"

#include <fcntl.h>
#include <unicode/calendar.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include "intl/date_text.h"
#include "intl/time_zone.h"
#include "log/base_log_file_manager.h"
#include "log/log.h"
#include "log/stream_reader.h"
#include "platform/app_folders.h"
#include "platform/private_files.h"

namespace fc {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kDayPattern = "yyyy-MM-dd";

Error exportError(LogExportError code, std::string message) {
    return Error{std::string(kLogExportErrorDomain), static_cast<int>(code), std::move(message)};
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The start of `day` in the market zone, when `day` is exactly the text the day formatter makes
// for a real date: ten characters "dddd-dd-dd", nothing else, so it can safely name a file.
std::optional<TimePoint> parseDay(const DateFormatter& formatter, std::string_view day) {
    if (day.size() != kDayPattern.size()) return std::nullopt;
    for (std::size_t i = 0; i < day.size(); ++i) {
        if (i == 4 || i == 7 ? day[i] != '-' : !isDigit(day[i])) return std::nullopt;
    }
    auto start = formatter.parse(day);
    if (!start || formatter.format(*start) != day) return std::nullopt;
    return start;
}

// The day `days` calendar days from the day of `t`, in the market zone.
std::string dayAfter(const DateFormatter& formatter, TimePoint t, int days) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(marketTimeZone(), marketLocale(), status));
    if (U_SUCCESS(status)) {
        calendar->setTime(secondsSince1970(t) * 1000.0, status);
        calendar->add(UCAL_DATE, days, status);
        UDate shifted = calendar->getTime(status);
        if (U_SUCCESS(status)) return formatter.format(timeFromSeconds(shifted / 1000.0));
    }
    return formatter.format(t + std::chrono::hours(24 * days));
}

// Whole seconds since 2001-01-01 00:00:00 UTC, the fraction dropped.
long long secondsSince2001(TimePoint now) {
    using namespace std::chrono;
    constexpr sys_days kReference = year(2001) / January / 1;
    return duration_cast<seconds>(now - kReference).count();
}

// The newest log file of `day` ("<day>.log"; a second file of the day is not taken).
std::optional<fs::path> fileOfDay(const std::vector<fs::path>& newestFirst,
                                  const std::string& day) {
    for (const auto& path : newestFirst) {
        auto name = path.filename().string();
        if (name == day + ".log" || name == day + ".archived.log") return path;
    }
    return std::nullopt;
}

class LineWriter {
public:
    explicit LineWriter(std::FILE* file) : file_(file) {}
    void write(const std::string& line) {
        if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() ||
            std::fputc('\n', file_) == EOF) {
            failed_ = true;
        }
    }
    bool failed() const { return failed_; }

private:
    std::FILE* file_;
    bool failed_ = false;
};

// The lines of the previous day's file from the first one stamped `day` on, stamped or not.
void copySpillOver(const fs::path& path, const std::string& day, LineWriter& out) {
    auto reader = StreamReader::open(path);
    if (!reader) return;
    bool started = false;
    for (const auto& line : *reader) {
        started = started || line.starts_with(day);
        if (started) out.write(line);
    }
}

// The lines of the day's own file before the first one stamped `nextDay`.
void copyOwnLines(const fs::path& path, const std::string& nextDay, LineWriter& out) {
    auto reader = StreamReader::open(path);
    if (!reader) return;
    for (const auto& line : *reader) {
        if (line.starts_with(nextDay)) break;
        out.write(line);
    }
}

// Compresses `source` with deflate into a new archive at `archive` as its one entry; the error's
// description when it fails (an existing archive is never overwritten).
std::optional<std::string> zipOneFile(const fs::path& source, const fs::path& archive) {
    int openError = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_EXCL, &openError);
    if (!zip) {
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        std::string message = zip_error_strerror(&error);
        zip_error_fini(&error);
        return message;
    }
    auto fail = [zip] {
        std::string message = zip_strerror(zip);
        zip_discard(zip);
        return message;
    };
    zip_source_t* data = zip_source_file(zip, source.c_str(), 0, -1);
    if (!data) return fail();
    zip_int64_t index = zip_file_add(zip, source.filename().c_str(), data, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(data);
        return fail();
    }
    if (zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) < 0) {
        return fail();
    }
    if (zip_close(zip) < 0) return fail();
    platform::restrictToOwner(archive);  // the archive is made with the umask's rights
    return std::nullopt;
}

}  // namespace

std::vector<std::string> logDates(BaseLogFileManager& manager, TimePoint now) {
    manager.flush();
    std::vector<std::string> days;
    // A day can have more than one file ("2024-05-01.log", "2024-05-01 1.log"): each day is
    // listed once.
    for (const auto& name : manager.logFileNames()) {
        auto day = name.substr(0, name.find_first_of(". "));
        if (std::find(days.begin(), days.end(), day) == days.end()) days.push_back(std::move(day));
    }
    auto today = DateFormatter(kDayPattern).format(now);
    if (std::find(days.begin(), days.end(), today) == days.end()) days.push_back(today);
    return days;
}

Result<fs::path> exportLog(BaseLogFileManager& manager, std::string_view day, TimePoint now,
                           const fs::path& folder) {
    DateFormatter dayFormatter(kDayPattern);
    auto start = parseDay(dayFormatter, day);
    if (!start) return exportError(LogExportError::invalidDay, "not a day: " + std::string(day));
    const std::string theDay(day);
    const auto previousDay = dayAfter(dayFormatter, *start, -1);
    const auto nextDay = dayAfter(dayFormatter, *start, 1);
    const auto paths = manager.logFilePaths();

    const auto base = theDay + "-" + std::to_string(secondsSince2001(now));
    const auto textPath = folder / (base + ".log");
    const auto archivePath = folder / (base + ".zip");

    std::FILE* file = platform::openPrivateStream(textPath, O_WRONLY | O_CREAT | O_TRUNC, "wb");
    if (!file) {
        return exportError(LogExportError::cannotWrite, "cannot create " + textPath.string());
    }
    LineWriter out(file);
    if (auto previous = fileOfDay(paths, previousDay)) copySpillOver(*previous, theDay, out);
    if (auto own = fileOfDay(paths, theDay)) copyOwnLines(*own, nextDay, out);
    bool closed = std::fclose(file) == 0;
    if (out.failed() || !closed) {
        return exportError(LogExportError::cannotWrite, "cannot write " + textPath.string());
    }

    if (auto failure = zipOneFile(textPath, archivePath)) {
        Log::error(*failure);
        return textPath;
    }
    return archivePath;
}

std::vector<std::string> Log::logDates() {
    auto manager = fileManager();
    if (!manager) return {};
    flush();
    return fc::logDates(*manager, appNow());
}

Result<fs::path> Log::exportLog(std::string_view day) {
    auto manager = fileManager();
    if (!manager) return exportError(LogExportError::noFileLog, "the file log is not set up");
    return fc::exportLog(*manager, day, appNow(), platform::AppFolders::tmp());
}

}  // namespace fc
