// The time-line page against the demo broker in this process: the calendar, the five days and
// the live quotes come over real HTTP and WebSocket connections from its simulated market.

#include <gtest/gtest.h>

#include "charts/chart_label.h"
#include "charts/stock_info_view.h"
#include "charts/time_line_view.h"
#include "chartscreens/timeline_model.h"
#include "chartscreens/timeline_vc.h"
#include "model/reference_tables.h"
#include "net/demo_client.h"
#include "net/history_operations.h"
#include "net/response.h"
#include "shell/utils.h"
#include "store/global.h"
#include "store/settings_tables.h"
#include "support/screen_fixture.h"
#include "timeline_fixture.h"

using namespace std::chrono_literals;

namespace fc::testing {
namespace {

// Runs the page and the history client against a live broker, with the clock set to a fixed
// morning. One test loads the calendar, opens the page, waits for its days and then steps the
// market to compare the chart and the quote box with the last quote. The other leaves the page out
// and sends two bad requests straight through HistoryOperations. Answers arrive asynchronously, so
// each check on them follows a wait through until().
class TimelineBrokerTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        auto tables = referenceTables();
        for (auto* t : settingsTables()) tables.push_back(t);
        db.createTables(tables);
        Global::loadLineSettings();
        socketsFollowEnv = true;
        startBroker().chooseAccount();
        // This falls in the day session of the 15th, so day 0 is the 15th and the fifth day is the
        // 9th, the weekend of the 12th and 13th being skipped.
        setServerTime("2026-12-15 10:00:00");  // the broker's clock
    }
    void TearDown() override {
        page.reset();
        ScreenFixture::TearDown();
    }

    static bool until(const std::function<bool()>& done) { return untilWithClock(done); }

    std::shared_ptr<TimelineVC> page;
};

TEST_F(TimelineBrokerTest, ShowsTheBrokersDaysAndMovesWithItsQuotes) {
    // The day window is built from the calendar, so it must be there before the page opens;
    // without entries for the product no day would be found.
    ASSERT_TRUE(loadTradingCalendar());
    auto row = contractCell("rb2702", false, true);
    ShellEnv::navigation().setCurrentContract(row);
    showStack();
    page =
        pushScreen(ui::Screen::make<TimelineVC>(context(), std::make_shared<HistoryOperations>()));
    TimelineModel& data = page->data();
    // Both conditions count: five days can be present while a request is still unanswered, and its
    // answer could replace a day during the checks.
    ASSERT_TRUE(until([&] { return data.days().size() == 5 && !data.waitingForAnswers(); }));
    EXPECT_EQ(data.days().at(0).tradeDate, "2026-12-15");
    EXPECT_EQ(data.days().at(1).tradeDate, "2026-12-14");
    ASSERT_TRUE(data.days().at(0).models && !data.days().at(0).models->empty());
    // The night session of the 14th opens the trading day of the 15th.
    EXPECT_EQ(data.days().at(0).models->front().time, "2026-12-14 21:00:00");
    // models is optional, so it is tested before empty() and back() look inside.
    ASSERT_TRUE(data.days().at(4).models && !data.days().at(4).models->empty());
    EXPECT_EQ(data.days().at(4).models->back().date, "2026-12-09");

    // The market moves: the quote box and the last minute follow the broker's last price.
    ASSERT_TRUE(
        until([&] { return startBroker().transport().subscriptions().contains("rb2702"); }));
    const std::size_t bars = page->timeLineView()->models().size();
    for (int i = 0; i < 3; ++i) {
        startBroker()->advance(1s);
        ASSERT_TRUE(until([&] { return page->model()->quote.has_value(); }));
    }
    // A copy, so both checks below compare with the same quote.
    const RspQuote last = *page->model()->quote;
    EXPECT_EQ(page->timeLineView()->models().back().closePrice, last.lp);
    EXPECT_EQ(page->stockInfoView()->latestPriceLabel().text().toStdString(),
              latestPriceText(last));
    // The steps may or may not open a new minute, so the count may grow but must not shrink.
    EXPECT_GE(page->timeLineView()->models().size(), bars);
}

}  // namespace
}  // namespace fc::testing

namespace fc::testing {
namespace {

TEST_F(TimelineBrokerTest, ARefusedHistoryRequestIsTheServersError) {
    // Two layers: an empty optional means no answer yet, while a Result inside it holds either the
    // data or the error.
    std::optional<Result<TimeLineRsp>> today, earlier;
    HistoryOperations history;
    history.timeLineToday("zz9999", [&](Result<TimeLineRsp> r) { today = std::move(r); });
    history.timeLineEarlierDay("rb2702", "not a time", 10,
                               [&](Result<TimeLineRsp> r) { earlier = std::move(r); });
    ASSERT_TRUE(until([&] { return today && earlier; }));
    // &* turns each optional into a pointer to its Result, so the assertion below tests the
    // request's success and not the answer's arrival.
    for (const auto* answer : {&*today, &*earlier}) {
        ASSERT_FALSE(*answer);
        // The domain tells a refusal by the server from a failure of the connection.
        EXPECT_EQ(answer->error().domain, kServerErrorDomain);
    }
    EXPECT_EQ(today->error().message, "合约不存在");
}

}  // namespace
}  // namespace fc::testing
