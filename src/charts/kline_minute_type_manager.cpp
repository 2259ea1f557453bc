/*
 * Turns a K-line cycle, a number plus a unit, into seconds, a screen title, or the cycle that
 * comes next in a list. The functions keep no state: nextEnabledCycle reads the list from the
 * preferences and hands it to nextCycle, and seconds scales the length that unitSeconds gives for
 * the unit.
 */
#include "charts/kline_minute_type_manager.h"

#include <limits>

#include "store/pref.h"

namespace fc {

namespace {

std::int64_t unitSeconds(KlineCycleUnit unit) {
    constexpr std::int64_t minute = 60, hour = minute * 60, day = hour * 24, month = day * 30;
    switch (unit) {
        case KlineCycleUnit::second:
            return 1;
        case KlineCycleUnit::minute:
            return minute;
        case KlineCycleUnit::hour:
            return hour;
        case KlineCycleUnit::day:
            return day;
        case KlineCycleUnit::week:
            return day * 7;
        case KlineCycleUnit::month:
            return month;
        case KlineCycleUnit::season:
            return month * 4;
        case KlineCycleUnit::year:
            return day * 365;
    }
    // Reached just for a value outside the enum; the switch has no default, so a compiler can warn
    // when a new unit is left out.
    return 0;
}

}  // namespace

std::int64_t KLineMinuteTypeManager::seconds(const std::optional<KlineCycleModel>& cycle) {
    if (!cycle) return 0;
    std::int64_t result = 0;
    // unitSeconds is never negative, so on overflow the sign of the number alone tells which limit
    // to hold.
    if (__builtin_mul_overflow(cycle->number, unitSeconds(cycle->unit), &result)) {
        return cycle->number < 0 ? std::numeric_limits<std::int64_t>::min()
                                 : std::numeric_limits<std::int64_t>::max();
    }
    return result;
}

std::string KLineMinuteTypeManager::title(const std::optional<KlineCycleModel>& cycle) {
    if (!cycle) return {};
    const std::string word(text(cycle->unit));
    switch (cycle->unit) {
        case KlineCycleUnit::day:
        case KlineCycleUnit::week:
        case KlineCycleUnit::month:
        case KlineCycleUnit::season:
            if (cycle->number == 1) return word + "线";
            break;
        case KlineCycleUnit::second:
        case KlineCycleUnit::minute:
        case KlineCycleUnit::hour:
        case KlineCycleUnit::year:
            break;
    }
    return std::to_string(cycle->number) + word;
}

std::optional<KlineCycleModel> KLineMinuteTypeManager::nextCycle(
    const std::vector<KlineCycleModel>& enabled, const std::optional<KlineCycleModel>& cycle) {
    if (enabled.empty()) return std::nullopt;
    if (cycle) {
        for (std::size_t i = 0; i < enabled.size(); ++i) {
            // The modulo wraps the last entry to the first: in a list of 3, index 2 gives (2 + 1)
            // % 3 = 0. With one entry the cycle is followed by itself.
            if (enabled[i] == *cycle) return enabled[(i + 1) % enabled.size()];
        }
    }
    return enabled.front();
}

std::optional<KlineCycleModel> KLineMinuteTypeManager::nextEnabledCycle(
    const Preferences& prefs, const std::optional<KlineCycleModel>& cycle) {
    return nextCycle(prefs.enabledKlineCycles(), cycle);
}

}  // namespace fc
