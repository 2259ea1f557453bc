#include "chartsettings/cycle_indicator_routes.h"

#include "chartsettings/kline_cycle_setting_vc.h"
#include "shell/app_context.h"
#include "shell/router.h"

namespace fc::chartsettings {

void registerCycleAndIndicatorScreens(AppContext& context) {
    auto& router = context.router();
    router.registerRoute<routes::KlineCycleSetting>([&context](const routes::KlineCycleSetting&) {
        return ui::Screen::make<KlineCycleSettingVC>(context);
    });
}

}  // namespace fc::chartsettings
