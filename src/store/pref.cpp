/*
 * Reads and writes single preferences in the user defaults passed to each call, keeping no state
 * of its own. Most values travel as JSON: a set goes through saveEncoded, a get through load or
 * loadList, which turn any failure into the key's default. The risk reminder days and the trade
 * date bypass JSON and use the defaults' own value and string access, so their getters and setters
 * must stay paired in that form.
 */
#include "store/pref.h"

#include <optional>

#include "base/json_codec.h"
#include "platform/user_defaults.h"
#include "store/kline_cycles.h"

namespace fc {

namespace {

// The decoded value under a JSON key, or nothing.
template <class T>
std::optional<T> load(std::string_view key, const platform::UserDefaults& from) {
    // `text` only views the bytes owned by `data`, so `data` has to outlive the parsing. A missing
    // key, text that is not JSON and JSON of the wrong shape all end in the same empty result.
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
                        const platform::UserDefaults& from) {
    // An empty optional means unusable data, while an empty list was really stored. A stored [] is
    // therefore returned as it is unless `emptyMeansDefault` is set; `fallback` runs only when
    // needed.
    auto list = load<std::vector<T>>(key, from);
    if (!list || (emptyMeansDefault && list->empty())) return fallback();
    return std::move(*list);
}

// When serializing fails, the key is removed rather than left alone; otherwise the next get would
// return the previous value as if it were current.
template <class T>
void saveEncoded(const T& value, std::string_view key, platform::UserDefaults& to) {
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

// Passing false keeps a stored empty list apart from a missing one: only missing or undecodable
// data brings the default reminders back.
std::vector<ReminderItemSetting> Pref::reminderSettings(const platform::UserDefaults& from) {
    return loadList<ReminderItemSetting>(kReminderSettings, defaultReminderSettings, false, from);
}
void Pref::setReminderSettings(const std::vector<ReminderItemSetting>& settings,
                               platform::UserDefaults& to) {
    saveEncoded(settings, kReminderSettings, to);
}

// The fallback is itself an empty list, so the flag makes no difference to the result here.
std::vector<KlineCycleModel> Pref::customKlineCycles(const platform::UserDefaults& from) {
    return loadList<KlineCycleModel>(
        kCustomKlineCycles, [] { return std::vector<KlineCycleModel>{}; }, false, from);
}
void Pref::setCustomKlineCycles(const std::vector<KlineCycleModel>& cycles,
                                platform::UserDefaults& to) {
    saveEncoded(cycles, kCustomKlineCycles, to);
}

std::vector<KlineCycleModel> Pref::enabledKlineCycles(const platform::UserDefaults& from) {
    return loadList<KlineCycleModel>(kEnabledKlineCycles, defaultEnabledKlineCycles, true, from);
}
// Storing an empty list does not stick: the getter treats it as unset and returns the default
// cycles.
void Pref::setEnabledKlineCycles(const std::vector<KlineCycleModel>& cycles,
                                 platform::UserDefaults& to) {
    saveEncoded(cycles, kEnabledKlineCycles, to);
}

KlineQuoteContentType Pref::klineQuoteContentType(const platform::UserDefaults& from) {
    return load<KlineQuoteContentType>(kKlineQuoteContentType, from)
        .value_or(KlineQuoteContentType::askBidPosiiton);
}
void Pref::setKlineQuoteContentType(KlineQuoteContentType type, platform::UserDefaults& to) {
    saveEncoded(type, kKlineQuoteContentType, to);
}

std::map<std::string, std::string> Pref::riskRemindDays(const platform::UserDefaults& from) {
    auto value = from.value(kRiskRemindDays);
    // The value must be an object and must not also be readable as data under this key; this keeps
    // the dictionary form apart from the JSON keys, which are stored as data.
    if (!value || !value->is_object() || from.data(kRiskRemindDays)) return {};
    std::map<std::string, std::string> out;
    for (const auto& kv : value->as_object()) {
        // One entry that is not a text discards the whole dictionary, including entries already
        // copied: {"a": "x", "b": 1} gives an empty map, not just "a".
        if (!kv.value().is_string()) return {};
        out.emplace(std::string(kv.key()), std::string(kv.value().as_string()));
    }
    return out;
}
// Replaces the whole dictionary, so changing one entry means reading the map, editing it and
// writing all of it back. An empty map is stored as an empty object; the key is not removed.
void Pref::setRiskRemindDays(const std::map<std::string, std::string>& days,
                             platform::UserDefaults& to) {
    json::Object o;
    for (const auto& [k, v] : days) o[k] = v;
    to.setValue(kRiskRemindDays, std::move(o));
}

std::vector<DrawingDisplaySetting> Pref::drawingDisplaySettings(
    const platform::UserDefaults& from) {
    return loadList<DrawingDisplaySetting>(kDrawingDisplay, defaultDrawingDisplaySettings, true,
                                           from);
}
void Pref::setDrawingDisplaySettings(const std::vector<DrawingDisplaySetting>& settings,
                                     platform::UserDefaults& to) {
    saveEncoded(settings, kDrawingDisplay, to);
}

std::vector<DrawingDisplaySetting> Pref::copyDrawingDisplaySettings(
    const platform::UserDefaults& from) {
    // The records are values: every list read is already a copy of its own.
    return drawingDisplaySettings(from);
}

// Missing and undecodable data are indistinguishable here: load returns nothing for both, and
// value_or supplies dark.
Theme Pref::theme(const platform::UserDefaults& from) {
    return load<Theme>(kTheme, from).value_or(Theme::dark);
}
void Pref::setTheme(Theme theme, platform::UserDefaults& to) {
    saveEncoded(theme, kTheme, to);
}

std::vector<QuoteTitleSetting> Pref::quoteTitleSettings1(const platform::UserDefaults& from) {
    return loadList<QuoteTitleSetting>(kQuoteTitleSettings1, defaultQuoteTitleSettings1, true,
                                       from);
}
void Pref::setQuoteTitleSettings1(const std::vector<QuoteTitleSetting>& settings,
                                  platform::UserDefaults& to) {
    saveEncoded(settings, kQuoteTitleSettings1, to);
}

// Shares the record type with the first title list but has its own key and its own defaults, so
// writing one list leaves the other as it was.
std::vector<QuoteTitleSetting> Pref::quoteTitleSettings2(const platform::UserDefaults& from) {
    return loadList<QuoteTitleSetting>(kQuoteTitleSettings2, defaultQuoteTitleSettings2, true,
                                       from);
}
void Pref::setQuoteTitleSettings2(const std::vector<QuoteTitleSetting>& settings,
                                  platform::UserDefaults& to) {
    saveEncoded(settings, kQuoteTitleSettings2, to);
}

std::optional<std::string> Pref::tradeDate(const platform::UserDefaults& from) {
    return from.string(kTradeDate);
}
// The text is stored as given, without JSON quoting, because the getter reads it back through the
// plain string access.
void Pref::setTradeDate(std::string_view day, platform::UserDefaults& to) {
    to.setString(kTradeDate, day);
}

}  // namespace fc
