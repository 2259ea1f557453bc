// What a row of the quote list shows, the switchable columns, the label strip's placement and
// the grouping of an exchange's contracts.

#include <QtWidgets/qlabel.h>
#include <QtWidgets/qpushbutton.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "quotes/commodity_list_view.h"
#include "quotes/contract_grouping.h"
#include "quotes/custom_collection_view_layout.h"
#include "quotes/drawer_contract_cell.h"
#include "quotes/label_grid_view.h"
#include "quotes/quote_title_switch_behavior.h"
#include "support/ui_driver.h"

namespace fc {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// The display names are built from the codes, which is where the expected texts in this suite come
// from: code "AU1" gives "AU1名" and product "AU" gives "AU品". Id and code are the same string.
std::shared_ptr<const ContractModel> contract(std::string code, std::string product,
                                              bool isMain = false) {
    ContractModel c;
    c.contractId = code;
    c.contractCode = code;
    c.contractName = code + "名";
    c.productCode = product;
    c.productName = product + "品";
    c.isMain = isMain;
    return std::make_shared<const ContractModel>(std::move(c));
}

// The change and its percentage are derived from the two prices, so a case only states those. The
// fixed 12345 and 678 are what the volume and position columns are expected to show. A last price
// of 0 still yields a negative change: 0 against 20.5 gives -20.5.
RspQuote quote(std::string cd, double lp, double pslp, std::int64_t py) {
    RspQuote q;
    q.cd = std::move(cd);
    q.lp = lp;
    q.pslp = pslp;
    q.py = py;
    q.cvl = lp - pslp;
    // The zero check avoids dividing by a missing reference price. With 1.5 against 1.625 the
    // result is -0.125 / 1.625 * 100, about -7.69.
    q.crt = pslp == 0 ? 0 : (lp - pslp) / pslp * 100;
    q.ts = 12345;
    q.tr = 678;
    return q;
}

TEST(ContractRowContent, TextsAndColoursFollowTheQuote) {
    using T = QuoteTitleType;
    struct Case {
        const char* what;
        std::optional<RspQuote> quote;
        T title1, title2;
        ContractRowContent want;
    };
    const std::string name = "c.contract.name";
    // The last quote argument sets the decimals of prices and price changes: 1.5 with 3 reads
    // "1.500", and a zero change with 1 reads "0.0". Percentages have two decimals in both cases
    // that show one. Change columns share the price's colour, while volume and position use the
    // name colour. Without a last price all values read "--", yet the colour still follows the
    // negative change.
    const Case cases[] = {
        {"no quote anywhere",
         std::nullopt,
         T::changePercent,
         T::volume,
         {{"AU1名", "--", "--", "--"}, {name, "c.flat", "c.flat", name}, false}},
        {"rise, whole numbers",
         quote("AU1", 3512, 3500, 0),
         T::upsAndDowns,
         T::position,
         {{"AU1名", "3512", "12", "678"}, {name, "c.rise", "c.rise", name}, false}},
        {"fall, three decimals kept",
         quote("AU1", 1.5, 1.625, 3),
         T::changePercent,
         T::volume,
         {{"AU1名", "1.500", "-7.69%", "12345"}, {name, "c.fall", "c.fall", name}, false}},
        {"flat",
         quote("AU1", 20.5, 20.5, 1),
         T::upsAndDowns,
         T::changePercent,
         {{"AU1名", "20.5", "0.0", "0.00%"}, {name, "c.flat", "c.flat", "c.flat"}, false}},
        {"no last price",
         quote("AU1", 0, 20.5, 1),
         T::volume,
         T::upsAndDowns,
         {{"AU1名", "--", "--", "--"}, {name, "c.fall", name, "c.fall"}, false}},
    };
    for (const auto& c : cases) {
        ContractCellModel row(contract("AU1", "AU"), false);
        row.quote = c.quote;
        // The cache is new and empty for each case, so a row without its own quote has nothing to
        // fall back on.
        DataCache cache;
        EXPECT_EQ(contractRowContent(row, c.title1, c.title2, cache), c.want) << c.what;
    }
}

TEST(ContractRowContent, MainSeriesAndMarkAndTheCacheFallback) {
    auto main = contract("AU2", "AU", true);
    DataCache cache;
    cache.quotes["AU2"] = quote("AU2", 101, 100, 0);
    // Both rows share one main contract and differ only in the series flag. That flag selects the
    // product-based name and suppresses the mark, so isMain alone does not decide either.
    ContractCellModel series(main, true), plain(main, false);
    auto s = contractRowContent(series, QuoteTitleType::upsAndDowns, QuoteTitleType::volume, cache);
    auto p = contractRowContent(plain, QuoteTitleType::upsAndDowns, QuoteTitleType::volume, cache);
    EXPECT_EQ(s.texts[0], "AU品主连");
    EXPECT_FALSE(s.showMark);
    EXPECT_EQ(p.texts[0], "AU2名");
    EXPECT_TRUE(p.showMark);
    // Both show the cached quote without taking it as their own.
    EXPECT_EQ(s.texts[1], "101");
    EXPECT_EQ(p.colors[1], "c.rise");
    EXPECT_FALSE(series.quote.has_value());
}

struct Recorder : QuoteTitleSwitchBehaviorDelegate {
    std::vector<std::optional<QuoteTitleType>> told;
    void quoteTitleDidChange(QuoteTitleSwitchBehavior&,
                             const std::optional<QuoteTitleSetting>& title) override {
        // Only the type is kept, and a missing title is recorded as nullopt, so a test can tell
        // "no title" from "not notified".
        told.push_back(title ? std::optional(title->type) : std::nullopt);
    }
};

class SwitchTest : public ::testing::Test {
protected:
    SwitchTest() {
        // The button owns the icon as its Qt parent, and the object name is how iconHidden() finds
        // it again.
        auto* icon = new QWidget(&btn);
        icon->setObjectName("switchIcon");
    }
    std::unique_ptr<QuoteTitleSwitchBehavior> make() {
        // The provider captures the fixture, so assigning a new list takes effect at the next
        // refreshTitles(). The delegate is attached after construction, so the initial title
        // choice is not recorded.
        auto b = std::make_unique<QuoteTitleSwitchBehavior>(&btn, [this] { return list; });
        b->delegate = &recorder;
        return b;
    }
    // The button is never shown in these tests, so isVisible() would be false either way.
    // isHidden() reports the icon's own state.
    bool iconHidden() const { return btn.findChild<QWidget*>("switchIcon")->isHidden(); }

