/*
 * Holds the threshold as a whole percent and splits a change in two: slide updates the number and
 * the shared row in memory, and save writes the row out and passes it on.
 */
#include "settings/risk_setting_model.h"

#include <algorithm>
#include <cmath>

#include "settings/commodity_settings_model.h"

namespace fc::settings {

RiskSettingModel::RiskSettingModel(Services services, std::shared_ptr<SystemSetting> item,
                                   std::function<void(const SystemSetting&)> changed)
    : services_(std::move(services)),
      item_(std::move(item)),
      itemChanged_(std::move(changed)),
      threshold_(thresholdOf(item_ ? item_->value : std::nullopt)) {}

std::int64_t RiskSettingModel::thresholdOf(const std::optional<std::string>& value) {
    if (!value || value->empty()) return kDefault;
    std::string_view text = *value;
    // The sign is taken off before parsing and put back after: "+85" gives 85 and "-5" gives -5,
    // with no clamping here.
    const bool negative = text.front() == '-';
    if (negative || text.front() == '+') text.remove_prefix(1);
    const auto number = CommoditySettingsModel::wholeNumber(text);
    if (!number) return kDefault;
    return negative ? -*number : *number;
}

double RiskSettingModel::sliderValue() const {
    // A stored 150 reads as 150% in the texts while the slider sits at 100.
    return static_cast<double>(std::clamp(threshold_, kMinimum, kMaximum));
}

std::string RiskSettingModel::riskText() const {
    return std::to_string(threshold_) + "%";
}

std::string RiskSettingModel::noteText() const {
    return "当前风险达到风控值的" + std::to_string(threshold_) + "%时，进行提醒";
}

std::int64_t RiskSettingModel::slide(double continuous) {
    // NaN or infinity falls back to the slider's present place. Otherwise 79.5 becomes 80, while
    // 0.3 rounds to 0 and is then raised to 1.
    const double rounded = std::isfinite(continuous) ? std::round(continuous) : sliderValue();
    const double kept =
        std::clamp(rounded, static_cast<double>(kMinimum), static_cast<double>(kMaximum));
    threshold_ = static_cast<std::int64_t>(kept);
    // The row is updated before the signal, so listeners find both in step.
    if (item_) item_->value = std::to_string(threshold_);
    changed.emit();
    return threshold_;
}

void RiskSettingModel::save() {
    if (!item_) return;
    if (services_.db) (void)SystemSetting::save(*item_, *services_.db);
    if (itemChanged_) itemChanged_(*item_);
    if (services_.rearmAlert) services_.rearmAlert();
}

}  // namespace fc::settings
