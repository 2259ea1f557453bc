// The contract detail with its real market-depth, time-line and K-line pages against the demo
// broker in this process: the calendar, the history and the live quotes come over real HTTP and
// WebSocket connections; the broker's market clock only moves when the test moves it.

#include <QtWidgets/qabstractbutton.h>
#include <QtWidgets/qlabel.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "base/app_clock.h"
#include "base/app_events.h"
#include "charts/chart_label.h"
#include "charts/kline_view.h"
#include "charts/stock_info_view.h"
#include "charts/time_line_view.h"
#include "chartscreens/chartscreens_feature.h"
#include "chartscreens/drawing_display_temp_setting_view.h"
#include "chartscreens/kline_vc.h"
#include "chartscreens/timeline_model.h"
#include "chartscreens/timeline_vc.h"
#include "demo_client.h"
#include "detail/detail_feature.h"
#include "detail/details_tab_bar_controller.h"
#include "drawers/drawer_right_vc.h"
#include "drawing/analysis_canvas.h"
#include "drawing/analysis_line_provider.h"
#include "drawing/analysis_tool_bar.h"
#include "drawing/draw_analysis_view.h"
#include "drawing/draw_view.h"
#include "intl/date_text.h"
#include "keyboards/switch_view.h"
#include "model/data_cache.h"
#include "model/reference_tables.h"
#include "net/api.h"
#include "net/data_dispatcher.h"
#include "net/launch_configuration.h"
#include "net/response.h"
#include "net/time_server.h"
#include "platform/main_loop.h"
#include "quotes/contract_search_vc.h"
#include "quotes/drawer_center_vc.h"
#include "quotes/handicap_vc.h"
#include "quotes/quotes_feature.h"
#include "shell/app_context.h"
#include "shell/base_vc.h"
#include "shell/btns_nav_view.h"
#include "shell/router.h"
#include "shell/theme.h"
#include "shell/utils.h"
#include "store/draw_line_analysis_model.h"
#include "store/global.h"
#include "store/order_list_providers.h"
#include "store/position_details_provider.h"
#include "store/pref.h"
#include "store/settings_tables.h"
#include "store/user_message_provider.h"
#include "support/demo_broker_thread.h"
#include "support/screen_fixture.h"
#include "ui/drawer_controller.h"
#include "ui/navigation_controller.h"
#include "ui/popover.h"
#include "ui/window.h"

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
        auto options = fc::testing::DemoBrokerThread::defaults(marketStart);
        options.startAtOpening = startAtOpening;
        options.speed = marketSpeed;
        startBroker(options).chooseAccount();
        TimeServer::shared().update(marketClock);  // the broker's market clock
        context = &ScreenFixture::context();
        registerDetailFeature(ScreenFixture::context());
        registerChartScreensFeature(*context);
    }
    void TearDown() override {
        advance(1s);  // slides and toasts end while the hub is still there
        window.setRootScreen(nullptr);
        nav.reset();
        context = nullptr;
        ScreenFixture::TearDown();
    }

    static bool until(const std::function<bool()>& done) { return untilWithClock(done, 500); }

    // The first row of the main contracts on the home list, tapped.
    DetailsTabBarController* openFromHomeList() {
        auto home = ui::Screen::make<DrawerCenterVC>(ScreenFixture::context());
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
        const RspQuote* now = quoteCache.quote(code);
        const std::optional<RspQuote> before = now ? std::optional<RspQuote>(*now) : std::nullopt;
        startBroker()->advance(1s);
        return until([&] {
            const RspQuote* q = quoteCache.quote(code);
            return q && (!before || q->time != before->time);
        });
    }

    // The window in both themes, the current one first.
    void savePictures(const std::string& name) {
        const bool dark = ScreenFixture::context().prefs().theme() == Theme::dark;
        savePicture(name + (dark ? "-dark" : "-light"));
        applyTheme(!dark);
        processUntilIdle();
        savePicture(name + (dark ? "-light" : "-dark"));
        applyTheme(dark);
        processUntilIdle();
    }

    // The market's time at the start, on the broker and in the app.
    broker::TimePoint marketStart = fc::testing::kDemoStart;
    std::string marketClock = "2026-12-15 10:00:00:000";
    bool startAtOpening = false;    // the broker's market starts at the next opening
    double marketSpeed = 1;         // market seconds per second
    AppContext* context = nullptr;  // the fixture's, with the positions
};

TEST_F(DetailChartsTest, ARowOpensTheRealChartPagesFedByTheBroker) {
    ASSERT_TRUE(loadTradingCalendar());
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
        return timeline->model()->quote &&
               timeline->model()->quote->time == quoteCache.quote(code)->time;
    }));
    EXPECT_NE(depth->fields()->cells(), handicapFields(*quoteCache.quote(code)));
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
    ASSERT_TRUE(
        until([&] { return !kline->bars().inFlight() && !kline->kLineView()->models().empty(); }));
    savePictures("detail-real-kline-tab-next-cycle");

    // 盘口 in view takes the quotes; out of view again it takes none. The chart pages keep
    // theirs while hidden: the time line follows the market behind the other tabs.
    tapTab(*detail, DetailTab::marketDepth);
    ASSERT_TRUE(marketMoves(code));
    ASSERT_TRUE(
        until([&] { return depth->fields()->cells() == handicapFields(*quoteCache.quote(code)); }));
    tapTab(*detail, DetailTab::timeLine);
    const HandicapFieldCells shownBefore = depth->fields()->cells();
    ASSERT_TRUE(marketMoves(code));
    ASSERT_TRUE(
        until([&] { return timeline->model()->quote->time == quoteCache.quote(code)->time; }));
    EXPECT_EQ(depth->fields()->cells(), shownBefore);
}

// On a desktop Esc leaves the contract's detail, as its back button does, whichever tab shows.
TEST_F(DetailChartsTest, EscapeGoesBackFromTheDetailWhicheverTabShows) {
    ASSERT_TRUE(loadTradingCalendar());
    for (const DetailTab tab :
         {DetailTab::marketDepth, DetailTab::timeLine, DetailTab::kLine, DetailTab::trade}) {
        SCOPED_TRACE(static_cast<int>(tab));
        DetailsTabBarController* detail = openFromHomeList();
        ASSERT_NE(detail, nullptr);
        tapTab(*detail, tab);
        advance(1s);
        ASSERT_EQ(nav->top(), detail);
        driver().key(Qt::Key_Escape);
        advance(1s);
        EXPECT_NE(nav->top(), detail);
        EXPECT_EQ(nav->screens().size(), 1u);
        while (nav->screens().size() > 1) nav->pop(false);
        advance(1s);
    }
}

// Before the first login (no chart settings loaded yet) the K-line page keeps the cycle it shows
// whatever brings the person back to it: another tab, a search given up with Esc, the login the
// trading tab asks for given up. Only a second tap on its own tab moves it on.
TEST_F(DetailChartsTest, BeforeALoginTheKLineKeepsItsCycleWheneverThePersonComesBack) {
    ASSERT_TRUE(loadTradingCalendar());
    Global::lineSettings() = nullptr;
    registerQuotesFeature(*context);
    std::shared_ptr<ui::Screen> login;
    ShellEnv::router().registerRoute<routes::Login>([&](const routes::Login&) {
        login = ui::Screen::make<ui::Screen>();
        return login;
    });
    DetailsTabBarController* detail = openFromHomeList();
    ASSERT_NE(detail, nullptr);
    auto* kline = dynamic_cast<KlineVC*>(detail->screens()[2].get());
    ASSERT_TRUE(kline);
    auto settled = [&] { return until([&] { return !kline->bars().inFlight(); }); };
    tapTab(*detail, DetailTab::kLine);
    ASSERT_TRUE(settled());
    tapTab(*detail, DetailTab::kLine);  // the person steps to the next cycle
    ASSERT_TRUE(settled());
    ASSERT_TRUE(kline->cycleModel());
    const std::string chosen = kline->cycleModel()->description();

    const struct {
        const char* what;
        std::function<void()> trip;
    } trips[] = {
        {"分时 and back",
         [&] {
             tapTab(*detail, DetailTab::timeLine);
             tapTab(*detail, DetailTab::kLine);
         }},
        {"盘口 and back",
         [&] {
             tapTab(*detail, DetailTab::marketDepth);
             tapTab(*detail, DetailTab::kLine);
         }},
        {"a search given up with Esc",
         [&] {
             driver().tap(kline->btnsNav()->btns().at(NavButtonType::search));
             advance(1s);
             ASSERT_NE(kline->presentedScreen(), nullptr);
             driver().key(Qt::Key_Escape);
             advance(1s);
             ASSERT_EQ(kline->presentedScreen(), nullptr);
         }},
        {"the login of the trading tab given up",
         [&] {
             tapTab(*detail, DetailTab::trade);
             ASSERT_TRUE(login);
             login->dismiss(false);
             login.reset();
             advance(1s);
             ASSERT_EQ(detail->selectedIndex(), 2);
         }},
    };
    for (const auto& t : trips) {
        t.trip();
        ASSERT_TRUE(settled()) << t.what;
        ASSERT_TRUE(kline->cycleModel()) << t.what;
        EXPECT_EQ(kline->cycleModel()->description(), chosen) << t.what;
        EXPECT_EQ(kline->btnsNav()->subtitles()->first, chosen) << t.what;
    }
}