    QPushButton btn;
    Recorder recorder;
    std::vector<QuoteTitleSetting> list{{QuoteTitleType::changePercent, true},
                                        {QuoteTitleType::upsAndDowns, true},
                                        {QuoteTitleType::volume, true},
                                        {QuoteTitleType::position, false},
                                        {QuoteTitleType::latest, true}};
};

TEST_F(SwitchTest, TapsCycleThroughTheLeadingInUseRunAndWrap) {
    auto b = make();
    EXPECT_EQ(btn.text(), QString("涨幅(%)"));
    EXPECT_EQ(b->titles().size(), 3u);  // the in-use entry after the gap is not offered
    EXPECT_FALSE(iconHidden());
    // Three usable titles mean three taps go from index 0 through 1 and 2 back to 0, with one
    // notification each.
    for (const char* want : {"涨跌", "成交量", "涨幅(%)"}) {
        btn.click();
        EXPECT_EQ(btn.text(), QString(want));
    }
    EXPECT_EQ(recorder.told.size(), 3u);
    EXPECT_EQ(recorder.told.back(), QuoteTitleType::changePercent);
}

TEST_F(SwitchTest, RefreshKeepsTheShownTypeWhereverItMovedAndFallsBackOtherwise) {
    auto b = make();
    b->switchAction();
    b->switchAction();  // volume, at position 2
    recorder.told.clear();
    // Volume moves from index 2 to index 0. The selection follows the type, not the index, and
    // since the type is unchanged the delegate hears nothing.
    list = {{QuoteTitleType::volume, true}, {QuoteTitleType::changePercent, true}};
    b->refreshTitles();
    EXPECT_EQ(b->currentIndex(), 0u);
    EXPECT_EQ(btn.text(), QString("成交量"));
    EXPECT_TRUE(recorder.told.empty());

    // Volume is gone, so the selection falls back to the only title left, and this time the
    // delegate is told.
    list = {{QuoteTitleType::position, true}};
    b->refreshTitles();
    EXPECT_EQ(btn.text(), QString("持仓量"));
    EXPECT_THAT(recorder.told, ElementsAre(QuoteTitleType::position));
    EXPECT_TRUE(iconHidden());
    b->switchAction();  // one value: nothing to switch to
    EXPECT_EQ(recorder.told.size(), 1u);

    // Nothing in use at the head: no value, no title, cells "--".
    list = {{QuoteTitleType::volume, false}, {QuoteTitleType::position, true}};
    b->refreshTitles();
    EXPECT_FALSE(b->currentTitle());
    // The type getter still needs a value when there is no title, and name serves as that
    // placeholder.
    EXPECT_EQ(b->currentType(), QuoteTitleType::name);
    EXPECT_TRUE(btn.text().isEmpty());
    EXPECT_EQ(recorder.told.back(), std::nullopt);
}

TEST(LabelListLayout, PlacesLabelsInOneRowAndShowsArrowsOnlyWhenThereIsMore) {
    LabelListLayout layout{0, 20, 20, 8};
    // Each x is the previous right edge plus the gap of 8: 20, then 20 + 40 + 8 = 68, then 68 + 56
    // + 8 = 132. The last label ends at 172, and the side inset of 20 makes 192.
    auto three = layout.layout({{40, 5}, {56, 99}, {40, 1}}, 375, 44);
    ASSERT_EQ(three.frames.size(), 3u);
    EXPECT_EQ(three.frames[0], (LabelListLayout::Frame{20, 0, 40, 44}));
    EXPECT_EQ(three.frames[1].x, 68);
    EXPECT_EQ(three.frames[2].x, 132);
    EXPECT_EQ(three.frames[2].height, 44);  // a label's own height has no effect
    EXPECT_EQ(three.contentWidth, 375);     // 192 wide, so the strip's width
    EXPECT_EQ(layout.layout({}, 375, 44).contentWidth, 375);

    struct Case {
        double content, bounds, offset;
        StripArrows want;
    };
    // The furthest offset is 800 - 375 = 425. At 424.5 the strip already counts as scrolled to the
    // end, so a fractional offset does not leave the right arrow on.
    for (const auto& c : {Case{192, 375, 0, {false, false}}, Case{800, 375, 0, {false, true}},
                          Case{800, 375, 425, {true, false}}, Case{800, 375, 424.5, {true, false}},
                          Case{800, 375, 100, {true, true}}})
        EXPECT_EQ(stripArrows(c.content, c.bounds, c.offset), c.want) << c.offset;
}

TEST(ContractGrouping, GroupsByFirstOccurrenceWithTheLastMainAsSeries) {
    auto a1 = contract("A1", "A"), b1 = contract("B1", "B"), a2 = contract("A2", "A", true),
         a3 = contract("A3", "A", true);
    auto g = groupContracts({a1, b1, a2, a3}, true);
    ASSERT_EQ(g.groups.size(), 2u);
    // The matcher compares shared pointers, so the groups must hold the very contracts passed in,
    // in input order.
    EXPECT_THAT(g.groups[0], ElementsAre(a1, a2, a3));
    EXPECT_THAT(g.groups[1], ElementsAre(b1));
    ASSERT_EQ(g.mainSeries.size(), 1u);
    EXPECT_EQ(g.mainSeries.at("A")->contract, a3);
    EXPECT_TRUE(g.mainSeries.at("A")->isMainSeriel);

    // Product A returns after B on purpose: with false it is listed once, with true it gets a
    // second entry in row order.
    std::vector<std::shared_ptr<ContractCellModel>> rows;
    for (const auto& c : {a1, b1, a2})
        rows.push_back(std::make_shared<ContractCellModel>(c, false));
    EXPECT_THAT(productLabels(rows, false), ElementsAre(Pair("A品", "A"), Pair("B品", "B")));
    EXPECT_THAT(productLabels(rows, true),
                ElementsAre(Pair("A品", "A"), Pair("B品", "B"), Pair("A品", "A")));
}

}  // namespace
}  // namespace fc

