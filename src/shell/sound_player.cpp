/*
 * Turns a sound request into a call on the system services, where a system sound number takes
 * precedence over a file name.
 */
#include "shell/sound_player.h"

#include <QtCore/qfileinfo.h>

#include "platform/system_services.h"
#include "store/reminder_item_setting.h"

namespace fc {

std::optional<std::string> SoundPlayer::resourcePath(std::string_view fileName) {
    // A slash would let the name reach outside the sounds folder or into a subfolder, so such
    // names count as not found.
    if (fileName.empty() || fileName.find('/') != std::string_view::npos) return std::nullopt;
    std::string path = ":/sounds/";
    path += fileName;
    const QFileInfo file(QString::fromStdString(path));
    if (!file.exists() || !file.isFile()) return std::nullopt;
    return path;
}

void SoundPlayer::play(std::optional<std::string_view> fileName,
                       std::optional<std::uint32_t> systemSound) {
    auto& services = platform::SystemServices::shared();
    if (systemSound) {
        if (*systemSound == vibrateSystemSound) {
            services.vibrate();
        } else {
            services.playAlertSound();
        }
        return;
    }
    if (!fileName) return;
    if (auto path = resourcePath(*fileName)) services.playSound(*path);
}

// Gives no system sound, so play goes by the file name and stays silent if that resource is
// absent.
void SoundPlayer::playReminder() {
    play(defaultAlertSound);
}

}  // namespace fc
