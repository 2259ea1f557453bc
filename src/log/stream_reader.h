#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>

#include "base/result.h"

namespace fc {

// Reads a text file line by line, a chunk at a time, so that a large file is never held whole.
// Lines end at a line feed, which is not part of the line; a carriage return before it stays.
// A last line without a line feed is returned too; a file ending with a line feed gives no empty
// last line. Lines are UTF-8: bytes that are not are replaced by U+FFFD, so a stray byte never
// ends the reading. One thread at a time.
class StreamReader {
public:
    static constexpr std::size_t kDefaultChunkSize = 4096;

    // Fails when the file cannot be opened for reading. A chunk size of 0 reads one byte at a time.
    static Result<StreamReader> open(const std::filesystem::path& path,
                                     std::size_t chunkSize = kDefaultChunkSize);

    StreamReader(StreamReader&& other) noexcept;
    StreamReader& operator=(StreamReader&& other) noexcept;
    StreamReader(const StreamReader&) = delete;
    StreamReader& operator=(const StreamReader&) = delete;
    ~StreamReader();

    // The next line, or nothing at the end of the file or once closed.
    std::optional<std::string> nextLine();

    // Closes the file; later reads give nothing.
    void close();

    // `for (const auto& line : reader)` reads the remaining lines through `nextLine`.
    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string*;
        using reference = const std::string&;

        Iterator() = default;
        explicit Iterator(StreamReader* reader) : reader_(reader) { ++*this; }

        reference operator*() const { return line_; }
        pointer operator->() const { return &line_; }
        Iterator& operator++();
        void operator++(int) { ++*this; }
        friend bool operator==(const Iterator& a, const Iterator& b) {
            return a.reader_ == b.reader_;
        }

    private:
        StreamReader* reader_ = nullptr;
        std::string line_;
    };

    Iterator begin() { return Iterator(this); }
    Iterator end() { return Iterator(); }

private:
    StreamReader(std::FILE* file, std::size_t chunkSize);

    std::FILE* fileHandle_ = nullptr;
    std::size_t chunkSize_;
    std::string buffer_;
    std::size_t bufStart_ = 0;  // first byte of `buffer_` not yet returned
    std::size_t searched_ = 0;  // bytes from `bufStart_` on already known to hold no line feed
    bool atEOF_ = false;
};

}  // namespace fc
