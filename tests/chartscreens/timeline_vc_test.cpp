// The time-line page on a navigation stack, driven as a person would: its history comes from
// answers the test gives (FakeHistory), its quotes through the hub, its clock is the app's.

#include "chartscreens/timeline_vc.h"

#include <QtWidgets/qlabel.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "base/app_events.h"
#include "charts/chart_label.h"
#include "charts/stock_info_view.h"
#include "charts/time_line_view.h"
#include "chartscreens/timeline_model.h"
#include "drawing/draw_canvas.h"
#include "model/data_cache.h"
#include "model/env.h"
#include "model/reference_tables.h"
#include "model/user_info.h"
#include "shell/horizontal_swipe_behavior.h"
#include "shell/router.h"
#include "shell/theme.h"
#include "shell/utils.h"
#include "store/global.h"
#include "store/pref.h"
#include "store/search_data_provider.h"
#include "store/settings_tables.h"
#include "support/screen_fixture.h"
#include "timeline_fixture.h"
#include "trade/quick_order_behavior.h"
#include "trade/quick_place_order_view.h"
#include "ui/hud.h"
#include "ui/named_color.h"
#include "ui/progress_overlay.h"

using namespace std::chrono_literals;

namespace fc::testing {
namespace {

class TimelinePageTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        auto tables = referenceTables();
        for (auto* t : settingsTables()) tables.push_back(t);
        db.createTables(tables);
        Global::loadLineSettings();
        Global::tradingCalendar() = TradingCalendar{{"rb", decemberDays()}};
        setServerTime("2026-12-15 10:05:10");
        ShellEnv::router().registerRoute<routes::Login>([this](const auto&) {
            ++loginScreens;
            return ui::Screen::make<ui::Screen>();
        });
        switches = context().events().switchContract.connect([this] { ++announced; });
        ShellEnv::navigation().setGroupContracts(NavigationState::Rows{rb2701, rb2702, rb2703});
    }
    void TearDown() override {
        advance(1s);  // presentations and slides end, and let go of the page
        page.reset();
        window.setRootScreen(nullptr);
        ScreenFixture::TearDown();
    }

    // The page of `contract`, pushed over a plain screen.
    void open(const std::shared_ptr<ContractCellModel>& contract) {
        ShellEnv::navigation().setCurrentContract(contract);
        showStack();
        page = pushScreen(ui::Screen::make<TimelineVC>(context(), history));
        processUntilIdle();
    }

    // Day 0 with minutes from 09:00 to 10:05 around `price` and earlier days with a bar for each
    // minute of their sessions, as the server gives them.
    static constexpr std::size_t kTodayBars = 66;
    static constexpr std::size_t kEarlierBars = 120 + 75 + 60 + 90;
    static std::vector<TimeLineBody> todayBars(double price = 3500) {
        std::vector<TimeLineBody> today;
        for (int m = 0; m < static_cast<int>(kTodayBars); ++m) {
            char minute[6];
            std::snprintf(minute, sizeof minute, "%02d:%02d", 9 + m / 60, m % 60);
            today.push_back(bar("2026-12-15", minute, price + 3 * std::sin(m / 6.0) + m / 20.0,
                                price + std::sin(m / 12.0), 10 + m % 9 * 4));
        }
        return today;
    }
    void answerDays(const std::string& code, double price = 3500) {
        history->answer(std::nullopt, todayAnswer(todayBars(price), code), code);
        const std::pair<const char*, const char*> days[] = {{"2026-12-14", "2026-12-11"},
                                                            {"2026-12-11", "2026-12-10"},
                                                            {"2026-12-10", "2026-12-09"},
                                                            {"2026-12-09", "2026-12-08"}};
        for (const auto& [day, nightOn] : days) {
            std::vector<TimeLineBody> bars;
            // The night before, then the three day sessions (start hour, start minute, minutes).
            const std::tuple<std::string, int, int, int> sessions[] = {
                {nightOn, 21, 0, 120}, {day, 9, 0, 75}, {day, 10, 30, 60}, {day, 13, 30, 90}};
            for (const auto& [date, hour, minute, minutes] : sessions) {
                for (int i = 0; i < minutes; ++i) {
                    const int m = static_cast<int>(bars.size());
                    char time[16];
                    std::snprintf(time, sizeof time, "%02d:%02d:00", hour + (minute + i) / 60,
                                  (minute + i) % 60);
                    bars.push_back(bar(day, date + " " + time, price - 20 + 2 * std::cos(m / 24.0),
                                       price - 20, 5 + m % 4));
                }
            }
            history->answer(std::string(day) + " 15:00:00", earlierAnswer(bars), code);
        }
        processUntilIdle();
    }

    // The lots of the bars shown.
    std::int64_t tradedInBars() const {
        std::int64_t traded = 0;
        for (const auto& bar : page->timeLineView()->models()) traded += bar.volume.value_or(0);
        return traded;
    }
    // A quote of rb2701 with the day's volume `ts`, stamped `at`, heard by the page.
    void hear(std::int64_t ts, double price, const char* at) {
        RspQuote q = quote("rb2701", ts, price);
        q.time = at;
        hub->dispatchRealtimeQuotes({q});
        processUntilIdle();
    }

    std::string subtitle(int line) const {
        const auto& s = page->btnsNav()->subtitles();
        return s ? (line == 1 ? s->first : s->second) : std::string();
    }

