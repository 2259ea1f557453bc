#include "shell/theme.h"

#include <string>

#include "base/notifications.h"
#include "platform/notification_center.h"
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

Theme storedTheme() {
    return Pref::theme();
}

void storeTheme(Theme theme, platform::UserDefaults& defaults) {
    Pref::setTheme(theme, defaults);
}

void applyTheme(bool isDark, platform::UserDefaults& defaults,
                platform::NotificationCenter& center) {
    gStatusBarStyle = isDark ? StatusBarStyle::lightContent : StatusBarStyle::darkContent;
    ui::applyAppearance(isDark ? ui::Appearance::dark : ui::Appearance::light);
    Theme requested = isDark ? Theme::dark : Theme::light;
    if (storedTheme(defaults) == requested) return;
    storeTheme(requested, defaults);
    center.post(std::string(noti::kThemeChange));
}

void applyTheme(bool isDark) {
    applyTheme(isDark, platform::UserDefaults::standard(), platform::NotificationCenter::shared());
}

void applyStoredTheme(platform::UserDefaults& defaults, platform::NotificationCenter& center) {
    applyTheme(storedTheme(defaults) == Theme::dark, defaults, center);
}

void applyStoredTheme() {
    applyStoredTheme(platform::UserDefaults::standard(), platform::NotificationCenter::shared());
}

StatusBarStyle statusBarStyle() {
    return gStatusBarStyle;
}

}  // namespace fc