// A search page opened from the chart pages takes typing at once, as it does from the board: the
// keys land in its field without a click there, also when a widget under the page kept the focus
// (a search closed with Esc leaves it on a button of the page below).
TEST_F(DetailChartsTest, ASearchOpenedFromAChartPageTakesTypingAtOnce) {
    ASSERT_TRUE(loadTradingCalendar());
    registerQuotesFeature(*context);
    DetailsTabBarController* detail = openFromHomeList();
    ASSERT_NE(detail, nullptr);
    for (const DetailTab tab : {DetailTab::timeLine, DetailTab::kLine}) {
        SCOPED_TRACE(static_cast<int>(tab));
        tapTab(*detail, tab);
        auto* page = dynamic_cast<BaseVC*>(detail->selectedScreen());
        ASSERT_TRUE(page);
        driver().tap(page->btnsNav()->btns().at(NavButtonType::search));
        advance(1s);
        auto search = std::dynamic_pointer_cast<ContractSearchVC>(page->presentedScreen());
        ASSERT_TRUE(search);
        driver().keys("rb");
        EXPECT_EQ(search->navView()->searchTextField()->text(), QStringLiteral("rb"));
        driver().key(Qt::Key_Escape);
        advance(1s);
        EXPECT_EQ(page->presentedScreen(), nullptr);
    }
}

TEST_F(DetailChartsTest, ChartPagesOutOfViewKeepTheirDataAndDrawNothingUntilShown) {
    ASSERT_TRUE(loadTradingCalendar());
    DetailsTabBarController* detail = openFromHomeList();
    ASSERT_NE(detail, nullptr);
    const ContractModel& contract = *ShellEnv::navigation().currentContract()->contract;
    const std::string code = contract.contractCode;
    auto* timeline = dynamic_cast<TimelineVC*>(detail->screens()[1].get());
    auto* kline = dynamic_cast<KlineVC*>(detail->screens()[2].get());
    ASSERT_TRUE(timeline && kline);
    ASSERT_TRUE(until([&] {
        return timeline->data().days().size() == 5 && !timeline->data().waitingForAnswers();
    }));
    tapTab(*detail, DetailTab::kLine);
    ASSERT_TRUE(until([&] { return !kline->bars().inFlight(); }));
    ASSERT_TRUE(until([&] { return startBroker().transport().subscriptions().contains(code); }));

    // 盘口 in view: the market moves until the last price differs from what the charts drew.
    tapTab(*detail, DetailTab::marketDepth);
    const TimeLineBody drawnMinute = timeline->timeLineView()->models().back();
    const TimeLineBody drawnBar = kline->kLineView()->models().back();
    const QString drawnPrice = timeline->stockInfoView()->latestPriceLabel().text();
    double price = 0;
    for (int i = 0; i < 20 && (price == 0 || price == drawnMinute.closePrice); ++i) {
        ASSERT_TRUE(marketMoves(code));
        price = quoteCache.quote(code)->lp;
    }
    ASSERT_NE(price, drawnMinute.closePrice);
    ASSERT_TRUE(until([&] { return timeline->model()->quote->lp == price; }));
    // The models and caches follow the market; the charts and the quote boxes did nothing.
    EXPECT_EQ(timeline->data().days().at(0).models->back().closePrice, price);
    EXPECT_EQ(Global::lineSettings()
                  ->timeLineMap.at(timeLineCacheKey(contract))
                  .at(0)
                  ->models->back()
                  .closePrice,
              price);
    EXPECT_EQ(timeline->timeLineView()->models().back().closePrice, drawnMinute.closePrice);
    EXPECT_EQ(timeline->stockInfoView()->latestPriceLabel().text(), drawnPrice);
    EXPECT_EQ(kline->kLineView()->models().back().closePrice, drawnBar.closePrice);

    // Back in view, the first picture shows the current data.
    tapTab(*detail, DetailTab::timeLine);
    EXPECT_EQ(timeline->timeLineView()->models().back().closePrice, price);
    EXPECT_EQ(timeline->timeLineView()->quote()->lp, price);
    EXPECT_EQ(timeline->stockInfoView()->quote()->lp, price);
    tapTab(*detail, DetailTab::kLine);
    ASSERT_TRUE(until([&] { return !kline->bars().inFlight(); }));
    EXPECT_EQ(kline->kLineView()->models().back().closePrice, price);
    EXPECT_EQ(kline->stockInfoView()->quote()->lp, price);
    savePicture("detail-kline-back-in-view");
}

// The detail under the app's drawers, for the main menu.
class DetailMenuTest : public DetailChartsTest {
protected:
    void TearDown() override {
        window.setRootScreen(nullptr);
        ShellEnv::setNavigationController(nullptr);
        container.reset();
        right.reset();
        DetailChartsTest::TearDown();
    }

    // The detail of rb2702 on `tab` on the centre stack of the drawers.
    DetailsTabBarController& openUnderTheMenu(DetailTab tab) {
        nav = ui::Screen::make<ui::NavigationController>(ui::Screen::make<ui::Screen>());
        ScreenFixture::changeServices([&](AppContext::Services& s) {
            s.providers.stopLosses = stops.get();
            s.providers.conditionOrders = conditions.get();
            s.providers.messages = messages.get();
        });
        right = ui::Screen::make<DrawerRightVC>(ScreenFixture::context());
        container =
            ui::Screen::make<ui::DrawerController>(nav, ui::Screen::make<ui::Screen>(), right);
        container->maximumRightDrawerWidth = 390 * 0.5;
        ShellEnv::setNavigationController(nav);
        window.setRootScreen(container);
        window.show();
        auto contract = std::make_shared<ContractModel>();
        contract->contractCode = contract->contractId = "rb2702";
        contract->productCode = contract->productId = "rb";
        contract->contractName = "螺纹钢2702";
        auto screen = ShellEnv::router().push(
            nav.get(),
            routes::ContractDetail{std::make_shared<ContractCellModel>(contract, false), tab},
            false);
        advance(3s);  // the toast of the trading page nobody builds here is gone
        return dynamic_cast<DetailsTabBarController&>(*screen);
    }

    // The analysis lines of user u1, logged in.
    std::shared_ptr<AnalysisLineProvider> loginWithLines() {
        auto lines = std::make_shared<AnalysisLineProvider>(db, [] { return std::string("u1"); });
        ScreenFixture::context().router().provide<AnalysisLineProvider>(lines);
        UserInfo user;
        user.userId = "u1";
        user.token = "token";
        ScreenFixture::context().env().setUserInfo(std::make_shared<const UserInfo>(user));
        return lines;
    }
    // A kind of drawing picked on the drawing bar, then its points tapped on the canvas.
    void draw(DrawLineAnalysisButtonsView& bar, QWidget& canvas, const char* kind,
              const std::vector<QPoint>& taps) {
        driver().tap(bar.cell(0));
        driver().tap(driver().byText(kind));
        for (const QPoint& at : taps) driver().tap(&canvas, at);
        processUntilIdle();
    }
    // The K-line page of a detail opened under the menu, with its bars, in drawing mode.
    KlineVC* openKLineToDraw() {
        DetailsTabBarController& detail = openUnderTheMenu(DetailTab::kLine);
        auto* kline = dynamic_cast<KlineVC*>(detail.screens()[2].get());
        if (!kline || !until([&] {
                return !kline->bars().inFlight() && !kline->kLineView()->models().empty();
            }))
            return nullptr;
        startAnalysis(*kline);
        return kline->drawAnalysisView().analysisView()->isVisible() ? kline : nullptr;
    }
    // ≡ of the page in view, then 画线分析 in the menu.
    void startAnalysis(BaseVC& page) {
        driver().tap(page.btnsNav()->btns().at(NavButtonType::set));
        advance(500ms);
        ASSERT_EQ(container->openSide(), ui::DrawerSide::right);
        QWidget* entry = fc::testing::Driver(right->view()).byText(QStringLiteral("画线分析"));
        ASSERT_NE(entry, nullptr);
        driver().tap(entry->parentWidget());
        advance(500ms);
    }

    // Opens the main menu and chooses the drawing-display entry; the panel it shows, if any.
    DrawingDisplayTempSettingView* chooseDrawingDisplay(DetailsTabBarController& detail) {
        container->openDrawer(ui::DrawerSide::right, false);
        processUntilIdle();
        QWidget* entry =
            fc::testing::Driver(right->view()).byText(QStringLiteral("临时调整画线显示"));
        if (!entry) return nullptr;
        driver().tap(entry->parentWidget());
        advance(500ms);
        return shownPanel(detail);
    }
    static DrawingDisplayTempSettingView* shownPanel(DetailsTabBarController& detail) {
        for (QWidget* w : detail.view()->findChildren<QWidget*>()) {
            if (auto* panel = dynamic_cast<DrawingDisplayTempSettingView*>(w)) return panel;
        }
        return nullptr;
    }

    // The states of the detail's copy, of both overlays of both chart pages, and as stored.
    struct States {
        std::vector<int> copy, timeline, timelineAnalysis, kline, klineAnalysis, stored;
    };
    static std::vector<int> states(const std::vector<DrawingDisplaySetting>& list) {
        std::vector<int> out;
        for (const auto& s : list) out.push_back(static_cast<int>(s.state));
        return out;
    }
    States statesOf(DetailsTabBarController& detail) const {
        auto* timeline = dynamic_cast<TimelineVC*>(detail.screens()[1].get());
        auto* kline = dynamic_cast<KlineVC*>(detail.screens()[2].get());
        return {states(detail.drawingDisplayTemp()),
                states(timeline->drawView()->drawingDisplayTemp),
                states(timeline->drawAnalysisView()->drawingDisplayTemp),
                states(kline->drawView().drawingDisplayTemp),
                states(kline->drawAnalysisView().drawingDisplayTemp),
                states(ScreenFixture::context().prefs().drawingDisplaySettings())};
    }

