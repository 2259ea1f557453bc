#pragma once

#include <QtCore/qurl.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/system_services.h"

class QSoundEffect;

namespace platform {

class Timer;

// The system services on a Linux desktop through Qt: the browser through the desktop's URL
// handler (started without a shell), the system bell as the alert sound, sound files through Qt
// Multimedia on the default audio output (the bell and a debug line where there is none, as on a
// headless machine, or where the build has no Qt Multimedia), the desktop's clipboard; vibration
// does nothing. Needs the application object.
//
// An address never goes on the browser's command line, where every local user can read it (the
// payment page's carries the login token): the browser is handed a page in the app's tmp folder,
// readable by the user only, that forwards to the address. The page is deleted
// `kPageLifetime` later (time enough for a browser to start and read it) or when the services
// go.
class DesktopServices : public SystemServices {
public:
    // Hands a local page to the desktop; false when it could not be handed over.
    using Launcher = std::function<bool(const QUrl&)>;

    static constexpr std::chrono::minutes kPageLifetime{2};

    // `launcher` defaults to the desktop's URL handler.
    explicit DesktopServices(Launcher launcher = {});
    ~DesktopServices() override;

    bool openUrl(std::string_view url) override;
    void playAlertSound() override;
    void playSound(std::string_view path) override;
    void vibrate() override {}
    void setClipboardText(std::string_view text) override;
    std::string clipboardText() override;
    // Holds off the session's screen saver (org.freedesktop.ScreenSaver over D-Bus) while
    // disabled; without a session bus or such a service only a log line says so.
    void setIdleTimerDisabled(bool disabled) override;

private:
    struct Page {
        std::filesystem::path path;
        std::unique_ptr<Timer> removal;
    };

    void removePage(const std::filesystem::path& path);

    Launcher launcher_;
    std::deque<Page> pages_;
    // One loaded effect per sound file, kept for the next time it plays.
    std::map<std::string, std::unique_ptr<QSoundEffect>> sounds_;
    // The screen saver's cookie while it is held off.
    std::optional<unsigned> inhibitCookie_;
};

}  // namespace platform
