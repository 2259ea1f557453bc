// The K-line page on its own navigation stack, driven as a person would: its first page and the
// cache, the live merge and the countdown on the app clock, paging, the cycle panel, the contract
// slide and the bar's buttons.

#include <QtWidgets/qlabel.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "charts/dotter_timer.h"
#include "charts/kline_view.h"
#include "charts/stock_info_view.h"
#include "chartscreens/chart_menu_actions.h"
#include "chartscreens/kline_cycle_behavior.h"
#include "chartscreens/kline_fakes.h"
#include "chartscreens/kline_vc.h"
#include "model/env.h"
#include "model/user_info.h"
#include "net/broker_fixture.h"
#include "net/demo_client.h"
#include "net/net_errors.h"
#include "shell/base_vc.h"
#include "shell/horizontal_swipe_behavior.h"
#include "shell/navigation_state.h"
#include "shell/router.h"
#include "shell/routes.h"
#include "shell/theme.h"
#include "shell/utils.h"
#include "store/global.h"
#include "store/market.h"
#include "store/pref.h"
#include "support/screen_fixture.h"
#include "trade/quick_order_behavior.h"
#include "ui/hud.h"
#include "ui/named_color.h"
#include "ui/navigation_controller.h"

namespace fc {
namespace {

using namespace std::chrono_literals;

RspQuote klineQuote(std::int64_t ts, double lp, const char* time, const char* code = "rb2705") {
    RspQuote q;
    q.cd = code;
    q.ts = ts;
    q.lp = lp;
    q.py = 0;
    q.pslp = 3500;
    q.time = time;
    return q;
}

class KlineScreenTest : public fc::testing::ScreenFixture {
protected:
    std::shared_ptr<FakeKLineHistory> history = std::make_shared<FakeKLineHistory>();
    std::shared_ptr<ContractCellModel> rb = klineRow("rb2705");

