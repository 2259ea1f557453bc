// The analysis line's option tables and its making for a contract.

#include <gtest/gtest.h>

#include <set>

#include "model/contract_model.h"
#include "model/draw_line_analysis_body.h"

namespace fc {
namespace {

TEST(AnalysisLineOptionsTest, EachOptionStandsForItsDashWidthAndColour) {
    struct Dash {
        DrawLineAnalysisSpecies species;
        std::vector<double> pattern;
    };
    // The straight species yields an empty pattern, the others an even number of lengths: 2, 2, 4
    // and 6 entries.
    const Dash dashes[] = {{DrawLineAnalysisSpecies::straight, {}},
                           {DrawLineAnalysisSpecies::dotted, {3, 3}},
                           {DrawLineAnalysisSpecies::thin, {2, 2}},
                           {DrawLineAnalysisSpecies::bisection, {5, 2.5, 1, 2.5}},
                           {DrawLineAnalysisSpecies::twoShort, {5, 2.5, 1, 2.5, 1, 2.5}}};
    for (const auto& d : dashes) EXPECT_EQ(dashPattern(d.species), d.pattern);

    const double widths[] = {1.0, 1.25, 1.5, 1.75, 2.0};
    for (int raw = 1; raw <= 5; ++raw) {
        const auto thickness = json::fromWire<DrawLineThickness>(raw);
        ASSERT_TRUE(thickness) << raw;
        // Wire numbers start at 1 and the array at 0: raw 3 is compared with widths[2], which is
        // 1.5.
        EXPECT_EQ(strokeWidth(*thickness), widths[raw - 1]) << raw;
    }
    // Thickness counts from 1; the other options from 0 to their last case.
    EXPECT_FALSE(json::fromWire<DrawLineThickness>(0));
    // One past the last thickness: an unknown wire number gives an empty result, not the nearest
    // valid value.
    EXPECT_FALSE(json::fromWire<DrawLineThickness>(6));
    EXPECT_FALSE(json::fromWire<DrawLineAnalysisStyle>(3));
    EXPECT_FALSE(json::fromWire<DrawLineAnalysisColors>(5));
    EXPECT_FALSE(json::fromWire<DrawLineGoldPrice>(3));
    EXPECT_FALSE(json::fromWire<DrawAnalysisType>(5));

    // The main colour is the theme's; the others are fixed and distinct.
    EXPECT_FALSE(standardLineColor(DrawLineAnalysisColors::main));
    // A set drops duplicates, so a size of 4 proves that no two of the wire values 1 to 4 share a
    // colour.
    std::set<std::uint32_t> colours;
    for (int raw = 1; raw <= 4; ++raw) {
        colours.insert(*standardLineColor(*json::fromWire<DrawLineAnalysisColors>(raw)));
    }
    EXPECT_EQ(colours.size(), 4u);

    EXPECT_EQ(pointsToComplete(DrawAnalysisType::straight), 1u);
    EXPECT_EQ(pointsToComplete(DrawAnalysisType::tendency), 2u);
    EXPECT_EQ(pointsToComplete(DrawAnalysisType::passage), 3u);
    EXPECT_EQ(pointsToComplete(DrawAnalysisType::gold), 2u);
    // A broken line has no fixed number of points at which it is complete, so the result is empty.
    EXPECT_FALSE(pointsToComplete(DrawAnalysisType::broken));
}

TEST(AnalysisLineOptionsTest, ALineForAContractTakesItsCodeTickAndDecimals) {
    ContractModel contract;
    contract.contractCode = "rb2610";
    contract.precisions = 1;
    struct Case {
        const char* tickText;
        double tick;
    };
    // The text must be a number to its very end: "0.5x" gives 0.0 and not 0.5, just as empty text
    // and letters do.
    const Case cases[] = {{"0.2", 0.2}, {"1", 1.0}, {"", 0.0}, {"abc", 0.0}, {"0.5x", 0.0}};
    for (const auto& c : cases) {
        contract.tickSize = c.tickText;
        const auto line = DrawLineAnalysisBody::forContract(&contract, "u1");
        EXPECT_EQ(line.tickSize, c.tick) << c.tickText;
        EXPECT_EQ(line.contractCode, "rb2610");
        EXPECT_EQ(line.precision, 1);
        EXPECT_EQ(line.userId, "u1");
    }

    // Without a contract the tick falls back to 0.1, unlike the 0.0 of an unreadable tick text,
    // and the user and contract code stay empty.
    const auto loose = DrawLineAnalysisBody::forContract(nullptr, std::nullopt);
    EXPECT_EQ(loose.tickSize, 0.1);
    EXPECT_EQ(loose.precision, 0);
    EXPECT_FALSE(loose.userId);
    EXPECT_FALSE(loose.contractCode);
    // The defaults of a new line.
    EXPECT_EQ(loose.lineColor, DrawLineAnalysisColors::main);
    EXPECT_EQ(loose.lineStyle, DrawLineAnalysisStyle::segment);
    EXPECT_EQ(loose.lineSpecies, DrawLineAnalysisSpecies::dotted);
    EXPECT_EQ(loose.lineThickness, DrawLineThickness::level1);
    EXPECT_EQ(loose.goldPriceType, DrawLineGoldPrice::left);
    EXPECT_TRUE(loose.isChange);
    EXPECT_FALSE(loose.isDone);
    // Equal arguments still give different ids. Storing replaces the row with the same id, so a
    // repeated id would overwrite another line.
    EXPECT_NE(loose.lineId, DrawLineAnalysisBody::forContract(nullptr, std::nullopt).lineId);
    EXPECT_EQ(loose.lineId->size(), 36u);
}

}  // namespace
}  // namespace fc
