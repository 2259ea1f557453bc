/*
 * Passes log calls through submit to one spdlog logger, whose only sink is the file manager.
 * setupOnce builds both and publishes the logger through an atomic pointer; while that is null,
 * messages are dropped without an error. The two masking functions stand apart: no logging call
 * applies them, so the caller has to mask a text first.
 */
#include "log/log.h"

#include <spdlog/logger.h>

#include <atomic>
#include <mutex>

#include "base/app_info.h"
#include "base/diagnostics.h"
#include "log/base_log_file_manager.h"
#include "platform/app_folders.h"
#include "platform/bundle.h"

namespace fc {
namespace {

// Written once by the set-up, before `fileLogger` is published, and kept for the whole process.
std::shared_ptr<BaseLogFileManager> manager;
std::shared_ptr<spdlog::logger> logger;
std::atomic<spdlog::logger*> fileLogger{nullptr};

void submit(spdlog::level::level_enum level, std::string_view message) {
    if (auto* l = fileLogger.load(std::memory_order_acquire)) {
        l->log(level, spdlog::string_view_t(message.data(), message.size()));
    }
}

void setupFileLogger() {
    manager = std::make_shared<BaseLogFileManager>(Log::logsDirectory());
    logger = std::make_shared<spdlog::logger>("app", manager);
    logger->set_level(spdlog::level::info);
    // Stored last, with release order: a thread that loads the pointer with acquire order also
    // sees the finished logger and manager.
    fileLogger.store(logger.get(), std::memory_order_release);
}

}  // namespace

void Log::verbose(std::string_view message) {
    submit(spdlog::level::trace, message);
}
void Log::debug(std::string_view message) {
    submit(spdlog::level::debug, message);
}
void Log::info(std::string_view message) {
    submit(spdlog::level::info, message);
}
void Log::warn(std::string_view message) {
    submit(spdlog::level::warn, message);
}
void Log::error(std::string_view message) {
    submit(spdlog::level::err, message);
}

void Log::dbError(const Error& error) {
    Log::error("[DB ERROR] " + error.description());
}

void Log::setupOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        // This must come first, since the error reporter and the two info lines go through submit,
        // which drops everything until the logger is published.
        setupFileLogger();
        setErrorReporter(&Log::error);
        info("Device: " + platform::Device::modelIdentifier() + " " +
             platform::Device::systemName() + " " + platform::Device::systemVersion());
        info("Application launch - " + AppInfo::bundleIdentifier() + " " +
             std::string(AppInfo::version) + "(" + AppInfo::buildVersion() + ")");
    });
}

void Log::flush() {
    if (auto* l = fileLogger.load(std::memory_order_acquire)) l->flush();
}

std::shared_ptr<BaseLogFileManager> Log::fileManager() {
    // The manager is read only after the pointer was seen set, so this cannot race with the set-up
    // writing it.
    return fileLogger.load(std::memory_order_acquire) ? manager : nullptr;
}

std::filesystem::path Log::logsDirectory() {
    return platform::AppFolders::caches() / "Logs";
}

std::string maskToken(std::string_view url) {
    std::string out(url);
    auto query = out.find('?');
    std::size_t pos = query == std::string::npos ? 0 : query + 1;
    // A fragment after "#" is not part of the query and stays as it is.
    auto end = std::min(out.find('#', pos), out.size());
    while (pos < end) {
        auto next = std::min(out.find('&', pos), end);
        constexpr std::string_view kName = "token=";
        // The name must stand at the parameter's start, so "mytoken=abc" is left alone. The view
        // is made anew in each round because a replacement may move the string's buffer.
        if (std::string_view(out).substr(pos, next - pos).starts_with(kName)) {
            auto value = pos + kName.size();
            if (next > value) {
                out.replace(value, next - value, "***");
                // Both bounds follow the changed length. In "a?token=abcdef&x=1" the value runs
                // from 8 to 14 and end is 18; after the replacement end is 15 and next is 11, the
                // place of "&".
                end = end - (next - value) + 3;
                next = value + 3;
            }
        }
        pos = next + 1;
    }
    return out;
}

std::string maskTokens(std::string_view text) {
    constexpr std::string_view kName = "token=";
    // Where a parameter's value ends inside running text.
    constexpr std::string_view kEnds = "&#\"'<> \t\r\n";
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        auto found = text.find(kName, pos);
        if (found == std::string_view::npos) break;
        auto value = found + kName.size();
        // A parameter of a query, or a query quoted on its own ("token=..." at a word's start).
        constexpr std::string_view kStarts = "?&\"'<( \t\r\n";
        // The character before the name decides: "?token=abc" and "(token=abc" are masked,
        // "mytoken=abc" is not.
        const bool parameter =
            found == 0 || kStarts.find(text[found - 1]) != std::string_view::npos;
        auto end = std::min(text.find_first_of(kEnds, value), text.size());
        out.append(text.substr(pos, value - pos));
        if (parameter && end > value) {
            out += "***";
            pos = end;
        } else {
            // Only the text up to the "=" has been copied so far; the unmasked value is copied by
            // the next round or by the final append.
            pos = value;
        }
    }
    out.append(text.substr(pos));
    return out;
}

}  // namespace fc
