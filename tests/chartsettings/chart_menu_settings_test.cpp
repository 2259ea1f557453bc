// The K-line page opens the common indicators and the cycle list from its chart menus, and its
// quote header follows the chart quote content chosen meanwhile.

#include <gtest/gtest.h>

#include <chrono>

#include "chart_settings_fixture.h"
#include "charts/dotter_timer.h"
#include "charts/stock_info_view.h"
#include "chartscreens/kline_fakes.h"
#include "chartscreens/kline_vc.h"
#include "chartsettings/common_indicator_vc.h"
#include "chartsettings/kline_cycle_setting_vc.h"
#include "chartsettings/kline_quote_content_setting_vc.h"
#include "shell/navigation_state.h"
#include "shell/utils.h"
#include "store/global.h"
#include "ui/navigation_controller.h"

namespace fc::chartsettings {
namespace {

using namespace std::chrono_literals;

// Runs the K-line page on a fake history source and a clock set by hand, so bars arrive only when
// a test answers for them.
class ChartMenuSettingsTest : public testing::ChartSettingsFixture {
protected:
    std::shared_ptr<FakeKLineHistory> history = std::make_shared<FakeKLineHistory>();

    void SetUp() override {
        ChartSettingsFixture::SetUp();
        Global::loadLineSettings();
        Global::tradingCalendar() = klineCalendar();
        // Calendar, clock and current contract are set before openKline builds the page on them.
        setKlineNow("2026-12-15 10:00:35");
        ShellEnv::navigation().setCurrentContract(klineRow("rb2705"));
    }
    void TearDown() override {
        // Lets work due within the next second run before the shared timer stops and the base
        // fixture takes its world down.
        advance(1s);
        DotterTimer::shared().stop();
        ChartSettingsFixture::TearDown();
    }
    std::shared_ptr<KlineVC> openKline() {
        showStack();
        auto vc = pushScreen(ui::Screen::make<KlineVC>(context(), history));
        processUntilIdle();
        // The push and the drained loop come first, so the page can ask for its history before the
        // answer is given.
        history->answer(klineBars("2026-12-15 09:01:00", 60, 60));
        advance(300ms);
        return vc;
    }
};

TEST_F(ChartMenuSettingsTest, TheChartMenusOpenTheirSettingsAndTheHeaderFollowsTheContent) {
    auto kline = openKline();
    const auto depth = nav->screens().size();

    // 1 opens the common indicators and 2 the cycle list. Each adds one screen, and the pop
    // restores the depth for the next check.
    kline->openSettings(1);
    advance(1s);
    ASSERT_EQ(nav->screens().size(), depth + 1);
    EXPECT_TRUE(dynamic_cast<CommonIndicatorVC*>(nav->screens().back().get()));
    nav->pop(false);
    kline->openSettings(2);
    advance(1s);
    ASSERT_EQ(nav->screens().size(), depth + 1);
    EXPECT_TRUE(dynamic_cast<KlineCycleSettingVC*>(nav->screens().back().get()));
    nav->pop(false);
    processUntilIdle();
    // The full height is checked first, so the zero at the end can only come from the content
    // chosen in between.
    EXPECT_EQ(kline->stockInfoView()->height(), KlineVC::kStockInfoHeight);

    // "隐藏报价内容" collapses the page's quote header when the page shows again.
    open(routes::KlineQuoteContentSetting{});
    driver().tap(driver().byName("content:隐藏报价内容"));
    nav->pop(false);
    processUntilIdle();
    EXPECT_EQ(kline->stockInfoView()->height(), 0);
}

}  // namespace
}  // namespace fc::chartsettings
