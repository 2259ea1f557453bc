/*
 * Checks how a StreamReader cuts a file into lines and what it answers once nothing is left. The
 * tests write their bytes to one file in a temporary directory, open it and read it back by
 * iteration and by nextLine().
 */
#include "log/stream_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace fc {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using Lines = std::vector<std::string>;

class StreamReaderTest : public ::testing::Test {
protected:
    // Binary mode keeps \r\n as given; the temporary stream closes the file before the path is
    // returned.
    fs::path write(const std::string& content) {
        auto path = dir_.path() / "f.log";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
        return path;
    }
    fc::testing::TempDir dir_;
};

TEST_F(StreamReaderTest, SplitsLinesAtLineFeedsWhateverTheChunkSize) {
    // Longer than two chunks of 4096, so even the largest chunk size below must join a line from
    // several reads.
    const std::string longLine(10000, 'x');
    struct Case {
        std::string content;
        Lines lines;
    };
    const Case cases[] = {
        {"", {}},
        {"\n", {""}},
        {"a\nbc\n", {"a", "bc"}},
        {"a\nbc", {"a", "bc"}},
        {"a\n\n\nb\n", {"a", "", "", "b"}},
        {"a\r\nb\r\n", {"a\r", "b\r"}},
        {"成交\n委托单", {"成交", "委托单"}},
        {longLine + "\n" + longLine, {longLine, longLine}},
        // A stray byte does not end the reading.
        {"ok\n\xff bad\xe6\x88\nnext\n", {"ok", "\xef\xbf\xbd bad\xef\xbf\xbd", "next"}},
    };
    for (const auto& c : cases) {
        auto path = write(c.content);
        // Chunks of 1 and 2 bytes cut through the three-byte Chinese characters.
        for (std::size_t chunk : {0u, 1u, 2u, 3u, 4096u}) {
            auto reader = StreamReader::open(path, chunk);
            ASSERT_TRUE(reader);
            Lines lines;
            for (const auto& line : *reader) lines.push_back(line);
            EXPECT_EQ(lines, c.lines) << "chunk " << chunk << ": " << c.content.substr(0, 20);
            EXPECT_EQ(reader->nextLine(), std::nullopt);
        }
    }
}

TEST_F(StreamReaderTest, MissingFileHasNoReaderAndAClosedReaderReadsNothing) {
    EXPECT_FALSE(StreamReader::open(dir_.path() / "missing.log"));

    auto reader = StreamReader::open(write("a\nb\nc\n"), 1);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->nextLine(), "a");
    StreamReader moved = std::move(*reader);
    EXPECT_EQ(moved.nextLine(), "b");
    // "c" is still unread, so the empty results below come from close(), not from the end of the
    // file.
    moved.close();
    EXPECT_EQ(moved.nextLine(), std::nullopt);
    Lines rest;
    for (const auto& line : moved) rest.push_back(line);
    EXPECT_THAT(rest, ElementsAre());
}

}  // namespace
}  // namespace fc