    // The toast on the window, if one shows.
    std::optional<std::string> toast() {
        processUntilIdle();
        for (QObject* child : window.widget()->children()) {
            auto* overlay = dynamic_cast<ui::ProgressOverlay*>(child);
            if (overlay != nullptr && overlay->isVisible())
                return overlay->labelText().toStdString();
        }
        return std::nullopt;
    }
    void noToasts() { advance(3s, 100ms); }

    void logIn() {
        auto user = std::make_shared<UserInfo>();
        user->token = "T0KEN";
        Env::setUserInfo(user);
    }
    void chooseAccount() { Env::setAccount(std::make_shared<AccountModel>()); }

    void savePictures(const std::string& name) {
        const bool dark = context().prefs().theme() == Theme::dark;
        savePicture(name + (dark ? "-dark" : "-light"));
        applyTheme(!dark);
        processUntilIdle();
        savePicture(name + (dark ? "-light" : "-dark"));
        applyTheme(dark);
        processUntilIdle();
    }

    std::shared_ptr<FakeHistory> history = std::make_shared<FakeHistory>();
    std::shared_ptr<ContractCellModel> rb2701 = contractCell("rb2701");
    std::shared_ptr<ContractCellModel> rb2702 = contractCell("rb2702", false, true);
    std::shared_ptr<ContractCellModel> rb2703 = contractCell("rb2703");
    std::shared_ptr<TimelineVC> page;
    int loginScreens = 0;
    int announced = 0;
    Connection switches;
};

TEST_F(TimelinePageTest, ShowsTheCurrentContractWithItsDaysAndTheirCount) {
    open(rb2701);
    EXPECT_EQ(subtitle(1), "分时图");
    EXPECT_EQ(subtitle(2), "螺纹钢2701");
    EXPECT_EQ(hub->wantedCodes(), std::set<std::string>{"rb2701"});
    ASSERT_EQ(history->calls.size(), 5u);
    answerDays("rb2701");
    TimeLineView* chart = page->timeLineView();
    EXPECT_EQ(chart->models().size(), kTodayBars);
    EXPECT_EQ(chart->dayBack(), 0);
    EXPECT_TRUE(page->ticker().isRunning());
    advance(300ms);  // the overlays take the chart's price range
    EXPECT_EQ(page->drawView()->canvas()->maxPrice, chart->priceChart().leftAxis().axisMaximum());
    EXPECT_EQ(page->drawView()->canvas()->width(), chart->priceWidget().width());
    // No quote yet: the prices have the contract's decimals, none on this one.
    ASSERT_FALSE(chart->quote());
    ASSERT_TRUE(chart->priceChart().leftYAxisRenderer);
    EXPECT_EQ(chart->priceChart().leftYAxisRenderer->axisLabelText(3505.72, 0), "3506");
    savePictures("chartscreens-timeline-one-day");
    expectReadable();

    // Fingers together on the chart: one earlier day more, already in memory.
    QWidget& price = chart->priceWidget();
    driver().pinch(&price, price.rect().center(), 200, 60);
    advance(100ms);
    EXPECT_EQ(chart->dayBack(), 1);
    for (int i = 0; i < 3; ++i) page->changeDayBack(true);
    processUntilIdle();
    EXPECT_EQ(chart->dayBack(), 4);
    EXPECT_EQ(chart->models().size(), kTodayBars + 4 * kEarlierBars);
    EXPECT_EQ(history->calls.size(), 5u);
    savePictures("chartscreens-timeline-five-days");

    // The page again, within the same minute: the cache alone, with the day count kept.
    page->navigationController()->pop(false);
    page.reset();
    processUntilIdle();
    EXPECT_TRUE(hub->wantedCodes().empty());
    open(rb2701);
    EXPECT_EQ(history->calls.size(), 5u);
    EXPECT_EQ(page->timeLineView()->dayBack(), 4);
}

TEST_F(TimelinePageTest, AMainSeriesIsTitledByItsProduct) {
    open(contractCell("rb2702", true, true));
    EXPECT_EQ(subtitle(2), "螺纹钢主连");
    EXPECT_EQ(history->calls.at(0).code, "rb");
    EXPECT_EQ(hub->wantedCodes(), std::set<std::string>{"rb2702"});
}

TEST_F(TimelinePageTest, EveryScreenOfThePageReadsInBothThemes) {
    expectReadableInBothThemes([&] {
        open(rb2701);
        answerDays("rb2701");
    });
}