    void SetUp() override {
        ScreenFixture::SetUp();
        Global::loadLineSettings();
        Global::tradingCalendar() = klineCalendar();
        setKlineNow("2026-12-15 10:00:35");
        ShellEnv::navigation().setCurrentContract(rb);
    }
    void TearDown() override {
        advance(1s);  // slides and pushes end while the hub is still there
        ScreenFixture::TearDown();
    }
    std::shared_ptr<KlineVC> open() {
        if (!nav) showStack();
        auto vc = pushScreen(ui::Screen::make<KlineVC>(context(), history));
        processUntilIdle();
        return vc;
    }
    // The first page answered with 60 one-minute bars up to 10:00, and shown.
    std::shared_ptr<KlineVC> openWithBars(int count = 60) {
        auto vc = open();
        EXPECT_EQ(history->pending.size(), 1u);
        history->answer(klineBars("2026-12-15 09:01:00", count, 60));
        advance(300ms);
        return vc;
    }
    static std::pair<std::string, std::string> subtitles(KlineVC& vc) {
        return vc.btnsNav()->subtitles().value_or(std::pair<std::string, std::string>{});
    }
    static const TimeLineBody& newest(KlineVC& vc) { return vc.kLineView()->models().back(); }
    // The window in the dark theme and in the light one.
    void savePictures(const std::string& name) {
        savePicture(name);
        applyTheme(false);
        processUntilIdle();
        savePicture(name + "-light");
        applyTheme(true);
        processUntilIdle();
    }
};

// The trading lines (orders, stops, positions) follow the chart's price range whenever it
// changes, not only when the chart is scrolled.
TEST_F(KlineScreenTest, TheTradingLinesFollowTheChartsRangeWhenAQuoteWidensIt) {
    auto vc = open();
    history->answer(klineBars("2026-12-15 09:01:00", 60, 60));
    processUntilIdle();
    advance(300ms);
    const auto& axis = vc->kLineView()->mainChart().leftAxis();
    const double highest = axis.axisMaximum();
    vc->didReceiveQuotes({klineQuote(200, highest + 40, "2026-12-15 10:00:35.300")});
    processUntilIdle();
    ASSERT_GT(axis.axisMaximum(), highest);
    EXPECT_EQ(vc->drawView().canvas()->minPrice, axis.axisMinimum());
    EXPECT_EQ(vc->drawView().canvas()->maxPrice, axis.axisMaximum());
}

TEST_F(KlineScreenTest, OpensOnTheFirstEnabledCycleAndReopensFromTheCacheAtOnce) {
    auto vc = open();
    ASSERT_EQ(history->sent.size(), 1u);
    EXPECT_EQ(history->sent[0].code, "rb2705");
    EXPECT_EQ(history->sent[0].cycle.description(), "1分钟");
    EXPECT_EQ(history->endDate(0), "2026-12-15 10:00:35");
    EXPECT_EQ(subtitles(*vc), (std::pair<std::string, std::string>{"1分钟", "螺纹钢2705"}));

    history->answer(klineBars("2026-12-15 09:01:00", 60, 60));
    processUntilIdle();
    EXPECT_EQ(vc->kLineView()->models().size(), 60u);
    EXPECT_FALSE(vc->ticker().isRunning());  // until the bars have settled
    advance(300ms);
    EXPECT_TRUE(vc->ticker().isRunning());
    EXPECT_FALSE(vc->bars().inFlight());
    // The drawing overlays lie over the main chart and span its price range.
    const auto& axis = vc->kLineView()->mainChart().leftAxis();
    ASSERT_TRUE(vc->drawView().canvas());
    EXPECT_EQ(vc->drawView().canvas()->size(), vc->kLineView()->mainWidget().size());
    EXPECT_EQ(vc->drawView().canvas()->minPrice, axis.axisMinimum());
    EXPECT_EQ(vc->drawView().canvas()->maxPrice, axis.axisMaximum());
    EXPECT_EQ(vc->drawAnalysisView().canvas()->maxPrice, axis.axisMaximum());
    vc->legendHeightChanged(33);
    // The analysis and the trading lines lie on the chart's own scale: its content, on its axis.
    const auto& port = vc->kLineView()->mainChart().viewPortHandler();
    EXPECT_EQ(vc->drawView().canvas()->safeTop, port.contentTop());
    EXPECT_EQ(vc->drawView().canvas()->safeBottom, port.offsetBottom());
    EXPECT_EQ(vc->drawAnalysisView().canvas()->safeTop, port.contentTop());
    EXPECT_EQ(vc->drawAnalysisView().canvas()->safeBottom, port.offsetBottom());
    EXPECT_EQ(vc->drawAnalysisView().canvas()->minPrice, axis.axisMinimum());
    savePictures("kline-tab");

    // Half a minute later another page opens the same contract: the stored bars, no request.
    nav->pop(false);
    advance(30s);
    auto again = open();
    EXPECT_EQ(history->sent.size(), 1u);
    EXPECT_EQ(again->kLineView()->models().size(), 60u);
    EXPECT_EQ(subtitles(*again).first, "1分钟");

    expectReadableInBothThemes([&] { open(); });
}

// Opened before any login has loaded the chart settings, the page draws what fresh settings
// give: the volume and wave panes with their groups' first indicators, and no trend lines.
TEST_F(KlineScreenTest, BeforeTheChartSettingsAreLoadedThePaneIndicatorsAreThoseOfFreshSettings) {
    Global::lineSettings() = nullptr;
    auto vc = openWithBars();
    const KLineView& view = *vc->kLineView();
    ASSERT_TRUE(view.volume());
    ASSERT_TRUE(view.wave());
    EXPECT_FALSE(view.trend());
    savePicture("kline-before-login");
}

// Before the first quote the prices are written with the contract's decimals: none on a
// whole-point contract.
TEST_F(KlineScreenTest, WithoutAQuoteThePricesTakeTheContractsDecimals) {
    for (const std::int64_t decimals : {0, 1}) {
        SCOPED_TRACE(decimals);
        ContractModel contract = *rb->contract;
        contract.precisions = decimals;
        contract.contractCode = "rb270" + std::to_string(6 + decimals);  // bars not cached
        ShellEnv::navigation().setCurrentContract(std::make_shared<ContractCellModel>(
            std::make_shared<const ContractModel>(contract), false));
        auto vc = openWithBars();
        KLineView& view = *vc->kLineView();
        ASSERT_FALSE(view.quote());
        EXPECT_EQ(view.mainChart().candlePriceLabels.decimals, decimals);
        EXPECT_EQ(view.mainChart().leftAxis().labelDecimals, decimals);
        nav->pop(false);
        processUntilIdle();
    }
}

TEST_F(KlineScreenTest, ChartsSetUpInOneThemeTakeTheOthersColoursOnASwitch) {
    applyTheme(true);
    auto vc = openWithBars();
    KLineView& view = *vc->kLineView();
    const double firstShown = view.mainChart().lowestVisibleX();

    auto expectColors = [&](ui::Appearance look) {
        SCOPED_TRACE(look == ui::Appearance::light ? "light" : "dark");
        auto named = [look](const char* name) { return *ui::namedColor(name, look); };
        ui::Color grid = named("c.rise");
        grid.alpha = 0.4;
        for (auto* chart : {&view.mainChart(), &view.volumeChart(), &view.waveChart()}) {
            EXPECT_EQ(chart->leftAxis().gridColor, grid);
            EXPECT_EQ(chart->noDataTextColor, named("c.main"));
        }
        const auto& candles = view.mainChart().data()->candleData->dataSets()[0];
        EXPECT_EQ(candles->increasingColor, named("c.line.candle.rise"));
        EXPECT_EQ(candles->decreasingColor, named("c.line.candle.fall"));
        EXPECT_EQ(view.mainChart().candlePriceLabels.highestPriceColor,
                  named("c.line.candle.rise"));
        const auto volume = view.volumeChart().legend().entries();
        ASSERT_GE(volume.size(), 2u);
        EXPECT_TRUE(volume[1].label.starts_with("VOL:"));
        EXPECT_EQ(volume[1].labelColor, named("c.line.common.1"));
        const auto wave = view.waveChart().legend().entries();
        ASSERT_GE(wave.size(), 2u);
        EXPECT_TRUE(wave[1].label.starts_with("DIFF:"));
        EXPECT_EQ(wave[1].labelColor, named("c.line.common.1"));
        EXPECT_EQ(view.waveChart().data()->lineData->dataSets()[0]->color(), named("c.line.main"));
    };
    expectColors(ui::Appearance::dark);
    applyTheme(false);
    processUntilIdle();
    expectColors(ui::Appearance::light);
    EXPECT_EQ(view.mainChart().lowestVisibleX(), firstShown);  // the same bars stay in view
    savePicture("kline-tab-dark-then-light");
    applyTheme(true);
    processUntilIdle();
    expectColors(ui::Appearance::dark);
}

TEST_F(KlineScreenTest, LiveQuotesBuildTheNewestBarAndTheMarketsBarsReplaceItOnceItEnded) {
    auto vc = openWithBars();
    ASSERT_EQ(newest(*vc).time, "2026-12-15 10:00:00");
    const auto volume = *newest(*vc).volume;

    // The first batch only remembers the day's volume; the next adds its growth.
    hub->dispatchRealtimeQuotes({klineQuote(100, 3600, "2026-12-15 10:00:35.100")});
    EXPECT_EQ(newest(*vc).closePrice, 3600);
    EXPECT_EQ(newest(*vc).volume, volume);
    hub->dispatchRealtimeQuotes({klineQuote(105, 3601, "2026-12-15 10:00:35.200"),
                                 klineQuote(112, 3599, "2026-12-15 10:00:35.300")});
    EXPECT_EQ(newest(*vc).closePrice, 3599);
    EXPECT_EQ(newest(*vc).highPrice, 3601);  // every deal of the batch widens the bar
    EXPECT_EQ(newest(*vc).volume, volume + 12);
    EXPECT_EQ(vc->stockInfoView()->quote()->lp, 3599);
    // The cache follows the chart.
    const auto& cached = *Global::lineSettings()->kLineMap.at("rb2705").at("1分钟");
    EXPECT_EQ(cached.back().closePrice, 3599);

    // A batch whose last quote is another contract's changes nothing.
    vc->didReceiveQuotes({klineQuote(200, 4000, "2026-12-15 10:00:35.400", "hc2705")});
    EXPECT_EQ(newest(*vc).closePrice, 3599);

    // 10:00:35.3 on a one-minute bar of 10:00: 24.7 s left, shown counted up.
    vc->fire();
    EXPECT_EQ(vc->kLineView()->timeLabel().text().toStdString(), " 26秒 ");

    // Past 10:01 the tick clears the countdown and opens no bar: a quote of 10:01 opens it, at its
    // price. The bar before has ended, and the market's newest bars are asked for again; the
    // chart goes on with the quotes meanwhile, and the cycle can still be changed.
    const std::vector<TimeLineBody> before = vc->kLineView()->models();
    advance(25200ms, 100ms);
    EXPECT_EQ(vc->kLineView()->models(), before);
    EXPECT_EQ(vc->kLineView()->timeLabel().text().toStdString(), "");
    history->holdDayCounts = true;
    hub->dispatchRealtimeQuotes({klineQuote(700, 3598, "2026-12-15 10:01:00.600")});
    ASSERT_EQ(vc->kLineView()->models().size(), 61u);
    EXPECT_EQ(newest(*vc).time, "2026-12-15 10:01:00");
    EXPECT_EQ(newest(*vc).openPrice, 3598);
    ASSERT_EQ(history->pending.size(), 1u);
    EXPECT_FALSE(vc->bars().inFlight());
    hub->dispatchRealtimeQuotes({klineQuote(706, 3597, "2026-12-15 10:01:01.300")});
    EXPECT_EQ(newest(*vc).closePrice, 3597);
    // The market's bars from 09:58 come (its 10:01 holds the day's 700 lots with the bars before
    // it, the first quote's), then those before the chart's oldest, of the day before: the older
    // bars stay, 10:00 is the market's, and the second quote joins 10:01 once.
    auto page = klineBars("2026-12-15 09:58:00", 4, 60);
    page.back().volume = 100;
    history->answer(page);
    ASSERT_EQ(history->pending.size(), 1u);
    history->answer(klineBars("2026-12-14 14:50:00", 10, 60));
    processUntilIdle();
    const auto& refreshed = vc->kLineView()->models();
    ASSERT_EQ(refreshed.size(), 61u);
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 57, refreshed.begin()));
    EXPECT_EQ(refreshed[59], page[2]);
    EXPECT_EQ(newest(*vc).volume, 106);
    EXPECT_EQ(newest(*vc).closePrice, 3597);
    EXPECT_EQ(*Global::lineSettings()->kLineMap.at("rb2705").at("1分钟"), refreshed);

