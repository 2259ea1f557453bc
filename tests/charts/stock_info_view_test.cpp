/*
 * Checks the quote panel beside a chart: the latest price with its change, and three rows whose
 * content follows a stored preference. The tests push quotes into the view and read back label
 * texts and colour names. Colours come from comparing prices with the settlement price, unless an
 * attached live figure reports the market link as lost, which overrides them all. The preference
 * is read when a quote is pushed, so a changed setting needs another updateQuote to be seen.
 */
#include "charts/stock_info_view.h"

#include <gtest/gtest.h>

#include "charts/chart_label.h"
#include "model/data_cache.h"
#include "net/live_figure.h"
#include "net/socket.h"
#include "platform/main_loop.h"
#include "platform/user_defaults.h"
#include "store/pref.h"
#include "support/picture.h"
#include "support/temp_dir.h"
#include "support/ui_driver.h"

namespace fc {
namespace {

// The settlement price pslp of 3500 decides the colours: the last price 3521 and the ask 3522 lie
// above it and rise, the bid 3499 lies below it and falls. py is the number of decimals written.
RspQuote sample() {
    RspQuote q;
    q.lp = 3521;
    q.pslp = 3500;
    q.cvl = 21;
    q.crt = 0.6;
    q.py = 0;
    q.ap1 = 3522;
    q.as1 = 7;
    q.bp1 = 3499;
    q.bs1 = 12;
    q.hp = 3530;
    q.lop = 3490;
    q.tr = 150000;
    q.ts = 8800;
    return q;
}

struct InfoRow {
    std::string title, price, number, color;
};

// The colour is that of the price label alone. Tests that care about the number's colour ask the
// row for it separately.
InfoRow rowOf(StockInfoView& view, int i) {
    auto& r = view.row(i);
    return {r.typeLabel().textUtf8(), r.priceLabel().textUtf8(), r.numLabel().textUtf8(),
            r.priceLabel().colorName()};
}

// Members are built in the order they are declared, so the fresh folders are in place before the
// preferences open the user defaults.
struct StockInfoFixture : ::testing::Test {
    fc::testing::FreshAppFolders folders;
    const Preferences prefs{platform::UserDefaults::standard()};
};

TEST_F(StockInfoFixture, ShowsPriceChangeAndTheRowsOfTheChosenContent) {
    StockInfoView view(prefs, sample());
    view.resize(390, 80);
    view.show();
    fc::testing::processUntilIdle();
    EXPECT_EQ(view.latestPriceLabel().textUtf8(), "3521");
    EXPECT_EQ(view.chgLabel().textUtf8(), "21/0.60%");  // the rate is already a percentage
    EXPECT_EQ(view.latestPriceLabel().colorName(), "c.rise");
    EXPECT_EQ(view.chgLabel().colorName(), "c.rise");
    EXPECT_EQ(rowOf(view, 0).title, "卖");
    EXPECT_EQ(rowOf(view, 0).price, "3522");
    EXPECT_EQ(rowOf(view, 0).number, "7");
    EXPECT_EQ(rowOf(view, 0).color, "c.rise");  // ask above the settlement price
    EXPECT_EQ(rowOf(view, 1).color, "c.fall");  // bid below it
    EXPECT_EQ(rowOf(view, 1).number, "12");
    EXPECT_EQ(rowOf(view, 2).title, "仓");
    EXPECT_EQ(rowOf(view, 2).price, "150000");
    EXPECT_EQ(rowOf(view, 2).number, "8800");
    EXPECT_EQ(rowOf(view, 2).color, "c.flat");
    fc::testing::savePicture("stock-info-view", &view);

    // The setting is read at each update.
    prefs.setKlineQuoteContentType(KlineQuoteContentType::highLowVolume);
    // A last price equal to the settlement price gives the flat colour, and one decimal turns 3500
    // into "3500.0".
    RspQuote flat = sample();
    flat.lp = 3500;
    flat.py = 1;
    view.updateQuote(flat);
    EXPECT_EQ(view.latestPriceLabel().textUtf8(), "3500.0");
    EXPECT_EQ(view.latestPriceLabel().colorName(), "c.flat");
    EXPECT_EQ(rowOf(view, 0).title, "最高");
    EXPECT_EQ(rowOf(view, 0).price, "3530.0");
    EXPECT_EQ(rowOf(view, 0).number, "");
    EXPECT_EQ(rowOf(view, 1).title, "最低");
    EXPECT_EQ(rowOf(view, 2).title, "成交量");
    EXPECT_EQ(rowOf(view, 2).price, "8800");
    EXPECT_EQ(rowOf(view, 2).number, "");

    prefs.setKlineQuoteContentType(KlineQuoteContentType::highLowPosition);
    view.updateQuote(flat);
    EXPECT_EQ(rowOf(view, 2).title, "仓");
    // The 8800 of ts, which was the price text of the volume row above, now stands in the number
    // column.
    EXPECT_EQ(rowOf(view, 2).number, "8800");

    // No trade yet: dashes, coloured against the settlement price all the same.
    RspQuote untraded = sample();
    // A last price of 0 means no trade and is written as dashes. The colour still compares 0 with
    // 3500, which gives the falling one.
    untraded.lp = 0;
    view.updateQuote(untraded);
    EXPECT_EQ(view.latestPriceLabel().textUtf8(), "--");
    EXPECT_EQ(view.chgLabel().textUtf8(), "--/--");
    EXPECT_EQ(view.chgLabel().colorName(), "c.fall");
}

TEST_F(StockInfoFixture, WhileTheMarketConnectionIsLostThePricesShowAsNotLive) {
    RspQuote quote = sample();
    // The cache and the figure's source both find the quote by this code, so it has to be set
    // before either uses it.
    quote.cd = "rb2701";
    DataCache cache;
    cache.quotes[quote.cd] = quote;
    // The page's quote figure, over links that reach nowhere and the cache.
    const Socket market([] { return std::string(); }, SocketType::market,
                        platform::MainLoop::shared());
    const Socket trade([] { return std::string(); }, SocketType::trade,
                       platform::MainLoop::shared());
    Liveness liveness(market, trade, cache);
    const LiveFigure figure(liveness, nullptr, "K线 报价栏", FigureSource::quote(quote.cd));
    StockInfoView view(prefs, quote);
    // The view keeps a plain pointer. The figure is declared earlier and therefore destroyed
    // later, so the pointer stays valid for the view's whole life.
    view.figure = &figure;
    view.updateQuote(quote);
    EXPECT_EQ(view.latestPriceLabel().colorName(), "c.rise");

    // The connection goes: every figure, the flat ones too, takes the outage colour at once;
    // the texts stay.
    cache.marketConnectionLost();
    // Sent after the cache has marked its quotes as lost, so that a listener asking about liveness
    // gets the new answer. The view recolours from this signal, with no updateQuote in between.
    Socket::stateChanges().emit({SocketType::market, SocketState::disconnected});
    EXPECT_EQ(view.latestPriceLabel().colorName(), kOutageColor);
    EXPECT_EQ(view.chgLabel().colorName(), kOutageColor);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rowOf(view, i).color, kOutageColor);
        EXPECT_EQ(view.row(i).numLabel().colorName(), kOutageColor);
    }
    EXPECT_EQ(view.latestPriceLabel().textUtf8(), "3521");
    // A quote kept from before is still no live one.
    view.updateQuote(quote);
    EXPECT_EQ(view.latestPriceLabel().colorName(), kOutageColor);