    std::shared_ptr<StopLossDataProvider> stops =
        StopLossDataProvider::create(stopLossConfig(), TradeChannel{});
    std::shared_ptr<ConditionOrdersProvider> conditions =
        ConditionOrdersProvider::create(conditionOrdersConfig(), TradeChannel{});
    std::shared_ptr<UserMessageProvider> messages =
        UserMessageProvider::create(platform::MainLoop::shared());
    std::shared_ptr<DrawerRightVC> right;
    std::shared_ptr<ui::DrawerController> container;
};

TEST_F(DetailMenuTest, TheMenuOverAChartShowsTheWholeTitleOfEveryEntry) {
    openUnderTheMenu(DetailTab::kLine);
    container->openDrawer(ui::DrawerSide::right, false);
    processUntilIdle();
    for (const char* title :
         {"画线分析列表管理", "临时调整画线显示", "清除当前K线缓存", "系统设置"}) {
        auto* label = qobject_cast<QLabel*>(
            fc::testing::Driver(right->view()).byText(QString::fromUtf8(title)));
        ASSERT_NE(label, nullptr) << title;
        EXPECT_GE(label->width(), label->sizeHint().width()) << title;
        EXPECT_LT(label->geometry().right(), label->parentWidget()->width()) << title;
    }
    savePicture("detail-menu-over-kline");
}

