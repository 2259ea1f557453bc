/*
 * Checks the indicator settings: their built-in defaults, the rows that override them, and their
 * JSON forms. loadGroup starts from the defaults of a group, or of all indicators, and lays the
 * stored flag and parameters over them. Stored parameters count only if they can be read and match
 * the defaults in number, and the flag counts either way. Loading therefore gives a full list even
 * from an empty or closed database, while a write that fails is reported.
 */
#include "store/indicator_model.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "store/settings_db.h"

namespace fc {
namespace {

using ::testing::ElementsAre;

class IndicatorModelTest : public testing::SettingsDBTest {
protected:
    // Stores the parameter text as given, readable or not. A failed ASSERT_TRUE leaves only this
    // helper, and the calling test goes on.
    void storeRaw(const std::string& type, const std::string& params, bool enable) {
        ASSERT_TRUE(db_.insert(IndicatorModel::table(), IndicatorRow{type, params, enable}));
    }

    std::vector<IndicatorRow> rows() {
        // Sorting by rowid gives the rows a fixed order, so the checks can address them by
        // position.
        return db_.rows<IndicatorRow>(R"(SELECT * FROM "indicators" ORDER BY rowid)");
    }

    static std::vector<std::string> names(const std::vector<IndicatorModel>& models) {
        std::vector<std::string> out;
        for (const auto& m : models) out.emplace_back(rawValue(m.type));
        return out;
    }
};

std::vector<std::int64_t> values(const std::vector<IndicatorParamItem>& params) {
    std::vector<std::int64_t> out;
    for (const auto& p : params) out.push_back(p.value);
    return out;
}

TEST_F(IndicatorModelTest, AnEmptyTableGivesTheDefaultsOfEachGroup) {
    auto trend = IndicatorModel::loadGroup(IndicatorGroup::trend, db_);
    EXPECT_THAT(names(trend), ElementsAre("MA", "EXPMA", "SAR", "BOLL", "PUBU", "BBI"));
    for (const auto& m : trend) {
        EXPECT_TRUE(m.enable);
        EXPECT_EQ(m.group, IndicatorGroup::trend);
        EXPECT_EQ(m.params, IndicatorParamItem::defaults(m.type));
    }
    // MA has eight parameters, the last three of them with the value 0; a zero does not shorten
    // the list.
    EXPECT_THAT(values(trend[0].params), ElementsAre(5, 10, 20, 40, 60, 0, 0, 0));

    auto wave = IndicatorModel::loadGroup(IndicatorGroup::wave, db_);
    EXPECT_THAT(names(wave),
                ElementsAre("MACD", "KDJ", "RSI", "WR", "BIAS", "CCI", "PSY", "CR", "DMA"));
    auto volume = IndicatorModel::loadGroup(IndicatorGroup::volume, db_);
    EXPECT_THAT(names(volume), ElementsAre("CJL", "OBV"));
    EXPECT_TRUE(volume[0].params.empty());

    auto all = IndicatorModel::loadGroup(std::nullopt, db_);
    // 6 trend, 9 wave and 2 volume indicators make 17, in that group order, so MA is first and OBV
    // last.
    ASSERT_EQ(all.size(), 17u);
    EXPECT_EQ(names(all).front(), "MA");
    EXPECT_EQ(names(all).back(), "OBV");
    // Without a requested group the models carry none, even though the same indicators get one
    // when loaded by group.
    for (const auto& m : all) EXPECT_FALSE(m.group);
    EXPECT_EQ(count("indicators"), 0);  // defaults are not written

    // A failed read is covered by the defaults, here all nine wave indicators, but a failed write
    // must not pass for a success.
    DB closed = closedDB();
    EXPECT_EQ(IndicatorModel::loadGroup(IndicatorGroup::wave, closed).size(), 9u);
    // A flag that cannot be stored is reported.
    EXPECT_FALSE(IndicatorModel::updateEnable(all.front(), closed));
}

TEST_F(IndicatorModelTest, DefaultParametersAndRanges) {
    // Each case lists the values and the range texts side by side, one of each per parameter. OBV
    // has no parameters and so both lists are empty.
    const struct {
        IndicatorType type;
        std::vector<std::int64_t> values;
        std::vector<std::string> ranges;
    } cases[] = {
        {IndicatorType::SAR, {4, 2, 20}, {"1 - 100", "1 - 20", "1 - 100"}},
        {IndicatorType::BOLL, {26, 26, 2}, {"大于等于5", "大于等于1", "大于等于1"}},
        {IndicatorType::KDJ, {9, 3, 3}, {"大于等于1", "大于等于2", "大于等于2"}},
        {IndicatorType::DMA, {10, 50, 10}, {"大于等于2", "大于等于10", "大于等于2"}},
        {IndicatorType::CR, {26, 5, 10, 20}, {"大于等于5", "大于等于1", "大于等于1", "大于等于1"}},
        {IndicatorType::PUBU, {4, 6, 9, 13, 18, 24}, std::vector<std::string>(6, "大于等于0")},
        {IndicatorType::OBV, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.type));
        auto params = IndicatorParamItem::defaults(c.type);
        EXPECT_EQ(values(params), c.values);
        std::vector<std::string> ranges;
        for (const auto& p : params) ranges.push_back(p.range.description());
        EXPECT_EQ(ranges, c.ranges);
    }
    // The description names only the lower bound, yet the range is closed: its upper end is
    // 10000000.
    EXPECT_EQ(rangeAtLeast10().range.upper, 10000000);
    EXPECT_EQ(IndicatorParamItem::defaults(IndicatorType::MACD)[1].name, "参数LONG");

