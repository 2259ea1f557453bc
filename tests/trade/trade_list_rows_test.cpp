// The trade lists' columns and the texts and colours of their rows, without a screen.

#include "trade/trade_list_rows.h"

#include <gtest/gtest.h>

#include <numeric>

#include "trade/trade_list_columns.h"
#include "trade/trade_list_model.h"
#include "trade/trade_row_menus.h"

namespace fc {
namespace {

// A title counts as short when it is no wider than a contract name. Such a column gets exactly the
// name's width, while a longer title gets its own text width plus the padding. Both are widths
// before any spare room is added.
TEST(TradeListColumnsTest, ShortTitlesTakeTheNameWidthAndSpareRoomIsSharedOut) {
    const double name = textWidth15("合约名称");
    const double padding = textWidth15("多空");
    const double line = columnLineWidth();
    // Pending orders fit on a wide phone: every column widens by one share and the grid spans
    // the screen.
    const auto titles = tradeListTitles(RecordShowStyle::merge, TradeListType::pending);
    const auto widths = tradeColumnWidths(titles, 430);
    // ASSERT rather than EXPECT: a wrong count has to end the test before the lines below index
    // into the vector.
    ASSERT_EQ(widths.size(), 5u);
    // The share isn't returned by the function, so it is recovered from a column whose unspread
    // width is exactly the name's. The other columns are then checked against the same share.
    const double spread = widths[1] - name;  // "买卖" is short
    EXPECT_GT(spread, 0);
    EXPECT_NEAR(widths[0], name + padding + spread, 1e-9);
    EXPECT_NEAR(widths[2], textWidth15("委托价") + padding + spread, 1e-9);
    // Five columns have four dividing lines between them, and these count towards the 430. The
    // tolerance allows for rounding when the spare room is divided.
    EXPECT_NEAR(std::accumulate(widths.begin(), widths.end(), 0.0) + 4 * line, 430, 1e-6);

    // Orders do not fit: the widths stay as measured and the grid is wider than the screen.
    const auto orders =
        tradeColumnWidths(tradeListTitles(RecordShowStyle::detail, TradeListType::entrust), 390);
    ASSERT_EQ(orders.size(), 11u);
    EXPECT_DOUBLE_EQ(orders[1], name);  // "状态"
    EXPECT_DOUBLE_EQ(orders[3], textWidth15("委托价") + padding);
    // The columns exceed 390 even without their dividing lines, so there is no spare room to share
    // and the widths above can be compared without a spread.
    EXPECT_GT(std::accumulate(orders.begin(), orders.end(), 0.0), 390);
}

TEST(TradeListColumnsTest, OnlyTheDealsTitlesDependOnTheStyle) {
    for (auto type : kTradeListTypes) {
        const auto merge = tradeListTitles(RecordShowStyle::merge, type);
        const auto detail = tradeListTitles(RecordShowStyle::detail, type);
        // One comparison covers both directions: the titles must match for the other list types
        // and must differ for deals.
        EXPECT_EQ(merge == detail, type != TradeListType::deal) << tradeListTitle(type);
    }
    const auto detail = tradeListTitles(RecordShowStyle::detail, TradeListType::deal);
    EXPECT_EQ(tradeListTitles(RecordShowStyle::merge, TradeListType::deal).size(), 8u);
    ASSERT_EQ(detail.size(), 10u);
    EXPECT_EQ(detail[3], "成交价");
    EXPECT_EQ(detail[9], "成交编号");
}

// Both figures fit a quarter of the screen width less 13.5: 320 / 4 - 13.5 = 66.5, while 375 / 4 -
// 13.5 = 80.25 is held to 78.
TEST(TradeListColumnsTest, PositionMenuButtonsShareTheRowUpToTheirWidest) {
    EXPECT_DOUBLE_EQ(positionMenuButtonWidth(375), 78);  // 80.25 capped
    EXPECT_DOUBLE_EQ(positionMenuButtonWidth(320), 66.5);
}

// A long position of two lots with no last price, so each test decides where the price comes from.
// The amounts in the two currencies differ (60 and 420, 100.5 and 703.5), so a cell that reads the
// wrong field shows up.
RspPosition position(std::string tradePrice, std::int64_t precisions) {
    RspPosition p;
    p.contractName = "螺纹钢2702";
    p.contractCode = "rb2702";
    p.direction = Direction::buy;
    p.volume = 2;
    p.tradePrice = std::move(tradePrice);
    p.contractPrecisions = precisions;
    p.positionGainLoss = "60";
    p.basePositionGainLoss = "420";
    p.contractMargin = "100.50000000";
    p.systemMargin = "703.5";
    return p;
}

TEST(TradeListRowsTest, PositionRowsShowPricesToTheContractsDecimals) {
    struct Case {
        std::string tradePrice;
        std::int64_t precisions;
        std::optional<double> lastPrice;
        std::optional<double> quotePrice;
        const char* shownPrice;
        const char* shownOpen;
    };
    // The position's last price wins over the quote (3512.5 over 3600), the quote fills in when it
    // is missing, and with neither the cell is "-". The open price is padded to the contract's
    // decimals but may keep more: with 2 decimals "3512" becomes "3512.00", "3512.456" stays, and
    // "3512.45678" is rounded to "3512.4568".
    const Case cases[] = {
        {"3512.456", 2, std::nullopt, std::nullopt, "-", "3512.456"},
        {"3512", 2, 3512.5, std::nullopt, "3512.50", "3512.00"},
        {"3512.45678", 2, std::nullopt, 3512.5, "3512.50", "3512.4568"},
        {"3512", 1, 3512.5, 3600, "3512.5", "3512.0"},
    };
    for (const auto& c : cases) {
        auto p = position(c.tradePrice, c.precisions);
        p.lastPrice = c.lastPrice;
        const auto cells = positionCells(p, c.quotePrice, false, false);
        ASSERT_EQ(cells.size(), 7u);
        EXPECT_EQ(cells[0].text, "螺纹钢2702");
        EXPECT_EQ(cells[1].text, "多");
        EXPECT_EQ(cells[3].text, "2");
        EXPECT_EQ(cells[kPriceColumn].text, c.shownPrice) << c.tradePrice;
        EXPECT_EQ(cells[5].text, c.shownOpen) << c.tradePrice;
        EXPECT_EQ(cells[6].text, "100.5");  // the contract's currency, no trailing zeros
    }
}

TEST(TradeListRowsTest, ProfitsTakeTheColourOfTheirSign) {
    struct Case {
        const char* profit;
        const char* shown;
        std::string_view color;
    };
    // Text that isn't a number, empty text included, shows "NaN" in the flat colour. Long
    // fractions are rounded to eight decimals.
    const Case cases[] = {
        {"-120.5", "-120.5", "c.fall"},
        {"0", "0", "c.flat"},
        {"", "NaN", "c.flat"},
        {"abc", "NaN", "c.flat"},
        {"12.123456789", "12.12345679", "c.rise"},
    };
    for (const auto& c : cases) {
        auto p = position("3500", 0);
        p.positionGainLoss = c.profit;
        // The cell prints the stored profit. The quote of 3600 against an open price of 3500
        // doesn't cause it to be worked out again here; calculateFloatingProfit does that
        // separately.
        const auto cell = positionCells(p, 3600, false, false)[kProfitColumn];
        EXPECT_EQ(cell.text, c.shown) << c.profit;
        EXPECT_EQ(cell.color, c.color) << c.profit;
    }
    // A position of an unknown contract shows neither price nor profit.
    auto p = position("3500", 0);
    p.lastPrice = 3600;
    // Last price, quote and profit are all present, so the dashes can come only from the flag for
    // an unknown contract.
    const auto cells = positionCells(p, 3600, true, false);
    EXPECT_EQ(cells[kPriceColumn].text, "-");
    EXPECT_EQ(cells[kProfitColumn], (TradeCell{"-", "c.flat"}));
    // No direction: "--".
    p.direction.reset();
    EXPECT_EQ(positionCells(p, std::nullopt, false, false)[1].text, "--");
}

TEST(TradeListRowsTest, TotalsRowsShowTheCountAndTheSumsOnly) {
    RspPosition total;
    total.volume = 5;
    total.basePositionGainLoss = "-12.5";
    total.systemMargin = "1250";
    const auto cells = positionTotalCells(total, 3, true);
    // Comparing whole cells checks the colours too, and that the blank columns hold neither text
    // nor colour. The 3 in the label is the count passed in, not the volume of 5, and the profit
    // is the base currency sum.
    const TradeCells expected{{"合计(3)"}, {}, {"-12.5", "c.fall"}, {"5"}, {}, {}, {"1250"}};
    EXPECT_EQ(cells, expected);

    RspDeal deals;
    deals.volume = 4;
    deals.systemFee = "6";
    deals.closeProfit = "-30";
    const auto detail = dealTotalCells(deals, 2, RecordShowStyle::detail);
    ASSERT_EQ(detail.size(), 10u);
    EXPECT_EQ(detail[0].text, "合计(2)");
    EXPECT_EQ(detail[4].text, "4");
    EXPECT_EQ(detail[5].text, "6");
    EXPECT_EQ(detail[6].text, "-30");
    EXPECT_EQ(detail[3].text, "");
    EXPECT_EQ(dealTotalCells(deals, 2, RecordShowStyle::merge).size(), 8u);
}

TEST(TradeListRowsTest, OrdersShowMarketPricesTimesAndFixedColumns) {
    RspOrder o;
    o.contractName = "豆粕2702";
    o.stateName = "已报";
    o.direction = Direction::sell;
    o.directionName = "卖";
    o.priceType = PriceType::limitPrice;
    o.price = 3512;
    o.volume = 3;
    o.effectVolume = 1;
    o.tradePrice = 3511.5;
    o.createTime = "2024-05-06 09:30:15";
    struct Case {
        std::optional<PriceType> type;
        std::optional<std::int64_t> precisions;
        const char* price;
    };
    // Without known decimals the price has no padding, and an order without a price type is shown
    // like a limit order. A market order shows the word for it, whatever its price and decimals.
    const Case cases[] = {{PriceType::limitPrice, 0, "3512"},
                          {PriceType::limitPrice, std::nullopt, "3512"},
                          {PriceType::limitPrice, 2, "3512.00"},
                          {std::nullopt, 1, "3512.0"},
                          {PriceType::marketPrice, 2, "市价"}};
    for (const auto& c : cases) {
        o.priceType = c.type;
        EXPECT_EQ(orderPriceText(o, c.precisions), c.price);
    }
    // The loop ends on the market price case; without this reset the rows below would show "市价"
    // instead of a price.
    o.priceType = PriceType::limitPrice;
    const TradeCells pending{{"豆粕2702"}, {"卖", "c.fall"}, {"3512"}, {"3"}, {"09:30:15"}};
    EXPECT_EQ(pendingCells(o, 0), pending);
    const auto entrust = entrustCells(o, 1);
    // The creation time is split over two columns, time first and then date. The order sets
    // nothing for the validity column or the last one, which show "当日有效" and "--".
    const std::vector<std::string> texts{"豆粕2702", "已报",     "卖",       "3512.0",     "3", "1",
                                         "3511.5",   "当日有效", "09:30:15", "2024-05-06", "--"};
    ASSERT_EQ(entrust.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(entrust[i].text, texts[i]) << i;
    // Text too short to hold a date and a time comes back unchanged.
    EXPECT_EQ(timeOfDay("9:30"), "9:30");
}

TEST(TradeListRowsTest, DealsShowTheFillPriceAsSentOrTheAverageToTheCommodity) {
    RspDeal d;
    d.contractName = "豆粕2702";
    d.openOffsetName = "开仓";
    d.direction = Direction::buy;
    d.directionName = "买";
    d.tradePrice = "3512.33333333";
    d.volume = 3;
    d.systemFee = "9";
    d.closeProfit = "0";
    d.createTime = "2024-05-06 09:30:15";
    d.delegateCode = "D1";
    d.tradeCode = "T1";
    // The commodity has no decimals, yet a single fill keeps all eight that were sent.
    const auto detail = dealCells(d, RecordShowStyle::detail, 0);
    ASSERT_EQ(detail.size(), 10u);
    EXPECT_EQ(detail[3].text, "3512.33333333");
    EXPECT_EQ(detail[2], (TradeCell{"买", "c.rise"}));
    EXPECT_EQ(detail[7].text, "09:30:15");
    EXPECT_EQ(detail[8].text, "D1");
    EXPECT_EQ(detail[9].text, "T1");
    const auto merge = dealCells(d, RecordShowStyle::merge, 0);
    ASSERT_EQ(merge.size(), 8u);
    // The averaged price is rounded, but to two decimals more than the commodity's 0, so that the
    // average stays visible. Unknown decimals leave the text as sent.
    EXPECT_EQ(merge[3].text, "3512.33");
    EXPECT_EQ(dealCells(d, RecordShowStyle::merge, std::nullopt)[3].text, "3512.33333333");
}

TEST(TradeListRowsTest, FloatingProfitFollowsTheSideAndTheExchangeRate) {
    struct Case {
        std::optional<Direction> direction;
        std::string rate;
        const char* profit;
        const char* base;
    };
    // The profit is (103 - 100) * 2 lots * 10 = 60, and 60 * 7 = 420 in the base currency. A sell
    // turns the sign, and a missing direction is counted like a sell. A rate that can't be read
    // makes the base profit 0 but leaves the contract's own profit intact.
    const Case cases[] = {{Direction::buy, "7", "60", "420"},
                          {Direction::sell, "7", "-60", "-420"},
                          {std::nullopt, "1", "-60", "-60"},
                          {Direction::buy, "abc", "60", "0"}};
    for (const auto& c : cases) {
        RspPosition p;
        p.direction = c.direction;
        p.tradePrice = "100";
        p.volume = 2;
        p.contractMultiple = "10";
        p.tradeExchangeRate = c.rate;
        // Not a number on purpose: any calculation would replace it, so finding it unchanged
        // proves that the first call wrote nothing.
        p.positionGainLoss = "kept";
        TradeListModel::calculateFloatingProfit(p);
        EXPECT_EQ(p.positionGainLoss, "kept");  // no last price: nothing
        p.lastPrice = 103;
        TradeListModel::calculateFloatingProfit(p);
        EXPECT_EQ(p.positionGainLoss, c.profit) << c.rate;
        EXPECT_EQ(p.basePositionGainLoss, c.base) << c.rate;
    }
}

}  // namespace
}  // namespace fc