TEST_F(TimelinePageTest, AChartSetUpInOneThemeTakesTheOthersColoursOnASwitch) {
    applyTheme(true);
    open(rb2701);
    answerDays("rb2701");
    TimeLineView* chart = page->timeLineView();
    chart->handleTap(QPointF(chart->indexWidget().geometry().center()));  // the MACD sub chart
    ASSERT_EQ(chart->intradayType(), IntradayType::MACD);

    auto expectColors = [&](ui::Appearance look) {
        SCOPED_TRACE(look == ui::Appearance::light ? "light" : "dark");
        auto named = [look](const char* name) { return *ui::namedColor(name, look); };
        ui::Color grid = named("c.rise");
        grid.alpha = 0.4;
        auto& price = chart->priceChart();
        EXPECT_EQ(price.leftAxis().gridColor, grid);
        EXPECT_EQ(price.leftAxis().labelTextColor, named("c.line.candle.rise"));
        const auto& lines = price.data()->lineData;
        EXPECT_EQ(lines->dataSetByLabel("0_price")->color(), named("c.line.main"));
        EXPECT_EQ(lines->dataSetByLabel("0_avg")->color(), named("c.line.avg"));
        auto& index = chart->indexChart();
        EXPECT_EQ(index.data()->lineData->dataSets()[0]->color(), named("c.line.main"));  // DIFF
        EXPECT_EQ(index.data()->barData->dataSets()[0]->color(), named("c.line.candle.rise"));
        const auto legend = index.legend().entries();
        ASSERT_GE(legend.size(), 2u);
        EXPECT_TRUE(legend[1].label.starts_with("DIFF:"));
        EXPECT_EQ(legend[1].labelColor, named("c.line.common.1"));
    };
    expectColors(ui::Appearance::dark);
    applyTheme(false);
    processUntilIdle();
    expectColors(ui::Appearance::light);
    savePicture("chartscreens-timeline-dark-then-light");
    applyTheme(true);
    processUntilIdle();
    expectColors(ui::Appearance::dark);
}

TEST_F(TimelinePageTest, SwipesMoveThroughTheListAndTheSubscriptionWithIt) {
    chooseAccount();
    open(rb2702);
    answerDays("rb2702");
    QWidget* container = page->containerView();
    const QPoint middle = container->rect().center();
    // Up: the next contract slides in; its answers are awaited, the old ones dropped.
    driver().swipe(container, middle + QPoint(0, 150), middle - QPoint(0, 150));
    processUntilIdle();
    EXPECT_EQ(page->model(), rb2703);
    EXPECT_EQ(ShellEnv::navigation().currentContract(), rb2703);
    EXPECT_EQ(hub->wantedCodes(), std::set<std::string>{"rb2703"});
    EXPECT_EQ(subtitle(2), "螺纹钢2703");
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(page->timeLineView()->models().empty())
        << page->timeLineView()->models().size() << " " << page->data().days().size();
    advance(300ms);  // the slide ends
    EXPECT_EQ(driver().byName("contractSnapshot"), nullptr);

    // Down twice, with no account now: back over rb2702 to rb2701, nothing announced.
    Env::setAccount(nullptr);
    driver().swipe(container, middle - QPoint(0, 150), middle + QPoint(0, 150));
    advance(300ms);
    driver().swipe(container, middle - QPoint(0, 150), middle + QPoint(0, 150));
    advance(300ms);
    EXPECT_EQ(page->model(), rb2701);
    EXPECT_EQ(hub->wantedCodes(), std::set<std::string>{"rb2701"});
    EXPECT_EQ(announced, 1);

    // Back on rb2702 within the minute its cache was shown; rb2703's answers arrive late:
    // neither shown nor cached.
    answerDays("rb2703");
    EXPECT_TRUE(page->timeLineView()->models().empty());
    EXPECT_FALSE(Global::lineSettings()->timeLineMap.contains("rb2703"));
    answerDays("rb2701");
    EXPECT_EQ(page->timeLineView()->models().size(), kTodayBars);
}

// A read-out belongs to the minute it reads: held on a minute and released, the cross-hair and
// its read-out go when the next contract comes.
TEST_F(TimelinePageTest, AContractSwitchTakesTheCrossHairsReadOutAway) {
    open(rb2702);
    answerDays("rb2702");
    TimeLineView* chart = page->timeLineView();
    QWidget& price = chart->priceWidget();
    driver().longPress(&price, 600ms, price.rect().center());
    advance(300ms);
    ASSERT_TRUE(chart->crossHairShown());
    page->showNextContract();
    advance(300ms);
    answerDays("rb2703");
    ASSERT_FALSE(chart->models().empty());
    EXPECT_FALSE(chart->crossHairShown());
}

TEST_F(TimelinePageTest, APickedContractReplacesTheShownOne) {
    std::function<void(const ContractSearchModel&)> pick;
    ShellEnv::router().registerRoute<routes::ContractSearch>([&](const routes::ContractSearch& r) {
        pick = r.pick;
        return ui::Screen::make<ui::Screen>();
    });
    chooseAccount();
    open(rb2701);
    page->btnsNav()->handleTap(*page->btnsNav()->btns().at(NavButtonType::search));
    advance(1s);
    ASSERT_TRUE(pick);
    ContractSearchModel picked;
    picked.contract = rb2703->contract;
    pick(picked);
    processUntilIdle();
    EXPECT_EQ(page->model()->contract->contractCode, "rb2703");
    EXPECT_EQ(ShellEnv::navigation().currentContract()->contract->contractCode, "rb2703");
    EXPECT_EQ(hub->wantedCodes(), std::set<std::string>{"rb2703"});
    EXPECT_EQ(announced, 1);
}

TEST_F(TimelinePageTest, AnotherCurrentContractIsTakenOnAppearingWithoutAnnouncing) {
    chooseAccount();
    open(rb2702);
    // The main series of the same contract code is another row.
    auto series = contractCell("rb2702", true, true);
    ShellEnv::navigation().setCurrentContract(series);
    nav->push(ui::Screen::make<ui::Screen>(), false);
    nav->pop(false);
    processUntilIdle();
    EXPECT_EQ(page->model(), series);
    EXPECT_EQ(subtitle(2), "螺纹钢主连");
    EXPECT_EQ(history->calls.back().code, "rb");
    EXPECT_EQ(announced, 0);
}