    // The defaults hand out new items each time.
    auto edited = IndicatorParamItem::defaults(IndicatorType::MACD);
    edited[0].value = 99;
    EXPECT_EQ(IndicatorParamItem::defaults(IndicatorType::MACD)[0].value, 12);
}

TEST_F(IndicatorModelTest, SavedParametersAndFlagsAreWhatTheGroupsLoad) {
    auto macd = IndicatorModel::loadGroup(IndicatorGroup::wave, db_)[0];
    macd.params[0].value = 10;
    ASSERT_TRUE(IndicatorModel::save(macd, db_));
    // The second save must replace the first: the row ends up with both edits, 10 and 7, and there
    // is still one MACD row.
    macd.params[2].value = 7;
    ASSERT_TRUE(IndicatorModel::save(macd, db_));

    // A flag change keeps the stored parameters; without a row it stores the defaults too.
    macd.enable = false;
    macd.params[0].value = 1;  // not written by a flag change
    ASSERT_TRUE(IndicatorModel::updateEnable(macd, db_));
    // KDJ has no row yet, so changing its flag has to create one. Its parameters are written along
    // with it, since a row without them would not be usable.
    IndicatorModel kdj{IndicatorType::KDJ, IndicatorParamItem::defaults(IndicatorType::KDJ), false,
                       IndicatorGroup::wave};
    ASSERT_TRUE(IndicatorModel::updateEnable(kdj, db_));

    auto stored = rows();
    // Two saves and a flag change for MACD, and one flag change for KDJ, come to two rows.
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].type, "MACD");
    EXPECT_FALSE(stored[0].enable);
    EXPECT_EQ(stored[1].type, "KDJ");
    EXPECT_EQ(
        stored[1].params,
        R"([{"name":"参数N","value":9,"range":{"range":[1,10000000],"string":"大于等于1"}},)"
        R"({"name":"参数M1","value":3,"range":{"range":[2,10000000],"string":"大于等于2"}},)"
        R"({"name":"参数M2","value":3,"range":{"range":[2,10000000],"string":"大于等于2"}}])");

    auto wave = IndicatorModel::loadGroup(IndicatorGroup::wave, db_);
    // 10 and 7 come from the saves and 26 is the untouched default. The 1 set just before the flag
    // change is not there.
    EXPECT_THAT(values(wave[0].params), ElementsAre(10, 26, 7));
    EXPECT_FALSE(wave[0].enable);
    EXPECT_FALSE(wave[1].enable);
    // Indicators without a row stay enabled, as by default.
    for (std::size_t i = 2; i < wave.size(); ++i) EXPECT_TRUE(wave[i].enable);
    EXPECT_EQ(wave[1].group, IndicatorGroup::wave);
}

