#pragma once

// The rows of the system settings list and the table "system_settings" that keeps the rows the
// user changed. A row is written only when the user changes it; every reader falls back to the
// row's built-in default, so an empty table means every setting has its default.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json_codec.h"
#include "base/result.h"
#include "db/db.h"
#include "db/table_schema.h"
#include "model/shared_enums.h"

namespace fc {

// The kind of a row: opens another screen, a two-state switch, or a value chosen from options.
enum class SettingCellType { toNextPage, switcher, showValue };

// The sections of the list, in order; the raw value is the section title.
enum class SettingGroup { quote, exchange, chart, sys };
std::span<const SettingGroup> allSettingGroups();

// The settings; the raw value of each is its own name and the key of its stored row.
enum class SettingTitle {
    quoteTitleSetting,
    orderConfirm,
    overpricePoint,
    defaultHandNumber,
    defaultOrderPrice,
    defaultBackhandPrice,
    stopLossPoint,
    riskAlert,
    positionWatchlist,
    exchangeRate,
    fingerprint,
    indicatorParameters,
    multiLevels,
    commonIndicators,
    klineCycle,
    klineCycleCountdown,
    klineQuoteContent,
    drawingDisplay,
    clearAllCaches,
    reminder,
    theme,
    customNavBtn,
    changePassword,
    updateContract,
    preventScreenSleep,
    uploadRunLog,
};
std::span<const SettingTitle> allSettingTitles();

std::string_view rawValue(SettingTitle name);
std::optional<SettingTitle> settingTitleFromRawValue(std::string_view raw);

// The name of a row's image in the app's image assets (the screen looks it up and shows none when
// the asset is missing) and its title.
struct SettingIconAndTitle {
    std::string_view imageName;
    std::string_view title;
};
SettingIconAndTitle iconAndTitle(SettingTitle name);

// One row of the system settings list. Shared by reference between the list and the screens that
// edit it.
struct SystemSetting {
    SettingGroup group = SettingGroup::quote;
    SettingTitle name = SettingTitle::quoteTitleSetting;
    SettingCellType type = SettingCellType::toNextPage;
    std::optional<std::int64_t> switchState;               // 0 or 1 for switch rows
    std::optional<std::vector<std::string>> switchTitles;  // labels of state 0 and state 1
    std::optional<std::string> value;                      // chosen value of a value row
    std::optional<std::vector<std::string>> options;       // choices (or limits) of a value row

    friend bool operator==(const SystemSetting&, const SystemSetting&) = default;

    static SystemSetting switchSetting(SettingGroup group, SettingTitle name,
                                       std::int64_t switchState,
                                       std::vector<std::string> switchTitles);
    static SystemSetting valueSetting(SettingGroup group, SettingTitle name, std::string value,
                                      std::vector<std::string> options);
    static SystemSetting nextPage(SettingGroup group, SettingTitle name);

    // "system_settings", PRIMARY KEY ("name"): at most one row per setting.
    static const db::TableSchema& table();

    // INSERT OR REPLACE of the row; the lists as compact JSON arrays of texts, NULL when absent.
    // True when it ran.
    static Result<void> save(const SystemSetting& setting, DB& db);

    // The stored switch state / value of a setting; nothing without a row or with NULL there.
    static std::optional<std::int64_t> switchStateOf(SettingTitle name, DB& db);
    static std::optional<std::string> valueOf(SettingTitle name, DB& db);
    // The stored row of a setting, when there is one and it maps.
    static std::optional<SystemSetting> find(SettingTitle name, DB& db);
    // Every stored row that maps, by setting.
    static std::map<SettingTitle, SystemSetting> storedSettings(DB& db);

    // The list the settings screen shows: the four groups in order with their rows, each switch
    // or value row taking its stored state or value where the rules allow, else its default.
    // Nothing is written.
    using Group = std::pair<SettingGroup, std::vector<std::shared_ptr<SystemSetting>>>;
    static std::vector<Group> groupedSettings(DB& db);

    // The readers' view of one setting, with the list's defaults applied:
    // the state of a switch row (stored state, else its default; nothing for other rows);
    static std::optional<std::int64_t> effectiveSwitchState(SettingTitle name, DB& db);
    // the risk alert threshold (the stored text read as an integer, else 80);
    static std::int64_t riskAlertLevel(DB& db);
    // the price term of new orders (defaultOrderPrice) or reverse-position orders
    // (defaultBackhandPrice): the stored text when it is one of the four terms, else market price.
    static PlaceOrderPriceTerm orderPriceTerm(SettingTitle name, DB& db);
};

// A stored row as the table holds it.
struct SystemSettingRow {
    std::string group;
    std::string name;
    std::int64_t type = 0;
    std::optional<std::int64_t> switchState;
    std::optional<std::string> switchTitles;
    std::optional<std::string> value;
    std::optional<std::string> options;

    static constexpr auto jsonFields() {
        using namespace json;
        using R = SystemSettingRow;
        return fields(required("group", &R::group), required("name", &R::name),
                      required("type", &R::type), optional("switchState", &R::switchState),
                      optional("switchTitles", &R::switchTitles), optional("value", &R::value),
                      optional("options", &R::options));
    }

    static SystemSettingRow of(const SystemSetting& setting);
    // The setting of a row; nothing when its group, type or name is none of the known ones. A
    // list column that is no JSON array of texts reads as absent.
    std::optional<SystemSetting> setting() const;
};

}  // namespace fc

namespace fc::json {

template <>
struct WireValues<SettingCellType> {
    static constexpr std::array values{std::pair{SettingCellType::toNextPage, 0},
                                       std::pair{SettingCellType::switcher, 1},
                                       std::pair{SettingCellType::showValue, 2}};
};

template <>
struct WireValues<SettingGroup> {
    static constexpr std::array values{
        std::pair{SettingGroup::quote, "报价相关"}, std::pair{SettingGroup::exchange, "交易相关"},
        std::pair{SettingGroup::chart, "图表相关"}, std::pair{SettingGroup::sys, "系统相关"}};
};

}  // namespace fc::json
