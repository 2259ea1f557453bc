#include "shell/theme.h"

#include <string>

#include "platform/notification_center.h"
#include "platform/user_defaults.h"
#include "ui/appearance.h"

namespace fc {

namespace {

StatusBarStyle gStatusBarStyle = StatusBarStyle::lightContent;

}  // namespace

Theme storedTheme(const platform::UserDefaults& defaults) {
    std::optional<platform::UserDefaults::Bytes> data = defaults.data(kThemeKey);
    if (!data) return Theme::dark;
    std::string_view text(reinterpret_cast<const char*>(data->data()), data->size());
    Result<json::Value> value = json::parse(text);
    if (!value) return Theme::dark;
    Result<Theme> theme = json::decode<Theme>(*value);
    return theme ? *theme : Theme::dark;
}

Theme storedTheme() {
    return storedTheme(platform::UserDefaults::standard());
}

void storeTheme(Theme theme, platform::UserDefaults& defaults) {
    Result<std::string> text = json::serialize(json::encode(theme));
    if (!text) {
        defaults.remove(kThemeKey);
        return;
    }
    defaults.setData(kThemeKey, platform::UserDefaults::Bytes(text->begin(), text->end()));
}

void applyTheme(bool isDark, platform::UserDefaults& defaults,
                platform::NotificationCenter& center) {
    gStatusBarStyle = isDark ? StatusBarStyle::lightContent : StatusBarStyle::darkContent;
    ui::applyAppearance(isDark ? ui::Appearance::dark : ui::Appearance::light);
    Theme requested = isDark ? Theme::dark : Theme::light;
    if (storedTheme(defaults) == requested) return;
    storeTheme(requested, defaults);
    center.post(std::string(kThemeChangeNotification));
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
