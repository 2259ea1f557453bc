#include "chartsettings/cycle_indicator_routes.h"

namespace fc::chartsettings {

void registerCycleAndIndicatorScreens(AppContext&) {}

}  // namespace fc::chartsettings
