/*
 * Checks how settings are listed, saved and read back when built-in defaults meet rows stored in
 * the database. Each database test starts from the fixture's empty tables and fills them either
 * through SystemSetting::save or through storeRaw, which can also write rows that do not map to a
 * setting. The listing is flattened to text and compared with kDefaultList, in which a test
 * changes just the positions where a stored row should show. The readers of single values are
 * checked apart from the listing, because they treat bad or absent rows differently. A closed
 * database stands for the case where nothing can be read or written.
 */
#include "store/system_setting.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "store/commodity_setting.h"
#include "store/confirm_statement_model.h"
#include "store/draw_line_analysis_model.h"
#include "store/indicator_model.h"
#include "store/price_warning_model.h"
#include "store/settings_db.h"

namespace fc {
namespace {

using ::testing::ElementsAre;

class SystemSettingTest : public testing::SettingsDBTest {
protected:
    // One line per row: name, kind, state, value and the labels or options.
    static std::string describe(const SystemSetting& s) {
        // A list that is absent prints as "-", while one that is present but empty prints as
        // nothing, so the two stay distinct. The labels 关闭 and 开启 come out as "关闭/开启".
        auto list = [](const std::optional<std::vector<std::string>>& l) {
            if (!l) return std::string("-");
            std::string out;
            for (const auto& e : *l) out += (out.empty() ? "" : "/") + e;
            return out;
        };
        std::string out(rawValue(s.name));
        // The kind prints as its stored number: 0 for rows that lead to a next page, 1 for
        // switches and 2 for values.
        out += " " + std::to_string(json::toWire(s.type));
        out += " " + (s.switchState ? std::to_string(*s.switchState) : std::string("-"));
        out += " " + s.value.value_or("-");
        out += " " + list(s.switchTitles) + " " + list(s.options);
        return out;
    }

    // Each group adds a heading line before its rows, so the indexes into the result count
    // headings too.
    std::vector<std::string> describeAll() {
        std::vector<std::string> out;
        for (const auto& [group, rows] : SystemSetting::groupedSettings(db_)) {
            out.push_back(std::string("# ") + std::string(json::toWire(group)));
            for (const auto& row : rows) {
                EXPECT_EQ(row->group, group);
                out.push_back(describe(*row));
            }
        }
        return out;
    }

