#pragma once

// The state of "风险提醒设置", free of Qt: the risk reminder threshold of the settings row, moved
// by a slider from 1 to 100 in whole percent and stored when the finger leaves the slider, which
// also lets the risk alert warn again.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/signal.h"
#include "store/system_setting.h"

namespace fc {
class DB;
}

namespace fc::settings {

class RiskSettingModel {
public:
    static constexpr std::string_view kTitle = "风险提醒设置";
    static constexpr std::string_view kLabel = "风险提醒：";
    static constexpr std::int64_t kMinimum = 1;
    static constexpr std::int64_t kMaximum = 100;
    static constexpr std::int64_t kDefault = 80;

    struct Services {
        DB* db = nullptr;
        // Forgets who was warned and who silenced the warning today.
        std::function<void()> rearmAlert;
    };

    RiskSettingModel(Services services, std::shared_ptr<SystemSetting> item,
                     std::function<void(const SystemSetting&)> changed);

    // After every change of the shown threshold.
    Signal<> changed;

    // The threshold of a stored text: a decimal integer, else 80.
    static std::int64_t thresholdOf(const std::optional<std::string>& value);
    std::int64_t threshold() const { return threshold_; }
    // Where the slider sits: the threshold within 1 ... 100.
    double sliderValue() const;
    std::string riskText() const;  // "80%"
    std::string noteText() const;  // "当前风险达到风控值的80%时，进行提醒"

    // The slider moved to `continuous`: rounded half away from zero and kept within 1 ... 100;
    // the row's value follows in memory. The whole percent the slider takes.
    std::int64_t slide(double continuous);
    // The finger left the slider: the row is stored, the list told, the alert re-armed.
    void save();

private:
    Services services_;
    std::shared_ptr<SystemSetting> item_;
    std::function<void(const SystemSetting&)> itemChanged_;
    std::int64_t threshold_;
};

}  // namespace fc::settings
