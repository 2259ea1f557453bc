// The app's own log files read back, whatever is on disk: a file read line by line by the
// StreamReader (with any chunk size), the log folder's files listed by the file log (their
// names and first-line stamps) with the day list and a day's export, and the trade log's
// folder listed by file name.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "intl/date_text.h"
#include "log/base_log_file_manager.h"
#include "log/log_export.h"
#include "log/stream_reader.h"
#include "net/trade_log.h"

namespace {

namespace fs = std::filesystem;

// 2024-05-06 09:30:00 in the market's zone.
const fc::TimePoint kNow = fc::timeFromSeconds(1714959000.0);

void readLines(fc::fuzz::ByteReader& in) {
    const std::size_t chunk = in.byte() % 64;
    const auto file = fc::fuzz::scratchDir() / "lines.log";
    fc::fuzz::writeFile(file, in.rest());
    auto reader = fc::StreamReader::open(file, chunk);
    if (!reader) return;
    while (reader->nextLine()) {
    }
}

// Files named by the input's lines: "<name>" then "<content>" in turn.
void writeFiles(fc::fuzz::ByteReader& in, const fs::path& folder) {
    fs::create_directories(folder);
    for (int i = 0; i < 8 && !in.empty(); ++i) {
        const std::string name = in.line(64);
        const std::string content = in.line(128);
        if (fc::fuzz::isPlainFileName(name)) fc::fuzz::writeFile(folder / name, content);
    }
}

void readLogFolder(fc::fuzz::ByteReader& in) {
    const std::string day = in.line(32);
    const auto folder = fc::fuzz::scratchDir() / "Logs";
    writeFiles(in, folder);
    fc::BaseLogFileManager manager(folder, [] { return kNow; });
    (void)manager.logFileNames();
    (void)fc::logDates(manager, kNow);
    const auto out = fc::fuzz::scratchDir() / "out";
    fs::create_directories(out);
    (void)fc::exportLog(manager, day, kNow, out);
}

void readTradeLogFolder(fc::fuzz::ByteReader& in) {
    const auto root = fc::fuzz::scratchDir() / "trade";
    writeFiles(in, root / "none");
    fc::TradeLog log(
        root, [] { return std::optional<std::string>(); }, [] { return kNow; });
    (void)log.logFiles();
    log.write("fuzz");  // today's file is looked for among the listed ones
    log.close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fc::fuzz::ByteReader in(data, size);
    switch (in.byte() % 3) {
        case 0:
            readLines(in);
            break;
        case 1:
            readLogFolder(in);
            break;
        default:
            readTradeLogFolder(in);
            break;
    }
    return 0;
}
