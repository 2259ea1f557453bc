/*
 * Pins the JSON form of AnalysisAdminModel in both directions. Absent optional values are left out
 * on encoding, and decoding accepts them as missing or null. Everything else is strict: one wrong
 * type or unknown value fails the whole record.
 */
#include "model/analysis_admin_model.h"

#include <gtest/gtest.h>

namespace fc {
namespace {

std::string encodedModel(const AnalysisAdminModel& m) {
    return json::serialize(json::encode(m)).value();
}

TEST(AnalysisAdminModelTest, EncodesAbsentValuesByLeavingThemOut) {
    EXPECT_EQ(encodedModel(AnalysisAdminModel{}), R"({"isSelect":false,"lineTypes":[]})");

    AnalysisAdminModel row;
    row.contractCode = "ag2412";
    row.contractName = "白银2412";
    row.isSelect = true;
    row.cycleModel = KlineCycleModel{5, KlineCycleUnit::minute, true};
    // The second line type has neither value set, so it must survive as an empty object rather
    // than vanish from the list.
    row.lineTypes = {{DrawAnalysisType::gold, "L1"}, {}};
    const char* text = R"({"contractCode":"ag2412","contractName":"白银2412","isSelect":true,)"
                       R"("cycleModel":{"number":5,"unit":"minute","enable":true},)"
                       R"("lineTypes":[{"lineType":4,"lineId":"L1"},{}]})";
    EXPECT_EQ(encodedModel(row), text);
    auto back = json::decode<AnalysisAdminModel>(json::parse(text).value());
    ASSERT_TRUE(back);
    // Comparing the re-encoded text checks all fields of the decoded copy at once.
    EXPECT_EQ(encodedModel(*back), text);
    EXPECT_FALSE(back->lineTypes[1].lineType);
    EXPECT_FALSE(back->lineTypes[1].lineId);
}

TEST(AnalysisAdminModelTest, DecodesStrictly) {
    const char* good[] = {
        R"({"isSelect":false,"lineTypes":[]})",
        R"({"contractCode":null,"cycleModel":null,"isSelect":true,"lineTypes":[{"lineId":null}]})",
    };
    for (const char* text : good) {
        EXPECT_TRUE(json::decode<AnalysisAdminModel>(json::parse(text).value())) << text;
    }
    // Each text breaks one rule: isSelect and lineTypes are required, 1 is no boolean, and
    // "minutes" is not the unit's name. Line type 5 is refused although 4 is accepted above, and a
    // cycleModel lacking its enable key fails the record instead of being dropped.
    const char* bad[] = {
        R"({"lineTypes":[]})",
        R"({"isSelect":1,"lineTypes":[]})",
        R"({"isSelect":false})",
        R"({"isSelect":false,"lineTypes":[{"lineType":5}]})",
        R"({"isSelect":false,"lineTypes":[{"lineType":"1"}]})",
        R"({"isSelect":false,"lineTypes":[{"lineId":3}]})",
        R"({"isSelect":false,"lineTypes":[],"cycleModel":{"number":5,"unit":"minute"}})",
        R"({"isSelect":false,"lineTypes":[],"cycleModel":{"number":5,"unit":"minutes","enable":true}})",
        R"({"isSelect":false,"lineTypes":[],"contractCode":5})",
    };
    for (const char* text : bad) {
        EXPECT_FALSE(json::decode<AnalysisAdminModel>(json::parse(text).value())) << text;
    }
}

}  // namespace
}  // namespace fc
