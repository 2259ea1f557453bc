/*
 * Keeps settings as one JSON object in memory and lets a background thread write it to disk.
 * Setters change values_ under mutex_ and raise changes_; the writer takes a snapshot, writes it
 * without the lock and sets written_ to the count it covered, which is what flush waits for. Byte
 * values of kOwnFileBytes or more live in files of their own, with a marker in the JSON object.
 * ownFilesToWrite_ and ownFilesToDelete_ hold what the writer still has to do for them, and a key
 * is in at most one of the two.
 */
#include "platform/user_defaults.h"

#include <fcntl.h>
#include <unistd.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <system_error>

#include "platform/app_folders.h"
#include "platform/bundle.h"
#include "platform/hex_text.h"
#include "platform/private_files.h"

namespace platform {
namespace {

// A short byte value is stored as an object with its hex text under this key, so the bytes 01 ff
// become {"$data": "01ff"}.
constexpr std::string_view kDataKey = "$data";
constexpr std::string_view kOwnFileKey = "$file";
std::mutex standardMutex;
std::unique_ptr<UserDefaults> standardInstance;

// Writes `size` bytes to a sibling file, then renames it over `file`, so a crash never leaves
// half a file. Both are the user's alone: the folder 0700, the file 0600.
bool writeWhole(const std::filesystem::path& file, const void* bytes, std::size_t size) {
    makePrivateFolders(file.parent_path());
    auto tmp = file;
    tmp += ".tmp";
    const int fd = openPrivateFile(tmp, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0) return false;
    const char* data = static_cast<const char*>(bytes);
    std::size_t left = size;
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // A short write or a failed close leaves the old file in place, because the rename is skipped.
    if (::close(fd) != 0 || left > 0) return false;
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    return !ec;
}

std::optional<UserDefaults::Bytes> readWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return UserDefaults::Bytes(std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>());
}

}  // namespace

UserDefaults& UserDefaults::standard() {
    std::lock_guard lock(standardMutex);
    if (!standardInstance) {
        standardInstance = std::make_unique<UserDefaults>(AppFolders::preferences() /
                                                          (Bundle::bundleIdentifier() + ".json"));
    }
    return *standardInstance;
}

void UserDefaults::resetStandard() {
    std::lock_guard lock(standardMutex);
    // Destroying the instance joins its writer, so pending changes are written first, and
    // references from standard() end here; the next standard() loads the file anew.
    standardInstance.reset();
}

UserDefaults::UserDefaults(std::filesystem::path file) : file_(std::move(file)) {
    // Loading comes before the thread starts, so load() needs no lock.
    load();
    writer_ = std::thread([this] { runWriter(); });
}

UserDefaults::~UserDefaults() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    writer_.join();  // the writer writes what is pending before it ends
}

void UserDefaults::flush() {
    std::unique_lock lock(mutex_);
    // Only changes made up to this point are waited for, so steady writes from other threads
    // cannot hold the caller for ever.
    const auto target = changes_;
    changed_.wait(lock, [&] { return written_ >= target; });
}

void UserDefaults::changedLocked() {
    // The caller holds mutex_. The writer and flush wait on the same condition, hence notify_all.
    ++changes_;
    changed_.notify_all();
}

void UserDefaults::runWriter() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || written_ < changes_; });
        if (written_ == changes_) return;  // stopping, with everything written
        // Several changes are covered by one write: with written_ at 3 and changes_ at 5, one
        // snapshot brings written_ to 5. Changes made while unlocked raise changes_ past upTo and
        // lead to another round.
        const auto upTo = changes_;
        const std::string text = boost::json::serialize(values_);
        auto toWrite = std::move(ownFilesToWrite_);
        auto toDelete = std::move(ownFilesToDelete_);
        ownFilesToWrite_.clear();
        ownFilesToDelete_.clear();
        lock.unlock();
        // The own files first: the settings file never names one that is not there yet.
        for (const auto& [key, bytes] : toWrite)
            writeWhole(dataFile(key), bytes->data(), bytes->size());
        writeWhole(file_, text.data(), text.size());
        // Deleted only after the settings file has been written without them. A key stored again
        // meanwhile is in the new write list, so the next round creates its file anew.
        for (const auto& key : toDelete) {
            std::error_code ec;
            std::filesystem::remove(dataFile(key), ec);
        }
        lock.lock();
        written_ = upTo;
        changed_.notify_all();
    }
}

std::filesystem::path UserDefaults::dataFolder() const {
    // For "a.json" the folder is "a.json.data" beside it, and the key "ab" gets the file "6162" in
    // it.
    auto name = file_.filename();
    name += ".data";
    return file_.parent_path() / name;
}

std::filesystem::path UserDefaults::dataFile(std::string_view key) const {
    // The key's bytes in hex: no key can name a path of its own.
    const std::vector<std::uint8_t> bytes(key.begin(), key.end());
    return dataFolder() / hexText(bytes, HexCase::lower);
}