TEST_F(DetailMenuTest, TheDrawingDisplayEntrySwitchesTheDetailsCopyForBothChartPages) {
    auto stored = defaultDrawingDisplaySettings();
    stored[4].state = 0;  // pending-order lines hidden in the settings
    ScreenFixture::context().prefs().setDrawingDisplaySettings(stored);
    DetailsTabBarController& detail = openUnderTheMenu(DetailTab::timeLine);
    DrawingDisplayTempSettingView* panel = chooseDrawingDisplay(detail);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(container->openSide(), ui::DrawerSide::none);
    EXPECT_EQ(panel->geometry(), detail.view()->rect());
    ASSERT_EQ(panel->rowCount(), 5u);
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < 5; ++i) titles.push_back(panel->rowTitle(i)->text().toStdString());
    EXPECT_EQ(titles,
              (std::vector<std::string>{"画线分析", "画线下单", "止损止盈线", "持仓线", "挂单线"}));
    EXPECT_EQ(panel->rowSwitch(4)->state(), 0);
    savePictures("detail-drawing-display-panel");
    for (bool dark : {false, true}) {
        applyTheme(dark);
        processUntilIdle();
        expectReadable(panel, dark ? "dark" : "light");
    }

    const std::vector<int> stayStored{1, 1, 1, 1, 0};
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<int> shown;
    };
    const Step steps[] = {
        {"a row's switch tapped to its other half",
         [&] {
             SwitchView* s = panel->rowSwitch(0);
             driver().tap(s, QPoint(s->width() / 4, s->height() / 2));
         },
         {0, 1, 1, 1, 0}},
        {"全部隐藏", [&] { driver().tap(panel->hideAllButton()); }, {0, 0, 0, 0, 0}},
        {"全部隐藏 again", [&] { driver().tap(panel->hideAllButton()); }, {0, 0, 0, 0, 0}},
        {"全部显示", [&] { driver().tap(panel->showAllButton()); }, {1, 1, 1, 1, 1}},
    };
    for (const auto& step : steps) {
        step.act();
        advance(300ms);
        const States now = statesOf(detail);
        EXPECT_EQ(now.copy, step.shown) << step.what;
        EXPECT_EQ(now.timeline, step.shown) << step.what;
        EXPECT_EQ(now.timelineAnalysis, step.shown) << step.what;
        EXPECT_EQ(now.kline, step.shown) << step.what;
        EXPECT_EQ(now.klineAnalysis, step.shown) << step.what;
        EXPECT_EQ(now.stored, stayStored) << step.what;
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_EQ(panel->rowSwitch(i)->state(), step.shown[i]) << step.what;
    }

    // Closed and opened again, now over the K-line page: the states set stay.
    driver().tap(panel->closeButton());
    advance(100ms);
    EXPECT_EQ(shownPanel(detail), nullptr);
    driver().tap(detail.tabButton(2));
    advance(500ms);
    panel = chooseDrawingDisplay(detail);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->rowSwitch(4)->state(), 1);
    driver().tap(panel->hideAllButton());
    advance(300ms);
    EXPECT_EQ(statesOf(detail).kline, (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(ScreenFixture::context().prefs().drawingDisplaySettings(), stored);
}

TEST_F(DetailMenuTest, ThePanelHidesTheDrawnAnalysisLinesWhileTheStoredSettingStays) {
    ASSERT_TRUE(loadTradingCalendar());
    auto lines = std::make_shared<AnalysisLineProvider>(db, [] { return std::string("u1"); });
    ScreenFixture::context().router().provide<AnalysisLineProvider>(lines);
    UserInfo user;
    user.userId = "u1";
    user.token = "token";
    ScreenFixture::context().env().setUserInfo(std::make_shared<const UserInfo>(user));
    const std::vector<DrawingDisplaySetting> stored =
        ScreenFixture::context().prefs().drawingDisplaySettings();
    DetailsTabBarController& detail = openUnderTheMenu(DetailTab::kLine);
    auto* kline = dynamic_cast<KlineVC*>(detail.screens()[2].get());
    ASSERT_TRUE(kline);
    ASSERT_TRUE(
        until([&] { return !kline->bars().inFlight() && !kline->kLineView()->models().empty(); }));

    // 画线分析 from the main menu; a horizontal and a trend line drawn by taps on the bars.
    container->openDrawer(ui::DrawerSide::right, false);
    processUntilIdle();
    QWidget* entry = fc::testing::Driver(right->view()).byText(QStringLiteral("画线分析"));
    ASSERT_NE(entry, nullptr);
    driver().tap(entry->parentWidget());
    advance(500ms);
    DrawLineAnalysisButtonsView& bar = *kline->drawAnalysisView().analysisView();
    DrawAnalysisCanvas& canvas = *kline->drawAnalysisView().canvas();
    ASSERT_TRUE(bar.isVisible());
    const int w = canvas.width(), h = canvas.height();
    const struct {
        const char* kind;
        std::vector<QPoint> taps;
    } drawings[] = {{"水平线", {{w / 2, h / 4}}}, {"趋势线", {{w / 4, h / 2}, {w * 3 / 4, h / 3}}}};
    for (const auto& drawing : drawings) draw(bar, canvas, drawing.kind, drawing.taps);
    ASSERT_EQ(lines->lines().size(), 2u);
    ASSERT_EQ(canvas.layers().size(), 2u);
    // The tool bar lies over the chart, clear of the quote strip under it.
    QWidget* top = window.widget();
    const QWidget* strip = kline->stockInfoView();
    EXPECT_LE(bar.mapTo(top, QPoint(0, bar.height())).y(), strip->mapTo(top, QPoint(0, 0)).y());
    savePictures("detail-kline-analysis-lines");

    DrawingDisplayTempSettingView* panel = chooseDrawingDisplay(detail);
    ASSERT_NE(panel, nullptr);
    auto tapSwitch = [&](std::size_t row) {
        SwitchView* s = panel->rowSwitch(row);
        // The switch's other half.
        driver().tap(
            s, QPoint(s->state() == 1 ? s->width() / 4 : s->width() * 3 / 4, s->height() / 2));
    };
    const struct {
        const char* what;
        std::function<void()> act;
        std::vector<int> copy;
        std::size_t drawn;
    } steps[] = {
        {"画线下单 off: the analysis lines stay", [&] { tapSwitch(1); }, {1, 0, 1, 1, 1}, 2},
        {"画线分析 off", [&] { tapSwitch(0); }, {0, 0, 1, 1, 1}, 0},
        {"全部显示", [&] { driver().tap(panel->showAllButton()); }, {1, 1, 1, 1, 1}, 2},
        {"全部隐藏", [&] { driver().tap(panel->hideAllButton()); }, {0, 0, 0, 0, 0}, 0},
    };
    for (const auto& step : steps) {
        step.act();
        advance(300ms);
        EXPECT_EQ(states(detail.drawingDisplayTemp()), step.copy) << step.what;
        EXPECT_EQ(states(kline->drawAnalysisView().drawingDisplayTemp), step.copy) << step.what;
        EXPECT_EQ(canvas.layers().size(), step.drawn) << step.what;
        EXPECT_EQ(lines->lines().size(), 2u) << step.what;  // hidden, not deleted
        EXPECT_EQ(ScreenFixture::context().prefs().drawingDisplaySettings(), stored) << step.what;
    }

    // Hidden, the selected line left the tool bar; closed, the panel leaves the lines hidden.
    EXPECT_FALSE(bar.model);
    driver().tap(panel->closeButton());
    advance(100ms);
    EXPECT_TRUE(canvas.layers().empty());
    savePictures("detail-kline-analysis-lines-hidden");

    // Shown again, no line is selected: the delete button has nothing to delete.
    panel = chooseDrawingDisplay(detail);
    ASSERT_NE(panel, nullptr);
    driver().tap(panel->showAllButton());
    driver().tap(panel->closeButton());
    advance(100ms);
    ASSERT_EQ(canvas.layers().size(), 2u);
    EXPECT_TRUE(canvas.pointViews().empty());
    driver().tap(bar.deleteButton());
    processUntilIdle();
    EXPECT_EQ(lines->lines().size(), 2u);
    EXPECT_EQ(canvas.layers().size(), 2u);
    EXPECT_EQ(ScreenFixture::context().prefs().drawingDisplaySettings(), stored);
}

TEST_F(DetailMenuTest, EveryKindIsDrawnByTapsOnTheMainChartOfEitherPageAfterTabsAndResizes) {
    ASSERT_TRUE(loadTradingCalendar());
    auto lines = loginWithLines();
    DetailsTabBarController& detail = openUnderTheMenu(DetailTab::timeLine);
    auto* timeline = dynamic_cast<TimelineVC*>(detail.screens()[1].get());
    auto* kline = dynamic_cast<KlineVC*>(detail.screens()[2].get());
    ASSERT_TRUE(timeline && kline);
    ASSERT_TRUE(until([&] {
        return timeline->data().days().size() == 5 && !timeline->data().waitingForAnswers() &&
               !kline->bars().inFlight() && !kline->kLineView()->models().empty();
    }));

    const struct {
        const char* kind;
        std::vector<QPointF> taps;  // fractions of the free part of the main chart
        bool save;
    } kinds[] = {
        {"水平线", {{0.5, 0.2}}, false},
        {"趋势线", {{0.2, 0.3}, {0.4, 0.5}}, false},
        {"通道线", {{0.55, 0.3}, {0.8, 0.35}, {0.7, 0.6}}, false},
        {"黄金率", {{0.15, 0.7}, {0.35, 0.95}}, false},
        {"折线", {{0.5, 0.75}, {0.6, 0.9}, {0.85, 0.8}}, true},
    };
    // Every kind drawn by taps on the part of the main chart the tool bar leaves free, on the
    // page in view; `chart` is the whole chart of the page, the quote strip lies under it.
    auto drawEveryKind = [&](DrawAnalysisView& analysis, QWidget& chart, QWidget& strip,
                             const std::string& when) {
        QWidget* top = window.widget();
        DrawLineAnalysisButtonsView& bar = *analysis.analysisView();
        DrawAnalysisCanvas& canvas = *analysis.canvas();
        ASSERT_TRUE(bar.isVisible()) << when;
        // The tool bar ends at the bottom of the chart, over the chart's lower part.
        const int barTop = bar.mapTo(top, QPoint(0, 0)).y();
        EXPECT_EQ(bar.mapTo(top, QPoint(0, bar.height())).y(),
                  chart.mapTo(top, QPoint(0, chart.height())).y())
            << when;
        EXPECT_LE(bar.mapTo(top, QPoint(0, bar.height())).y(), strip.mapTo(top, QPoint(0, 0)).y())
            << when;
        const int canvasTop = canvas.mapTo(top, QPoint(0, 0)).y();
        ASSERT_GT(barTop - canvasTop, canvas.safeTop + 150) << when;
        const double from = canvas.safeTop + 5, to = barTop - canvasTop - 5;
        const std::size_t before = lines->lines().size();
        for (const auto& drawing : kinds) {
            driver().tap(bar.cell(0));
            // The kind picker opens inside the window, above the tool bar.
            ASSERT_TRUE(bar.popover() && bar.popover()->content()) << when;
            QWidget* picker = bar.popover()->content();
            EXPECT_GE(picker->mapTo(top, QPoint(0, 0)).y(), 0) << when << " " << drawing.kind;
            EXPECT_LE(picker->mapTo(top, QPoint(0, picker->height())).y(),
                      bar.cell(0)->mapTo(top, QPoint(0, 0)).y())
                << when << " " << drawing.kind;
            driver().tap(driver().byText(drawing.kind));
            for (const QPointF& f : drawing.taps) {
                driver().tap(&canvas, QPoint(static_cast<int>(f.x() * canvas.width()),
                                             static_cast<int>(from + f.y() * (to - from))));
            }
            if (drawing.save) driver().tap(driver().byText("保存画线"));
            processUntilIdle();
            const QStringList shown = driver().shownTexts();
            EXPECT_FALSE(shown.contains("请在主图区域画线")) << when << " " << drawing.kind;
            EXPECT_FALSE(shown.contains("请在有K线的区域画线")) << when << " " << drawing.kind;
            advance(2500ms);  // the toasts are gone
        }
        ASSERT_EQ(lines->lines().size(), before + 5) << when;
        std::vector<std::size_t> counts;
        for (std::size_t i = before; i < lines->lines().size(); ++i) {
            EXPECT_TRUE(lines->lines()[i]->isDone) << when;
            counts.push_back(lines->lines()[i]->linePoints.size());
        }
        EXPECT_EQ(counts, (std::vector<std::size_t>{1, 2, 3, 2, 3})) << when;
        EXPECT_EQ(canvas.layers().size(), 5u) << when;
    };
    // The lines of one visit are gone before the next: taps on them would select them.
    auto clear = [&](DrawAnalysisView& analysis) {
        while (!lines->lines().empty()) lines->deleteLine(*lines->lines().front());
        analysis.reloadLines(true);
    };
    auto onKline = [&](const std::string& when) {
        tapTab(detail, DetailTab::kLine);
        ASSERT_TRUE(until([&] { return !kline->bars().inFlight(); }));
        startAnalysis(*kline);
        drawEveryKind(kline->drawAnalysisView(), *kline->kLineView(), *kline->stockInfoView(),
                      when);
        savePictures("detail-kline-analysis-" + when);
        clear(kline->drawAnalysisView());
    };
    auto onTimeline = [&](const std::string& when) {
        tapTab(detail, DetailTab::timeLine);
        startAnalysis(*timeline);
        drawEveryKind(*timeline->drawAnalysisView(), *timeline->timeLineView(),
                      *timeline->stockInfoView(), when);
        clear(*timeline->drawAnalysisView());
    };

    onKline("after-timeline");
    onTimeline("back-on-timeline");
    onKline("again");
    window.resize(ui::Size{430, 932});
    advance(500ms);
    onKline("resized");
    onTimeline("resized-timeline");
    window.resize(ui::Window::phoneSize);
    advance(500ms);
    onKline("resized-back");
}

// A line on the K-line lies at the bar and price that the cross-hair reads under the tap, and is
// drawn there, on the chart's own scale, whatever moves the chart.
TEST_F(DetailMenuTest, KLineLinesStayOnTheCrossHairsBarAndPriceThroughTabsResizesZoomsAndPans) {
    ASSERT_TRUE(loadTradingCalendar());
    auto lines = loginWithLines();
    DetailsTabBarController& detail = openUnderTheMenu(DetailTab::kLine);
    auto* kline = dynamic_cast<KlineVC*>(detail.screens()[2].get());
    ASSERT_TRUE(kline);
    ASSERT_TRUE(
        until([&] { return !kline->bars().inFlight() && !kline->kLineView()->models().empty(); }));
    advance(1s);
    KLineView& chart = *kline->kLineView();
    QWidget& main = chart.mainWidget();
    DrawAnalysisCanvas& canvas = *kline->drawAnalysisView().canvas();
    QWidget* top = window.widget();
    auto toMain = [&](QPointF inCanvas) {
        return QPointF(main.mapFrom(top, canvas.mapTo(top, inCanvas.toPoint())));
    };
    auto toCanvas = [&](QPointF inMain) {
        const QPointF onTop = QPointF(main.mapTo(top, QPoint(0, 0))) + inMain;
        return onTop - QPointF(canvas.mapTo(top, QPoint(0, 0)));
    };

    // What the cross-hair reads at each place: a long press, then a tap to hide it.
    struct Reading {
        std::string time;
        double price = 0;
    };
    auto crossHairAt = [&](QPoint inCanvas) {
        driver().longPress(&chart, 600ms, chart.mapFrom(top, canvas.mapTo(top, inCanvas)));
        processUntilIdle();
        EXPECT_TRUE(chart.crossHairShown());
        Reading r;
        r.time = chart.notEmptyModels().at(chart.currentSelectIndex()).time.value_or("");
        const QPointF at = toMain(inCanvas);
        r.price = chart.mainChart().valueForTouchPoint({at.x(), at.y()}).y;
        // The read-out shows that price, at its decimals.
        EXPECT_NEAR(QString::fromStdString(chart.readOut().price.text).toDouble(), r.price, 0.5);
        driver().tap(&chart, chart.mapFrom(top, canvas.mapTo(top, inCanvas)));
        processUntilIdle();
        EXPECT_FALSE(chart.crossHairShown());
        return r;
    };
    const int w = canvas.width();
    const double from = canvas.safeTop + 10, to = canvas.height() * 0.55;
    auto place = [&](double fx, double fy) {
        return QPoint(static_cast<int>(fx * w), static_cast<int>(from + fy * (to - from)));
    };
    const struct {
        const char* kind;
        std::vector<QPoint> taps;
    } drawings[] = {
        {"水平线", {place(0.5, 0.3)}},
        {"趋势线", {place(0.25, 0.8), place(0.7, 0.1)}},
        {"黄金率", {place(0.35, 0.05), place(0.6, 0.95)}},
    };
    std::vector<std::vector<Reading>> readings;
    for (const auto& drawing : drawings) {
        readings.emplace_back();
        for (const QPoint& at : drawing.taps) readings.back().push_back(crossHairAt(at));
    }

    startAnalysis(*kline);
    DrawLineAnalysisButtonsView& bar = *kline->drawAnalysisView().analysisView();
    ASSERT_TRUE(bar.isVisible());
    for (const auto& drawing : drawings) draw(bar, canvas, drawing.kind, drawing.taps);
    ASSERT_EQ(lines->lines().size(), 3u);
    // Stored at the cross-hair's bar and price; the horizontal line is labelled as it reads.
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& points = lines->lines()[i]->linePoints;
        ASSERT_EQ(points.size(), readings[i].size()) << drawings[i].kind;
        for (std::size_t j = 0; j < points.size(); ++j) {
            EXPECT_EQ(points[j].date, readings[i][j].time) << drawings[i].kind << " " << j;
            EXPECT_NEAR(points[j].y, readings[i][j].price, 1e-6) << drawings[i].kind << " " << j;
        }
    }
    ASSERT_EQ(canvas.layers().size(), 3u);
    ASSERT_EQ(canvas.layers()[0]->labels().size(), 1u);
    // In whole ticks of 1: the reading rounded.
    const QString flatText = QString::number(std::lround(readings[0][0].price));
    EXPECT_EQ(canvas.layers()[0]->labels()[0].text, flatText);
    const auto& drawnLines = lines->lines();
    const std::vector<std::shared_ptr<DrawLineAnalysisBody>> stored(drawnLines.begin(),
                                                                    drawnLines.end());
    // Out of the mode, so that the chart itself takes the drags and pinches.
    driver().tap(kline->btnsNav()->btns().at(NavButtonType::analysisSelect));
    advance(500ms);

    // Where the chart draws a point: its bar's x, its price's y on the chart's scale.
    auto onChart = [&](const AnalysisPoint& p) -> std::optional<QPointF> {
        const auto& bars = chart.notEmptyModels();
        for (std::size_t i = 0; i < bars.size(); ++i) {
            if (bars[i].time != p.date) continue;
            const auto px = chart.mainChart().pixelForValues(static_cast<double>(i), p.y);
            return toCanvas(QPointF(px.x, px.y));
        }
        return std::nullopt;
    };
    auto expectOnTheChart = [&](const std::string& when) {
        ASSERT_EQ(canvas.layers().size(), 3u) << when;
        EXPECT_EQ(canvas.size(), main.size()) << when;
        // The horizontal line: across the whole canvas at its price.
        const auto& flat = *canvas.layers()[0];
        ASSERT_EQ(flat.strokes().size(), 1u) << when;
        const QRectF across = flat.strokes()[0].path.boundingRect();
        const auto flatAt = onChart(stored[0]->linePoints[0]);
        ASSERT_TRUE(flatAt) << when;
        EXPECT_NEAR(across.top(), flatAt->y(), 0.01) << when;
        EXPECT_EQ(across.height(), 0) << when;
        EXPECT_EQ(across.left(), 0) << when;
        EXPECT_EQ(across.right(), canvas.width()) << when;
        ASSERT_EQ(flat.labels().size(), 1u) << when;
        EXPECT_EQ(flat.labels()[0].text, flatText) << when;
        // The trend line and the golden section's corners on their bars and prices.
        for (std::size_t i = 1; i < 3; ++i) {
            for (const auto& point : stored[i]->linePoints) {
                const auto expected = onChart(point);
                if (!expected) continue;  // its bar is not loaded now
                const QPointF drawn = canvas.screenPoint(point);
                EXPECT_NEAR(drawn.x(), expected->x(), 0.01) << when << " " << drawings[i].kind;
                EXPECT_NEAR(drawn.y(), expected->y(), 0.01) << when << " " << drawings[i].kind;
            }
        }
        const auto a = onChart(stored[1]->linePoints[0]), b = onChart(stored[1]->linePoints[1]);
        if (a && b) {
            const auto& trend =
                static_cast<const AnalysisDrawTendencyLineLayer&>(*canvas.layers()[1]);
            EXPECT_NEAR(trend.startPoint().x(), a->x(), 0.01) << when;
            EXPECT_NEAR(trend.startPoint().y(), a->y(), 0.01) << when;
            EXPECT_NEAR(trend.endPoint().x(), b->x(), 0.01) << when;
            EXPECT_NEAR(trend.endPoint().y(), b->y(), 0.01) << when;
        }
        // Each golden-section label beside its own level, naming that level's price.
        const auto g0 = onChart(stored[2]->linePoints[0]), g1 = onChart(stored[2]->linePoints[1]);
        if (!g0 || !g1) return;
        const double p0 = stored[2]->linePoints[0].y, p1 = stored[2]->linePoints[1].y;
        const double high = std::max(p0, p1), low = std::min(p0, p1);
        const double yTop = std::min(g0->y(), g1->y()), yBottom = std::max(g0->y(), g1->y());
        const auto shown = canvas.shownLabels();
        ASSERT_EQ(shown.size(), 3u) << when;
        ASSERT_EQ(shown[2].size(), 5u) << when;
        for (std::size_t i = 0; i < 5; ++i) {
            const double r = stored[2]->goldRatios.at(i);
            const auto& label = shown[2][i];
            const double level = yTop + r * (yBottom - yTop);
            // Centred on its level; near the chart's top or bottom moved in just far enough to
            // lie inside it, still over its level.
            const double top = canvas.safeTop, bottom = canvas.height() - canvas.safeBottom;
            const double half = label.frame.height() / 2;
            if (level >= top && level <= bottom) {
                EXPECT_NEAR(label.frame.center().y(), std::clamp(level, top + half, bottom - half),
                            0.01)
                    << when << " " << label.text.toStdString();
                EXPECT_LE(label.frame.top(), level) << when << " " << label.text.toStdString();
                EXPECT_GE(label.frame.bottom(), level) << when << " " << label.text.toStdString();
            } else {
                EXPECT_NEAR(label.frame.center().y(), level, 0.01)
                    << when << " " << label.text.toStdString();
            }
            const QString price = QString::number(std::lround(high - r * (high - low)));
            EXPECT_EQ(label.text, QString::number(r, 'f', 3) + " " + price) << when;
        }
    };
    expectOnTheChart("drawn");
    savePictures("detail-kline-lines-drawn");

    QWidget& mainChart = main;
    const struct {
        const char* when;
        std::function<void()> act;
        bool moves;  // the chart's scale, its bars in view or its bars change
    } steps[] = {
        {"after 分时 and back",
         [&] {
             tapTab(detail, DetailTab::timeLine);
             tapTab(detail, DetailTab::kLine);
         },
         false},
        {"resized",
         [&] {
             window.resize(ui::Size{430, 932});
         },
         true},
        {"resized back", [&] { window.resize(ui::Window::phoneSize); }, true},
        {"zoomed in",
         [&] {
             driver().pinch(&mainChart, QPoint(mainChart.width() / 2, mainChart.height() / 2), 60,
                            160);
         },
         true},
        {"panned",
         [&] {
             const int y = mainChart.height() / 2;
             driver().drag(&mainChart, QPoint(mainChart.width() / 3, y),
                           QPoint(mainChart.width() / 2, y));
         },
         true},
        {"new bars",
         [&] {
             const auto newest = chart.models().back().time;
             startBroker()->advance(std::chrono::minutes(2));
             TimeServer::shared().update(
                 formatDate(appNow() + std::chrono::minutes(2), "yyyy-MM-dd HH:mm:ss") + ":000");
             EXPECT_TRUE(until([&] { return chart.models().back().time != newest; }));
         },
         true},
    };
    auto scale = [&] {
        const auto px = chart.mainChart().pixelForValues(0, stored[0]->linePoints[0].y);
        return std::tuple(chart.models().back().time, chart.mainChart().lowestVisibleX(),
                          chart.mainChart().highestVisibleX(), px.x, px.y);
    };
    for (const auto& step : steps) {
        const auto before = scale();
        step.act();
        advance(1s);
        ASSERT_TRUE(until([&] { return !kline->bars().inFlight(); })) << step.when;
        if (step.moves) {
            EXPECT_NE(scale(), before) << step.when << " " << kline->cycleModel()->description();
        }
        expectOnTheChart(step.when);
    }
    savePictures("detail-kline-lines-after-layouts");
}

