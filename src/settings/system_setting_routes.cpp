#include "settings/system_setting_routes.h"

namespace fc::settings {

void registerSystemSettingScreens(AppContext&) {}

}  // namespace fc::settings
