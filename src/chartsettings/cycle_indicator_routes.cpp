/*
 * Ties five setting routes to factories for their screens. Registration builds no screen: a
 * factory creates its view controller through ui::Screen::make when it is called, and reads
 * nothing from the route object it receives.
 */
#include "chartsettings/cycle_indicator_routes.h"

#include "chartsettings/common_indicator_vc.h"
#include "chartsettings/indicator_params_vc.h"
#include "chartsettings/kline_cycle_setting_vc.h"
#include "chartsettings/kline_quote_content_setting_vc.h"
#include "chartsettings/quote_title_setting_vc.h"
#include "shell/app_context.h"
#include "shell/router.h"

namespace fc::chartsettings {

// Each lambda holds the context by reference, not a copy, so the context has to outlive the
// factories held by the router it supplies. A screen added here needs its own route type, since
// the type selects the registration.
void registerCycleAndIndicatorScreens(AppContext& context) {
    auto& router = context.router();
    router.registerRoute<routes::KlineCycleSetting>([&context](const routes::KlineCycleSetting&) {
        return ui::Screen::make<KlineCycleSettingVC>(context);
    });
    router.registerRoute<routes::CommonIndicator>([&context](const routes::CommonIndicator&) {
        return ui::Screen::make<CommonIndicatorVC>(context);
    });
    router.registerRoute<routes::IndicatorParams>([&context](const routes::IndicatorParams&) {
        return ui::Screen::make<IndicatorParamsVC>(context);
    });
    router.registerRoute<routes::QuoteTitleSetting>([&context](const routes::QuoteTitleSetting&) {
        return ui::Screen::make<QuoteTitleSettingVC>(context);
    });
    router.registerRoute<routes::KlineQuoteContentSetting>(
        [&context](const routes::KlineQuoteContentSetting&) {
            return ui::Screen::make<KlineQuoteContentSettingVC>(context);
        });
}

}  // namespace fc::chartsettings
