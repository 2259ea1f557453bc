#include "chartsettings/watchlist_line_routes.h"

#include "chartsettings/analysis_admin_vc.h"
#include "chartsettings/contract_manager_vc.h"
#include "chartsettings/drawing_display_setting_vc.h"
#include "drawing/analysis_line_provider.h"
#include "shell/app_context.h"
#include "shell/router.h"
#include "shell/routes.h"
#include "store/chart_setting_events.h"

namespace fc::chartsettings {

void registerWatchlistAndLineScreens(AppContext& context) {
    auto& router = context.router();
    router.registerRoute<routes::ContractManager>([&context](const routes::ContractManager&) {
        return ui::Screen::make<ContractManagerVC>(context);
    });
    // The lines of the chart pages' provider, when the drawing tools offer one.
    router.registerRoute<routes::AnalysisAdmin>([&context](const routes::AnalysisAdmin&) {
        return ui::Screen::make<AnalysisAdminVC>(context,
                                                 context.router().service<AnalysisLineProvider>());
    });
    // The changes of the chart settings are announced on one set of signals for the app.
    auto events = router.service<ChartSettingEvents>();
    if (!events) {
        events = std::make_shared<ChartSettingEvents>();
        router.provide<ChartSettingEvents>(events);
    }
    router.registerRoute<routes::DrawingDisplaySetting>(
        [&context, events](const routes::DrawingDisplaySetting&) {
            return ui::Screen::make<DrawingDisplaySettingVC>(context, events);
        });
}

}  // namespace fc::chartsettings