    // A fresh quote brings the colours back.
    cache.quoteArrived(quote.cd);
    view.updateQuote(quote);
    EXPECT_EQ(view.latestPriceLabel().colorName(), "c.rise");
    EXPECT_EQ(rowOf(view, 1).color, "c.fall");
    EXPECT_EQ(rowOf(view, 2).color, "c.flat");
    EXPECT_EQ(view.row(2).numLabel().colorName(), "c.flat");
    cache.clear();
}

TEST_F(StockInfoFixture, ClearingShowsDashesAndHiddenLeavesTheRowsAlone) {
    StockInfoView view(prefs, sample());
    // Wipes the values the constructor filled in but keeps the row titles.
    view.reloadItems();
    EXPECT_EQ(view.latestPriceLabel().textUtf8(), "--");
    EXPECT_EQ(view.chgLabel().colorName(), "c.flat");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rowOf(view, i).price, "--");
        EXPECT_EQ(rowOf(view, i).number, "--");
        EXPECT_EQ(rowOf(view, i).color, "c.flat");
    }
    EXPECT_EQ(rowOf(view, 0).title, "卖");

    // Fills the rows again before they are hidden. The next quote has an ask of 1, so a row that
    // was still being updated would show 1 instead of 3522.
    view.updateQuote(sample());
    prefs.setKlineQuoteContentType(KlineQuoteContentType::hidden);
    RspQuote next = sample();
    next.lp = 3400;
    next.ap1 = 1;
    view.updateQuote(next);
    EXPECT_EQ(view.latestPriceLabel().textUtf8(), "3400");
    EXPECT_EQ(rowOf(view, 0).price, "3522");  // unchanged
    // While the rows are hidden, clearing reaches the latest price but not the rows, which keep
    // their last texts.
    view.reloadItems();
    EXPECT_EQ(view.latestPriceLabel().textUtf8(), "--");
    EXPECT_EQ(rowOf(view, 0).price, "3522");
}

}  // namespace
}  // namespace fc