TEST_F(TimelinePageTest, QuoteBatchesMoveTheLastMinuteAndTheNextMinutesQuoteOpensIt) {
    open(rb2701);
    answerDays("rb2701");
    TimeLineView* chart = page->timeLineView();
    const std::int64_t volume = *chart->models().back().volume;
    // The day's bars hold what it traded by the answer: the batches add what traded since.
    std::int64_t traded = 0;
    for (const auto& bar : chart->models()) traded += bar.volume.value_or(0);
    hub->dispatchRealtimeQuotes({quote("rb2701", traded + 3, 3501)});
    hub->dispatchRealtimeQuotes(
        {quote("rb2701", traded + 7, 3502), quote("rb2701", traded + 13, 3503)});
    processUntilIdle();
    EXPECT_EQ(chart->models().back().closePrice, 3503);
    EXPECT_EQ(chart->models().back().volume, volume + 13);
    EXPECT_EQ(page->stockInfoView()->latestPriceLabel().text(), "3503");
    EXPECT_EQ(page->model()->quote->ts, traded + 13);
    // The live minute is in the cache too.
    EXPECT_EQ(Global::lineSettings()->timeLineMap.at("rb2701").at(0)->models->back().closePrice,
              3503);

    // The tick opens no minute; the next minute's first quote opens it at its price, and the day
    // is asked for again: the quotes built the minute before, the market's own is in the day.
    advance(50s, 1s);
    EXPECT_EQ(chart->models().size(), kTodayBars);
    const auto asked = history->calls.size();
    hub->dispatchRealtimeQuotes({quote("rb2701", traded + 20, 3504)});
    processUntilIdle();
    ASSERT_EQ(chart->models().size(), kTodayBars + 1);
    EXPECT_EQ(chart->models().back().time, "2026-12-15 10:06:00");
    EXPECT_EQ(chart->models().back().volume, 7);
    EXPECT_EQ(history->calls.size(), asked + 1);

    // A smaller count (the server's restarted) is a new base instead of a negative volume.
    hub->dispatchRealtimeQuotes({quote("rb2701", 7, 3505)});
    processUntilIdle();
    EXPECT_EQ(chart->models().back().volume, 7);
    EXPECT_EQ(chart->models().back().closePrice, 3505);
}

// Shown again, the page shows the last quote it heard while hidden, even after another page
// showing the contract cleared the contract's own quote (the K-line does on fresh bars).
TEST_F(TimelinePageTest, ShownAgainItShowsTheLastQuoteItHeardWhileHidden) {
    open(rb2701);
    answerDays("rb2701");
    hub->dispatchRealtimeQuotes({quote("rb2701", 1000, 3501)});
    processUntilIdle();
    auto& stack = *page->navigationController();
    stack.push(ui::Screen::make<ui::Screen>(), false);
    processUntilIdle();
    hub->dispatchRealtimeQuotes({quote("rb2701", 1020, 3560)});
    processUntilIdle();
    rb2701->quote.reset();
    stack.pop(false);
    processUntilIdle();
    EXPECT_EQ(page->stockInfoView()->latestPriceLabel().text(), "3560");
    ASSERT_TRUE(page->timeLineView()->quote());
    EXPECT_EQ(page->timeLineView()->quote()->ts, 1020);
}

// A quote heard a little ahead of this app's clock is the market's word for its own minute: it
// opens that minute with its lots, within a session and at the first second after a break, and
// the minute before keeps what it traded, right after the day's bars came too.
TEST_F(TimelinePageTest, AQuoteAheadOfTheClockOpensTheMinuteOfItsOwnTime) {
    open(rb2701);
    answerDays("rb2701");
    TimeLineView* chart = page->timeLineView();
    std::int64_t traded = tradedInBars();
    const std::int64_t lastMinute = *chart->models().back().volume + 3;
    const auto heard = [&](std::int64_t lots, double price, const char* at) {
        hear(traded += lots, price, at);
    };
    // The first quote after the day's bars came cannot average from them: the next still opens
    // its minute.
    heard(3, 3502, "2026-12-15 10:05:21.000");
    struct Turn {
        const char* clock;
        const char* quoteAt;
        const char* minute;
    };
    for (const Turn& turn : {Turn{"2026-12-15 10:05:59", "2026-12-15 10:06:00.000", "10:06:00"},
                             Turn{"2026-12-15 10:29:59", "2026-12-15 10:30:00.000", "10:30:00"}}) {
        SCOPED_TRACE(turn.quoteAt);
        setServerTime(turn.clock);
        const std::string before = *chart->models().back().time;
        const std::int64_t beforeLots = *chart->models().back().volume;
        heard(11, 3507, turn.quoteAt);
        EXPECT_EQ(chart->models().back().time, std::string("2026-12-15 ") + turn.minute);
        EXPECT_EQ(chart->models().back().volume, 11);
        EXPECT_EQ(chart->models().back().closePrice, 3507);
        const auto kept = std::find_if(chart->models().begin(), chart->models().end(),
                                       [&](const auto& bar) { return bar.time == before; });
        ASSERT_NE(kept, chart->models().end());
        EXPECT_EQ(kept->volume, beforeLots);
    }
    EXPECT_EQ(chart->models()[kTodayBars - 1].volume, lastMinute);
    EXPECT_EQ(Global::lineSettings()->timeLineMap.at("rb2701").at(0)->models->back().time,
              "2026-12-15 10:30:00");
}

