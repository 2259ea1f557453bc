#include "store/pref.h"

#include <optional>

#include "base/json_codec.h"
#include "platform/user_defaults.h"
#include "store/kline_cycles.h"

namespace fc {

namespace {

platform::UserDefaults& defaults() {
    return platform::UserDefaults::standard();
}

// The decoded value under a JSON key, or nothing.
template <class T>
std::optional<T> load(std::string_view key, const platform::UserDefaults& from = defaults()) {
    auto data = from.data(key);
    if (!data) return std::nullopt;
    std::string_view text(reinterpret_cast<const char*>(data->data()), data->size());
    auto value = json::parse(text);
    if (!value) return std::nullopt;
    auto decoded = json::decode<T>(*value);
    if (!decoded) return std::nullopt;
    return std::move(*decoded);
}

// A list under a JSON key; `fallback` when it is unusable, and also when it is empty if
// `emptyMeansDefault`.
template <class T, class F>
std::vector<T> loadList(std::string_view key, F fallback, bool emptyMeansDefault,
                        const platform::UserDefaults& from = defaults()) {
    auto list = load<std::vector<T>>(key, from);
    if (!list || (emptyMeansDefault && list->empty())) return fallback();
    return std::move(*list);
}

template <class T>
void saveEncoded(const T& value, std::string_view key, platform::UserDefaults& to = defaults()) {
    auto text = json::serialize(json::encode(value));
    if (!text) {
        to.remove(key);
        return;
    }
    to.setData(key, platform::UserDefaults::Bytes(text->begin(), text->end()));
}

}  // namespace

std::vector<DrawingDisplaySetting> defaultDrawingDisplaySettings() {
    std::vector<DrawingDisplaySetting> out;
    for (auto item : allDrawingDisplayItems()) out.push_back({item, 1});
    return out;
}

std::vector<ReminderItemSetting> Pref::reminderSettings() {
    return reminderSettings(defaults());
}
std::vector<ReminderItemSetting> Pref::reminderSettings(const platform::UserDefaults& from) {
    return loadList<ReminderItemSetting>(kReminderSettings, defaultReminderSettings, false, from);
}
void Pref::setReminderSettings(const std::vector<ReminderItemSetting>& settings) {
    setReminderSettings(settings, defaults());
}
void Pref::setReminderSettings(const std::vector<ReminderItemSetting>& settings,
                               platform::UserDefaults& to) {
    saveEncoded(settings, kReminderSettings, to);
}

std::vector<KlineCycleModel> Pref::customKlineCycles() {
    return loadList<KlineCycleModel>(
        kCustomKlineCycles, [] { return std::vector<KlineCycleModel>{}; }, false);
}
void Pref::setCustomKlineCycles(const std::vector<KlineCycleModel>& cycles) {
    saveEncoded(cycles, kCustomKlineCycles);
}

std::vector<KlineCycleModel> Pref::enabledKlineCycles() {
    return enabledKlineCycles(defaults());
}
std::vector<KlineCycleModel> Pref::enabledKlineCycles(const platform::UserDefaults& from) {
    return loadList<KlineCycleModel>(kEnabledKlineCycles, defaultEnabledKlineCycles, true, from);
}
void Pref::setEnabledKlineCycles(const std::vector<KlineCycleModel>& cycles) {
    saveEncoded(cycles, kEnabledKlineCycles);
}

KlineQuoteContentType Pref::klineQuoteContentType() {
    return klineQuoteContentType(defaults());
}
KlineQuoteContentType Pref::klineQuoteContentType(const platform::UserDefaults& from) {
    return load<KlineQuoteContentType>(kKlineQuoteContentType, from)
        .value_or(KlineQuoteContentType::askBidPosiiton);
}
void Pref::setKlineQuoteContentType(KlineQuoteContentType type) {
    saveEncoded(type, kKlineQuoteContentType);
}

std::map<std::string, std::string> Pref::riskRemindDays() {
    return riskRemindDays(defaults());
}
std::map<std::string, std::string> Pref::riskRemindDays(const platform::UserDefaults& from) {
    auto value = from.value(kRiskRemindDays);
    if (!value || !value->is_object() || from.data(kRiskRemindDays)) return {};
    std::map<std::string, std::string> out;
    for (const auto& kv : value->as_object()) {
        if (!kv.value().is_string()) return {};
        out.emplace(std::string(kv.key()), std::string(kv.value().as_string()));
    }
    return out;
}
void Pref::setRiskRemindDays(const std::map<std::string, std::string>& days) {
    setRiskRemindDays(days, defaults());
}
void Pref::setRiskRemindDays(const std::map<std::string, std::string>& days,
                             platform::UserDefaults& to) {
    json::Object o;
    for (const auto& [k, v] : days) o[k] = v;
    to.setValue(kRiskRemindDays, std::move(o));
}

std::vector<DrawingDisplaySetting> Pref::drawingDisplaySettings() {
    return drawingDisplaySettings(defaults());
}
std::vector<DrawingDisplaySetting> Pref::drawingDisplaySettings(
    const platform::UserDefaults& from) {
    return loadList<DrawingDisplaySetting>(kDrawingDisplay, defaultDrawingDisplaySettings, true,
                                           from);
}
void Pref::setDrawingDisplaySettings(const std::vector<DrawingDisplaySetting>& settings) {
    setDrawingDisplaySettings(settings, defaults());
}
void Pref::setDrawingDisplaySettings(const std::vector<DrawingDisplaySetting>& settings,
                                     platform::UserDefaults& to) {
    saveEncoded(settings, kDrawingDisplay, to);
}

std::vector<DrawingDisplaySetting> Pref::copyDrawingDisplaySettings() {
    // The records are values: every list read is already a copy of its own.
    return drawingDisplaySettings();
}

Theme Pref::theme() {
    return theme(defaults());
}
Theme Pref::theme(const platform::UserDefaults& from) {
    return load<Theme>(kTheme, from).value_or(Theme::dark);
}
void Pref::setTheme(Theme theme) {
    setTheme(theme, defaults());
}
void Pref::setTheme(Theme theme, platform::UserDefaults& to) {
    saveEncoded(theme, kTheme, to);
}

std::vector<QuoteTitleSetting> Pref::quoteTitleSettings1() {
    return quoteTitleSettings1(defaults());
}
std::vector<QuoteTitleSetting> Pref::quoteTitleSettings1(const platform::UserDefaults& from) {
    return loadList<QuoteTitleSetting>(kQuoteTitleSettings1, defaultQuoteTitleSettings1, true,
                                       from);
}
void Pref::setQuoteTitleSettings1(const std::vector<QuoteTitleSetting>& settings) {
    saveEncoded(settings, kQuoteTitleSettings1);
}

std::vector<QuoteTitleSetting> Pref::quoteTitleSettings2() {
    return quoteTitleSettings2(defaults());
}
std::vector<QuoteTitleSetting> Pref::quoteTitleSettings2(const platform::UserDefaults& from) {
    return loadList<QuoteTitleSetting>(kQuoteTitleSettings2, defaultQuoteTitleSettings2, true,
                                       from);
}
void Pref::setQuoteTitleSettings2(const std::vector<QuoteTitleSetting>& settings) {
    saveEncoded(settings, kQuoteTitleSettings2);
}

void Preferences::setQuoteTitleSettings1(const std::vector<QuoteTitleSetting>& settings) const {
    saveEncoded(settings, Pref::kQuoteTitleSettings1, *defaults_);
}
void Preferences::setQuoteTitleSettings2(const std::vector<QuoteTitleSetting>& settings) const {
    saveEncoded(settings, Pref::kQuoteTitleSettings2, *defaults_);
}

std::vector<KlineCycleModel> Preferences::enabledKlineCycles() const {
    return loadList<KlineCycleModel>(Pref::kEnabledKlineCycles, defaultEnabledKlineCycles, true,
                                     *defaults_);
}
void Preferences::setEnabledKlineCycles(const std::vector<KlineCycleModel>& cycles) const {
    saveEncoded(cycles, Pref::kEnabledKlineCycles, *defaults_);
}
std::vector<KlineCycleModel> Preferences::customKlineCycles() const {
    return loadList<KlineCycleModel>(
        Pref::kCustomKlineCycles, [] { return std::vector<KlineCycleModel>{}; }, false, *defaults_);
}
void Preferences::setCustomKlineCycles(const std::vector<KlineCycleModel>& cycles) const {
    saveEncoded(cycles, Pref::kCustomKlineCycles, *defaults_);
}

KlineQuoteContentType Preferences::klineQuoteContentType() const {
    return load<KlineQuoteContentType>(Pref::kKlineQuoteContentType, *defaults_)
        .value_or(KlineQuoteContentType::askBidPosiiton);
}
void Preferences::setKlineQuoteContentType(KlineQuoteContentType type) const {
    saveEncoded(type, Pref::kKlineQuoteContentType, *defaults_);
}

std::optional<std::string> Pref::tradeDate() {
    return defaults().string(kTradeDate);
}
void Pref::setTradeDate(std::string_view day) {
    defaults().setString(kTradeDate, day);
}

}  // namespace fc