// On the K-line a horizontal line drawn just under the chart's top shows its price under the
// line, and a golden section drawn from there keeps every label inside the chart, beside its own
// level.
TEST_F(DetailMenuTest, KLineLabelsStayInsideTheChartBesideTheirLines) {
    ASSERT_TRUE(loadTradingCalendar());
    auto lines = loginWithLines();
    KlineVC* kline = openKLineToDraw();
    ASSERT_TRUE(kline);
    DrawLineAnalysisButtonsView& bar = *kline->drawAnalysisView().analysisView();
    DrawAnalysisCanvas& canvas = *kline->drawAnalysisView().canvas();
    const double top = canvas.safeTop, bottom = canvas.height() - canvas.safeBottom;
    const int w = canvas.width();
    auto draw = [&](const char* kind, const std::vector<QPoint>& taps) {
        DetailMenuTest::draw(bar, canvas, kind, taps);
    };
    const int nearTop = static_cast<int>(std::ceil(top)) + 4;
    draw("水平线", {QPoint(w / 2, nearTop)});
    // From the left edge, where the labels have no room left of the frame.
    draw("黄金率", {QPoint(w / 20, nearTop), QPoint(w / 2, static_cast<int>((top + bottom) / 2))});
    ASSERT_EQ(lines->lines().size(), 2u);
    ASSERT_EQ(canvas.layers().size(), 2u);
    advance(2500ms);  // the toasts are gone

    const QRectF chart(0, top, w, bottom - top);
    const auto shown = canvas.shownLabels();
    ASSERT_EQ(shown.size(), 2u);
    ASSERT_EQ(shown[0].size(), 1u);
    const QRectF flat = shown[0][0].frame;
    const double flatAt = canvas.heightOf(lines->lines()[0]->linePoints.at(0).y);
    EXPECT_TRUE(chart.contains(flat)) << flat.top() << " " << top;
    EXPECT_NEAR(flat.top(), flatAt + 2, 0.01);  // under the line
    const auto& gold = *lines->lines()[1];
    const double yTop = canvas.screenPoint(gold.linePoints.at(0)).y();
    const double yBottom = canvas.screenPoint(gold.linePoints.at(1)).y();
    ASSERT_EQ(shown[1].size(), gold.goldRatios.size());
    for (std::size_t i = 0; i < shown[1].size(); ++i) {
        const QRectF& label = shown[1][i].frame;
        const double level = yTop + gold.goldRatios[i] * (yBottom - yTop);
        const std::string text = shown[1][i].text.toStdString();
        EXPECT_TRUE(chart.contains(label)) << text;
        EXPECT_LE(label.top(), level) << text;
        EXPECT_GE(label.bottom(), level) << text;
    }
    savePictures("detail-kline-labels-inside-the-chart");
}