// Frames that came together across a minute's turn give each minute its own lots: the new
// minute opens with what traded in it, not with the end of the minute before.
TEST_F(TimelinePageTest, ABatchAcrossAMinutesTurnGivesEachMinuteItsOwnLots) {
    open(rb2701);
    answerDays("rb2701");
    TimeLineView* chart = page->timeLineView();
    std::int64_t traded = tradedInBars();
    hear(traded += 3, 3502, "2026-12-15 10:05:21.000");
    const std::int64_t before = *chart->models().back().volume;
    setServerTime("2026-12-15 10:06:00");
    RspQuote late = quote("rb2701", traded + 4, 3503);
    late.time = "2026-12-15 10:05:59.500";
    RspQuote next = quote("rb2701", traded + 4 + 9, 3504);
    next.time = "2026-12-15 10:06:00.500";
    hub->dispatchRealtimeQuotes({late, next});
    processUntilIdle();
    ASSERT_EQ(chart->models().size(), kTodayBars + 1);
    EXPECT_EQ(chart->models().back().volume, 9);
    EXPECT_EQ(chart->models().back().closePrice, 3504);
    EXPECT_EQ(chart->models()[kTodayBars - 1].volume, before + 4);
    EXPECT_EQ(chart->models()[kTodayBars - 1].closePrice, 3503);
}

// Day 0 that could not come while the market link was lost is asked for when the link is back,
// without waiting for a quote: a closed market may send none.
TEST_F(TimelinePageTest, DayZeroThatFailedInAnOutageIsAskedForAsSoonAsTheLinkIsBack) {
    hub->socketConnectionLost(market);
    hub->liveness().changed.emit();
    open(rb2701);
    ASSERT_TRUE(history->answer(std::nullopt, Error("fc.http", 1, "the link is down")));
    processUntilIdle();
    ASSERT_FALSE(history->find(std::nullopt));

    hub->socketDidConnect(market);
    processUntilIdle();
    EXPECT_TRUE(history->find(std::nullopt));
}

// While the market link is lost no minute comes from the market, and none is made: the chart keeps
// its bars, in view and shown again. The first quotes after it ask for the day again, whose
// answer brings the minutes the outage passed.
TEST_F(TimelinePageTest, AMarketOutageMakesNoMinutesAndTheDayIsAskedForAgainAfterIt) {
    open(rb2701);
    answerDays("rb2701");
    TimeLineView* chart = page->timeLineView();
    hub->dispatchRealtimeQuotes({quote("rb2701", 1000, 3501)});
    processUntilIdle();
    const auto bars = chart->models();
    ASSERT_EQ(bars.size(), kTodayBars);

    hub->socketConnectionLost(market);
    advance(3min, 1s);
    EXPECT_EQ(chart->models().size(), bars.size());
    // Shown again during the outage (another screen over it, then back).
    auto& stack = *page->navigationController();
    stack.push(ui::Screen::make<ui::Screen>(), false);
    processUntilIdle();
    advance(2min, 1s);
    stack.pop(false);
    processUntilIdle();
    advance(1min, 1s);
    ASSERT_EQ(chart->models().size(), bars.size());
    EXPECT_EQ(chart->models().back().time, bars.back().time);
    EXPECT_EQ(chart->models().back().volume, bars.back().volume);

    // The link is back: the first batch asks for day 0 instead of filling the minutes flat.
    const auto asked = history->calls.size();
    hub->dispatchRealtimeQuotes({quote("rb2701", 1600, 3512)});
    processUntilIdle();
    EXPECT_EQ(chart->models().size(), bars.size());
    ASSERT_EQ(history->calls.size(), asked + 1);
    EXPECT_FALSE(history->calls.back().endDate);
}

// The day asked for again after an outage is made by the server at its own moment: a quote heard
// while it was on its way that it does not hold joins it, in the quote's own minute; what the
// answer holds is not counted twice.
TEST_F(TimelinePageTest, AQuoteHeardWhileTheDayWasOnItsWayJoinsItsAnswer) {
    open(rb2701);
    answerDays("rb2701");
    TimeLineView* chart = page->timeLineView();
    const std::int64_t traded = tradedInBars();
    hear(traded, 3501, "2026-12-15 10:05:20.000");
    hear(traded + 2, 3502, "2026-12-15 10:05:21.000");

    hub->socketConnectionLost(market);
    advance(20s, 1s);
    quoteCache.quoteArrived("rb2701");  // as the hub marks a frame's quotes live
    const auto asked = history->calls.size();
    hear(traded + 4, 3503, "2026-12-15 10:05:45.000");
    ASSERT_EQ(history->calls.size(), asked + 1);
    setServerTime("2026-12-15 10:05:59");
    hear(traded + 15, 3507, "2026-12-15 10:06:00.000");

    // The server made the day at 10:05:50: it holds the four lots of 10:05, not the eleven of
    // 10:06.
    auto today = todayBars();
    *today.back().volume += 4;
    ASSERT_TRUE(history->answer(std::nullopt, todayAnswer(today, "rb2701"), "rb2701"));
    processUntilIdle();
    ASSERT_EQ(chart->models().size(), kTodayBars + 1);
    EXPECT_EQ(chart->models()[kTodayBars - 1].volume, today.back().volume);
    EXPECT_EQ(chart->models().back().time, "2026-12-15 10:06:00");
    EXPECT_EQ(chart->models().back().volume, 11);
    EXPECT_EQ(chart->models().back().closePrice, 3507);
    EXPECT_EQ(Global::lineSettings()->timeLineMap.at("rb2701").at(0)->models->back().volume, 11);
}

