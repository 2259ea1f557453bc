#pragma once

#include <boost/json/value.hpp>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace platform {

// Small settings kept by key in one file (the platform's user defaults). Values are JSON values;
// raw bytes are kept as data. Data of kOwnFileBytes or more (a chart cache, say) is kept in a
// file of its own in a folder beside the file, written only when that value changes, so the
// settings file stays small and a change of a setting never writes the large values again.
// Reads and changes work on the values in memory at once; the files are written by a thread of
// the object's own, so a caller never waits for the disk: changes that come while a write is
// going on are written together by the next one. `flush` waits until every change made so far
// is on disk; destroying the object flushes too. The standard defaults live until the process
// ends normally, so a change made just before exit is not lost; the shell calls flush() when the
// app terminates. Safe from any thread.
class UserDefaults {
public:
    using Bytes = std::vector<std::uint8_t>;
    static constexpr std::size_t kOwnFileBytes = 16 * 1024;

    // The app's own defaults, in the preferences folder (AppFolders).
    static UserDefaults& standard();
    // Drops the standard instance so the next access reads the file again (tests).
    static void resetStandard();

    explicit UserDefaults(std::filesystem::path file);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // Waits until every change made so far is written to the file.
    void flush();

    std::optional<boost::json::value> value(std::string_view key) const;
    void setValue(std::string_view key, boost::json::value v);
    void remove(std::string_view key);
    bool contains(std::string_view key) const;

    std::optional<Bytes> data(std::string_view key) const;
    void setData(std::string_view key, const Bytes& bytes);

    std::optional<std::string> string(std::string_view key) const;
    void setString(std::string_view key, std::string_view text);

    // Numbers and booleans read as the platform did: a missing key gives 0 or false.
    std::int64_t integer(std::string_view key) const;
    void setInteger(std::string_view key, std::int64_t v);
    bool boolean(std::string_view key) const;
    void setBool(std::string_view key, bool v);
    double doubleValue(std::string_view key) const;
    void setDouble(std::string_view key, double v);

    const std::filesystem::path& file() const { return file_; }
    // Where the data values kept in files of their own are, and the file of one key.
    std::filesystem::path dataFolder() const;
    std::filesystem::path dataFile(std::string_view key) const;

private:
    void load();
    // Marks the values changed (under mutex_) and wakes the writer.
    void changedLocked();
    void runWriter();
    // Forgets the own file of `key`, if it has one (under mutex_).
    void dropOwnFileLocked(std::string_view key);

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    boost::json::object values_;
    // The data values with files of their own, those still to be written and those to delete.
    std::map<std::string, std::shared_ptr<const Bytes>, std::less<>> ownFiles_;
    std::map<std::string, std::shared_ptr<const Bytes>, std::less<>> ownFilesToWrite_;
    std::set<std::string, std::less<>> ownFilesToDelete_;
    std::uint64_t changes_ = 0;  // how many changes were made
    std::uint64_t written_ = 0;  // how many of them are on disk
    bool stopping_ = false;
    std::thread writer_;
};

}  // namespace platform