TEST_F(IndicatorModelTest, UnusableStoredParametersFallBackToTheDefaults) {
    const auto macdDefaults = IndicatorParamItem::defaults(IndicatorType::MACD);
    // MACD takes three parameters. The one-item list is rejected although its item is readable, as
    // is the list of four that repeats the first default, so a wrong count alone is enough for the
    // fallback.
    const struct {
        const char* name;
        std::string params;
    } cases[] = {
        {"empty text", ""},
        {"not JSON", "{"},
        {"an item without a range", R"([{"name":"参数SHORT","value":12}])"},
        {"too few", R"([{"name":"参数SHORT","value":5,"range":{"range":[1,10000000]}}])"},
        {"too many", *json::serialize(json::encode([&] {
             auto p = macdDefaults;
             p.push_back(p[0]);
             return p;
         }()))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag is stored as false because the default is true: a false after loading proves
        // that the row was read and only its parameters were dropped.
        storeRaw("MACD", c.params, false);
        auto macd = IndicatorModel::loadGroup(IndicatorGroup::wave, db_)[0];
        EXPECT_EQ(macd.params, macdDefaults);
        EXPECT_FALSE(macd.enable);  // the stored flag still counts
    }

    // The row itself maps to an empty list; a type that is no indicator maps to nothing.
    const IndicatorRow emptyParams{"MACD", "", true};
    const IndicatorRow unknownType{"KD", "[]", true};
    EXPECT_TRUE(emptyParams.model()->params.empty());
    EXPECT_FALSE(unknownType.model());
    storeRaw("KD", "[]", false);
    // The row with the unknown type is passed over, neither adding an eighteenth entry nor
    // stopping the load.
    EXPECT_EQ(IndicatorModel::loadGroup(std::nullopt, db_).size(), 17u);
}

TEST(IndicatorJsonTest, RangesAndModelsInTheirJsonForms) {
    // The lower bound 5 lies above the upper bound 2, so the range is refused, not turned round.
    auto range = json::decode<IndicatorParamsRange>(*json::parse(R"({"range":[5,2]})"));
    EXPECT_FALSE(range);
    auto open =
        json::decode<IndicatorParamsRange>(*json::parse(R"({"range":[1,20],"string":null})"));
    ASSERT_TRUE(open);
    // A null text counts as absent, and the description is then made from the bounds.
    EXPECT_EQ(open->description(), "1 - 20");
    EXPECT_EQ(rangeAtLeast10().description(), "大于等于10");

    IndicatorModel model{IndicatorType::RSI, {}, true, std::nullopt};
    EXPECT_EQ(*json::serialize(json::encode(model)), R"({"type":"RSI","params":[],"enable":true})");
    model.group = IndicatorGroup::volume;
    EXPECT_EQ(*json::serialize(json::encode(model)),
              R"({"type":"RSI","params":[],"enable":true,"group":"量仓指标"})");
    // A missing flag fails the decoding, whereas a missing group is allowed. A group that is
    // present must be a known name; an unknown one is not read as "no group".
    EXPECT_FALSE(json::decode<IndicatorModel>(*json::parse(R"({"type":"RSI","params":[]})")));
    EXPECT_FALSE(json::decode<IndicatorModel>(
        *json::parse(R"({"type":"RSI","params":[],"enable":true,"group":"其他"})")));
}

}  // namespace
}  // namespace fc
