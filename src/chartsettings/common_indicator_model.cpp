/*
 * Holds the indicators of each group in memory, loaded once at construction, and switches them one
 * at a time. The database is written first and the copy in memory follows only on success, so the
 * two agree.
 */
#include "chartsettings/common_indicator_model.h"

#include <algorithm>

#include "store/chart_setting_events.h"

namespace fc::chartsettings {

CommonIndicatorModel::CommonIndicatorModel(DB& db, ChartSettingEvents& events)
    : db_(db), events_(events) {
    for (auto group : allIndicatorGroups()) {
        groups_.push_back({group, IndicatorModel::loadGroup(group, db_)});
    }
}

std::optional<std::string> CommonIndicatorModel::toggle(std::size_t group, std::size_t index) {
    if (group >= groups_.size() || index >= groups_[group].indicators.size()) return std::nullopt;
    auto& indicators = groups_[group].indicators;
    // Works on a copy, so a refused or failed switch leaves the list as it was.
    IndicatorModel changed = indicators[index];
    if (changed.enable) {
        // The count includes the indicator being switched off: 1 means it is the last and is
        // refused, 2 leaves one on.
        const auto enabled = std::count_if(indicators.begin(), indicators.end(),
                                           [](const IndicatorModel& m) { return m.enable; });
        if (enabled < 2) return std::string(kAtLeastOne);
    }
    changed.enable = !changed.enable;
    if (!IndicatorModel::updateEnable(changed, db_)) return std::string(kSaveFailed);
    indicators[index].enable = changed.enable;
    // The local copy hides the signal of the same name, hence this->.
    this->changed.emit();
    return std::nullopt;
}

void CommonIndicatorModel::disappeared() {
    events_.indicatorAvailable.emit();
}

}  // namespace fc::chartsettings