// A quote stamped in an earlier trading day (the standing quote a broker kept across its restart,
// heard on the next day) is no trade of the day shown: it joins no minute and counts no lot, and
// the next quote of the day counts from the one before it.
TEST_F(TimelinePageTest, AQuoteOfAnEarlierTradingDayJoinsNothing) {
    open(rb2701);
    answerDays("rb2701");
    TimeLineView* chart = page->timeLineView();
    const std::int64_t traded = tradedInBars();
    hear(traded + 2, 3502, "2026-12-15 10:05:20.000");
    const std::vector<TimeLineBody> minutes = chart->models();
    hear(259665, 3470, "2026-12-14 14:59:59.000");
    EXPECT_EQ(chart->models(), minutes);
    EXPECT_EQ(chart->quote()->time, "2026-12-15 10:05:20.000");
    hear(traded + 6, 3503, "2026-12-15 10:05:25.000");
    EXPECT_EQ(chart->models().back().volume, *minutes.back().volume + 4);
    EXPECT_EQ(chart->models().back().closePrice, 3503);
}

// The last minute the quotes built is the market's once it has ended with no quote after it (a
// break, the close): 2 s after its end day 0 is asked for, once. A minute that came with the
// market's day asks nothing.
TEST_F(TimelinePageTest, AMinuteTheQuotesBuiltIsAskedForOnceItEndedWithNoQuoteAfterIt) {
    open(rb2701);
    answerDays("rb2701");
    const auto asked = history->calls.size();
    advance(55s, 1s);
    EXPECT_EQ(history->calls.size(), asked);
    // A late quote of 10:05 joins it: the quotes built some of it, and it has ended.
    hear(tradedInBars() + 3, 3504, "2026-12-15 10:05:59.000");
    EXPECT_EQ(history->calls.size(), asked);
    advance(1s, 1s);
    ASSERT_EQ(history->calls.size(), asked + 1);
    EXPECT_FALSE(history->calls.back().endDate);
    advance(30s, 1s);
    EXPECT_EQ(history->calls.size(), asked + 1);
}

// Out of view the days take the quotes of their last minute; a quote of a later minute, which
// they cannot join, leaves them to the market's day. Shown again, the chart reads the market up to
// the newest quote the days hold, and nothing joins them, until day 0 comes; its answer holds what
// they missed, and the quotes heard while it was on its way join it again.
TEST_F(TimelinePageTest, QuotesOutOfViewPastTheDaysLastMinuteWaitForTheMarketsDay) {
    open(rb2701);
    answerDays("rb2701");
    TimeLineView* chart = page->timeLineView();
    const std::int64_t traded = tradedInBars();
    hear(traded + 2, 3502, "2026-12-15 10:05:20.000");
    auto& stack = *page->navigationController();
    stack.push(ui::Screen::make<ui::Screen>(), false);
    processUntilIdle();
    hear(traded + 5, 3503, "2026-12-15 10:05:40.000");
    setServerTime("2026-12-15 10:06:30");
    hear(traded + 20, 3509, "2026-12-15 10:06:20.000");

    stack.pop(false);
    processUntilIdle();
    ASSERT_TRUE(chart->quote());
    EXPECT_EQ(chart->quote()->time, "2026-12-15 10:05:40.000");
    EXPECT_EQ(page->stockInfoView()->latestPriceLabel().text(), "3509");
    hear(traded + 22, 3510, "2026-12-15 10:06:35.000");
    EXPECT_EQ(chart->models().size(), kTodayBars);
    EXPECT_EQ(chart->quote()->time, "2026-12-15 10:05:40.000");

    auto today = todayBars();
    *today.back().volume += 5;
    today.push_back(bar("2026-12-15", "10:06", 3509, 3500, 15));
    ASSERT_TRUE(history->answer(std::nullopt, todayAnswer(today, "rb2701"), "rb2701"));
    processUntilIdle();
    ASSERT_EQ(chart->models().size(), kTodayBars + 1);
    EXPECT_EQ(chart->models()[kTodayBars - 1].volume, today[kTodayBars - 1].volume);
    EXPECT_EQ(chart->models().back().volume, 17);
    EXPECT_EQ(chart->models().back().closePrice, 3510);
    EXPECT_EQ(chart->quote()->time, "2026-12-15 10:06:35.000");
}