void UserDefaults::load() {
    std::ifstream in(file_, std::ios::binary);
    if (!in) return;
    std::stringstream buffer;
    buffer << in.rdbuf();
    boost::system::error_code ec;
    auto parsed = boost::json::parse(buffer.str(), ec);
    if (ec || !parsed.is_object()) return;
    values_ = std::move(parsed.as_object());
    // Values kept in files of their own; one whose file is gone is gone too.
    std::vector<std::string> lost;
    for (const auto& [key, v] : values_) {
        if (!v.is_object() || !v.as_object().contains(kOwnFileKey)) continue;
        auto bytes = readWhole(dataFile(key));
        if (bytes)
            ownFiles_[std::string(key)] = std::make_shared<const Bytes>(std::move(*bytes));
        else
            lost.emplace_back(key);
    }
    // Removed after the loop, since erasing inside it would upset the iteration.
    for (const auto& key : lost) values_.erase(key);
}

// Call with mutex_ held and follow with changedLocked(), which wakes the writer for the deletion.
void UserDefaults::dropOwnFileLocked(std::string_view key) {
    auto it = ownFiles_.find(key);
    if (it == ownFiles_.end()) return;
    ownFiles_.erase(it);
    if (auto w = ownFilesToWrite_.find(key); w != ownFilesToWrite_.end()) ownFilesToWrite_.erase(w);
    ownFilesToDelete_.emplace(key);
}

std::optional<boost::json::value> UserDefaults::value(std::string_view key) const {
    std::lock_guard lock(mutex_);
    if (auto* v = values_.if_contains(key)) return *v;
    return std::nullopt;
}

void UserDefaults::setValue(std::string_view key, boost::json::value v) {
    std::lock_guard lock(mutex_);
    dropOwnFileLocked(key);
    values_[key] = std::move(v);
    changedLocked();
}

void UserDefaults::remove(std::string_view key) {
    std::lock_guard lock(mutex_);
    dropOwnFileLocked(key);
    if (values_.erase(key)) changedLocked();
}

bool UserDefaults::contains(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.contains(key);
}

std::optional<UserDefaults::Bytes> UserDefaults::data(std::string_view key) const {
    {
        // The lock ends with this block, because value() below takes mutex_ itself.
        std::lock_guard lock(mutex_);
        if (auto it = ownFiles_.find(key); it != ownFiles_.end()) return *it->second;
    }
    auto v = value(key);
    if (!v || !v->is_object()) return std::nullopt;
    auto* hex = v->as_object().if_contains(kDataKey);
    if (!hex || !hex->is_string()) return std::nullopt;
    return bytesFromHex(hex->as_string());
}

void UserDefaults::setData(std::string_view key, const Bytes& bytes) {
    if (bytes.size() >= kOwnFileBytes) {
        // Copied before the lock is taken; both maps share this one copy, and the writer's
        // reference keeps it alive if the value is replaced during the write.
        auto kept = std::make_shared<const Bytes>(bytes);
        std::lock_guard lock(mutex_);
        boost::json::object marker;
        marker[kOwnFileKey] = true;
        values_[key] = std::move(marker);
        ownFiles_[std::string(key)] = kept;
        ownFilesToWrite_[std::string(key)] = std::move(kept);
        // Without this, a deletion queued by an earlier remove would delete the file right after
        // the writer made it.
        if (auto d = ownFilesToDelete_.find(key); d != ownFilesToDelete_.end())
            ownFilesToDelete_.erase(d);
        changedLocked();
        return;
    }
    boost::json::object wrapped;
    wrapped[kDataKey] = hexText(bytes, HexCase::lower);
    setValue(key, std::move(wrapped));
}

std::optional<std::string> UserDefaults::string(std::string_view key) const {
    auto v = value(key);
    if (!v || !v->is_string()) return std::nullopt;
    return std::string(v->as_string());
}

void UserDefaults::setString(std::string_view key, std::string_view text) {
    setValue(key, boost::json::string(text));
}

std::int64_t UserDefaults::integer(std::string_view key) const {
    auto v = value(key);
    if (!v) return 0;
    if (v->is_int64()) return v->as_int64();
    if (v->is_uint64()) return static_cast<std::int64_t>(v->as_uint64());
    if (v->is_double()) {
        // Truncated as the platform did; a double beyond the integer's range has no integer.
        const double d = v->as_double();
        // 2.9 gives 2 and -2.9 gives -2. The upper bound is exclusive, as the largest integer is
        // 2^63 - 1 while the double is 2^63 itself; NaN fails both comparisons and gives 0.
        return d >= -0x1p63 && d < 0x1p63 ? static_cast<std::int64_t>(d) : 0;
    }
    if (v->is_bool()) return v->as_bool() ? 1 : 0;
    return 0;
}

void UserDefaults::setInteger(std::string_view key, std::int64_t v) {
    setValue(key, v);
}

bool UserDefaults::boolean(std::string_view key) const {
    auto v = value(key);
    if (!v) return false;
    if (v->is_bool()) return v->as_bool();
    // Numbers are true unless they truncate to 0, so 2 is true and 0.5 false; other kinds such as
    // text are false.
    return integer(key) != 0;
}

void UserDefaults::setBool(std::string_view key, bool v) {
    setValue(key, v);
}

double UserDefaults::doubleValue(std::string_view key) const {
    auto v = value(key);
    if (!v) return 0.0;
    if (v->is_double()) return v->as_double();
    // Integers and booleans convert through integer(), so true reads as 1.0; text and objects read
    // as 0.0.
    return static_cast<double>(integer(key));
}

void UserDefaults::setDouble(std::string_view key, double v) {
    setValue(key, v);
}

}  // namespace platform