    // While a first page is under way the bars and the cache stay; the header follows.
    vc->reloadKLine();
    ASSERT_TRUE(vc->bars().inFlight());
    hub->dispatchRealtimeQuotes({klineQuote(730, 3650, "2026-12-15 10:01:02.000")});
    EXPECT_EQ(newest(*vc).closePrice, 3597);
    EXPECT_EQ(vc->stockInfoView()->quote()->lp, 3650);
    // A request that fails leaves the bars, and what was heard meanwhile joins them.
    history->answer(makeError(HttpErrorCode::timedOut, "timed out"));
    processUntilIdle();
    EXPECT_FALSE(vc->bars().inFlight());
    EXPECT_EQ(newest(*vc).closePrice, 3650);
    EXPECT_EQ(newest(*vc).volume, 130);
}

// A quote stamped in an earlier trading day (the standing quote a broker kept across its restart,
// heard on the next day) joins no bar and counts no lot.
TEST_F(KlineScreenTest, AQuoteOfAnEarlierTradingDayJoinsNoBar) {
    auto vc = openWithBars();
    hub->dispatchRealtimeQuotes({klineQuote(100, 3600, "2026-12-15 10:00:35.100")});
    const std::vector<TimeLineBody> bars = vc->kLineView()->models();
    hub->dispatchRealtimeQuotes({klineQuote(259665, 3470, "2026-12-14 14:59:59.000")});
    EXPECT_EQ(vc->kLineView()->models(), bars);
    hub->dispatchRealtimeQuotes({klineQuote(104, 3601, "2026-12-15 10:00:36.100")});
    EXPECT_EQ(newest(*vc).volume, *bars.back().volume + 4);
    EXPECT_EQ(newest(*vc).lowPrice, bars.back().lowPrice);
}

// The countdown counts to the next bar of the cycle shown: while a new cycle's first page is on
// its way over the bars of the one before, it counts to neither; with its bars it counts to their
// next one.
TEST_F(KlineScreenTest, TheCountdownCountsToTheNextBarOfTheCycleShown) {
    setKlineNow("2026-12-15 10:01:35");
    auto vc = open();
    history->answer(klineBars("2026-12-15 09:02:00", 60, 60));
    advance(300ms);
    ASSERT_EQ(newest(*vc).time, "2026-12-15 10:01:00");
    auto countdown = [&] { return vc->kLineView()->timeLabel().text().toStdString(); };
    // From the moment the bars show, before the ticker's first tick.
    EXPECT_EQ(countdown(), " 26秒 ");
    vc->fire();
    EXPECT_EQ(countdown(), " 26秒 ");

    vc->selectCycle(true);
    ASSERT_EQ(subtitles(*vc).first, "3分钟");
    vc->fire();
    EXPECT_EQ(countdown(), "");
    history->answer(klineBars("2026-12-15 07:03:00", 60, 180));
    advance(300ms);
    ASSERT_EQ(newest(*vc).time, "2026-12-15 10:00:00");
    vc->fire();
    EXPECT_EQ(countdown(), " 1分26秒 ");  // 10:03 is 84.7 s away
}

TEST_F(KlineScreenTest, ABatchPastASessionBoundaryJoinsANewBarEvenBeforeTheTick) {
    setKlineNow("2026-12-15 14:59:20");
    auto vc = open();
    history->answer(klineBars("2026-12-15 14:00:00", 60, 60));
    advance(300ms);
    ASSERT_EQ(newest(*vc).time, "2026-12-15 14:59:00");
    hub->dispatchRealtimeQuotes({klineQuote(100, 3600, "2026-12-15 14:59:20.000")});
    const TimeLineBody dayEnd = newest(*vc);
    struct Step {
        const char* now;
        double price;
        const char* newest;
    } steps[] = {
        {"2026-12-15 21:00:01", 3620, "2026-12-15 21:00:00"},  // the night session opens
        {"2026-12-16 09:00:01", 3630, "2026-12-16 09:00:00"},  // the day session opens
    };
    std::size_t count = vc->kLineView()->models().size();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.now);
        setKlineNow(step.now);
        hub->dispatchRealtimeQuotes({klineQuote(5, step.price, step.now)});
        ASSERT_EQ(vc->kLineView()->models().size(), ++count);
        EXPECT_EQ(newest(*vc).time, step.newest);
        // The bar opens at its first deal, as the market's bar of that minute does.
        EXPECT_EQ(newest(*vc).openPrice, step.price);
        EXPECT_EQ(newest(*vc).closePrice, step.price);
        EXPECT_EQ(Global::lineSettings()->kLineMap.at("rb2705").at("1分钟")->back(), newest(*vc));
    }
    EXPECT_EQ(vc->kLineView()->models()[59], dayEnd);
}