// The selected line's round handles stand clear of every label, wherever the line is drawn, and
// the labels stay readable beside their levels, none over another.
TEST_F(DetailMenuTest, KLineHandlesOfTheSelectedLineStandClearOfEveryLabel) {
    ASSERT_TRUE(loadTradingCalendar());
    auto lines = loginWithLines();
    KlineVC* kline = openKLineToDraw();
    ASSERT_TRUE(kline);
    DrawAnalysisView& analysis = kline->drawAnalysisView();
    DrawAnalysisCanvas& canvas = *analysis.canvas();
    const double top = canvas.safeTop, bottom = canvas.height() * 0.55;
    const int w = canvas.width();
    auto place = [&](double fx, double y) {
        return QPoint(static_cast<int>(fx * w), static_cast<int>(y));
    };
    const double mid = (top + bottom) / 2;
    const struct {
        const char* kind;
        std::vector<QPoint> taps;
    } drawings[] = {
        // A low section in the middle: its first and last levels lie close to its corners.
        {"黄金率", {place(0.4, mid), place(0.6, mid + 40)}},
        {"黄金率", {place(0.6, mid + 40), place(0.4, mid)}},
        // From the left edge, and across the whole width: no room beside the frame.
        {"黄金率", {place(0.05, mid - 30), place(0.3, mid + 10)}},
        {"黄金率", {place(0.04, mid), place(0.92, mid + 50)}},
        // A horizontal line drawn where its price is written.
        {"水平线", {place(0.04, mid)}},
        {"水平线", {place(0.92, mid)}},
    };
    for (const auto& d : drawings) {
        const std::string when = std::string(d.kind) + " at " + std::to_string(d.taps[0].x());
        draw(*analysis.analysisView(), canvas, d.kind, d.taps);
        ASSERT_EQ(canvas.layers().size(), 1u) << when;
        const auto handles = canvas.pointViews();
        ASSERT_EQ(handles.size(), d.taps.size()) << when;
        const auto shown = canvas.shownLabels();
        ASSERT_EQ(shown.size(), 1u) << when;
        const auto& line = *lines->lines().back();
        const double yTop = canvas.screenPoint(line.linePoints.front()).y();
        const double yBottom = canvas.screenPoint(line.linePoints.back()).y();
        ASSERT_FALSE(shown[0].empty()) << when;
        for (std::size_t i = 0; i < shown[0].size(); ++i) {
            const auto& label = shown[0][i];
            for (PointView* handle : handles) {
                EXPECT_FALSE(label.frame.intersects(QRectF(handle->geometry())))
                    << when << ": " << label.text.toStdString();
            }
            if (line.lineType != DrawAnalysisType::gold) continue;
            // Each readable near its level: levels closer than a label's height move their
            // labels apart.
            const double level =
                std::min(yTop, yBottom) + line.goldRatios.at(i) * std::abs(yBottom - yTop);
            EXPECT_LT(std::abs(label.frame.center().y() - level),
                      static_cast<double>(shown[0].size()) * label.frame.height())
                << when << ": " << label.text.toStdString();
            for (std::size_t j = i + 1; j < shown[0].size(); ++j) {
                EXPECT_FALSE(label.frame.intersects(shown[0][j].frame))
                    << when << ": " << label.text.toStdString() << " covers "
                    << shown[0][j].text.toStdString();
            }
        }
        if (&d == &drawings[0]) savePictures("detail-kline-selected-golden-section");
        while (!lines->lines().empty()) lines->deleteLine(*lines->lines().front());
        analysis.reloadLines(true);
    }
}

// In 折线 mode every tap is a point, also one on another drawing; the line is kept when it is
// saved with two points or more.
TEST_F(DetailMenuTest, ABrokenLineTakesEveryTapAndIsKeptWhenSavedWithTwoPointsOrMore) {
    ASSERT_TRUE(loadTradingCalendar());
    auto lines = loginWithLines();
    KlineVC* kline = openKLineToDraw();
    ASSERT_TRUE(kline);
    DrawLineAnalysisButtonsView& bar = *kline->drawAnalysisView().analysisView();
    DrawAnalysisCanvas& canvas = *kline->drawAnalysisView().canvas();
    const int w = canvas.width();
    const double from = canvas.safeTop + 10, to = canvas.height() * 0.55;
    auto place = [&](double fx, double fy) {
        return QPoint(static_cast<int>(fx * w), static_cast<int>(from + fy * (to - from)));
    };
    auto draw = [&](const char* kind, const std::vector<QPoint>& taps) {
        DetailMenuTest::draw(bar, canvas, kind, taps);
    };
    auto storedRow = [&](const std::string& id) -> std::optional<DrawLineAnalysisBody> {
        for (auto& row : DrawLineAnalysisModel::query(std::nullopt, db))
            if (row.lineId == id) return row;
        return std::nullopt;
    };
    draw("水平线", {place(0.5, 0.2)});
    draw("通道线", {place(0.1, 0.5), place(0.4, 0.5), place(0.25, 0.9)});
    ASSERT_EQ(lines->lines().size(), 2u);

    // On the horizontal line, inside the channel's band, and on a free place.
    draw("折线", {place(0.8, 0.2), place(0.25, 0.7), place(0.9, 0.8)});
    ASSERT_EQ(lines->lines().size(), 3u);
    const std::string id = *lines->lines()[2]->lineId;
    EXPECT_EQ(lines->lines()[2]->linePoints.size(), 3u);
    EXPECT_FALSE(lines->lines()[0]->isSelect);
    EXPECT_FALSE(lines->lines()[1]->isSelect);
    driver().tap(driver().byText("保存画线"));
    processUntilIdle();
    auto row = storedRow(id);
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->isDone);
    EXPECT_EQ(row->linePoints.size(), 3u);
    // The next kind keeps it.
    driver().tap(bar.cell(0));
    driver().tap(driver().byText("黄金率"));
    processUntilIdle();
    ASSERT_TRUE(storedRow(id));
    EXPECT_EQ(canvas.layers().size(), 3u);
    savePictures("detail-kline-broken-line-saved");

    // One point saved is no line: nothing stays.
    draw("折线", {place(0.6, 0.4)});
    ASSERT_EQ(lines->lines().size(), 4u);
    const std::string single = *lines->lines()[3]->lineId;
    driver().tap(driver().byText("保存画线"));
    processUntilIdle();
    EXPECT_FALSE(storedRow(single));
    EXPECT_EQ(lines->lines().size(), 3u);
    EXPECT_EQ(canvas.layers().size(), 3u);
    EXPECT_TRUE(storedRow(id));
}

// The detail at night: the market's clock starts at 20:59 on Monday 14 December 2026, a minute
// before the night session that opens the trading day of the 15th.
class DetailNightTest : public DetailMenuTest {
protected:
    DetailNightTest() {
        marketStart = broker::marketTime(
            broker::SysDays(std::chrono::year(2026) / std::chrono::December / 14), 20 * 60 + 59);
        marketClock = "2026-12-14 20:59:00:000";
    }

    // The market and the app's clock `d` on.
    void moveMarket(std::chrono::seconds d) {
        startBroker()->advance(d);
        TimeServer::shared().update(formatDate(appNow() + d, "yyyy-MM-dd HH:mm:ss") + ":000");
    }
    bool daysOf(TimelineVC& page, const char* tradeDate) {
        return until([&] {
            const auto& days = page.data().days();
            return days.size() == 5 && !page.data().waitingForAnswers() &&
                   days.at(0).tradeDate == tradeDate && days.at(0).models &&
                   !days.at(0).models->empty() && !page.timeLineView()->models().empty();
        });
    }
    // The minute of the time line under `x` of the analysis canvas, and back: where that minute
    // lies on the canvas now.
    QPointF between(QWidget* from, QWidget* to, QPointF at) const {
        return to->mapFrom(window.widget(), from->mapTo(window.widget(), at));
    }
    double minuteUnder(TimelineVC& page, double x) const {
        const QPointF at = between(page.drawAnalysisView()->canvas(),
                                   &page.timeLineView()->priceWidget(), QPointF(x, 0));
        return std::round(page.timeLineView()->priceChart().valueForTouchPoint({at.x(), 0}).x);
    }
    double canvasX(TimelineVC& page, double minute) const {
        const double x = page.timeLineView()->priceChart().pixelForValues(minute, 0).x;
        return between(&page.timeLineView()->priceWidget(), page.drawAnalysisView()->canvas(),
                       QPointF(x, 0))
            .x();
    }
};