    // Writes the columns as given, bypassing the typed builders, and leaves switchTitles NULL.
    // Storing a name a second time replaces its row. The ASSERT ends only this helper when it
    // fails, not the test that called it.
    void storeRaw(const std::string& group, const std::string& name, std::int64_t type,
                  std::optional<std::int64_t> state, std::optional<std::string> value,
                  std::optional<std::string> options = std::nullopt) {
        ASSERT_TRUE(db_.insert(SystemSetting::table(),
                               SystemSettingRow{group, name, type, state, std::nullopt,
                                                std::move(value), std::move(options)}));
    }
};

// Holds 28 entries: four headings and 24 settings, in display order. Tests address entries by
// position, so adding or moving a setting shifts the indexes they use; multiLevels, for example,
// is entry 15.
const std::vector<std::string> kDefaultList = {
    "# 报价相关",
    "quoteTitleSetting 0 - - - -",
    "# 交易相关",
    "orderConfirm 1 1 - 关闭/开启 -",
    "overpricePoint 0 - - - -",
    "defaultHandNumber 0 - - - -",
    "defaultOrderPrice 2 - 市价 - 对手价/市价/最新价/超价",
    "defaultBackhandPrice 2 - 市价 - 对手价/市价/最新价/超价",
    "stopLossPoint 0 - - - -",
    "riskAlert 2 - 80 - 1/100",
    "positionWatchlist 1 1 - 关闭/开启 -",
    "exchangeRate 0 - - - -",
    "fingerprint 1 0 - 关闭/开启 -",
    "# 图表相关",
    "indicatorParameters 0 - - - -",
    "multiLevels 1 1 - 10档/5档 -",
    "commonIndicators 0 - - - -",
    "klineCycle 0 - - - -",
    "klineCycleCountdown 1 1 - 关闭/开启 -",
    "klineQuoteContent 0 - - - -",
    "drawingDisplay 0 - - - -",
    "clearAllCaches 0 - - - -",
    "# 系统相关",
    "reminder 0 - - - -",
    "changePassword 0 - - - -",
    "updateContract 0 - - - -",
    "preventScreenSleep 1 0 - 关闭/开启 -",
    "uploadRunLog 0 - - - -",
};

TEST_F(SystemSettingTest, EveryTableIsCreatedWithItsColumnsAndKey) {
    // The key is the name alone, without the group, so a setting can have only one row in the
    // whole table. The statements are compared as exact text, so column order and NOT NULL count
    // as well.
    EXPECT_EQ(SystemSetting::table().createStatement,
              R"(CREATE TABLE IF NOT EXISTS "system_settings" ("group" TEXT NOT NULL, )"
              R"("name" TEXT NOT NULL, "type" INTEGER NOT NULL, "switchState" INTEGER, )"
              R"("switchTitles" TEXT, "value" TEXT, "options" TEXT, PRIMARY KEY ("name")))");
    // Neither column is unique by itself: one exchange has many commodities, and the pair
    // identifies the row.
    EXPECT_EQ(CommoditySetting::table().createStatement,
              R"(CREATE TABLE IF NOT EXISTS "commodity_settings" ("exchangeNo" TEXT NOT NULL, )"
              R"("commodityNo" TEXT NOT NULL, "overpricePoint" INTEGER NOT NULL, )"
              R"("handNumber" INTEGER NOT NULL, "takeProfitPoint" INTEGER NOT NULL, )"
              R"("stopLossPoint" INTEGER NOT NULL, "isApply" INTEGER NOT NULL, )"
              R"(UNIQUE ("exchangeNo", "commodityNo")))");
    EXPECT_EQ(PriceWarningModel::table().createStatement,
              R"(CREATE TABLE IF NOT EXISTS "price_warnings" ("id" TEXT NOT NULL, )"
              R"("userId" TEXT NOT NULL, "contractCode" TEXT NOT NULL, )"
              R"("contractName" TEXT NOT NULL, "maxPrice" REAL NOT NULL, )"
              R"("minPrice" REAL NOT NULL, "maxGain" REAL NOT NULL, "minGain" REAL NOT NULL, )"
              R"("tickSize" REAL NOT NULL, "isTrigger" INTEGER NOT NULL, )"
              R"("triggerTime" REAL NOT NULL, "triggerReason" TEXT NOT NULL, )"
              R"("remark" TEXT NOT NULL, "createTime" REAL NOT NULL, )"
              R"("updateTime" REAL NOT NULL, UNIQUE ("id")))");
    EXPECT_EQ(IndicatorModel::table().createStatement,
              R"(CREATE TABLE IF NOT EXISTS "indicators" ("type" TEXT NOT NULL, )"
              R"("params" TEXT NOT NULL, "enable" INTEGER NOT NULL, UNIQUE ("type")))");
    // One row per user and day, so the same day can be stored for several users.
    EXPECT_EQ(ConfirmStatementModel::table().createStatement,
              R"(CREATE TABLE IF NOT EXISTS "statements" ("userId" TEXT NOT NULL, )"
              R"("day" TEXT NOT NULL, "state" INTEGER NOT NULL, UNIQUE ("userId", "day")))");
    // Columns without NOT NULL, such as contractCode, tickSize and linePoints, accept a line that
    // lacks them; the flags and the style columns must have a value.
    EXPECT_EQ(DrawLineAnalysisModel::table().createStatement,
              R"(CREATE TABLE IF NOT EXISTS "analysis_line" ("lineId" TEXT NOT NULL, )"
              R"("userId" TEXT NOT NULL, "contractCode" TEXT, "contractName" TEXT, )"
              R"("tickSize" REAL, "precision" INTEGER, "isTimeLine" INTEGER, )"
              R"("isChange" INTEGER NOT NULL, "isSelect" INTEGER NOT NULL, )"
              R"("isDone" INTEGER NOT NULL, "lineType" INTEGER, "lineColor" INTEGER NOT NULL, )"
              R"("lineStyle" INTEGER NOT NULL, "lineSpecies" INTEGER NOT NULL, )"
              R"("lineThickness" INTEGER NOT NULL, "goldPriceType" INTEGER NOT NULL, )"
              R"("linePoints" TEXT, "goldRatios" TEXT, "goldRatioSelects" TEXT, "num" INTEGER, )"
              R"("unit" TEXT, "tradeDate" TEXT, "isMainSeriel" INTEGER, UNIQUE ("lineId")))");

    // A second start creates nothing and keeps every row.
    ASSERT_TRUE(SystemSetting::save(
        SystemSetting::switchSetting(SettingGroup::chart, SettingTitle::multiLevels, 0, {}), db_));
    // The fixture's constructor has already created these tables, so this is the repeat run. IF
    // NOT EXISTS leaves an existing table as it is, which keeps the row but also means that a
    // changed column list does not reach an old file this way.
    db_.createTables(settingsTables());
    EXPECT_EQ(count("system_settings"), 1);
}

TEST_F(SystemSettingTest, AnEmptyTableListsEveryDefault) {
    EXPECT_EQ(describeAll(), kDefaultList);
    // Without a database the list is the same.
    DB closed = closedDB();
    // Makes sure that there really is no connection; otherwise the loop below would merely list an
    // empty database again.
    ASSERT_FALSE(closed.isOpen());
    std::vector<std::string> rows;
    for (const auto& [group, list] : SystemSetting::groupedSettings(closed)) {
        for (const auto& row : list) rows.push_back(describe(*row));
    }
    // This loop skips the headings, so 28 entries become 24 and defaultOrderPrice moves from
    // position 6 to 4.
    EXPECT_EQ(rows.size(), 24u);
    EXPECT_EQ(rows[4], "defaultOrderPrice 2 - 市价 - 对手价/市价/最新价/超价");
}

TEST_F(SystemSettingTest, StoredRowsChangeTheListOnlyWhereTheRulesAllow) {
    storeRaw("交易相关", "defaultOrderPrice", 2, std::nullopt, "限价");  // no term: ignored
    storeRaw("交易相关", "defaultBackhandPrice", 2, std::nullopt, "对手价");
    storeRaw("交易相关", "riskAlert", 2, std::nullopt, "abc");  // any text is listed
    storeRaw("图表相关", "multiLevels", 1, 0, std::nullopt);
    // A NULL state does not count as off: the row keeps its default of 1.
    storeRaw("交易相关", "positionWatchlist", 1, std::nullopt, std::nullopt);  // NULL state
    storeRaw("报价相关", "quoteTitleSetting", 0, 1, "x");  // next-page rows take nothing
    // The unreadable options are dropped without losing the row, so its state of 1 still applies.
    // The labels in the expected line come from the default, as the stored row has none.
    storeRaw("系统相关", "preventScreenSleep", 1, 1, std::nullopt, "not json");

    // Seven rows were stored but four positions change. The unknown price term, the NULL state and
    // the next-page row leave entries 6, 10 and 1 at their defaults.
    auto expected = kDefaultList;
    expected[7] = "defaultBackhandPrice 2 - 对手价 - 对手价/市价/最新价/超价";
    expected[9] = "riskAlert 2 - abc - 1/100";
    expected[15] = "multiLevels 1 0 - 10档/5档 -";
    expected[26] = "preventScreenSleep 1 1 - 关闭/开启 -";
    EXPECT_EQ(describeAll(), expected);
}

TEST_F(SystemSettingTest, SavedRowsKeepOneRowPerSettingInTheirStoredForm) {
    auto row = SystemSetting::switchSetting(SettingGroup::exchange, SettingTitle::orderConfirm, 1,
                                            {"关闭", "开启"});
    ASSERT_TRUE(SystemSetting::save(row, db_));
    // Saving the same setting again must overwrite the first row, so three saves leave two rows
    // and the state reads 0.
    row.switchState = 0;
    ASSERT_TRUE(SystemSetting::save(row, db_));
    ASSERT_TRUE(SystemSetting::save(
        SystemSetting::valueSetting(SettingGroup::exchange, SettingTitle::riskAlert, "65",
                                    {"1", "100"}),
        db_));

    EXPECT_EQ(count("system_settings"), 2);
    EXPECT_EQ(SystemSetting::switchStateOf(SettingTitle::orderConfirm, db_), 0);
    // Compares the whole setting, so the labels must survive the trip through their stored text as
    // well as the state.
    EXPECT_EQ(SystemSetting::find(SettingTitle::orderConfirm, db_), row);
    // Ordering by rowid puts orderConfirm first, since riskAlert was written last.
    auto stored = db_.rows<SystemSettingRow>(R"(SELECT * FROM "system_settings" ORDER BY rowid)");
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].group, "交易相关");
    EXPECT_EQ(stored[0].type, 1);
    // Lists are stored as JSON text without blanks; a list that was not given is NULL rather than
    // "[]".
    EXPECT_EQ(stored[0].switchTitles, R"(["关闭","开启"])");
    EXPECT_EQ(stored[0].options, std::nullopt);
    EXPECT_EQ(stored[1].value, "65");
    EXPECT_EQ(stored[1].switchTitles, std::nullopt);
    EXPECT_EQ(stored[1].options, R"(["1","100"])");
}

