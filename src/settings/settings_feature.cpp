/*
 * Passes the application context to the two functions that register the settings and
 * account-record screens.
 */
#include "settings/settings_feature.h"

#include "settings/account_record_routes.h"
#include "settings/system_setting_routes.h"

namespace fc {

void registerSettingsFeature(AppContext& context) {
    settings::registerSystemSettingScreens(context);
    settings::registerAccountRecordScreens(context);
}

}  // namespace fc
