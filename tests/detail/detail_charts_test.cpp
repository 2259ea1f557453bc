// The contract detail with its real market-depth, time-line and K-line pages against the demo
// broker in this process: the calendar, the history and the live quotes come over real HTTP and
// WebSocket connections; the broker's market clock only moves when the test moves it.

#include <QtWidgets/qabstractbutton.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/app_events.h"
#include "charts/kline_view.h"
#include "charts/time_line_view.h"
#include "chartscreens/chartscreens_feature.h"
#include "chartscreens/kline_vc.h"
#include "chartscreens/timeline_model.h"
#include "chartscreens/timeline_vc.h"
#include "demo_client.h"
#include "detail/detail_feature.h"
#include "detail/details_tab_bar_controller.h"
#include "model/data_cache.h"
#include "model/reference_tables.h"
#include "net/api.h"
#include "net/response.h"
#include "net/time_server.h"
#include "quotes/drawer_center_vc.h"
#include "quotes/handicap_vc.h"
#include "shell/app_context.h"
#include "shell/router.h"
#include "shell/theme.h"
#include "shell/utils.h"
#include "store/global.h"
#include "store/position_details_provider.h"
#include "store/pref.h"
#include "store/settings_tables.h"
#include "support/screen_fixture.h"

using namespace std::chrono_literals;

namespace fc {
namespace {

class DetailChartsTest : public fc::testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        auto tables = referenceTables();
        for (auto* t : settingsTables()) tables.push_back(t);
        db.createTables(tables);
        Global::loadLineSettings();
        socketsFollowEnv = true;
        startBroker().chooseAccount();
        TimeServer::shared().update("2026-12-15 10:00:00:000");  // the broker's market clock
        context = std::make_unique<AppContext>(AppContext::Services{
            .loop = &platform::MainLoop::shared(),
            .db = &db,
            .quoteCache = &DataCache::shared(),
            .marketSocket = &market,
            .tradeSocket = &trade,
            .hub = hub.get(),
            .router = &ShellEnv::router(),
            .events = &AppEvents::shared(),
            .positions = &PositionDetailsProvider::shared(),
        });
        registerDetailFeature(ShellEnv::router(), *hub, db);
        registerChartScreensFeature(*context);
    }
    void TearDown() override {
        advance(1s);  // slides and toasts end while the hub is still there
        window.setRootScreen(nullptr);
        nav.reset();
        ScreenFixture::TearDown();
        context.reset();
    }

    // Runs the loop in real time, moving the app clock by 50 ms at a time, until `done` holds
    // (at most ten seconds).
    static bool until(const std::function<bool()>& done) {
        for (int i = 0; i < 500 && !done(); ++i) {
            platform::MainLoop::shared().runFor(20ms, done);
            advance(50ms);
        }
        return done();
    }

    bool loadCalendar() {
        std::optional<Result<ResponseModel<TradingCalendar>>> answer;
        Http::requestDataAPI(DataAPI::calendar, HttpMethod::get, std::nullopt,
                             ParameterEncoding::url, false,
                             [&](HttpResponse r) { answer = decodeResponse<TradingCalendar>(r); });
        if (!until([&] { return answer.has_value(); }) || !*answer || !(*answer)->data)
            return false;
        Global::tradingCalendar() = (*answer)->data;
        return true;
    }

    // The first row of the main contracts on the home list, tapped.
    DetailsTabBarController* openFromHomeList() {
        auto home = ui::Screen::make<DrawerCenterVC>(*hub, db);
        showStack(home);
        home->selectExchange(ExchangeModel::mainContracts());
        home->updateContracts();
        if (!until([&] { return !home->ds().empty(); })) return nullptr;
        processUntilIdle();
        const QRect r = home->tableView()->visualRect(home->listModel()->index(0));
        driver().tap(home->tableView()->viewport(), r.center());
        advance(1s);
        return dynamic_cast<DetailsTabBarController*>(nav->top());
    }

    void tapTab(DetailsTabBarController& detail, DetailTab tab) {
        driver().tap(detail.tabButton(static_cast<int>(tab)));
        advance(500ms);
    }

    // The broker's market a second on, until the app's quote cache holds a newer quote of
    // `code` than `before`.
    bool marketMoves(const std::string& code) {
        const RspQuote* now = DataCache::shared().quote(code);
        const std::optional<RspQuote> before =
            now ? std::optional<RspQuote>(*now) : std::nullopt;
        startBroker()->advance(1s);
        return until([&] {
            const RspQuote* q = DataCache::shared().quote(code);
            return q && (!before || q->time != before->time);
        });
    }