// Four rows go in under four different names, since "orderconfirm" and "orderConfirm" are separate
// keys. Only multiLevels maps: an unknown group, kind or name discards the whole row, while bad
// options cost just the options.
TEST_F(SystemSettingTest, RowsThatDoNotMapAreIgnored) {
    storeRaw("其他", "orderConfirm", 1, 0, std::nullopt);              // unknown group
    storeRaw("交易相关", "fingerprint", 3, 1, std::nullopt);           // unknown kind
    storeRaw("交易相关", "orderconfirm", 1, 0, std::nullopt);          // unknown name
    storeRaw("图表相关", "multiLevels", 1, 0, std::nullopt, "[1,2]");  // options not texts

    EXPECT_FALSE(SystemSetting::find(SettingTitle::orderConfirm, db_));
    EXPECT_FALSE(SystemSetting::find(SettingTitle::fingerprint, db_));
    // This reader takes the state column by name without mapping the row, so the unknown kind 3
    // does not hide the stored 1, although find returns nothing for the same row.
    EXPECT_EQ(SystemSetting::switchStateOf(SettingTitle::fingerprint, db_), 1);  // raw read
    auto stored = SystemSetting::storedSettings(db_);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.at(SettingTitle::multiLevels).options, std::nullopt);
    EXPECT_EQ(stored.at(SettingTitle::multiLevels).switchState, 0);
    // The discarded rows leave no trace in the list: orderConfirm stays at 1 despite its stored 0,
    // and fingerprint at 0 despite its stored 1.
    auto expected = kDefaultList;
    expected[15] = "multiLevels 1 0 - 10档/5档 -";
    EXPECT_EQ(describeAll(), expected);
}