// The first quotes after an outage ask for the day again, and the batches before its answer work
// their average from a base of before the outage. The answered day holds the market's average:
// the next minute's first batch opens it with that one.
TEST_F(TimelinePageTest, TheMinuteAfterTheDayAnsweredAfterAnOutageTakesTheAnsweredAverage) {
    open(rb2701);
    answerDays("rb2701");
    TimeLineView* chart = page->timeLineView();
    hub->dispatchRealtimeQuotes({quote("rb2701", 1000, 3501)});
    hub->dispatchRealtimeQuotes({quote("rb2701", 1010, 3502)});
    processUntilIdle();

    hub->socketConnectionLost(market);
    advance(3min, 1s);
    // Back at 10:08, the market higher: a batch asks for the day, the next comes before its
    // answer.
    quoteCache.quoteArrived("rb2701");  // as the hub marks a frame's quotes live
    hub->dispatchRealtimeQuotes({quote("rb2701", 1600, 3560)});
    hub->dispatchRealtimeQuotes({quote("rb2701", 1610, 3561)});
    processUntilIdle();
    std::vector<TimeLineBody> today;
    for (int m = 0; m <= 68; ++m) {
        char minute[6];
        std::snprintf(minute, sizeof minute, "%02d:%02d", 9 + m / 60, m % 60);
        today.push_back(bar("2026-12-15", minute, m < 66 ? 3500 : 3560, 3500 + m / 10.0));
    }
    const double answered = *today.back().avgPrice;
    ASSERT_TRUE(history->answer(std::nullopt, todayAnswer(today, "rb2701"), "rb2701"));
    processUntilIdle();
    ASSERT_EQ(chart->models().back().time, "2026-12-15 10:08:00");

    advance(1min, 1s);
    hub->dispatchRealtimeQuotes({quote("rb2701", 1620, 3562)});
    processUntilIdle();
    ASSERT_EQ(chart->models().back().time, "2026-12-15 10:09:00");
    EXPECT_DOUBLE_EQ(*chart->models().back().avgPrice, answered);
    EXPECT_DOUBLE_EQ(
        *Global::lineSettings()->timeLineMap.at("rb2701").at(0)->models->back().avgPrice, answered);
}

TEST_F(TimelinePageTest, APageLeftOpenAcrossTheSessionStartTurnsToTheNewDayAndRollsItsMinutes) {
    open(rb2701);
    answerDays("rb2701");
    TimeLineView* chart = page->timeLineView();
    hub->dispatchRealtimeQuotes({quote("rb2701", 1000, 3501)});

    // The night session opens the 16th: the page's own tick asks for the new day.
    setServerTime("2026-12-15 21:00:00");
    const std::size_t asked = history->calls.size();
    advance(1500ms, 500ms);
    ASSERT_EQ(history->calls.size(), asked + 5);
    ASSERT_TRUE(history->answer(std::nullopt, todayAnswer({}, "rb2701"), "rb2701"));
    processUntilIdle();
    EXPECT_EQ(chart->allModel().at(0).tradeDate, "2026-12-16");
    EXPECT_TRUE(chart->models().empty());

    // Its quotes open its first minute, with every lot the new day traded, and a batch in the
    // next minute opens that one.
    hub->dispatchRealtimeQuotes({quote("rb2701", 4, 3520)});
    hub->dispatchRealtimeQuotes({quote("rb2701", 9, 3522)});
    processUntilIdle();
    ASSERT_EQ(chart->models().size(), 1u);
    EXPECT_EQ(chart->models().back().time, "2026-12-15 21:00:00");
    EXPECT_EQ(chart->models().back().volume, 9);
    setServerTime("2026-12-15 21:01:00");
    hub->dispatchRealtimeQuotes({quote("rb2701", 15, 3525)});
    processUntilIdle();
    ASSERT_EQ(chart->models().size(), 2u);
    EXPECT_EQ(chart->models().back().time, "2026-12-15 21:01:00");
    EXPECT_EQ(chart->models().back().openPrice, 3522);
    EXPECT_EQ(chart->models().back().closePrice, 3525);
    EXPECT_EQ(chart->models().front().closePrice, 3522);
    EXPECT_EQ(Global::lineSettings()->timeLineMap.at("rb2701").at(0)->models->size(), 2u);

    // The day session of the same trading day goes on after the night's minutes (those the
    // ticks did not see, flat at the night's last price).
    setServerTime("2026-12-16 09:00:00");
    advance(1s, 500ms);
    hub->dispatchRealtimeQuotes({quote("rb2701", 20, 3530)});
    processUntilIdle();
    ASSERT_EQ(chart->models().size(), 120u + 1u);
    EXPECT_EQ(chart->models()[119].time, "2026-12-15 22:59:00");
    EXPECT_EQ(chart->models()[119].closePrice, 3525);
    EXPECT_EQ(chart->models().back().time, "2026-12-16 09:00:00");
    EXPECT_EQ(chart->allModel().at(0).tradeDate, "2026-12-16");
}

