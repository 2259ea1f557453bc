/*
 * Merges the built-in rows of the settings list with what the table holds. Saving turns a
 * SystemSetting into a SystemSettingRow of texts and numbers, and loading maps it back, dropping
 * rows whose group, type or name is unknown. The built-in rows decide which settings appear, their
 * order, type, labels and options; a stored row contributes just its switch state or value. The
 * single-setting readers apply the same defaults without building the grouped list from the
 * database.
 */
#include "store/system_setting.h"

#include <charconv>

#include "db/row_codec.h"

namespace fc {

namespace {

using enum SettingTitle;

// Must stay in the order of the enum: groupedSettings makes one group per element here and then
// finds a row's group by its enum value.
constexpr std::array kGroups{SettingGroup::quote, SettingGroup::exchange, SettingGroup::chart,
                             SettingGroup::sys};

// The views point at string literals, so they can be handed out without copying.
struct TitleInfo {
    SettingTitle name;
    std::string_view raw;
    std::string_view image;
    std::string_view title;
};

// One entry per SettingTitle, in the order of the enum, because infoOf uses the enum value as
// index. An entry added or moved in one place alone would give the settings after it the wrong
// key, image and title. The raw text is the key of stored rows, so changing it cuts a setting off
// from its saved row.
constexpr std::array kTitles{
    TitleInfo{quoteTitleSetting, "quoteTitleSetting", "i.s.quote.title", "报价抬头设置"},
    TitleInfo{orderConfirm, "orderConfirm", "i.s.ex.confirm", "下单、撤单、反手确认"},
    TitleInfo{overpricePoint, "overpricePoint", "i.s.ex.overpoint", "超价点数设置"},
    TitleInfo{defaultHandNumber, "defaultHandNumber", "i.s.ex.handnum", "默认下单手数"},
    TitleInfo{defaultOrderPrice, "defaultOrderPrice", "i.s.ex.orderprice", "默认下单价格"},
    TitleInfo{defaultBackhandPrice, "defaultBackhandPrice", "i.s.ex.bankhandprice", "反手下单价格"},
    TitleInfo{stopLossPoint, "stopLossPoint", "i.s.ex.stoplosspoint", "止损止盈点数设置"},
    TitleInfo{riskAlert, "riskAlert", "i.s.ex.risk", "风险度提醒"},
    TitleInfo{positionWatchlist, "positionWatchlist", "i.s.ex.positionwatchlist",
              "持仓合约自动加入自选"},
    TitleInfo{exchangeRate, "exchangeRate", "i.s.ex.rate", "交易汇率查看"},
    TitleInfo{fingerprint, "fingerprint", "i.s.ex.fingerprint", "指纹验证登录"},
    TitleInfo{indicatorParameters, "indicatorParameters", "i.s.chart.indicatorparams",
              "指标参数修改"},
    TitleInfo{multiLevels, "multiLevels", "i.s.chart.levels", "多档行情设置"},
    TitleInfo{commonIndicators, "commonIndicators", "i.s.chart.commonindicator", "常用指标设置"},
    TitleInfo{klineCycle, "klineCycle", "i.s.chart.kcycle", "K线周期设置"},
    TitleInfo{klineCycleCountdown, "klineCycleCountdown", "i.s.chart.kcountdown",
              "显示K线周期剩余时间"},
    TitleInfo{klineQuoteContent, "klineQuoteContent", "i.s.chart.quotecontent", "图表页面报价内容"},
    TitleInfo{drawingDisplay, "drawingDisplay", "i.s.chart.drawing", "图表显示画线设置"},
    TitleInfo{clearAllCaches, "clearAllCaches", "i.s.chart.clearcache", "清除所有缓存"},
    TitleInfo{reminder, "reminder", "i.s.sys.remind", "提醒方式设置"},
    TitleInfo{theme, "theme", "i.s.sys.theme", "界面配色方案设置"},
    TitleInfo{customNavBtn, "customNavBtn", "i.s.sys.navbtns", "自定义标题栏按钮"},
    TitleInfo{changePassword, "changePassword", "i.s.sys.changepassword", "修改密码"},
    TitleInfo{updateContract, "updateContract", "i.s.sys.updatecontracts", "手动更新码表"},
    TitleInfo{preventScreenSleep, "preventScreenSleep", "i.s.sys.screensleep", "禁止屏幕自动休眠"},
    TitleInfo{uploadRunLog, "uploadRunLog", "i.s.sys.log", "上传运行日志"},
};

// Derived from kTitles at compile time, so the two cannot drift apart.
constexpr std::array kAllTitles = [] {
    std::array<SettingTitle, kTitles.size()> out{};
    for (std::size_t i = 0; i < kTitles.size(); ++i) out[i] = kTitles[i].name;
    return out;
}();

// There is no bounds check: the name must be one of the declared enumerators.
const TitleInfo& infoOf(SettingTitle name) {
    return kTitles[static_cast<std::size_t>(name)];
}

// The position is the switch state: 0 shows the first label, 1 the second.
const std::vector<std::string>& onOffTitles() {
    static const std::vector<std::string> titles{"关闭", "开启"};
    return titles;
}

// The same wire texts that orderPriceTerm reads back, so an option can be stored as the row's
// value unchanged.
std::vector<std::string> priceTermTexts() {
    std::vector<std::string> out;
    for (auto term : allPlaceOrderPriceTerms) out.emplace_back(json::toWire(term));
    return out;
}

// The list's rows in order. Switch and value rows carry their defaults.
std::vector<SystemSetting> defaultRows() {
    using G = SettingGroup;
    // The default value of a price row has to be in wire form, as its options are. Among the rows
    // below, the two options of riskAlert are limits rather than choices, and multiLevels starts
    // at state 1, whose label is "5档". The settings theme and customNavBtn have a title entry but
    // no row.
    const std::string market(json::toWire(PlaceOrderPriceTerm::marketPrice));
    return {
        SystemSetting::nextPage(G::quote, quoteTitleSetting),
        SystemSetting::switchSetting(G::exchange, orderConfirm, 1, onOffTitles()),
        SystemSetting::nextPage(G::exchange, overpricePoint),
        SystemSetting::nextPage(G::exchange, defaultHandNumber),
        SystemSetting::valueSetting(G::exchange, defaultOrderPrice, market, priceTermTexts()),
        SystemSetting::valueSetting(G::exchange, defaultBackhandPrice, market, priceTermTexts()),
        SystemSetting::nextPage(G::exchange, stopLossPoint),
        SystemSetting::valueSetting(G::exchange, riskAlert, "80", {"1", "100"}),
        SystemSetting::switchSetting(G::exchange, positionWatchlist, 1, onOffTitles()),
        SystemSetting::nextPage(G::exchange, exchangeRate),
        SystemSetting::switchSetting(G::exchange, fingerprint, 0, onOffTitles()),
        SystemSetting::nextPage(G::chart, indicatorParameters),
        SystemSetting::switchSetting(G::chart, multiLevels, 1, {"10档", "5档"}),
        SystemSetting::nextPage(G::chart, commonIndicators),
        SystemSetting::nextPage(G::chart, klineCycle),
        SystemSetting::switchSetting(G::chart, klineCycleCountdown, 1, onOffTitles()),
        SystemSetting::nextPage(G::chart, klineQuoteContent),
        SystemSetting::nextPage(G::chart, drawingDisplay),
        SystemSetting::nextPage(G::chart, clearAllCaches),
        SystemSetting::nextPage(G::sys, reminder),
        SystemSetting::nextPage(G::sys, changePassword),
        SystemSetting::nextPage(G::sys, updateContract),
        SystemSetting::switchSetting(G::sys, preventScreenSleep, 0, onOffTitles()),
        SystemSetting::nextPage(G::sys, uploadRunLog),
    };
}

// Builds the whole list for each call and moves the match out of it. Gives nothing for theme and
// customNavBtn, which have no row.
std::optional<SystemSetting> defaultRow(SettingTitle name) {
    for (auto& row : defaultRows()) {
        if (row.name == name) return std::move(row);
    }
    return std::nullopt;
}

bool isPriceTermRow(SettingTitle name) {
    return name == defaultOrderPrice || name == defaultBackhandPrice;
}

// A list that cannot be serialized ends up like an absent one, as NULL in the column.
std::optional<std::string> listText(const std::optional<std::vector<std::string>>& list) {
    if (!list) return std::nullopt;
    auto text = json::serialize(json::encode(*list));
    if (!text) return std::nullopt;
    return std::move(*text);
}

// The reverse of listText. Text that does not parse, or parses to something other than a list of
// texts, gives nothing, so a bad list column does not cost the row its other fields.
std::optional<std::vector<std::string>> listOf(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    auto value = json::parse(*text);
    if (!value) return std::nullopt;
    auto list = json::decode<std::vector<std::string>>(*value);
    if (!list) return std::nullopt;
    return std::move(*list);
}

std::optional<SystemSettingRow> storedRow(SettingTitle name, DB& db) {
    return db.firstRow<SystemSettingRow>(R"(SELECT * FROM "system_settings" WHERE "name" = ?)",
                                         {rawValue(name)});
}

}  // namespace

std::span<const SettingGroup> allSettingGroups() {
    return kGroups;
}

std::span<const SettingTitle> allSettingTitles() {
    return kAllTitles;
}

std::string_view rawValue(SettingTitle name) {
    return infoOf(name).raw;
}

// Compares the exact text, case included. A stored name that matches no entry gives nothing, and
// SystemSettingRow::setting then drops that row.
std::optional<SettingTitle> settingTitleFromRawValue(std::string_view raw) {
    for (const auto& info : kTitles) {
        if (info.raw == raw) return info.name;
    }
    return std::nullopt;
}

SettingIconAndTitle iconAndTitle(SettingTitle name) {
    return {infoOf(name).image, infoOf(name).title};
}

SystemSetting SystemSetting::switchSetting(SettingGroup group, SettingTitle name,
                                           std::int64_t switchState,
                                           std::vector<std::string> switchTitles) {
    // The values are matched to the fields by position, here and in the two functions below, so
    // reordering the fields of SystemSetting means reordering these lists.
    return {
        group,        name,        SettingCellType::switcher, switchState, std::move(switchTitles),
        std::nullopt, std::nullopt};
}

SystemSetting SystemSetting::valueSetting(SettingGroup group, SettingTitle name, std::string value,
                                          std::vector<std::string> options) {
    return {group,
            name,
            SettingCellType::showValue,
            std::nullopt,
            std::nullopt,
            std::move(value),
            std::move(options)};
}

SystemSetting SystemSetting::nextPage(SettingGroup group, SettingTitle name) {
    return {group,        name,        SettingCellType::toNextPage, std::nullopt, std::nullopt,
            std::nullopt, std::nullopt};
}

const db::TableSchema& SystemSetting::table() {
    // Built once and kept for the life of the program, which keeps the pointer that settingsTables
    // takes valid.
    static const auto schema = [] {
        // Keyed by a primary key instead of a UNIQUE constraint.
        auto t = db::tableSchema<SystemSettingRow>("system_settings", {});
        // Takes off the closing parenthesis so that the key clause lands inside the column list;
        // the added text closes the statement again. This relies on the statement ending in
        // exactly that character.
        t.createStatement.pop_back();
        t.createStatement += R"(, PRIMARY KEY ("name")))";
        return t;
    }();
    return schema;
}

Result<void> SystemSetting::save(const SystemSetting& setting, DB& db) {
    return db.insert(table(), SystemSettingRow::of(setting));
}

std::optional<std::int64_t> SystemSetting::switchStateOf(SettingTitle name, DB& db) {
    auto row = storedRow(name, db);
    return row ? row->switchState : std::nullopt;
}

std::optional<std::string> SystemSetting::valueOf(SettingTitle name, DB& db) {
    auto row = storedRow(name, db);
    return row ? row->value : std::nullopt;
}

std::optional<SystemSetting> SystemSetting::find(SettingTitle name, DB& db) {
    auto row = storedRow(name, db);
    return row ? row->setting() : std::nullopt;
}

std::map<SettingTitle, SystemSetting> SystemSetting::storedSettings(DB& db) {
    std::map<SettingTitle, SystemSetting> out;
    for (const auto& row :
         db.rows<SystemSettingRow>(R"(SELECT * FROM "system_settings" ORDER BY rowid)")) {
        if (auto setting = row.setting()) out.insert_or_assign(setting->name, std::move(*setting));
    }
    return out;
}

std::vector<SystemSetting::Group> SystemSetting::groupedSettings(DB& db) {
    const auto stored = storedSettings(db);
    std::vector<Group> out;
    // All groups are made first, so a row can be placed by index and a group without rows would
    // still be listed.
    for (auto group : kGroups)
        out.emplace_back(group, std::vector<std::shared_ptr<SystemSetting>>{});
    for (auto& row : defaultRows()) {
        auto it = stored.find(row.name);
        if (it != stored.end()) {
            const auto& saved = it->second;
            // The built-in type picks the field to take over: a saved value on a switch row, or a
            // saved state on a value row, is ignored.
            if (row.type == SettingCellType::switcher && saved.switchState) {
                row.switchState = saved.switchState;
            } else if (row.type == SettingCellType::showValue && saved.value) {
                const auto& options = *row.options;
                // Just the price rows are checked against their options. The options of riskAlert
                // are the limits "1" and "100", so the same check would refuse a stored "75".
                bool allowed =
                    !isPriceTermRow(row.name) ||
                    std::find(options.begin(), options.end(), *saved.value) != options.end();
                if (allowed) row.value = saved.value;
            }
        }
        out[static_cast<std::size_t>(row.group)].second.push_back(
            std::make_shared<SystemSetting>(std::move(row)));
    }
    return out;
}

std::optional<std::int64_t> SystemSetting::effectiveSwitchState(SettingTitle name, DB& db) {
    auto row = defaultRow(name);
    if (!row || row->type != SettingCellType::switcher) return std::nullopt;
    // Tests whether a state is stored, not what it is: a stored 0 wins over a default of 1.
    if (auto stored = switchStateOf(name, db)) return stored;
    return row->switchState;
}

std::int64_t SystemSetting::riskAlertLevel(DB& db) {
    constexpr std::int64_t kDefault = 80;
    auto text = valueOf(riskAlert, db);
    if (!text) return kDefault;
    std::int64_t level = 0;
    const char* end = text->data() + text->size();
    auto [at, ec] = std::from_chars(text->data(), end, level);
    // The number must fill the whole text. "75" gives 75, while "75%" stops at the percent sign
    // and gives 80, as do an empty text and a number too large for 64 bits.
    if (ec != std::errc() || at != end) return kDefault;
    return level;
}

PlaceOrderPriceTerm SystemSetting::orderPriceTerm(SettingTitle name, DB& db) {
    // For a setting other than the two price rows the table is not read and the answer is market
    // price.
    if (isPriceTermRow(name)) {
        if (auto text = valueOf(name, db)) {
            if (auto term = json::fromWire<PlaceOrderPriceTerm>(*text)) return *term;
        }
    }
    return PlaceOrderPriceTerm::marketPrice;
}

// The group is stored as its section title and the type as a number. A nextPage row for klineCycle
// becomes "图表相关", "klineCycle", 0 and four NULLs. Changing a section title therefore makes rows
// saved under the old one unreadable.
SystemSettingRow SystemSettingRow::of(const SystemSetting& s) {
    return {std::string(json::toWire(s.group)),
            std::string(rawValue(s.name)),
            json::toWire(s.type),
            s.switchState,
            listText(s.switchTitles),
            s.value,
            listText(s.options)};
}

std::optional<SystemSetting> SystemSettingRow::setting() const {
    auto g = json::fromWire<SettingGroup>(group);
    auto t = json::fromWire<SettingCellType>(type);
    auto n = settingTitleFromRawValue(name);
    // These three have no fallback: a type of 3, for example, has no wire value, so the row is
    // treated as not stored by find and storedSettings. switchStateOf and valueOf read the columns
    // directly and do not need the row to map.
    if (!g || !t || !n) return std::nullopt;
    return SystemSetting{*g, *n, *t, switchState, listOf(switchTitles), value, listOf(options)};
}

}  // namespace fc
