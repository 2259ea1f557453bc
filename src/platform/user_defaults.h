#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Small settings kept by key in one file, written through on every change (the platform's user
// defaults). Values are JSON values; raw bytes are kept as data.
class UserDefaults {
public:
    using Bytes = std::vector<std::uint8_t>;

    // The app's own defaults, in the preferences folder (AppFolders).
    static UserDefaults& standard();
    // Drops the standard instance so the next access reads the file again (tests).
    static void resetStandard();

    explicit UserDefaults(std::filesystem::path file);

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

private:
    void load();
    void save() const;

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    boost::json::object values_;
};

}  // namespace platform
