#pragma once

namespace fc {
class AppContext;
}

namespace fc::settings {

// Registers the system settings list and the screens of order defaults, per-commodity settings,
// reminders, risk, theme and about.
void registerSystemSettingScreens(AppContext& context);

}  // namespace fc::settings
