#pragma once

// The run-log upload's model, free of Qt: the days that have run-log files (each once, newest
// first), the chosen day, the export of that day into a ZIP file, the confirmation text, the
// upload with its progress texts and its answer. Exported files are deleted once their upload
// ended, and those not uploaded when the model goes.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/signal.h"
#include "net/account_record_operations.h"

namespace fc::settings {

// What the upload reads of the app: the log's days and its export, the logged-in user's login
// name, the selected account's log server and the app's display name.
struct LogUploadServices {
    std::shared_ptr<AccountRecordOperations> operations;
    std::function<std::vector<std::string>()> logDates;
    std::function<Result<std::filesystem::path>(const std::string& day)> exportLog;
    std::function<std::optional<std::string>()> loginName;  // none while logged out
    std::function<std::optional<std::string>()> logServer;  // none without an account
    std::string platformName;
};

// A byte count as the platform's file-size formatter writes it in the app's language ("512 字节",
// "12 KB", "1.5 MB").
std::string byteCountText(std::uint64_t bytes);

class AppLogUploadModel {
public:
    static constexpr std::string_view kTitle = "上传运行日志";
    static constexpr std::string_view kPrompt = "请选择发生问题当天的日志文件：";
    static constexpr std::string_view kUpload = "确认上传";
    static constexpr std::string_view kAlertTitle = "日志上传";
    static constexpr std::string_view kEmptyLog = "当天无日志";
    static constexpr std::string_view kProgressKey = "log";

    explicit AppLogUploadModel(LogUploadServices services);
    ~AppLogUploadModel();
    AppLogUploadModel(const AppLogUploadModel&) = delete;
    AppLogUploadModel& operator=(const AppLogUploadModel&) = delete;

    const std::vector<std::string>& days() const { return days_; }
    std::size_t selectedIndex() const { return selected_; }
    // Chooses a row; false when it was chosen already (or is no row).
    bool select(std::size_t index);

    // The export of the chosen day, to be confirmed: its file and the alert's message.
    struct Confirmation {
        std::string day;
        std::filesystem::path file;
        std::string message;
    };
    // Exports the chosen day. Nothing for an empty list or a failed export; for an empty file
    // `toast` says "当天无日志" and nothing comes back.
    std::optional<Confirmation> prepare();
    // Uploads the confirmed file: nothing without a logged-in user or a log server (the file is
    // deleted). Progress goes to `progress` ("上传进度:45%"); the answer to `finished` (whether
    // it succeeded, the text to show), also when the model went meanwhile.
    void upload(const Confirmation& confirmation, std::function<void(std::string)> progress,
                std::function<void(bool, std::string)> finished);

    // The text of the progress overlay at `fraction` (0 to 1).
    static std::string progressText(double fraction);

    Signal<std::string> toast;

private:
    void forget(const std::filesystem::path& file);

    LogUploadServices services_;
    std::vector<std::string> days_;
    std::size_t selected_ = 0;
    std::vector<std::filesystem::path> exported_;  // not yet uploaded
};

// Deletes an exported log and the text file it was made from.
void removeExportedLog(const std::filesystem::path& file);

}  // namespace fc::settings