// The chart draws only what the market sent: with the market link lost, a minute turn opens no
// bar (no flat candle, no volume of 0, no new count-down); the link back, the first quote asks
// for the bars again, which bring the minutes missed.
TEST_F(KlineScreenTest, AMinuteTurnWithTheMarketLinkLostOpensNoBarAndTheLinkBackAsksAgain) {
    auto vc = openWithBars();
    hub->dispatchRealtimeQuotes({klineQuote(100, 3600, "2026-12-15 10:00:35.100")});
    const std::vector<TimeLineBody> heard = vc->kLineView()->models();
    hub->socketConnectionLost(market);
    hub->liveness().changed.emit();
    advance(40s, 100ms);
    EXPECT_EQ(vc->kLineView()->models(), heard);
    EXPECT_EQ(vc->kLineView()->timeLabel().text().toStdString(), "");
    EXPECT_EQ(*Global::lineSettings()->kLineMap.at("rb2705").at("1分钟"), heard);

    hub->socketDidConnect(market);
    processUntilIdle();
    EXPECT_TRUE(history->pending.empty());
    hub->dispatchRealtimeQuotes({klineQuote(180, 3610, "2026-12-15 10:01:15.300")});
    ASSERT_EQ(history->pending.size(), 1u);
    EXPECT_EQ(vc->kLineView()->models(), heard);
    history->answer(klineBars("2026-12-15 09:02:00", 60, 60));
    advance(300ms);
    EXPECT_EQ(newest(*vc).time, "2026-12-15 10:01:00");
    // With the link up again a quote of the next minute opens its bar as before.
    hub->dispatchRealtimeQuotes({klineQuote(190, 3611, "2026-12-15 10:02:00.300")});
    EXPECT_EQ(newest(*vc).time, "2026-12-15 10:02:00");
}

// A cycle picked with the market link lost has no bars to show, its page not come. The link
// back asks for them at once: a closed market sends no quote that would.
TEST_F(KlineScreenTest, ACyclePickedInAnOutageIsAskedForAsSoonAsTheLinkIsBack) {
    auto vc = openWithBars();
    hub->socketConnectionLost(market);
    hub->liveness().changed.emit();
    driver().tap(vc->btnsNav()->btns().at(NavButtonType::lineSwitch));
    advance(300ms);
    for (auto* cell : vc->cycleBehavior()->cycleView()->cells())
        if (cell->text() == "5分钟") driver().tap(cell);
    advance(300ms);
    ASSERT_EQ(history->pending.size(), 1u);
    history->answer(Error("fc.http", 1, "the link is down"));
    advance(300ms);
    EXPECT_TRUE(vc->kLineView()->models().empty());

    hub->socketDidConnect(market);
    processUntilIdle();
    ASSERT_EQ(history->pending.size(), 1u);
    EXPECT_EQ(history->sent.back().cycle.description(), "5分钟");
    history->answer(klineBars("2026-12-15 09:05:00", 11, 300));
    advance(300ms);
    EXPECT_EQ(vc->kLineView()->models().size(), 11u);
    EXPECT_EQ(newest(*vc).time, "2026-12-15 09:55:00");
}

// Out of view, a quote past the newest bar opens the next bar in the bars kept, and the quotes
// after it join that bar: shown again, the page shows every lot traded since.
TEST_F(KlineScreenTest, QuotesHeardOutOfViewAfterABarOpenedAllJoinIt) {
    auto vc = openWithBars();
    ASSERT_EQ(newest(*vc).time, "2026-12-15 10:00:00");
    hub->dispatchRealtimeQuotes({klineQuote(100, 3600, "2026-12-15 10:00:35.100")});
    pushScreen(ui::Screen::make<ui::Screen>());
    processUntilIdle();
    setKlineNow("2026-12-15 10:01:03");
    hub->dispatchRealtimeQuotes({klineQuote(110, 3601, "2026-12-15 10:01:00.500")});
    hub->dispatchRealtimeQuotes({klineQuote(117, 3605, "2026-12-15 10:01:01.500")});
    hub->dispatchRealtimeQuotes({klineQuote(130, 3598, "2026-12-15 10:01:02.500")});
    nav->pop(false);
    processUntilIdle();
    ASSERT_EQ(newest(*vc).time, "2026-12-15 10:01:00");
    EXPECT_EQ(newest(*vc).openPrice, 3601);
    EXPECT_EQ(newest(*vc).highPrice, 3605);
    EXPECT_EQ(newest(*vc).closePrice, 3598);
    EXPECT_EQ(newest(*vc).volume, 30);
}

// A quote heard while the page was out of view, a day later than its bars, joins none of the
// chart's bars when the page is shown again and its bars cannot be asked for: the chart keeps the
// bars it had and reads the market up to the last quote they hold; the header shows the quote.
TEST_F(KlineScreenTest, AQuoteLaterThanTheBarsShownAgainChangesNoBar) {
    auto vc = openWithBars();
    hub->dispatchRealtimeQuotes({klineQuote(100, 3600, "2026-12-15 10:00:35.100")});
    const std::vector<TimeLineBody> heard = vc->kLineView()->models();
    pushScreen(ui::Screen::make<ui::Screen>());
    processUntilIdle();
    setKlineNow("2026-12-16 10:40:00");
    vc->didReceiveQuotes({klineQuote(90000, 3710, "2026-12-16 10:40:00.000")});
    hub->socketConnectionLost(market);
    hub->liveness().changed.emit();
    nav->pop(false);
    processUntilIdle();
    ASSERT_EQ(history->pending.size(), 1u);
    history->answer(makeError(HttpErrorCode::timedOut, "timed out"));
    advance(1s, 100ms);
    EXPECT_EQ(vc->kLineView()->models(), heard);
    EXPECT_EQ(vc->kLineView()->quote()->lp, 3600);
    EXPECT_EQ(vc->stockInfoView()->quote()->lp, 3710);
}

