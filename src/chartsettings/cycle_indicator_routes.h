#pragma once

namespace fc {
class AppContext;
}

namespace fc::chartsettings {

// Registers the K-line cycle, indicator, quote-title and chart quote-content setting screens.
void registerCycleAndIndicatorScreens(AppContext& context);

}  // namespace fc::chartsettings
