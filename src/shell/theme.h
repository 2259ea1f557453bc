#pragma once

// The app's two colour themes. The theme in force is the appearance of the app's window, through
// which every named colour takes its light or dark value, so every screen changes together.

#include <array>
#include <string_view>
#include <utility>

#include "model/theme.h"

namespace platform {
class UserDefaults;
}  // namespace platform

namespace fc {

struct AppEvents;

// Where the choice is kept: the preferences key "Theme" (Pref), as JSON data ({"dark":{}}).
inline constexpr std::string_view kThemeKey = "Theme";

// The status bar's text colour: light over the dark theme, dark over the light one.
enum class StatusBarStyle { lightContent = 1, darkContent = 3 };

// The stored choice; dark when there is none or it does not decode.
Theme storedTheme(const platform::UserDefaults& defaults);
void storeTheme(Theme theme, platform::UserDefaults& defaults);

// Switches the status bar and the window's appearance to the theme (every call), then stores the
// choice and emits events.themeChange when it differs from the stored one.
void applyTheme(bool isDark, platform::UserDefaults& defaults, AppEvents& events);

// At start-up: applies the stored choice, so a light theme chosen earlier stays light.
void applyStoredTheme(platform::UserDefaults& defaults, AppEvents& events);

// The status bar style that the last applyTheme set (light content before any).
StatusBarStyle statusBarStyle();

}  // namespace fc
