#pragma once

namespace fc {

class AppContext;

// The chart and quote settings: K-line cycles, indicators, quote columns, the chart's quote
// content, the watchlist manager and the drawn lines. Registers their routes on the context's
// router.
void registerChartSettingsFeature(AppContext& context);

}  // namespace fc