TEST_F(KlineScreenTest, QuotesHeardWhileTheFirstPageIsOnItsWayJoinTheBarsItBrings) {
    // The page holds the day from its first bar: 30 lots by the answer. Of the two quotes heard
    // before it came, the bars hold the first (25 lots); the second traded 15 lots since, and
    // the quote after the page 5 more.
    auto vc = open();
    ASSERT_EQ(history->pending.size(), 1u);
    hub->dispatchRealtimeQuotes({klineQuote(25, 3502, "2026-12-15 10:00:20.000")});
    hub->dispatchRealtimeQuotes({klineQuote(40, 3610, "2026-12-15 10:00:33.000"),
                                 klineQuote(45, 3600, "2026-12-15 10:00:34.000")});
    auto page = klineBars("2026-12-14 14:58:00", 2, 60);
    const auto today = klineBars("2026-12-15 09:58:00", 3, 60);
    page.insert(page.end(), today.begin(), today.end());
    history->answer(page);
    advance(300ms);
    ASSERT_EQ(newest(*vc).time, "2026-12-15 10:00:00");
    EXPECT_EQ(newest(*vc).volume, 25);
    EXPECT_EQ(newest(*vc).closePrice, 3600);
    EXPECT_EQ(newest(*vc).highPrice, 3610);
    hub->dispatchRealtimeQuotes({klineQuote(50, 3601, "2026-12-15 10:00:36.000")});
    EXPECT_EQ(newest(*vc).volume, 30);
    EXPECT_EQ(newest(*vc).closePrice, 3601);
}

TEST_F(KlineScreenTest, OutsideTradingHoursTheCountdownCountsToNone) {
    auto vc = openWithBars();
    setKlineNow("2026-12-15 10:00:35");
    vc->fire();
    ASSERT_NE(vc->kLineView()->timeLabel().text().toStdString(), "");
    // The countdown shown before the break goes with it.
    setKlineNow("2026-12-15 12:00:35");
    vc->fire();
    EXPECT_EQ(vc->kLineView()->models().size(), 60u);
    EXPECT_EQ(vc->kLineView()->timeLabel().text().toStdString(), "");
}

TEST_F(KlineScreenTest, DayBarsRollWhenTheNightSessionOpensTheNextTradingDay) {
    Global::loadLineSettings();
    Global::lineSettings()->cycle = KlineCycleModel{1, KlineCycleUnit::day, true};
    setKlineNow("2026-12-15 14:30:00");
    auto vc = open();
    ASSERT_EQ(history->sent.size(), 1u);
    history->answer(klineBars("2026-12-06 00:00:00", 10, 86400));
    advance(300ms);
    ASSERT_EQ(newest(*vc).time, "2026-12-15 00:00:00");
    hub->dispatchRealtimeQuotes({klineQuote(100, 3600, "2026-12-15 14:30:00.000")});

    // Before the night session nothing opens, the tick opens nothing; the night's first quote
    // opens the next trading day's bar, and midnight within the session opens none.
    setKlineNow("2026-12-15 20:59:59");
    vc->fire();
    EXPECT_EQ(vc->kLineView()->models().size(), 10u);
    setKlineNow("2026-12-15 21:00:01");
    vc->fire();
    EXPECT_EQ(vc->kLineView()->models().size(), 10u);
    hub->dispatchRealtimeQuotes({klineQuote(5, 3601, "2026-12-15 21:00:01.000")});
    ASSERT_EQ(vc->kLineView()->models().size(), 11u);
    EXPECT_EQ(newest(*vc).time, "2026-12-16 00:00:00");
    EXPECT_EQ(newest(*vc).openPrice, 3601);
    setKlineNow("2026-12-16 00:00:01");
    ASSERT_TRUE(Market::isTrading("rb"));
    hub->dispatchRealtimeQuotes({klineQuote(9, 3602, "2026-12-16 00:00:01.000")});
    vc->fire();
    EXPECT_EQ(vc->kLineView()->models().size(), 11u);
    EXPECT_EQ(vc->kLineView()->timeLabel().text().toStdString(), "");
}

TEST_F(KlineScreenTest, AHiddenQuoteHeaderGivesTheChartThePage) {
    auto vc = openWithBars();
    EXPECT_EQ(vc->stockInfoView()->height(), KlineVC::kStockInfoHeight);
    context().prefs().setKlineQuoteContentType(KlineQuoteContentType::hidden);
    vc->prepareForAppear();
    processUntilIdle();
    EXPECT_EQ(vc->stockInfoView()->height(), 0);
    context().prefs().setKlineQuoteContentType(KlineQuoteContentType::askBidPosiiton);
    vc->prepareForAppear();
    processUntilIdle();
    EXPECT_EQ(vc->stockInfoView()->height(), KlineVC::kStockInfoHeight);
}

TEST_F(KlineScreenTest, OlderPagesKeepTheViewAndTheLastOneEndsWithAHint) {
    auto vc = openWithBars(250);
    auto& chart = vc->kLineView()->mainChart();
    const double low = chart.lowestVisibleX();

    vc->loadMore(0);
    ASSERT_EQ(history->sent.size(), 2u);
    EXPECT_EQ(history->endDate(1), "2026-12-15 09:00:59");
    history->answer(klineBars("2026-12-14 21:00:00", 250, 60));
    advance(300ms);
    EXPECT_EQ(vc->kLineView()->models().size(), 500u);
    EXPECT_NEAR(chart.lowestVisibleX(), low + 250, 1.0);

    vc->kLineView()->isRefresh = true;  // as the view sets it when it asks
    vc->loadMore(0);
    history->answer(std::vector<TimeLineBody>{});
    processUntilIdle();
    EXPECT_TRUE(driver().shownTexts().contains("数据已经全部加载"));
    EXPECT_FALSE(vc->kLineView()->isRefresh);
    EXPECT_EQ(vc->kLineView()->models().size(), 500u);
}

