#pragma once

// Plays the app's sounds: a sound file among the app's resources (":/sounds/<name>") or one of
// the system's sounds by its number, through the device's system services
// (platform::SystemServices). Order notices and triggered price warnings sound the reminder
// sound this way. Main loop only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fc {

class SoundPlayer {
public:
    // The system sound that vibrates the device (nothing on a desktop).
    static constexpr std::uint32_t vibrateSystemSound = 4095;

    // A system sound when a number is given (vibrateSystemSound vibrates, any other number rings
    // the alert sound), else the resource file of that name; a name the resources do not hold
    // plays nothing.
    static void play(std::optional<std::string_view> fileName,
                     std::optional<std::uint32_t> systemSound = std::nullopt);
    // The reminder sound of notices and warnings (defaultAlertSound).
    static void playReminder();

    // Where the resource of that name is (":/sounds/<name>"); nothing when there is none.
    static std::optional<std::string> resourcePath(std::string_view fileName);
};

}  // namespace fc
