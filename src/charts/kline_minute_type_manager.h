#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/kline_cycle_model.h"

namespace fc {

class Preferences;

// What a K-line cycle means in time and words: its length, the title the K-line screen shows
// and the cycle that follows it among the enabled ones.
class KLineMinuteTypeManager {
public:
    KLineMinuteTypeManager() = delete;

    // The length of one bar in seconds: the number times 1, 60, 3600, 86400, 604800, 2592000 (a
    // month is 30 days), 4 × 2592000 (a season is four such months) or 31536000 (a year is 365
    // days). 0 without a cycle; a product beyond 64 bits is held at the largest (or smallest)
    // value.
    static std::int64_t seconds(const std::optional<KlineCycleModel>& cycle);

    // "5分钟", "1小时", "3日"; one day, week, month or season is "日线", "周线", "月线", "季线".
    // Empty without a cycle.
    static std::string title(const std::optional<KlineCycleModel>& cycle);

    // The enabled cycle after `cycle` (matched by number and unit), wrapping to the first; the
    // first one when `cycle` is absent or not enabled; nothing when no cycle is enabled. Reads
    // the enabled cycles of `prefs` afresh each time.
    static std::optional<KlineCycleModel> nextEnabledCycle(
        const Preferences& prefs, const std::optional<KlineCycleModel>& cycle);
    // The same over a given list.
    static std::optional<KlineCycleModel> nextCycle(const std::vector<KlineCycleModel>& enabled,
                                                    const std::optional<KlineCycleModel>& cycle);
};

}  // namespace fc