TEST_F(KlineScreenTest, TheCyclePanelSlidesUpAndItsPickAsksForThatCycle) {
    auto vc = openWithBars();
    auto* panel = vc->cycleBehavior();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->isActive());
    EXPECT_EQ(panel->cycleView()->geometry().top(), panel->tabView()->height());

    driver().tap(vc->btnsNav()->btns().at(NavButtonType::lineSwitch));
    advance(300ms);
    ASSERT_TRUE(panel->isActive());
    EXPECT_EQ(panel->cycleView()->geometry().bottom() + 1, panel->tabView()->height());
    EXPECT_FALSE(vc->horizontalSwipeBehavior()->enable());  // no tab swipes while it is open
    EXPECT_TRUE(vc->contractBehavior()->swipeBehavior()->isEnabled());
    savePictures("kline-cycle-panel");

    CycleCell* five = nullptr;
    for (auto* cell : panel->cycleView()->cells()) {
        if (cell->text() == "5分钟") five = cell;
    }
    ASSERT_TRUE(five);
    driver().tap(five);
    advance(300ms);
    EXPECT_FALSE(panel->isActive());
    EXPECT_TRUE(vc->horizontalSwipeBehavior()->enable());
    EXPECT_EQ(subtitles(*vc).first, "5分钟");
    EXPECT_EQ(Global::lineSettings()->cycle, vc->cycleModel());
    {
        // Stored at once, as the app would find it after any end of the session or of the app.
        ChartState stored(context().defaults());
        stored.loadLineSettings();
        ASSERT_TRUE(stored.lineSettings());
        EXPECT_EQ(stored.lineSettings()->cycle, vc->cycleModel());
    }
    ASSERT_EQ(history->sent.size(), 2u);
    EXPECT_EQ(history->sent[1].cycle.description(), "5分钟");

    // Open and close again with the same button.
    driver().tap(vc->btnsNav()->btns().at(NavButtonType::lineSwitch));
    driver().tap(vc->btnsNav()->btns().at(NavButtonType::lineSwitch));
    advance(300ms);
    EXPECT_FALSE(panel->isActive());
    EXPECT_EQ(panel->cycleView()->geometry().top(), panel->tabView()->height());
}

// A read-out belongs to the bar it reads: held on a bar and released, the cross-hair and its
// read-out go when the page switches to another cycle or another contract.
TEST_F(KlineScreenTest, NewBarsInItsPlaceTakeTheCrossHairsReadOutAway) {
    ShellEnv::navigation().setGroupContracts(NavigationState::Rows{rb, klineRow("hc2705")});
    auto vc = openWithBars();
    KLineView& chart = *vc->kLineView();
    auto holdOnABar = [&] {
        driver().longPress(&chart, 600ms, QPoint(chart.width() / 2, 100));
        advance(300ms);
        ASSERT_TRUE(chart.crossHairShown());
        ASSERT_TRUE(chart.xyView().alertShown());
    };
    auto pick = [&](const char* cycle) {
        driver().tap(vc->btnsNav()->btns().at(NavButtonType::lineSwitch));
        advance(300ms);
        for (auto* cell : vc->cycleBehavior()->cycleView()->cells()) {
            if (cell->text() == cycle) driver().tap(cell);
        }
        advance(300ms);
        history->answer(klineBars("2026-12-01 09:00:00", 60, 86400));
        advance(300ms);
    };
    const struct {
        const char* what;
        std::function<void()> switchOver;
    } switches[] = {
        {"shown again with a first page anew",
         [&] {
             pushScreen(ui::Screen::make<ui::Screen>());
             processUntilIdle();
             setKlineNow("2026-12-15 10:03:35");
             nav->pop(false);
             processUntilIdle();
             history->answer(klineBars("2026-12-15 09:04:00", 60, 60));
             advance(300ms);
         }},
        {"5分钟", [&] { pick("5分钟"); }},
        {"3分钟", [&] { pick("3分钟"); }},
        {"the next contract",
         [&] {
             vc->showNextContract();
             advance(300ms);
             history->answer(klineBars("2026-12-01 09:00:00", 60, 86400));
             advance(300ms);
         }},
    };
    for (const auto& s : switches) {
        SCOPED_TRACE(s.what);
        holdOnABar();
        s.switchOver();
        ASSERT_FALSE(chart.models().empty());
        EXPECT_FALSE(chart.crossHairShown());
        EXPECT_FALSE(chart.xyView().alertShown());
        EXPECT_FALSE(chart.xyView().crosshairShown());
    }
    savePicture("kline-no-read-out-after-a-switch");
}

// On the computer's keyboard Esc closes the open cycle panel and stays on the contract; the
// next Esc leaves it.
TEST_F(KlineScreenTest, EscClosesTheCyclePanelBeforeItLeavesTheContract) {
    showStack(ui::Screen::make<BaseVC>());
    auto root = nav->top();
    auto vc = openWithBars();
    driver().tap(vc->btnsNav()->btns().at(NavButtonType::lineSwitch));
    advance(300ms);
    ASSERT_TRUE(vc->cycleBehavior()->isActive());
    driver().key(Qt::Key_Return, QStringLiteral("\r"));
    advance(300ms);
    EXPECT_TRUE(vc->cycleBehavior()->isActive());  // Enter picks no cycle
    EXPECT_EQ(history->sent.size(), 1u);
    driver().key(Qt::Key_Escape);
    advance(300ms);
    EXPECT_FALSE(vc->cycleBehavior()->isActive());
    EXPECT_EQ(nav->top(), vc.get());
    EXPECT_TRUE(vc->horizontalSwipeBehavior()->enable());
    driver().key(Qt::Key_Escape);
    advance(300ms);
    EXPECT_EQ(nav->top(), root);
}

TEST_F(KlineScreenTest, ASecondTabTapStepsTheCycleUnlessARequestIsUnderWay) {
    auto vc = open();
    vc->selectCycle(true);  // the first page is still under way
    EXPECT_EQ(vc->cycleModel()->description(), "1分钟");
    EXPECT_EQ(history->sent.size(), 1u);
    history->answer(klineBars("2026-12-15 09:01:00", 60, 60));
    advance(300ms);
    vc->selectCycle(true);
    EXPECT_EQ(vc->cycleModel()->description(), "3分钟");
    EXPECT_EQ(history->sent.back().cycle.description(), "3分钟");
}

