/*
 * Checks how drawn chart lines travel between their in-memory body and the "analysis_line" table.
 * A body is turned into a row, whose lists become JSON text and whose enums become numbers or
 * names, and a query turns rows back into bodies. The tests look at both ends: raw columns through
 * storedRow, and bodies through query. Bad columns are written straight into the table, to show
 * that each is read as a fallback while the line itself is kept.
 */
#include "store/draw_line_analysis_model.h"

#include <gtest/gtest.h>

#include "store/settings_db.h"

namespace fc {
namespace {

class DrawLineAnalysisModelTest : public testing::SettingsDBTest {
protected:
    // Compares two lines through their row form, so only what the columns hold counts. Anything
    // without a column needs a check of its own.
    static void expectSame(const DrawLineAnalysisBody& a, const DrawLineAnalysisBody& b) {
        EXPECT_EQ(DrawLineAnalysisRow::of(a), DrawLineAnalysisRow::of(b));
    }

    // Reads the columns without the model's conversion. A missing row fails the expectation but
    // still returns an empty row, so the caller's remaining checks can run.
    DrawLineAnalysisRow storedRow(const std::string& lineId) {
        auto row = db_.firstRow<DrawLineAnalysisRow>(
            R"(SELECT * FROM "analysis_line" WHERE "lineId" = ?)", {lineId});
        EXPECT_TRUE(row);
        return row.value_or(DrawLineAnalysisRow{});
    }
};

// A line with a cycle, points, ratios and ratio flags. Its colour, style, species, thickness and
// label position all differ from the fallbacks tested below, so a fallback cannot be mistaken for
// the value that was there.
DrawLineAnalysisBody goldLine() {
    DrawLineAnalysisBody line;
    line.userId = "u1";
    line.contractCode = "cu2409";
    line.contractName = "沪铜2409";
    line.tickSize = 10;
    line.precision = 0;
    line.isTimeLine = false;
    line.isMainSeriel = true;
    line.lineType = DrawAnalysisType::gold;
    line.lineColor = DrawLineAnalysisColors::orange;
    line.lineStyle = DrawLineAnalysisStyle::ray;
    line.lineSpecies = DrawLineAnalysisSpecies::twoShort;
    line.lineThickness = DrawLineThickness::level5;
    line.goldPriceType = DrawLineGoldPrice::right;
    line.cycleModel = KlineCycleModel{15, KlineCycleUnit::minute, true};
    line.linePoints = {{0, 70010, "2024-06-03 09:15:00"}, {0, 69880.5, "2024-06-03 10:30:00"}};
    line.isChange = false;
    line.isSelect = true;
    line.isDone = true;
    line.goldRatios = {0.191, 0.382, 0.5, 0.618, 0.809};
    line.goldRatioSelects = {true, false, true, true, false};
    return line;
}

TEST_F(DrawLineAnalysisModelTest, AGoldenSectionLineIsStoredInItsColumnsAndReadsBackEqual) {
    auto line = goldLine();
    ASSERT_TRUE(DrawLineAnalysisModel::save(line, db_));

    // The id is taken from the line after the save, because save may fill it in.
    auto row = storedRow(*line.lineId);
    EXPECT_EQ(row.num, 15);
    EXPECT_EQ(row.unit, "minute");
    EXPECT_EQ(row.goldRatios, "[0.191,0.382,0.5,0.618,0.809]");
    EXPECT_EQ(row.goldRatioSelects, "[true,false,true,true,false]");
    // Whole numbers are written without a decimal point, 70010 and not 70010.0, while 69880.5
    // keeps its fraction.
    EXPECT_EQ(row.linePoints, R"([{"x":0,"y":70010,"date":"2024-06-03 09:15:00"},)"
                              R"({"x":0,"y":69880.5,"date":"2024-06-03 10:30:00"}])");
    EXPECT_EQ(row.lineType, 4);
    EXPECT_EQ(row.lineThickness, 5);
    EXPECT_EQ(row.tradeDate, std::nullopt);

    auto lines = DrawLineAnalysisModel::query(db::Filter("userId", "u1"), db_);
    ASSERT_EQ(lines.size(), 1u);
    auto expected = line;
    // The cycle was saved with enable set to true, so the expected copy has to be changed before
    // comparing.
    expected.cycleModel->enable = false;  // the cycle comes back not enabled
    expectSame(lines[0], expected);
    EXPECT_FALSE(lines[0].cycleModel->enable);
}

TEST_F(DrawLineAnalysisModelTest, ATimeLineDrawingWithoutACycleStoresNulls) {
    DrawLineAnalysisBody line;
    line.userId = "u1";
    line.isTimeLine = true;
    line.lineType = DrawAnalysisType::straight;
    line.tradeDate = "2024-06-03";
    line.linePoints = {{120.5, 3500.2, std::nullopt}};
    ASSERT_TRUE(DrawLineAnalysisModel::save(line, db_));

    auto row = storedRow(*line.lineId);
    EXPECT_EQ(row.num, std::nullopt);
    EXPECT_EQ(row.unit, std::nullopt);
    EXPECT_EQ(row.contractCode, std::nullopt);
    EXPECT_EQ(row.linePoints, R"([{"x":120.5,"y":3500.2}])");  // no "date" key
    // An empty list is stored as the text "[]", unlike the missing cycle and contract code, which
    // are stored as null.
    EXPECT_EQ(row.goldRatios, "[]");
    auto back = DrawLineAnalysisModel::query(std::nullopt, db_);
    ASSERT_EQ(back.size(), 1u);
    expectSame(back[0], line);
    EXPECT_FALSE(back[0].cycleModel);
}

TEST_F(DrawLineAnalysisModelTest, SavingALineAgainReplacesItsRowAndLinesWithoutIdsStaySeparate) {
    auto line = goldLine();
    ASSERT_TRUE(DrawLineAnalysisModel::save(line, db_));
    // The third point tells the two saves apart: one row with three points means the later save
    // replaced the earlier one.
    line.linePoints.push_back({0, 69000, "2024-06-03 11:00:00"});
    ASSERT_TRUE(DrawLineAnalysisModel::save(line, db_));
    EXPECT_EQ(count("analysis_line"), 1);
    EXPECT_EQ(DrawLineAnalysisModel::query(std::nullopt, db_).at(0).linePoints.size(), 3u);

    auto a = goldLine();
    a.lineId = std::nullopt;
    auto b = goldLine();
    b.lineId = "";
    ASSERT_TRUE(DrawLineAnalysisModel::save(a, db_));
    ASSERT_TRUE(DrawLineAnalysisModel::save(b, db_));
    // A missing id and an empty one both get a new id of 36 characters, written back into the line
    // passed in. Without this, the caller could not remove or save the same line again.
    ASSERT_TRUE(a.lineId && b.lineId);
    EXPECT_EQ(a.lineId->size(), 36u);
    EXPECT_NE(a.lineId, b.lineId);
    // One row from the line saved twice plus two from the lines that came without an id; removing
    // one then leaves 2.
    EXPECT_EQ(count("analysis_line"), 3);

    DrawLineAnalysisModel::remove(*a.lineId, db_);
    EXPECT_EQ(count("analysis_line"), 2);
}

TEST_F(DrawLineAnalysisModelTest, ValuesOutsideTheirRangesReadAsTheFallbacks) {
    // Each case spoils one or two columns of a good row and checks what the body makes of them.
    struct Case {
        const char* name;
        void (*change)(DrawLineAnalysisRow&);
        void (*check)(const DrawLineAnalysisBody&);
    };
    // An unknown line kind reads as none, while colour, style, species, thickness and label
    // position each have a fixed fallback. A list with one unusable item reads as empty as a
    // whole, such as a point with x but no y. The cycle needs both a known unit and a number, else
    // it is missing.
    const Case cases[] = {
        {"line kind", [](DrawLineAnalysisRow& r) { r.lineType = 5; },
         [](const DrawLineAnalysisBody& l) { EXPECT_FALSE(l.lineType); }},
        {"colour and style",
         [](DrawLineAnalysisRow& r) {
             r.lineColor = 9;
             r.lineStyle = -1;
         },
         [](const DrawLineAnalysisBody& l) {
             EXPECT_EQ(l.lineColor, DrawLineAnalysisColors::main);
             EXPECT_EQ(l.lineStyle, DrawLineAnalysisStyle::straight);
         }},
        {"species and thickness",
         [](DrawLineAnalysisRow& r) {
             r.lineSpecies = 5;
             r.lineThickness = 0;
         },
         [](const DrawLineAnalysisBody& l) {
             EXPECT_EQ(l.lineSpecies, DrawLineAnalysisSpecies::dotted);
             EXPECT_EQ(l.lineThickness, DrawLineThickness::level1);
         }},
        {"label position", [](DrawLineAnalysisRow& r) { r.goldPriceType = 7; },
         [](const DrawLineAnalysisBody& l) {
             EXPECT_EQ(l.goldPriceType, DrawLineGoldPrice::left);
         }},
        {"lists",
         [](DrawLineAnalysisRow& r) {
             r.linePoints = R"([{"x":1}])";
             r.goldRatios = "[true]";
             r.goldRatioSelects = "oops";
         },
         [](const DrawLineAnalysisBody& l) {
             EXPECT_TRUE(l.linePoints.empty());
             EXPECT_TRUE(l.goldRatios.empty());
             EXPECT_TRUE(l.goldRatioSelects.empty());
         }},
        {"cycle unit", [](DrawLineAnalysisRow& r) { r.unit = "minutes"; },
         [](const DrawLineAnalysisBody& l) { EXPECT_FALSE(l.cycleModel); }},
        {"cycle number", [](DrawLineAnalysisRow& r) { r.num = std::nullopt; },
         [](const DrawLineAnalysisBody& l) { EXPECT_FALSE(l.cycleModel); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto row = DrawLineAnalysisRow::of(goldLine());
        c.change(row);
        // Inserting the row directly avoids save, which takes a body and so could not express
        // values such as colour 9 or style -1.
        ASSERT_TRUE(db_.insert(DrawLineAnalysisModel::table(), row));
        // Nothing clears the table between cases, so the filter on the id picks out this case's
        // row.
        auto lines = DrawLineAnalysisModel::query(db::Filter("lineId", row.lineId), db_);
        ASSERT_EQ(lines.size(), 1u);
        c.check(lines[0]);
        EXPECT_EQ(lines[0].lineId, row.lineId);
    }
}

}  // namespace
}  // namespace fc
