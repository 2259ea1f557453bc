#pragma once

namespace fc {

class AppContext;

// The chart pages' part of the app: the pages the contract detail shows on its time-line and
// K-line tabs (routes::TimeLinePage, routes::KLinePage) and the main menu's chart actions. The
// pages take their services from `context`, which outlives them.
void registerChartScreensFeature(AppContext& context);

}  // namespace fc