    // The window in both themes, the current one first.
    void savePictures(const std::string& name) {
        const bool dark = Pref::theme() == Theme::dark;
        savePicture(name + (dark ? "-dark" : "-light"));
        applyTheme(!dark);
        processUntilIdle();
        savePicture(name + (dark ? "-light" : "-dark"));
        applyTheme(dark);
        processUntilIdle();
    }

    std::unique_ptr<AppContext> context;
};

TEST_F(DetailChartsTest, ARowOpensTheRealChartPagesFedByTheBroker) {
    ASSERT_TRUE(loadCalendar());
    DetailsTabBarController* detail = openFromHomeList();
    ASSERT_NE(detail, nullptr);
    const auto row = ShellEnv::navigation().currentContract();
    ASSERT_TRUE(row && row->contract);
    const std::string code = row->contract->contractCode;
    auto* depth = dynamic_cast<HandicapVC*>(detail->screens()[0].get());
    auto* timeline = dynamic_cast<TimelineVC*>(detail->screens()[1].get());
    auto* kline = dynamic_cast<KlineVC*>(detail->screens()[2].get());
    ASSERT_TRUE(depth && timeline && kline);
    EXPECT_EQ(detail->selectedIndex(), 1);

    // 分时: today's time line from the broker's history, and the four days before it.
    TimelineModel& days = timeline->data();
    ASSERT_TRUE(until([&] { return days.days().size() == 5 && !days.waitingForAnswers(); }));
    EXPECT_EQ(days.days().at(0).tradeDate, "2026-12-15");
    ASSERT_TRUE(days.days().at(0).models && !days.days().at(0).models->empty());
    EXPECT_EQ(timeline->timeLineView()->models().size(), days.days().at(0).models->size());
    EXPECT_EQ(timeline->model()->contract->contractCode, code);
    // The K-line page loaded its bars before its tab was first shown.
    ASSERT_TRUE(until([&] { return !kline->kLineView()->models().empty(); }));
    EXPECT_EQ(kline->model()->contract->contractCode, code);

    // Live quotes reach the page in view; the market-depth page, never shown, subscribed nothing.
    ASSERT_TRUE(until([&] { return startBroker().transport().subscriptions().contains(code); }));
    ASSERT_TRUE(marketMoves(code));
    ASSERT_TRUE(until([&] {
        return timeline->model()->quote && timeline->model()->quote->time ==
                                               DataCache::shared().quote(code)->time;
    }));
    EXPECT_NE(depth->fields()->cells(), handicapFields(*DataCache::shared().quote(code)));
    advance(3s);
    savePictures("detail-real-timeline-tab");

    // K 线: its bars in view; a second tap steps to the next enabled cycle, whose bars come.
    tapTab(*detail, DetailTab::kLine);
    EXPECT_EQ(detail->selectedIndex(), 2);
    ASSERT_TRUE(until([&] { return !kline->bars().inFlight(); }));
    // Loaded before it was laid out, it still shows its newest bar.
    KLineView& chart = *kline->kLineView();
    EXPECT_GE(chart.mainChart().highestVisibleX(), chart.mainChart().xAxis().axisMaximum() - 1);
    const std::string firstCycle = kline->cycleModel()->description();
    savePictures("detail-real-kline-tab");
    tapTab(*detail, DetailTab::kLine);
    EXPECT_TRUE(detail->tabButton(2)->isChecked());  // still the selected tab
    ASSERT_TRUE(kline->cycleModel());
    EXPECT_NE(kline->cycleModel()->description(), firstCycle);
    EXPECT_EQ(kline->btnsNav()->subtitles()->first, kline->cycleModel()->description());
    ASSERT_TRUE(until([&] {
        return !kline->bars().inFlight() && !kline->kLineView()->models().empty();
    }));
    savePictures("detail-real-kline-tab-next-cycle");

    // 盘口 in view takes the quotes; out of view again it takes none. The chart pages keep
    // theirs while hidden: the time line follows the market behind the other tabs.
    tapTab(*detail, DetailTab::marketDepth);
    ASSERT_TRUE(marketMoves(code));
    ASSERT_TRUE(until([&] {
        return depth->fields()->cells() == handicapFields(*DataCache::shared().quote(code));
    }));
    tapTab(*detail, DetailTab::timeLine);
    const HandicapFieldCells shownBefore = depth->fields()->cells();
    ASSERT_TRUE(marketMoves(code));
    ASSERT_TRUE(until([&] {
        return timeline->model()->quote->time == DataCache::shared().quote(code)->time;
    }));
    EXPECT_EQ(depth->fields()->cells(), shownBefore);
}

}  // namespace
}  // namespace fc