TEST_F(TimelinePageTest, DrawingModesAreRefusedWithTheReasonOrShowTheirBar) {
    open(rb2701);
    answerDays("rb2701");
    using T = DrawLineType;
    const std::vector<NavButtonType> defaults = {NavButtonType::set,       NavButtonType::reload,
                                                 NavButtonType::lighting,  NavButtonType::search,
                                                 NavButtonType::lineOrder, NavButtonType::optional};
    EXPECT_EQ(page->navButtonTypes(), defaults);

    auto hiddenWorkingCopy = context().prefs().copyDrawingDisplaySettings();
    for (auto& s : hiddenWorkingCopy) s.state = 0;
    auto hiddenStored = context().prefs().drawingDisplaySettings();
    for (auto& s : hiddenStored) s.state = 0;
    struct Refusal {
        const char* what;
        T type;
        std::function<void()> prepare;
        const char* toast;
    } refusals[] = {
        {"analysis over earlier days", T::analysisLine, [&] { page->changeDayBack(true); },
         "仅显示当日分时才能画线"},
        {"analysis hidden in the detail", T::analysisLine,
         [&] {
             page->changeDayBack(false);
             page->drawingDisplaySource = [&] { return hiddenWorkingCopy; };
             page->drawingDisplayChanged();
         },
         "请现在设置里选择显示画线分析"},
        {"stop-loss without a position, even when hidden", T::stopLoss,
         [&] { context().prefs().setDrawingDisplaySettings(hiddenStored); }, "该合约暂无持仓"},
        {"order lines hidden", T::conditionOrder, [] {}, "请现在设置里选择显示画线下单"},
    };
    for (const auto& r : refusals) {
        r.prepare();
        noToasts();
        page->startDrawing(true, r.type);
        EXPECT_EQ(toast(), r.toast) << r.what;
        EXPECT_EQ(page->navButtonTypes(), defaults) << r.what;
        EXPECT_FALSE(page->drawView()->isUserInteractionEnabled()) << r.what;
        EXPECT_FALSE(page->drawAnalysisView()->isUserInteractionEnabled()) << r.what;
    }

    // Order lines shown again and a login: the order button enters the mode.
    for (auto& s : hiddenStored) s.state = 1;
    context().prefs().setDrawingDisplaySettings(hiddenStored);
    logIn();
    noToasts();
    page->btnsNav()->handleTap(*page->btnsNav()->btns().at(NavButtonType::lineOrder));
    processUntilIdle();
    EXPECT_EQ(page->navButtonTypes(),
              (std::vector{NavButtonType::reload, NavButtonType::lineOrderSelect,
                           NavButtonType::optional}));
    EXPECT_TRUE(page->drawView()->isUserInteractionEnabled());
    EXPECT_EQ(page->drawView()->lineType, T::conditionOrder);
    EXPECT_EQ(page->drawAnalysisView()->lineType, T::conditionOrder);
    savePictures("chartscreens-timeline-order-mode");

    // The main menu's price-warning item switches straight to that mode.
    page->toggleDrawing(T::warning);
    EXPECT_EQ(page->drawView()->lineType, T::warning);
    EXPECT_TRUE(page->drawView()->isUserInteractionEnabled());
    // Chosen again: the overlay lets go, the mode's bar stays until its button is tapped.
    page->toggleDrawing(T::warning);
    EXPECT_FALSE(page->drawView()->isUserInteractionEnabled());
    EXPECT_EQ(page->navButtonTypes().at(1), NavButtonType::priceWarningSelect);
    page->btnsNav()->handleTap(*page->btnsNav()->btns().at(NavButtonType::priceWarningSelect));
    processUntilIdle();
    EXPECT_EQ(page->navButtonTypes(), defaults);
    EXPECT_FALSE(page->drawView()->isUserInteractionEnabled());

    // With a position of the contract the stop-loss mode is entered.
    auto position = std::make_shared<RspPosition>();
    position->contractCode = "rb2701";
    page->positionsSource = [position] { return std::vector{position}; };
    page->startDrawing(true, T::stopLoss);
    EXPECT_EQ(page->navButtonTypes().at(1), NavButtonType::stopLossOpenSelect);
    EXPECT_TRUE(page->drawView()->isUserInteractionEnabled());
    EXPECT_EQ(page->drawView()->lineType, T::stopLoss);
}

TEST_F(TimelinePageTest, TheQuickOrderStripNeedsALoginAndHoldsTheTabSwipe) {
    open(rb2701);
    auto tap = [&](NavButtonType type) {
        page->btnsNav()->handleTap(*page->btnsNav()->btns().at(type));
        processUntilIdle();
    };
    tap(NavButtonType::lighting);
    tap(NavButtonType::lineOrder);
    EXPECT_EQ(loginScreens, 2);
    EXPECT_FALSE(page->quickOrderBehavior()->isActive());
    EXPECT_FALSE(page->drawView()->isUserInteractionEnabled());

    logIn();
    tap(NavButtonType::lighting);
    EXPECT_TRUE(page->quickOrderBehavior()->isActive());
    EXPECT_FALSE(page->horizontalSwipeBehavior()->enable());
    EXPECT_TRUE(page->contractBehavior()->swipeBehavior()->isEnabled());
    tap(NavButtonType::lighting);
    EXPECT_FALSE(page->quickOrderBehavior()->isActive());
    EXPECT_TRUE(page->horizontalSwipeBehavior()->enable());
}

TEST_F(TimelinePageTest, TheQuoteBoxFollowsTheQuoteContentSetting) {
    open(rb2701);
    EXPECT_EQ(page->stockInfoView()->height(), 80);
    context().prefs().setKlineQuoteContentType(KlineQuoteContentType::hidden);
    nav->push(ui::Screen::make<ui::Screen>(), false);
    nav->pop(false);
    processUntilIdle();
    EXPECT_EQ(page->stockInfoView()->height(), 0);
}

}  // namespace
}  // namespace fc::testing
