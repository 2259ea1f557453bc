#pragma once

// The built-in K-line cycles. Each call gives a new list, so a caller may change it freely.

#include <vector>

#include "model/kline_cycle_model.h"

namespace fc {

// The 18 cycles the add-cycle screen offers, 5 seconds to 1 season, none enabled.
std::vector<KlineCycleModel> allKlineCycles();
// The ten cycles of the chart's cycle strip while the user has chosen none: 1, 3, 5, 15 and 30
// minutes, 1 and 4 hours, 1 day, 1 week, 1 month.
std::vector<KlineCycleModel> defaultEnabledKlineCycles();

}  // namespace fc