TEST_F(KlineScreenTest, AContractSlideMovesTheSubscriptionExactly) {
    auto hc = klineRow("hc2705");
    auto i = klineRow("i2705");
    ShellEnv::navigation().setGroupContracts(NavigationState::Rows{rb, hc, i});
    auto vc = openWithBars();
    EXPECT_EQ(hub->wantedCodes(), (std::set<std::string>{"rb2705"}));

    vc->showNextContract();
    advance(300ms);
    EXPECT_EQ(hub->wantedCodes(), (std::set<std::string>{"hc2705"}));
    EXPECT_EQ(ShellEnv::navigation().currentContract(), hc);
    EXPECT_EQ(subtitles(*vc).second, "hc2705");
    EXPECT_TRUE(vc->kLineView()->models().empty());
    ASSERT_EQ(history->sent.size(), 2u);
    EXPECT_EQ(history->sent[1].code, "hc2705");

    // Down from the first of the group wraps to the last.
    history->answer(klineBars("2026-12-15 09:01:00", 60, 60));
    advance(300ms);
    ShellEnv::navigation().setCurrentContract(rb);
    vc->prepareForAppear();
    vc->showPreviousContract();
    advance(300ms);
    EXPECT_EQ(hub->wantedCodes(), (std::set<std::string>{"i2705"}));

    // The main series of the same contract is another series: the page switches to it, and
    // still subscribes the contract's code.
    auto series = klineRow("i2705", false, true);
    ShellEnv::navigation().setCurrentContract(series);
    vc->prepareForAppear();
    EXPECT_EQ(vc->model(), series);
    EXPECT_EQ(subtitles(*vc).second, "i2主连");
    EXPECT_EQ(hub->wantedCodes(), (std::set<std::string>{"i2705"}));
}

TEST_F(KlineScreenTest, TheSettingsOfTheChartMenuOpenByTheirRoutes) {
    auto vc = openWithBars();
    const auto depth = nav->screens().size();
    vc->openSettings(3);
    vc->openSettings(1);  // nobody registered it yet: nothing opens
    EXPECT_EQ(nav->screens().size(), depth);

    ShellEnv::router().registerRoute<routes::KlineCycleSetting>(
        [](const routes::KlineCycleSetting&) { return ui::Screen::make<BaseVC>(); });
    vc->openSettings(2);
    advance(1s);
    ASSERT_EQ(nav->screens().size(), depth + 1);
    EXPECT_TRUE(isRoute(nav->screens().back().get(), RouteKind::klineCycleSetting));
}

TEST_F(KlineScreenTest, TheBarShowsTheModesButtonsAndTheWatchlistStar) {
    auto vc = openWithBars();
    const std::vector<NavButtonType> normal = {NavButtonType::set,        NavButtonType::reload,
                                               NavButtonType::lineSwitch, NavButtonType::lighting,
                                               NavButtonType::search,     NavButtonType::lineOrder,
                                               NavButtonType::optional};
    EXPECT_EQ(vc->navButtonTypes(), normal);
    struct Case {
        NavButtonType asked;
        NavButtonType selected;
    };
    for (auto [asked, selected] :
         std::vector<Case>{{NavButtonType::stopLossOpen, NavButtonType::stopLossOpenSelect},
                           {NavButtonType::analysis, NavButtonType::analysisSelect},
                           {NavButtonType::lineOrder, NavButtonType::lineOrderSelect},
                           {NavButtonType::priceWarning, NavButtonType::priceWarningSelect}}) {
        vc->updateNavButtons(asked);
        EXPECT_EQ(vc->navButtonTypes(), (std::vector<NavButtonType>{NavButtonType::reload, selected,
                                                                    NavButtonType::optional}));
    }
    vc->updateNavButtons(NavButtonType::stopLossOpenSelect);
    EXPECT_EQ(vc->navButtonTypes(), normal);
}

void klineLogInAs(const std::string& token) {
    auto user = std::make_shared<UserInfo>();
    user->token = token;
    user->loginName = "trader";
    Env::setUserInfo(user);
}

std::vector<DrawingDisplaySetting> klineDisplay(std::vector<DrawingDisplaySetting> settings) {
    return settings;
}

TEST_F(KlineScreenTest, ADrawingModeIsRefusedWhenItsLinesCannotShow) {
    using Item = DrawingDisplayItem;
    struct Case {
        const char* what;
        DrawLineType kind;
        bool hasPosition;
        std::vector<DrawingDisplaySetting> stored;
        std::vector<DrawingDisplaySetting> workingCopy;
        const char* toast;
    };
    const std::vector<Case> cases = {
        {"stop-loss without a position", DrawLineType::stopLoss, false, {}, {}, "该合约暂无持仓"},
        {"stop-loss lines hidden",
         DrawLineType::stopLoss,
         true,
         {{Item::stopLossLine, 0}},
         {},
         "请现在设置里选择显示止损止盈线"},
        {"order lines hidden",
         DrawLineType::conditionOrder,
         true,
         {{Item::orderLine, 0}},
         {},
         "请现在设置里选择显示画线下单"},
        // The analysis check reads the detail's working copy, not the stored settings.
        {"analysis hidden in the working copy",
         DrawLineType::analysisLine,
         true,
         {{Item::analysisLine, 1}},
         {{Item::analysisLine, 0}},
         "请现在设置里选择显示画线分析"},
    };
    auto vc = openWithBars();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui::HUD::hideAll();
        processUntilIdle();
        context().prefs().setDrawingDisplaySettings(c.stored);
        vc->positionsSource = [&c] {
            std::vector<std::shared_ptr<RspPosition>> list;
            if (c.hasPosition) {
                list.push_back(std::make_shared<RspPosition>());
                list.back()->contractCode = "rb2705";
            }
            return list;
        };
        vc->drawingDisplaySource = [&c] { return c.workingCopy; };
        vc->prepareForAppear();
        vc->startDrawing(true, c.kind);
        processUntilIdle();
        EXPECT_TRUE(driver().shownTexts().contains(c.toast));
        EXPECT_EQ(vc->navButtonTypes().size(), 7u);
        EXPECT_FALSE(vc->drawView().isUserInteractionEnabled());
        EXPECT_FALSE(vc->drawAnalysisView().isUserInteractionEnabled());
        EXPECT_EQ(vc->drawView().lineType, DrawLineType::conditionOrder);
    }
}