TEST_F(DetailNightTest, LinesOfTheNightSessionKeepTheirTradingDayTimeAndPrice) {
    ASSERT_TRUE(loadTradingCalendar());
    auto lines = loginWithLines();
    // Open since the evening before the night session.
    DetailsTabBarController* detail = &openUnderTheMenu(DetailTab::timeLine);
    auto* timeline = dynamic_cast<TimelineVC*>(detail->screens()[1].get());
    ASSERT_TRUE(timeline);
    ASSERT_TRUE(daysOf(*timeline, "2026-12-14"));

    // 21:02: the night session of the 15th has begun; a trend line from its first minutes to a
    // minute still to come.
    moveMarket(std::chrono::minutes(3));
    ASSERT_TRUE(daysOf(*timeline, "2026-12-15"));
    startAnalysis(*timeline);
    DrawAnalysisCanvas* canvas = timeline->drawAnalysisView()->canvas();
    DrawLineAnalysisButtonsView* bar = timeline->drawAnalysisView()->analysisView();
    ASSERT_TRUE(bar->isVisible());
    const int barTop = static_cast<int>(between(bar, canvas, QPointF(0, 0)).y());
    const QPoint a(static_cast<int>(std::lround(canvasX(*timeline, 1))), barTop / 2);
    const QPoint b(canvas->width() / 2, barTop / 3);
    const double minuteA = minuteUnder(*timeline, a.x()), minuteB = minuteUnder(*timeline, b.x());
    ASSERT_LT(minuteA, static_cast<double>(timeline->timeLineView()->models().size()));
    ASSERT_GT(minuteB, static_cast<double>(timeline->timeLineView()->models().size()));
    driver().tap(bar->cell(0));
    driver().tap(driver().byText("趋势线"));
    driver().tap(canvas, a);
    driver().tap(canvas, b);
    processUntilIdle();
    ASSERT_EQ(lines->lines().size(), 1u);
    const std::string trend = *lines->lines()[0]->lineId;
    const double priceA = lines->lines()[0]->linePoints.at(0).y;
    // Stored on the trading day, not on the calendar's date.
    auto storedDay = [&](const std::string& id) -> std::optional<std::string> {
        for (const auto& row : DrawLineAnalysisModel::query(std::nullopt, db))
            if (row.lineId == id) return row.tradeDate;
        return "(not stored)";
    };
    EXPECT_EQ(storedDay(trend), "2026-12-15");

    // The curve grows and the window changes its size: the line stays on its minutes.
    moveMarket(std::chrono::minutes(2));
    advance(1s);
    window.resize(ui::Size{430, 932});
    advance(1s);
    auto expectOnItsMinutes = [&](TimelineVC& page, std::size_t drawn, const std::string& when) {
        DrawAnalysisCanvas& shown = *page.drawAnalysisView()->canvas();
        ASSERT_EQ(shown.layers().size(), drawn) << when;
        std::shared_ptr<DrawLineAnalysisBody> found;
        for (const auto& l : page.drawAnalysisView()->models)
            if (l->lineId == trend) found = l;
        ASSERT_TRUE(found) << when;
        const auto& line = *found;
        ASSERT_EQ(line.linePoints.size(), 2u) << when;
        EXPECT_NEAR(shown.screenPoint(line.linePoints[0]).x(), canvasX(page, minuteA), 1) << when;
        EXPECT_NEAR(shown.screenPoint(line.linePoints[1]).x(), canvasX(page, minuteB), 1) << when;
        EXPECT_DOUBLE_EQ(line.linePoints[0].y, priceA) << when;
    };
    expectOnItsMinutes(*timeline, 1, "grown and resized");
    window.resize(ui::Window::phoneSize);
    advance(1s);

    // A detail opened afresh in the night session stores its lines on the 15th too.
    nav->pop(false);
    advance(1s);
    detail = &openUnderTheMenu(DetailTab::timeLine);
    timeline = dynamic_cast<TimelineVC*>(detail->screens()[1].get());
    ASSERT_TRUE(timeline && daysOf(*timeline, "2026-12-15"));
    startAnalysis(*timeline);
    canvas = timeline->drawAnalysisView()->canvas();
    bar = timeline->drawAnalysisView()->analysisView();
    driver().tap(bar->cell(0));
    driver().tap(driver().byText("水平线"));
    driver().tap(canvas, QPoint(canvas->width() / 3,
                                static_cast<int>(between(bar, canvas, QPointF(0, 0)).y()) / 4));
    processUntilIdle();
    ASSERT_EQ(lines->lines().size(), 2u);
    EXPECT_EQ(storedDay(*lines->lines()[1]->lineId), "2026-12-15");

    // The app starts again in the morning session of the same trading day: both lines are back,
    // the trend line on its minutes.
    nav->pop(false);
    advance(1s);
    moveMarket(std::chrono::hours(12) + std::chrono::minutes(25));
    auto again = std::make_shared<AnalysisLineProvider>(db, [] { return std::string("u1"); });
    ScreenFixture::context().router().provide<AnalysisLineProvider>(again);
    detail = &openUnderTheMenu(DetailTab::timeLine);
    timeline = dynamic_cast<TimelineVC*>(detail->screens()[1].get());
    ASSERT_TRUE(timeline && daysOf(*timeline, "2026-12-15"));
    advance(1s);
    expectOnItsMinutes(*timeline, 2, "the next morning");
    savePictures("detail-timeline-night-lines-next-morning");
}

// The demo as the README tells it to be run at any hour: a broker whose market starts at the
// next opening, on Monday 14 December 2026 at 17:30 on the machine's clock, while the market is
// closed until the night session that opens the trading day of the 15th at 21:00.
class DetailAtOpenTest : public DetailNightTest {
protected:
    DetailAtOpenTest() {
        marketStart = broker::marketTime(
            broker::SysDays(std::chrono::year(2026) / std::chrono::December / 14), 17 * 60 + 30);
        marketClock = "2026-12-14 17:30:00:000";  // the machine's, before the app asks the broker
        startAtOpening = true;
    }

    // The app starts as against any broker: the broker list, then its clock from the first
    // server's time.
    void launch() {
        std::optional<Result<AppConfig>> launched;
        loadRemoteConfiguration([&](Result<AppConfig> r) { launched = std::move(r); });
        ASSERT_TRUE(until([&] { return launched.has_value(); }));
        ASSERT_TRUE(*launched) << launched->error().description();
    }
    // The market runs on with the app's clock: both at the machine's rate, the test moving the
    // app's.
    void marketFollows() {
        const auto lead = appNow() - startBroker().engine().now();
        if (lead > 0s) startBroker()->advance(lead);
    }
    // Both clocks on to `time`, a second at a time.
    void runUntil(const std::string& time) {
        while (formatDate(appNow(), "yyyy-MM-dd HH:mm:ss") < time) {
            advance(1s, 250ms);
            marketFollows();
        }
        advance(250ms);
    }
    // The minute bars of the K-line from `from` on.
    static std::vector<std::string> barsSince(KlineVC& page, const std::string& from) {
        std::vector<std::string> out;
        for (const auto& bar : page.kLineView()->models())
            if (bar.time && *bar.time >= from) out.push_back(*bar.time);
        return out;
    }
};

TEST_F(DetailAtOpenTest, TheChartsFollowAMarketStartedAtTheNextOpening) {
    ASSERT_NO_FATAL_FAILURE(launch());
    EXPECT_EQ(formatDate(appNow(), "yyyy-MM-dd HH:mm"), "2026-12-14 21:00");
    marketFollows();
    ASSERT_TRUE(loadTradingCalendar());
    auto lines = loginWithLines();

    // 分时: the day is the market's trading day, its first minute that of the night session.
    DetailsTabBarController& detail = openUnderTheMenu(DetailTab::timeLine);
    marketFollows();
    auto* timeline = dynamic_cast<TimelineVC*>(detail.screens()[1].get());
    auto* kline = dynamic_cast<KlineVC*>(detail.screens()[2].get());
    ASSERT_TRUE(timeline && kline);
    ASSERT_TRUE(daysOf(*timeline, "2026-12-15"));
    EXPECT_EQ(timeline->timeLineView()->models().front().time, "2026-12-14 21:00:00");

    // A line drawn is filed under that trading day.
    startAnalysis(*timeline);
    DrawAnalysisCanvas* canvas = timeline->drawAnalysisView()->canvas();
    DrawLineAnalysisButtonsView* bar = timeline->drawAnalysisView()->analysisView();
    driver().tap(bar->cell(0));
    driver().tap(driver().byText("水平线"));
    driver().tap(canvas, QPoint(canvas->width() / 3,
                                static_cast<int>(between(bar, canvas, QPointF(0, 0)).y()) / 4));
    processUntilIdle();
    ASSERT_EQ(lines->lines().size(), 1u);
    std::optional<std::string> stored;
    for (const auto& row : DrawLineAnalysisModel::query(std::nullopt, db))
        if (row.lineId == lines->lines()[0]->lineId) stored = row.tradeDate;
    EXPECT_EQ(stored, "2026-12-15");
    advance(3s);
    marketFollows();

    // K 线 at one minute: a bar for each minute of the market's.
    tapTab(detail, DetailTab::kLine);
    ASSERT_TRUE(until([&] { return !kline->bars().inFlight(); }));
    ASSERT_TRUE(kline->cycleModel());
    EXPECT_EQ(kline->cycleModel()->description(), "1分钟");
    runUntil("2026-12-14 21:03:30");
    EXPECT_EQ(barsSince(*kline, "2026-12-14 21:00:00"),
              (std::vector<std::string>{"2026-12-14 21:00:00", "2026-12-14 21:01:00",
                                        "2026-12-14 21:02:00", "2026-12-14 21:03:00"}));
    savePictures("detail-kline-market-started-at-the-opening");

    // Back on 分时, after a resize: the same day, with its minutes so far.
    window.resize(ui::Size{430, 932});
    tapTab(detail, DetailTab::timeLine);
    runUntil("2026-12-14 21:04:30");
    ASSERT_EQ(timeline->data().days().at(0).tradeDate, "2026-12-15");
    const auto& minutes = timeline->timeLineView()->models();
    ASSERT_EQ(minutes.size(), 5u);
    EXPECT_EQ(minutes.back().time, "2026-12-14 21:04:00");
    window.resize(ui::Window::phoneSize);
    advance(500ms);
    savePictures("detail-timeline-market-started-at-the-opening");
}