namespace fc {
namespace {

TEST(CustomCollectionViewLayout, FullLinesAreSqueezedOrJustifiedAndTheLastKeepsItsGaps) {
    using F = LabelListLayout::Frame;
    CustomCollectionViewLayout grid;
    // Three items take 270 of 300, and the remaining 30 is split into two gaps of 15, giving x =
    // 0, 105, 210. The fourth wraps to y = 30 + 10 = 40.
    auto four = grid.layout({{90, 30}, {90, 30}, {90, 30}, {90, 30}}, 300, 0);
    EXPECT_THAT(four.frames, ElementsAre(F{0, 0, 90, 30}, F{105, 0, 90, 30}, F{210, 0, 90, 30},
                                         F{0, 40, 90, 30}));
    EXPECT_EQ(four.contentBottom, 70);

    // 145 + 146 leaves 9, slightly under the usual gap of 10, and the pair still shares a line.
    // The next line starts below the taller item, at 30 + 10.
    auto squeezed = grid.layout({{145, 20}, {146, 30}, {50, 20}}, 300, 0);
    EXPECT_THAT(squeezed.frames,
                ElementsAre(F{0, 0, 145, 20}, F{154, 0, 146, 30}, F{0, 40, 50, 20}));

    // Here only 7 would be left between the items, too little to squeeze, so the second one wraps.
    auto wrapped = grid.layout({{145, 20}, {148, 20}}, 300, 0);
    EXPECT_THAT(wrapped.frames, ElementsAre(F{0, 0, 145, 20}, F{0, 30, 148, 20}));

    // An item wider than the grid keeps its width and gets a line of its own.
    auto wide = grid.layout({{400, 20}, {50, 20}}, 300, 0);
    EXPECT_THAT(wide.frames, ElementsAre(F{0, 0, 400, 20}, F{0, 30, 50, 20}));

    // With no items the bottom is just the top inset of 5. The height adds the bottom inset of 7
    // and is never less than the height passed in, as the 200 below shows.
    CustomCollectionViewLayout inset{5, 0, 7, 0, 10, 10};
    auto none = inset.layout({}, 300, 2);
    EXPECT_EQ(none.contentBottom, 5);
    EXPECT_EQ(none.contentHeight, 12);
    EXPECT_EQ(grid.layout({}, 300, 200).contentHeight, 200);
}

TEST(LabelGridView, PlacesItsLabelsByTheGridLayoutAndReportsTaps) {
    LabelGridView grid;
    grid.resize(300, 200);
    grid.labelLayouts = [] {
        return std::vector<LabelCellLayout>{{90, 30}, {90, 30}, {90, 30}, {90, 30}};
    };
    grid.setLabels({"黄金", "白银", "沪铜", "沪铝"});
    std::vector<QRect> frames;
    for (const auto& label : grid.labels()) frames.push_back(label->geometry());
    EXPECT_THAT(frames, ElementsAre(QRect(0, 0, 90, 30), QRect(105, 0, 90, 30),
                                    QRect(210, 0, 90, 30), QRect(0, 40, 90, 30)));
    EXPECT_EQ(grid.contentSize(), QSize(300, 200));
    grid.layout.insetBottom = 300;  // content taller than the view scrolls
    // The layout was changed in place, so it is applied again before the size is read: 70 + 300 =
    // 370, now above the view's 200.
    grid.reloadLayout();
    EXPECT_EQ(grid.contentSize(), QSize(300, 370));

    // Starting at -1 keeps a callback that never fires from passing as a valid index.
    int tapped = -1;
    grid.onSelect = [&](int index) { tapped = index; };
    grid.show();
    fc::testing::processUntilIdle();
    fc::testing::Driver(&grid).tap(grid.labels()[3]);
    EXPECT_EQ(tapped, 3);
}

}  // namespace
}  // namespace fc