TEST_F(KlineScreenTest, DrawingModesTakeOneOverlayAndTheBarShowsTheMode) {
    auto vc = openWithBars();
    klineLogInAs("T0KEN-1");
    vc->positionsSource = [] {
        auto p = std::make_shared<RspPosition>();
        p->contractCode = "rb2705";
        return std::vector<std::shared_ptr<RspPosition>>{p};
    };
    vc->drawingDisplaySource = [] { return klineDisplay({{DrawingDisplayItem::analysisLine, 1}}); };
    vc->prepareForAppear();
    auto bar = [&] { return vc->navButtonTypes(); };
    using B = NavButtonType;

    // The bar's order button enters the condition-order mode; its selected form leaves it.
    driver().tap(vc->btnsNav()->btns().at(B::lineOrder));
    EXPECT_EQ(bar(), (std::vector<B>{B::reload, B::lineOrderSelect, B::optional}));
    EXPECT_TRUE(vc->drawView().isUserInteractionEnabled());
    EXPECT_FALSE(vc->drawAnalysisView().isUserInteractionEnabled());
    savePictures("kline-drawing-mode");
    driver().tap(vc->btnsNav()->btns().at(B::lineOrderSelect));
    EXPECT_EQ(bar().size(), 7u);
    EXPECT_FALSE(vc->drawView().isUserInteractionEnabled());

    // The menu's stop-loss item: entered with a position; chosen again it switches the overlay
    // off and leaves the mode's buttons.
    vc->startDrawing(!vc->drawViewTakesTouches(), DrawLineType::stopLoss);
    EXPECT_EQ(bar(), (std::vector<B>{B::reload, B::stopLossOpenSelect, B::optional}));
    EXPECT_TRUE(vc->drawView().isUserInteractionEnabled());
    vc->startDrawing(!vc->drawViewTakesTouches(), DrawLineType::stopLoss);
    EXPECT_FALSE(vc->drawView().isUserInteractionEnabled());
    EXPECT_EQ(bar(), (std::vector<B>{B::reload, B::stopLossOpenSelect, B::optional}));

    // Straight from one mode to another.
    vc->startDrawing(!vc->drawViewTakesTouches(), DrawLineType::conditionOrder);
    EXPECT_TRUE(vc->drawView().isUserInteractionEnabled());
    EXPECT_EQ(vc->drawView().lineType, DrawLineType::conditionOrder);

    // The analysis mode takes the analysis overlay, and keeps it when chosen again (the enable
    // value is the trading overlay's, which is off).
    vc->startDrawing(!vc->drawViewTakesTouches(), DrawLineType::analysisLine);
    vc->startDrawing(!vc->drawViewTakesTouches(), DrawLineType::analysisLine);
    EXPECT_TRUE(vc->drawAnalysisView().isUserInteractionEnabled());
    EXPECT_FALSE(vc->drawView().isUserInteractionEnabled());
    EXPECT_EQ(bar(), (std::vector<B>{B::reload, B::analysisSelect, B::optional}));
    driver().tap(vc->btnsNav()->btns().at(B::analysisSelect));
    EXPECT_FALSE(vc->drawAnalysisView().isUserInteractionEnabled());
    EXPECT_EQ(bar().size(), 7u);
}

TEST_F(KlineScreenTest, TheDemoBrokersPagesFillTheChartForMinutesAndDays) {
    auto& demo = startBroker();
    demo.chooseAccount();
    setKlineNow("2026-12-15 10:00:00");
    ShellEnv::navigation().setCurrentContract(klineRow("rb2702"));
    showStack();
    auto vc = pushScreen(ui::Screen::make<KlineVC>(context()));
    auto shown = [&] { return vc->kLineView()->models().size(); };
    ASSERT_TRUE(fc::testing::waitUntil([&] { return shown() > 0; }));
    EXPECT_EQ(shown(), 250u);
    EXPECT_LE(vc->kLineView()->models().back().time, "2026-12-15 10:00:00");
    advance(300ms);

    // An older page goes before, without a gap or a repeat at the seam.
    const auto oldest = *vc->kLineView()->models().front().time;
    vc->loadMore(0);
    ASSERT_TRUE(fc::testing::waitUntil([&] { return shown() > 250; }));
    const auto& bars = vc->kLineView()->models();
    EXPECT_EQ(bars[250].time, oldest);
    EXPECT_LT(bars[249].time, oldest);
    advance(300ms);

    // Days come dated at midnight, ending with the trading day.
    vc->selectCycle(std::optional(KlineCycleModel{1, KlineCycleUnit::day, true}));
    ASSERT_TRUE(fc::testing::waitUntil([&] {
        const auto& b = vc->kLineView()->models();
        return !b.empty() && b.back().time->ends_with(" 00:00:00");
    }));
    EXPECT_EQ(*vc->kLineView()->models().back().time, "2026-12-15 00:00:00");
    advance(300ms);
}

TEST_F(KlineScreenTest, TheMainMenuReadsThePagesSeriesAndSwitchesItsDrawing) {
    auto vc = openWithBars();
    ChartPagesMenuActions actions;
    EXPECT_EQ(actions.chartContract(*vc), rb->contract);
    EXPECT_FALSE(actions.chartShowsMainSeries(*vc));
    actions.toggleKlineDrawing(*vc, DrawLineType::warning);
    EXPECT_TRUE(vc->drawView().isUserInteractionEnabled());
    EXPECT_EQ(vc->navButtonTypes()[1], NavButtonType::priceWarningSelect);
    actions.toggleKlineDrawing(*vc, DrawLineType::warning);
    EXPECT_FALSE(vc->drawView().isUserInteractionEnabled());

    vc->replaceContract(klineRow("rb2705", true, true));
    EXPECT_TRUE(actions.chartShowsMainSeries(*vc));
}

TEST_F(KlineScreenTest, TheQuickOrderAndCyclePanelsAreNeverOpenTogether) {
    auto vc = openWithBars();
    auto tap = [&](NavButtonType type) {
        driver().tap(vc->btnsNav()->btns().at(type));
        advance(400ms);
    };
    ASSERT_TRUE(vc->quickOrderBehavior());
    tap(NavButtonType::lighting);  // needs a login
    EXPECT_FALSE(vc->quickOrderBehavior()->isActive());

    klineLogInAs("T0KEN-1");
    tap(NavButtonType::lighting);
    EXPECT_TRUE(vc->quickOrderBehavior()->isActive());
    EXPECT_FALSE(vc->horizontalSwipeBehavior()->enable());
    tap(NavButtonType::lineSwitch);
    EXPECT_FALSE(vc->quickOrderBehavior()->isActive());
    EXPECT_TRUE(vc->cycleBehavior()->isActive());
    tap(NavButtonType::lighting);
    EXPECT_TRUE(vc->quickOrderBehavior()->isActive());
    EXPECT_FALSE(vc->cycleBehavior()->isActive());
    // The circular menu closes both.
    vc->menuWillShow();
    advance(400ms);
    EXPECT_FALSE(vc->quickOrderBehavior()->isActive());
    EXPECT_TRUE(vc->horizontalSwipeBehavior()->enable());
}

}  // namespace
}  // namespace fc
