#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What screens ask of the device outside the app: the system browser, the alert sound, sound
// files, the vibration and the clipboard. The app installs the desktop's implementation at start;
// until then, and in tests, a recording one stands in. Main thread only.
class SystemServices {
public:
    virtual ~SystemServices() = default;

    // Opens `url` in the system browser. Only absolute http and https URLs are opened (no other
    // scheme, no shell); false when the URL is refused or could not be handed over.
    virtual bool openUrl(std::string_view url) = 0;
    // The alert sound of a reminder.
    virtual void playAlertSound() = 0;
    // Plays a sound file once: a path among the app's resources (":/sounds/…") or on disk. A
    // device without sound output rings the alert sound instead; a file that cannot be played
    // gives nothing.
    virtual void playSound(std::string_view path) = 0;
    // The device's vibration; a desktop has none.
    virtual void vibrate() = 0;
    virtual void setClipboardText(std::string_view text) = 0;
    virtual std::string clipboardText() = 0;
    // The idle timer: disabled, the screen does not dim or lock while the app runs (on a desktop,
    // the session's screen saver is held off); enabled again, it may. Nothing by default.
    virtual void setIdleTimerDisabled(bool disabled) { (void)disabled; }

    static SystemServices& shared();
    // Replaces the shared services; nothing restores the recording ones.
    static void install(std::unique_ptr<SystemServices> services);
};

// Whether `url` may leave the app: an http or https URL (scheme in any case) with a host, and
// no spaces or control characters.
bool isOpenableUrl(std::string_view url);

// Notes every call instead of acting.
class RecordingSystemServices : public SystemServices {
public:
    bool openUrl(std::string_view url) override;
    void playAlertSound() override { ++alertSounds; }
    void playSound(std::string_view path) override { sounds.emplace_back(path); }
    void vibrate() override { ++vibrations; }
    void setClipboardText(std::string_view text) override { clipboard = text; }
    std::string clipboardText() override { return clipboard; }
    void setIdleTimerDisabled(bool disabled) override { idleTimerStates.push_back(disabled); }

    std::vector<std::string> openedUrls;
    int alertSounds = 0;
    std::vector<std::string> sounds;  // the paths played, in order
    int vibrations = 0;
    std::string clipboard;
    std::vector<bool> idleTimerStates;  // every setIdleTimerDisabled, in order
};

}  // namespace platform
