/*
 * Registers the routes in two groups, cycles with indicators and watchlist with lines, on the one
 * context.
 */
#include "chartsettings/chart_settings_feature.h"

#include "chartsettings/cycle_indicator_routes.h"
#include "chartsettings/watchlist_line_routes.h"

namespace fc {

void registerChartSettingsFeature(AppContext& context) {
    chartsettings::registerCycleAndIndicatorScreens(context);
    chartsettings::registerWatchlistAndLineScreens(context);
}

}  // namespace fc