// Lines drawn on the K-line are there on every opening of the contract while the market runs,
// whether its bars come from the server or from those the app kept a moment ago, with quotes and
// new bars arriving all the while.
TEST_F(DetailAtOpenTest, KLineLinesAreDrawnOnEveryOpeningWhileTheMarketRuns) {
    ASSERT_NO_FATAL_FAILURE(launch());
    marketFollows();
    ASSERT_TRUE(loadTradingCalendar());
    auto lines = loginWithLines();
    runUntil("2026-12-14 21:02:00");
    KlineVC* kline = openKLineToDraw();
    ASSERT_TRUE(kline);
    ASSERT_EQ(kline->cycleModel()->description(), "1分钟");
    DrawAnalysisCanvas* canvas = kline->drawAnalysisView().canvas();
    const int w = canvas->width();
    const double from = canvas->safeTop + 10, to = canvas->height() * 0.55;
    auto place = [&](double fx, double fy) {
        return QPoint(static_cast<int>(fx * w), static_cast<int>(from + fy * (to - from)));
    };
    const struct {
        const char* kind;
        std::vector<QPoint> taps;
    } drawings[] = {
        {"水平线", {place(0.5, 0.1)}},
        {"趋势线", {place(0.2, 0.3), place(0.4, 0.5)}},
        {"通道线", {place(0.55, 0.3), place(0.8, 0.35), place(0.7, 0.6)}},
        {"黄金率", {place(0.15, 0.7), place(0.35, 0.95)}},
        {"折线", {place(0.5, 0.75), place(0.6, 0.9), place(0.85, 0.8)}},
    };
    for (const auto& d : drawings) {
        draw(*kline->drawAnalysisView().analysisView(), *canvas, d.kind, d.taps);
        if (std::string(d.kind) == "折线") driver().tap(driver().byText("保存画线"));
        advance(2500ms);  // the toasts are gone
        marketFollows();
    }
    ASSERT_EQ(lines->lines().size(), 5u);
    ASSERT_EQ(canvas->layers().size(), 5u);

    // ← to the board, a while there, and the contract opened again on either tab; K 线 shows the
    // five lines once its bars are there, and still after the market moved on.
    // How long the board shows, the tab the detail opens on, and how long K 线 shows: the
    // bars come from the server, or from the cache while it is less than a minute old.
    const struct {
        std::chrono::seconds away;
        DetailTab opensOn;
        std::chrono::seconds stay;
    } visits[] = {
        {5s, DetailTab::kLine, 10s}, {10s, DetailTab::timeLine, 15s}, {20s, DetailTab::kLine, 65s},
        {3s, DetailTab::kLine, 10s}, {8s, DetailTab::timeLine, 10s},  {40s, DetailTab::kLine, 70s},
        {5s, DetailTab::kLine, 5s},  {65s, DetailTab::timeLine, 10s},
    };
    for (std::size_t i = 0; i < std::size(visits); ++i) {
        SCOPED_TRACE(i);
        nav->pop(false);
        runUntil(formatDate(appNow() + visits[i].away, "yyyy-MM-dd HH:mm:ss"));
        DetailsTabBarController& detail = openUnderTheMenu(visits[i].opensOn);
        marketFollows();
        kline = dynamic_cast<KlineVC*>(detail.screens()[2].get());
        ASSERT_TRUE(kline);
        if (visits[i].opensOn != DetailTab::kLine) tapTab(detail, DetailTab::kLine);
        ASSERT_TRUE(until([&] {
            marketFollows();
            return !kline->bars().inFlight() && !kline->kLineView()->models().empty();
        }));
        ASSERT_EQ(kline->cycleModel()->description(), "1分钟");
        canvas = kline->drawAnalysisView().canvas();
        EXPECT_EQ(canvas->layers().size(), 5u) << "opened";
        runUntil(formatDate(appNow() + visits[i].stay, "yyyy-MM-dd HH:mm:ss"));
        EXPECT_EQ(canvas->layers().size(), 5u) << "after the market moved on";
    }
    savePictures("detail-kline-lines-on-every-opening");
    nav->pop(false);
    advance(1s);
}

// The demo at speed, as the README offers it: a broker whose market runs 60 times faster,
// started on Monday 14 December 2026 at 20:55, five market minutes before the night session.
class DetailAtSpeedTest : public DetailAtOpenTest {
protected:
    DetailAtSpeedTest() {
        marketStart = broker::marketTime(
            broker::SysDays(std::chrono::year(2026) / std::chrono::December / 14), 20 * 60 + 55);
        marketClock = "2026-12-14 20:55:00:000";
        startAtOpening = false;
        marketSpeed = 60;
    }

    // Once the session runs, the frame the broker sent reaches the app before the clocks move
    // on, as on a machine that keeps pace with a market sixty times faster.
    void frameArrives() {
        const std::string market = formatDate(startBroker().engine().now(), "yyyy-MM-dd HH:mm:ss");
        if (market < "2026-12-14 21:00:00") return;
        const DataCache& cache = context->hub().rectifier().cache();
        platform::MainLoop::shared().runFor(2000ms, [&] {
            const RspQuote* quote = cache.quote("rb2702");
            return quote && quote->time.substr(0, 19) >= market;
        });
    }

    // Both clocks on to `time`, a quarter of a second at a time (15 market seconds; the running
    // broker sends a frame each half second).
    void runUntil(const std::string& time) {
        while (formatDate(appNow(), "yyyy-MM-dd HH:mm:ss") < time) {
            advance(250ms);
            marketFollows();
            frameArrives();
        }
        advance(250ms);
    }
};

TEST_F(DetailAtSpeedTest, TheChartsKeepThePaceOfAFasterMarketThroughTheSessionsStart) {
    ASSERT_NO_FATAL_FAILURE(launch());
    // A second of the machine's is a minute of the market's, on both clocks.
    const auto launchedAt = appNow();
    advance(1s);
    EXPECT_NEAR(std::chrono::duration<double>(appNow() - launchedAt).count(), 60, 0.5);
    marketFollows();
    ASSERT_TRUE(loadTradingCalendar());
    auto lines = loginWithLines();

    // The night session opens while the time line is shown: its day becomes the market's new
    // trading day from 21:00.
    DetailsTabBarController& detail = openUnderTheMenu(DetailTab::timeLine);
    auto* timeline = dynamic_cast<TimelineVC*>(detail.screens()[1].get());
    auto* kline = dynamic_cast<KlineVC*>(detail.screens()[2].get());
    ASSERT_TRUE(timeline && kline);
    runUntil("2026-12-14 21:02:10");
    ASSERT_TRUE(daysOf(*timeline, "2026-12-15"));
    EXPECT_EQ(timeline->timeLineView()->models().front().time, "2026-12-14 21:00:00");

    // K 线 at one minute: a bar for each market minute, not one bar growing.
    tapTab(detail, DetailTab::kLine);
    // The market runs on while the K-line loads its bars, as a running broker's does.
    ASSERT_TRUE(until([&] {
        marketFollows();
        return !kline->bars().inFlight();
    }));
    ASSERT_TRUE(kline->cycleModel());
    EXPECT_EQ(kline->cycleModel()->description(), "1分钟");
    runUntil("2026-12-14 21:05:10");
    EXPECT_EQ(barsSince(*kline, "2026-12-14 21:00:00"),
              (std::vector<std::string>{"2026-12-14 21:00:00", "2026-12-14 21:01:00",
                                        "2026-12-14 21:02:00", "2026-12-14 21:03:00",
                                        "2026-12-14 21:04:00", "2026-12-14 21:05:00"}));
    savePictures("detail-kline-market-at-speed");

    // Back on 分时 after a resize: the minutes so far, each its own.
    window.resize(ui::Size{430, 932});
    tapTab(detail, DetailTab::timeLine);
    // The days asked for again come while the market runs on, as on a machine that answers
    // within a market minute.
    ASSERT_TRUE(until([&] {
        marketFollows();
        return !timeline->data().waitingForAnswers();
    }));
    runUntil("2026-12-14 21:08:10");
    const auto& minutes = timeline->timeLineView()->models();
    ASSERT_EQ(minutes.size(), 9u);
    EXPECT_EQ(minutes.back().time, "2026-12-14 21:08:00");
    window.resize(ui::Window::phoneSize);
    advance(500ms);
    savePictures("detail-timeline-market-at-speed");
}

}  // namespace
}  // namespace fc