TEST_F(SystemSettingTest, ReadersApplyTheDefaultsOfTheList) {
    EXPECT_EQ(SystemSetting::riskAlertLevel(db_), 80);
    EXPECT_EQ(SystemSetting::orderPriceTerm(SettingTitle::defaultOrderPrice, db_),
              PlaceOrderPriceTerm::marketPrice);
    EXPECT_EQ(SystemSetting::effectiveSwitchState(SettingTitle::fingerprint, db_), 0);
    EXPECT_EQ(SystemSetting::effectiveSwitchState(SettingTitle::multiLevels, db_), 1);
    // A next-page setting has no switch, so there is no default state to fall back on.
    EXPECT_EQ(SystemSetting::effectiveSwitchState(SettingTitle::reminder, db_), std::nullopt);

    // The text must be a whole number from its first character to its last. "50.5" is not cut to
    // 50 and " 7" is not trimmed; both give the default of 80, as does "abc", which the listing
    // would show as it stands.
    const struct {
        const char* stored;
        std::int64_t level;
    } levels[] = {{"50", 50}, {"abc", 80}, {"50.5", 80}, {"", 80}, {" 7", 80}, {"100", 100}};
    for (const auto& c : levels) {
        SCOPED_TRACE(c.stored);
        // Each pass replaces the riskAlert row of the pass before, so the cases do not affect one
        // another.
        storeRaw("交易相关", "riskAlert", 2, std::nullopt, c.stored);
        EXPECT_EQ(SystemSetting::riskAlertLevel(db_), c.level);
    }

    storeRaw("交易相关", "defaultOrderPrice", 2, std::nullopt, "最新价");
    // 限价 is not among the offered terms, so the reader falls back to the market price, just as the
    // listing does.
    storeRaw("交易相关", "defaultBackhandPrice", 2, std::nullopt, "限价");
    storeRaw("交易相关", "fingerprint", 1, 1, std::nullopt);
    EXPECT_EQ(SystemSetting::orderPriceTerm(SettingTitle::defaultOrderPrice, db_),
              PlaceOrderPriceTerm::lastPrice);
    EXPECT_EQ(SystemSetting::orderPriceTerm(SettingTitle::defaultBackhandPrice, db_),
              PlaceOrderPriceTerm::marketPrice);
    EXPECT_EQ(SystemSetting::effectiveSwitchState(SettingTitle::fingerprint, db_), 1);
}

