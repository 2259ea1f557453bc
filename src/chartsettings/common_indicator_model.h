#pragma once

// The common indicators, free of Qt: the indicators of the three groups, each enabled or not.
// A tap switches one; the last enabled indicator of a group stays on, and a switch shows only
// once its flag is stored (a failed write says so and changes nothing). Leaving the screen
// announces that the offered indicators may have changed.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/signal.h"
#include "store/indicator_model.h"

namespace fc {
class DB;
struct ChartSettingEvents;
}  // namespace fc

namespace fc::chartsettings {

class CommonIndicatorModel {
public:
    static constexpr std::string_view kAtLeastOne = "至少选中一个指标";
    static constexpr std::string_view kSaveFailed = "指标设置保存失败";

    struct Group {
        IndicatorGroup group;
        std::vector<IndicatorModel> indicators;
    };

    CommonIndicatorModel(DB& db, ChartSettingEvents& events);

    // After a chip changed.
    Signal<> changed;

    // trend, wave, volume.
    const std::vector<Group>& groups() const { return groups_; }

    // Switches one indicator; the text to show when it was refused or could not be stored.
    std::optional<std::string> toggle(std::size_t group, std::size_t index);
    // The screen went.
    void disappeared();

private:
    DB& db_;
    ChartSettingEvents& events_;
    std::vector<Group> groups_;
};

}  // namespace fc::chartsettings
