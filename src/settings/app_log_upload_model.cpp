/*
 * Takes a run log from the list of days to the server while keeping track of the files this leaves
 * on disk. prepare() exports the chosen day and records the file in exported_; upload() then hands
 * that file to the upload's completion callback, which deletes it. Whatever is still recorded when
 * the model is destroyed, such as an export that was never confirmed, is deleted there.
 */
#include "settings/app_log_upload_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <system_error>

#include "net/net_errors.h"

namespace fc::settings {

// Units are decimal, with 1000 as the step: 999 gives "999 字节", 1500 gives "2 KB" and 1500000
// gives "1.5 MB".
std::string byteCountText(std::uint64_t bytes) {
    if (bytes == 0) return "Zero KB";
    if (bytes < 1000) return std::to_string(bytes) + " 字节";
    char text[32];
    const double b = double(bytes);
    if (bytes < 1000 * 1000) {
        // std::round takes halves away from zero, where "%.0f" alone would usually round them to
        // even: 2500 bytes become "3 KB", not "2 KB".
        std::snprintf(text, sizeof text, "%.0f KB", std::round(b / 1000));
    } else if (bytes < 1000ull * 1000 * 1000) {
        std::snprintf(text, sizeof text, "%.1f MB", b / 1e6);
    } else {
        std::snprintf(text, sizeof text, "%.2f GB", b / 1e9);
    }
    return text;
}

// The error_code overloads report failure without throwing, which matters because the model's
// destructor calls this. For "a.zip" it also removes "a.log" beside it.
void removeExportedLog(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
    auto text = file;
    text.replace_extension(".log");
    std::filesystem::remove(text, ec);
}

AppLogUploadModel::AppLogUploadModel(LogUploadServices services) : services_(std::move(services)) {
    if (services_.logDates) days_ = services_.logDates();
    // unique() drops only neighbouring duplicates, so the sort must come first. Descending text
    // order puts the newest day at index 0, the initial selection, as long as the day texts sort
    // by date.
    std::sort(days_.begin(), days_.end(), std::greater<>());
    days_.erase(std::unique(days_.begin(), days_.end()), days_.end());
}

AppLogUploadModel::~AppLogUploadModel() {
    for (const auto& file : exported_) removeExportedLog(file);
}

bool AppLogUploadModel::select(std::size_t index) {
    if (index >= days_.size() || index == selected_) return false;
    selected_ = index;
    return true;
}

std::string AppLogUploadModel::progressText(double fraction) {
    // Rounding down keeps "100%" for a fraction of 1 or more: 0.999 still shows 99%.
    const int percent = int(std::floor(std::clamp(fraction, 0.0, 1.0) * 100));
    return "上传进度:" + std::to_string(percent) + "%";
}

// The path must not be a reference into exported_, because the erase shifts that vector's
// elements.
void AppLogUploadModel::forget(const std::filesystem::path& file) {
    std::erase(exported_, file);
    removeExportedLog(file);
}

std::optional<AppLogUploadModel::Confirmation> AppLogUploadModel::prepare() {
    if (selected_ >= days_.size() || !services_.exportLog) return std::nullopt;
    const std::string day = days_[selected_];
    auto file = services_.exportLog(day);
    if (!file) return std::nullopt;
    // Recorded before any check, so the destructor cleans up if the user cancels.
    exported_.push_back(*file);
    std::error_code ec;
    const auto size = std::filesystem::file_size(*file, ec);
    // Only a size that was read and is zero counts as an empty log; an unreadable size goes on to
    // the confirmation as "0B".
    if (!ec && size == 0) {
        forget(*file);
        toast.emit(std::string(kEmptyLog));
        return std::nullopt;
    }
    const std::string sizeText = ec ? "0B" : byteCountText(size);
    return Confirmation{day, *file, day + " 日志文件大小: " + sizeText + ", 是否上传?"};
}

void AppLogUploadModel::upload(const Confirmation& confirmation,
                               std::function<void(std::string)> progress,
                               std::function<void(bool, std::string)> finished) {
    const auto login = services_.loginName ? services_.loginName() : std::nullopt;
    const auto server = services_.logServer ? services_.logServer() : std::nullopt;
    // Neither callback runs on this path, so the caller gets no answer to wait for.
    if (!login || !server || server->empty()) {
        forget(confirmation.file);
        return;
    }
    LogUploadRequest request{*server, services_.platformName, *login, confirmation.file};
    // From here the upload owns the file: it is deleted when the upload ends.
    std::erase(exported_, confirmation.file);
    // The callbacks capture the file and the caller's functions but not `this`, so they may run
    // after the model is gone.
    services_.operations->uploadLog(
        request,
        [progress = std::move(progress)](double fraction) {
            if (progress) progress(progressText(fraction));
        },
        [file = confirmation.file, finished = std::move(finished)](Result<std::string> answer) {
            // Deleting comes before the check for `finished`, so the file goes on success, on
            // failure and without a listener.
            removeExportedLog(file);
            if (!finished) return;
            if (answer) {
                finished(true, *answer);
            } else {
                const Error& e = answer.error();
                // A server's own message is shown as it is; other errors, and server errors with
                // no message, use their description.
                const bool fromServer = e.domain == kServerErrorDomain && !e.message.empty();
                finished(false, fromServer ? e.message : e.description());
            }
        });
}

}  // namespace fc::settings
