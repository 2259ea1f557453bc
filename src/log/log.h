#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace fc {

class BaseLogFileManager;

// The application log. Callable from any thread. Error, warning and info lines go to the daily
// log files in Library/Caches/Logs; debug and verbose lines are dropped. Until `setupOnce` has
// run every message is discarded. Never pass a password or the login token: log URLs that carry
// the token through `maskToken`.
class Log {
public:
    Log() = delete;

    static void verbose(std::string_view message);
    static void debug(std::string_view message);
    static void info(std::string_view message);
    static void warn(std::string_view message);
    static void error(std::string_view message);
    // "[DB ERROR] " + the error's description, at error level.
    static void dbError(const Error& error);

    // Starts the file log and writes the device line and the launch line; later calls do nothing.
    static void setupOnce();

    // Waits until every line logged so far is on disk.
    static void flush();

    // The file sink with the folder and the list of log files; null before `setupOnce`.
    static std::shared_ptr<BaseLogFileManager> fileManager();

    // The folder of the log files.
    static std::filesystem::path logsDirectory();

    // The days that have log files, today's always included, unsorted; empty before `setupOnce`.
    static std::vector<std::string> logDates();

    // One day's log ("yyyy-MM-dd") as a ZIP archive in the app's tmp folder (see `fc::exportLog`
    // in base/log_export.h); fails before `setupOnce` and for a text that is not a day.
    static Result<std::filesystem::path> exportLog(std::string_view day);
};

// `url` with the value of its "token" query parameter replaced by "***" (an empty value stays
// empty). Text without "?" is read as a query string as a whole.
std::string maskToken(std::string_view url);

// `text` with the value of every "token" query parameter of the URLs in it replaced by "***", as
// `maskToken` does for one URL: for messages of other code that may quote an address.
std::string maskTokens(std::string_view text);

}  // namespace fc