TEST_F(SystemSettingTest, WithoutADatabaseReadsAreEmptyAndWritesDropped) {
    DB closed = closedDB();
    auto row = SystemSetting::switchSetting(SettingGroup::chart, SettingTitle::multiLevels, 0, {});
    EXPECT_FALSE(SystemSetting::save(row, closed));
    // The raw readers return nothing here instead of a default, so a caller can tell "not stored"
    // from "off"; riskAlertLevel below supplies its 80 even without a connection.
    EXPECT_FALSE(SystemSetting::switchStateOf(SettingTitle::multiLevels, closed));
    EXPECT_FALSE(SystemSetting::valueOf(SettingTitle::riskAlert, closed));
    EXPECT_TRUE(SystemSetting::storedSettings(closed).empty());
    EXPECT_EQ(SystemSetting::riskAlertLevel(closed), 80);
}

TEST(SettingTitleTest, NamesTitlesAndImages) {
    // Two more than the 24 rows of the default list, so a setting can have a name without being
    // listed.
    ASSERT_EQ(allSettingTitles().size(), 26u);
    for (auto name : allSettingTitles()) {
        // Raw values are what the name column stores. Each must lead back to its own setting, or a
        // saved row would no longer be found.
        EXPECT_EQ(settingTitleFromRawValue(rawValue(name)), name) << rawValue(name);
    }
    EXPECT_FALSE(settingTitleFromRawValue("Theme"));
    // The image name is not derived from the setting's name: one has "bankhandprice", the other
    // "BackhandPrice".
    EXPECT_EQ(iconAndTitle(SettingTitle::defaultBackhandPrice).imageName, "i.s.ex.bankhandprice");
    EXPECT_EQ(iconAndTitle(SettingTitle::defaultBackhandPrice).title, "反手下单价格");
    EXPECT_EQ(iconAndTitle(SettingTitle::uploadRunLog).title, "上传运行日志");
    std::vector<std::string> groups;
    // These texts are both the headings and the content of the group column. Changing one would
    // turn rows already saved under it into rows of an unknown group, which are ignored.
    for (auto g : allSettingGroups()) groups.emplace_back(json::toWire(g));
    EXPECT_THAT(groups, ElementsAre("报价相关", "交易相关", "图表相关", "系统相关"));
}

}  // namespace
}  // namespace fc
