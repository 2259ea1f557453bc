/*
 * Turns a stdio file into decoded lines through one byte buffer. open passes the handle to a
 * StreamReader, which owns it until close, a move or destruction. nextLine searches the buffer for
 * a line feed and reads another chunk when there is none. Decoding waits until a line is complete,
 * so a character split between two chunks is whole again by then. The iterator pulls its lines
 * from nextLine too, so both share one position in the file.
 */
#include "log/stream_reader.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace fc {
namespace {

// `bytes` as UTF-8, with every ill-formed sequence replaced by U+FFFD.
std::string decodeUtf8(std::string_view bytes) {
    auto text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(bytes.data(), static_cast<int32_t>(bytes.size())));
    std::string out;
    out.reserve(bytes.size());
    text.toUTF8String(out);
    return out;
}

}  // namespace

Result<StreamReader> StreamReader::open(const std::filesystem::path& path, std::size_t chunkSize) {
    std::FILE* file = std::fopen(path.c_str(), "rbe");
    if (!file) return Error{"POSIX", errno, std::strerror(errno)};
    return StreamReader(file, chunkSize);
}

StreamReader::StreamReader(std::FILE* file, std::size_t chunkSize)
    : fileHandle_(file), chunkSize_(std::max<std::size_t>(chunkSize, 1)) {}

StreamReader::StreamReader(StreamReader&& other) noexcept
    : fileHandle_(std::exchange(other.fileHandle_, nullptr)),
      chunkSize_(other.chunkSize_),
      buffer_(std::move(other.buffer_)),
      bufStart_(std::exchange(other.bufStart_, 0)),
      searched_(std::exchange(other.searched_, 0)),
      atEOF_(other.atEOF_) {}

StreamReader& StreamReader::operator=(StreamReader&& other) noexcept {
    if (this != &other) {
        close();
        fileHandle_ = std::exchange(other.fileHandle_, nullptr);
        chunkSize_ = other.chunkSize_;
        buffer_ = std::move(other.buffer_);
        bufStart_ = std::exchange(other.bufStart_, 0);
        searched_ = std::exchange(other.searched_, 0);
        atEOF_ = other.atEOF_;
    }
    return *this;
}

StreamReader::~StreamReader() {
    close();
}

void StreamReader::close() {
    if (fileHandle_) std::fclose(fileHandle_);
    fileHandle_ = nullptr;
    buffer_.clear();
    bufStart_ = searched_ = 0;
}

std::optional<std::string> StreamReader::nextLine() {
    if (!fileHandle_ || atEOF_) return std::nullopt;
    for (;;) {
        auto feed = buffer_.find('\n', bufStart_ + searched_);
        if (feed != std::string::npos) {
            auto line = decodeUtf8(std::string_view(buffer_).substr(bufStart_, feed - bufStart_));
            bufStart_ = feed + 1;
            searched_ = 0;
            return line;
        }
        // Drops what was already returned and marks the rest as searched. With a chunk size of 4
        // and "ab\ncdef\n", the first read holds "ab\nc" and gives "ab"; the next call keeps "c",
        // reads "def\n" and searches from index 1.
        buffer_.erase(0, bufStart_);
        bufStart_ = 0;
        searched_ = buffer_.size();

        auto size = buffer_.size();
        buffer_.resize(size + chunkSize_);
        auto got = std::fread(buffer_.data() + size, 1, chunkSize_, fileHandle_);
        buffer_.resize(size + got);
        // A short read goes round the loop again; a read of zero bytes ends the reading, and what
        // is left becomes the last line.
        if (got == 0) {
            atEOF_ = true;
            if (buffer_.empty()) return std::nullopt;
            auto line = decodeUtf8(buffer_);
            buffer_.clear();
            searched_ = 0;
            return line;
        }
    }
}

StreamReader::Iterator& StreamReader::Iterator::operator++() {
    if (!reader_) return *this;
    if (auto line = reader_->nextLine()) {
        line_ = std::move(*line);
    } else {
        // A null reader makes this iterator equal to end(), which stops a range-for.
        reader_ = nullptr;
    }
    return *this;
}

}  // namespace fc
