/*
 * Loads the exchanges once, at construction, and turns what the user typed into stored values. The
 * screen picks an exchange with selectExchange, lists items(), and passes each finished text to
 * commit(), which checks it, changes the setting in place and saves it through store(). The
 * settings are shared objects, so whoever else holds one sees the change. The kind decides titles
 * and prompt, while the field decides how a text is read.
 */
#include "settings/commodity_settings_model.h"

#include <charconv>

namespace fc::settings {

CommoditySettingsModel::CommoditySettingsModel(DB& db, CommoditySettingKind kind)
    : db_(db), kind_(kind), ds_(PriceSettingModel::all(db)) {}

std::string_view CommoditySettingsModel::title(CommoditySettingKind kind) {
    switch (kind) {
        case CommoditySettingKind::handNumber:
            return "默认下单手数";
        case CommoditySettingKind::overPrice:
            return "超价参数设置";
        case CommoditySettingKind::stopLossPoints:
            return "止损止盈点数设置";
    }
    return {};
}

// The screen lays out its header by position in this list, up to titles[3] for the stop-loss kind,
// so number and order have to match it.
std::vector<std::string_view> CommoditySettingsModel::columnTitles(CommoditySettingKind kind) {
    switch (kind) {
        case CommoditySettingKind::handNumber:
            return {"合约名称", "默认下单手数"};
        case CommoditySettingKind::overPrice:
            return {"合约名称", "变动价位", "超价点位"};
        case CommoditySettingKind::stopLossPoints:
            return {"  合约名称", "止损点数", "止盈点数", "应用到下单板"};
    }
    return {};
}

bool CommoditySettingsModel::selectExchange(std::size_t index) {
    if (index >= ds_.size() || index == currentSection_) return false;
    currentSection_ = index;
    return true;
}

const std::vector<std::shared_ptr<CommoditySetting>>& CommoditySettingsModel::items() {
    // The function returns a reference, so the empty list has to outlive the call.
    static const std::vector<std::shared_ptr<CommoditySetting>> none;
    if (currentSection_ >= ds_.size()) return none;
    return ds_[currentSection_]->items();
}

std::string CommoditySettingsModel::prompt(const CommoditySetting& setting) const {
    if (kind_ == CommoditySettingKind::handNumber) return {};
    return std::string(kTickPrompt) + setting.ticksize;
}

std::string CommoditySettingsModel::fieldText(const CommoditySetting& setting,
                                              CommodityField field) {
    switch (field) {
        case CommodityField::handNumber:
            return std::to_string(setting.handNumber);
        case CommodityField::overPrice:
            return std::to_string(setting.overpricePoint);
        case CommodityField::stopLoss:
            return std::to_string(setting.stopLossPoint);
        case CommodityField::takeProfit:
            return std::to_string(setting.takeProfitPoint);
    }
    return {};
}

std::optional<std::int64_t> CommoditySettingsModel::wholeNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // from_chars alone would accept "-5"; this check turns it into none. "007" gives 7, and
    // 9223372036854775808, one above the largest 64-bit value, gives none.
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The early returns leave the setting unchanged and unsaved. For lots, "" comes back as typed, and
// "0" returns the kept number with kLotsRefused. For stop-loss points "" stores 0 and shows "0",
// whereas an over-price text is shown as typed, so "007" stores 7 and still reads "007".
CommoditySettingsModel::Commit CommoditySettingsModel::commit(CommoditySetting& setting,
                                                              CommodityField field,
                                                              const std::string& text) {
    const auto number = wholeNumber(text);
    switch (field) {
        case CommodityField::handNumber:
            if (!number) return {text, std::nullopt};
            // An order of no lots is refused; a default of none would open every order so.
            if (*number < 1) return {fieldText(setting, field), kLotsRefused};
            setting.handNumber = *number;
            break;
        case CommodityField::overPrice:
            if (!number) return {text, std::nullopt};
            setting.overpricePoint = *number;
            break;
        case CommodityField::stopLoss:
            setting.stopLossPoint = number.value_or(0);
            break;
        case CommodityField::takeProfit:
            setting.takeProfitPoint = number.value_or(0);
            break;
    }
    store(setting);
    return {field == CommodityField::stopLoss || field == CommodityField::takeProfit
                ? fieldText(setting, field)
                : text,
            std::nullopt};
}

NumberRule CommoditySettingsModel::rule(CommodityField field) {
    if (field == CommodityField::handNumber) return NumberRule::lots(std::string(kLotsRefused));
    // The lots rule is built here just to read its digit count, so that points and lots take the
    // same length.
    return NumberRule::whole(NumberRule::lots({}).wholeDigits, std::string(kWholePoints));
}

void CommoditySettingsModel::toggleApply(CommoditySetting& setting) {
    setting.isApply = !setting.isApply;
    store(setting);
}

void CommoditySettingsModel::store(const CommoditySetting& setting) {
    (void)CommoditySetting::save(setting, db_);
}

}  // namespace fc::settings
