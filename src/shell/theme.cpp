/*
 * Puts the light or dark theme into force and remembers the choice. applyTheme changes the look
 * first and compares with the preferences afterwards, so applyStoredTheme, which feeds the stored
 * value back in, sets the look without a write or an event.
 */
#include "shell/theme.h"

#include <string>

#include "base/app_events.h"
#include "platform/user_defaults.h"
#include "store/pref.h"
#include "ui/appearance.h"

namespace fc {

namespace {

StatusBarStyle gStatusBarStyle = StatusBarStyle::lightContent;

}  // namespace

Theme storedTheme(const platform::UserDefaults& defaults) {
    return Pref::theme(defaults);
}

void storeTheme(Theme theme, platform::UserDefaults& defaults) {
    Pref::setTheme(theme, defaults);
}

void applyTheme(bool isDark, platform::UserDefaults& defaults, AppEvents& events) {
    gStatusBarStyle = isDark ? StatusBarStyle::lightContent : StatusBarStyle::darkContent;
    ui::applyAppearance(isDark ? ui::Appearance::dark : ui::Appearance::light);
    Theme requested = isDark ? Theme::dark : Theme::light;
    if (storedTheme(defaults) == requested) return;
    // Stored before the event goes out, so a listener that calls storedTheme gets the new choice.
    storeTheme(requested, defaults);
    events.themeChange.emit();
}

void applyStoredTheme(platform::UserDefaults& defaults, AppEvents& events) {
    applyTheme(storedTheme(defaults) == Theme::dark, defaults, events);
}

StatusBarStyle statusBarStyle() {
    return gStatusBarStyle;
}

}  // namespace fc
