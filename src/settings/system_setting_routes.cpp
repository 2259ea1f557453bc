/*
 * Registers the factories that build the settings list and the about page, then applies the stored
 * screen-sleep setting once, straight away. Both factories capture the context by reference and
 * run whenever their route is opened, so the context must outlive the routes.
 */
#include "settings/system_setting_routes.h"

#include "platform/system_services.h"
#include "settings/about_vc.h"
#include "settings/system_settings_model.h"
#include "settings/system_settings_vc.h"
#include "shell/app_context.h"
#include "shell/router.h"

namespace fc::settings {

void registerSystemSettingScreens(AppContext& context) {
    context.router().registerRoute<routes::SystemSettings>(
        [&context](const routes::SystemSettings&) {
            return ui::Screen::make<SystemSettingsVC>(context);
        });
    context.router().registerRoute<routes::About>(
        [&context](const routes::About&) { return ui::Screen::make<AboutVC>(context); });
    // The stored "禁止屏幕自动休眠" holds from the start, not only once the switch moves.
    SystemSettingsModel::applyStoredScreenSleep(context.db(), [&context](bool disabled) {
        context.system().setIdleTimerDisabled(disabled);
    });
}

}  // namespace fc::settings
