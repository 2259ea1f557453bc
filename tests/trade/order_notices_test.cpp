// The order notices: pushed order states of the demo broker reported by a banner, a reminder, the
// trade log and the log, the watchlist addition of filled opening orders, and the banners'
// stacking and closing on the app clock.

#include <QtWidgets/qlabel.h>
#include <QtWidgets/qtoolbutton.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "base/app_events.h"
#include "log/base_log_file_manager.h"
#include "log/log.h"
#include "model/commodity_model.h"
#include "model/contract_model.h"
#include "model/data_cache.h"
#include "model/env.h"
#include "model/order.h"
#include "model/watchlist_model.h"
#include "net/demo_client.h"
#include "net/trade_log.h"
#include "open_order_session.h"
#include "platform/system_services.h"
#include "shell/app_context.h"
#include "shell/router.h"
#include "shell/screen_presenter.h"
#include "shell/sound_player.h"
#include "shell/theme.h"
#include "shell/utils.h"
#include "store/pref.h"
#include "store/system_setting.h"
#include "store/user_message_provider.h"
#include "support/screen_fixture.h"
#include "trade/order_noti_hud.h"
#include "trade/place_open_order.h"
#include "ui/safe_area.h"

using namespace std::chrono_literals;

namespace fc {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Follows an order notice from a broker message to what the user sees, hears and finds logged. The
// session tests log in to the demo broker, register the notices and then either place a real
// order, hand an order straight to showOrderNotice, or push messages that must stay silent. The
// text tests need no broker and check how an order's state and price become the notice and its
// reminder kind. The banner tests call showNoti directly and step the app clock, since showing,
// expiry and removal all run on it.
class OrderNoticesTest : public testing::OpenOrderSessionFixture {};

TEST_F(OrderNoticesTest, AFilledOpeningOrderIsAnnouncedLoggedAndAddedToTheWatchlist) {
    ASSERT_NO_FATAL_FAILURE(logInAndTrade());
    // Orders vibrate, deals sound.
    context->prefs().setReminderSettings({{ReminderType::order, false, true},
                                          {ReminderType::deal, true, false},
                                          {ReminderType::withdrawal, false, true},
                                          {ReminderType::priceTrigger, false, true}});
    // Registered after the login, so the notices have to pick up the existing session instead of
    // waiting for a login event.
    auto notices = registerOrderNotices(*context, tradeLog);
    ASSERT_TRUE(notices->isListening());  // logged in already
    EXPECT_EQ(ShellEnv::router().service<OrderNotiHUD>(), notices);

    const auto contract = contractOf("rb2702");
    ASSERT_TRUE(contract);
    auto serial =
        placeOpenOrder(*contract, Direction::buy, "市价", 1, 0, 0, 0, answers, services());
    ASSERT_TRUE(serial) << serial.error().description();

    // The broker reports the order waiting, then filled.
    const std::string filled = "(全部成交)" + contract->contractName + ",1,市价";
    // Two banners are expected from one order, one for each state pushed: waiting, then filled.
    // The newest is at the back of the list.
    ASSERT_TRUE(testing::waitUntil([&] { return notices->notiViews().size() == 2; }));
    // Lets the banner finish moving in; its position is compared with the safe area's top only
    // after that.
    advance(300ms);
    auto* banner = notices->notiViews().back().data();
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->msgLabel()->text().toStdString(), filled);
    EXPECT_EQ(banner->y(), static_cast<int>(ui::safeAreaInsets().top));
    EXPECT_EQ(banner->width(), window.widget()->width());
    EXPECT_EQ(banner->height(), MNotiView::minHeight);
    // The two states split the reminders between them: the waiting one belongs to the order kind,
    // which only vibrates, and the filled one to the deal kind, which only sounds. Hence exactly
    // one sound and one vibration for two notices.
    EXPECT_THAT(testing::recordingDevice().sounds, ElementsAre(":/sounds/y1981.wav"));
    EXPECT_EQ(testing::recordingDevice().vibrations, 1);
    savePicture("trade-order-notice-dark");
    // The theme changes while the banner is on screen, so an open banner has to take the new
    // colours too.
    applyTheme(false);
    processUntilIdle();
    savePicture("trade-order-notice-light");
    expectReadable();

    // One trade-log entry each, after the opening entry of the routine; the filled one carries
    // the order's number, and so does the second of its two log lines.
    tradeLog.close();
    const auto entries = tradeLogEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_THAT(entries[0], ::testing::EndsWith("|开仓 - rb2702,买,1,市价"));
    EXPECT_THAT(entries[2], HasSubstr("|" + filled + ","));
    // The notice text has commas of its own, as in "(全部成交)…,1,市价,<number>", so the order's number
    // is what follows the last one.
    const std::string delegateCode = entries[2].substr(entries[2].rfind(',') + 1);
    EXPECT_FALSE(delegateCode.empty());
    const auto log = appLogLines();
    // Whole lines are compared, so the line that ends in the order's number doesn't count as the
    // plain one, and each must occur exactly once.
    EXPECT_EQ(std::count(log.begin(), log.end(), "[I] " + filled), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "[I] " + filled + "," + delegateCode), 1);

    // The contract's code goes to the watchlist, once.
    ASSERT_TRUE(testing::waitUntil([&] { return !watchlistAdds().empty(); }));
    // The wait above ends at the first addition; this pause gives a wrong second one, say from the
    // waiting state, time to show up.
    testing::settle(50ms);
    ASSERT_EQ(watchlistAdds().size(), 1u);
    EXPECT_THAT(watchlistAdds()[0].body, HasSubstr("\"contractId\":\"rb2702\""));
    EXPECT_THAT(watchlistAdds()[0].body, HasSubstr("\"isMainConnection\":0"));
}

TEST_F(OrderNoticesTest, OnlyFilledOpeningOrdersOfContractsNotInTheWatchlistAreAdded) {
    ASSERT_NO_FATAL_FAILURE(logInAndTrade());
    auto notices = registerOrderNotices(*context, tradeLog);
    // Stored under the logged-in user's id, with the contract code that the last case uses.
    WatchlistModel mine{"w1", "cu2702", 0, Env::userInfo()->userId};
    ASSERT_TRUE(WatchlistModel::insert(mine, db));

    struct Case {
        const char* name;
        std::int64_t state;
        std::int64_t openOffset;
        const char* code;
        std::optional<std::int64_t> positionWatchlist;  // the setting row's switch; none: no row
        bool added;
    };
    // States 3 and 4 are the filled and partly filled ones, and offset 1 opens while 2 closes. The
    // first case must stay first: a setting row saved by a later case remains in the database, and
    // this case needs there to be none.
    const Case cases[] = {
        {"filled opening order, no setting row", 3, 1, "rb2702", std::nullopt, true},
        {"partly filled opening order, setting on", 4, 1, "m2702", 1, true},
        {"filled closing order", 3, 2, "c2702", std::nullopt, false},
        {"waiting opening order", 1, 1, "y2702", std::nullopt, false},
        {"setting off", 3, 1, "p2702", 0, false},
        {"already in the watchlist by its code", 3, 1, "cu2702", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.positionWatchlist) {
            ASSERT_TRUE(SystemSetting::save(
                SystemSetting::switchSetting(SettingGroup::exchange,
                                             SettingTitle::positionWatchlist, *c.positionWatchlist,
                                             {"关", "开"}),
                db));
        }
        // Additions pile up over the cases, so each case is measured against the count before it.
        const auto before = watchlistAdds().size();
        RspOrder order;
        order.state = c.state;
        order.stateName = "状态";
        order.openOffset = c.openOffset;
        order.contractCode = c.code;
        // Deliberately different from the code, so the check of the request body below shows that
        // the contract code is sent as its contractId, not this id.
        order.contractId = std::string("id-") + c.code;
        notices->showOrderNotice(order);
        // That nothing was sent can't be waited for, so every case gets the same fixed time for a
        // request to arrive.
        testing::settle(100ms);
        ASSERT_EQ(watchlistAdds().size(), before + (c.added ? 1 : 0));
        if (c.added) {
            EXPECT_THAT(watchlistAdds().back().body,
                        HasSubstr(std::string("\"contractId\":\"") + c.code + "\""));
        }
    }
}

TEST_F(OrderNoticesTest, AnswersToOwnQueriesAndUndecodableMessagesAreNotReported) {
    ASSERT_NO_FATAL_FAILURE(logInAndTrade());
    auto notices = registerOrderNotices(*context, tradeLog);
    // The day's orders asked by the client come back with their serial number.
    const auto serial = TradeChannel{hub.get(), &trade}.query(answers, TradeCode::intradayOrders);
    // The answer must have arrived before the checks below, or an empty banner list would prove
    // nothing.
    ASSERT_TRUE(testing::waitUntil([&] { return answers->count(serial) > 0; }));
    // The payload is an array of two bare numbers, from which no order can be read.
    demo.transport().pushTrade(broker::TradeMessage{"3000", "", 0, "", boost::json::array{1, 2}});
    testing::settle(100ms);
    EXPECT_TRUE(notices->notiViews().empty());
    EXPECT_TRUE(testing::recordingDevice().sounds.empty());
    EXPECT_EQ(testing::recordingDevice().vibrations, 0);
}

// Order texts and reminders, without a broker.
class OrderNoticeTextTest : public testing::ScreenFixture {};

TEST_F(OrderNoticeTextTest, ThePricePartFollowsTheOrderKindAndTheCommoditysDecimals) {
    testing::createAppTables(db);
    // Two commodities of one exchange that differ in their decimals, so the price text shows which
    // row was looked up.
    ASSERT_TRUE(db.transaction([](db::Connection& c) {
        CommodityModel two, three;
        two.productId = "p2";
        two.exchangeId = "X";
        two.precisions = 2;
        three.productId = "p3";
        three.exchangeId = "X";
        three.precisions = 3;
        return CommodityModel::replaceRows(c, {two, three});
    }));
    struct Case {
        std::optional<PriceType> type;
        const char* productId;
        double price;
        const char* text;
    };
    // A market order shows 市价 whatever its price, and an order without a price type is written
    // like a limit order. 5.125 is exact in binary, so it is a true tie at two decimals and gives
    // 5.13. For a product that isn't stored, the price keeps at most eight decimals and no
    // padding: 3512.5 stays as it is, and 0.123456789 becomes 0.12345679.
    const Case cases[] = {
        {PriceType::marketPrice, "p2", 5.125, "(全部成交)螺纹钢2702,2,市价"},
        {PriceType::limitPrice, "p2", 5.125, "(全部成交)螺纹钢2702,2,5.13"},  // half up
        {PriceType::limitPrice, "p3", 7.5, "(全部成交)螺纹钢2702,2,7.500"},
        {std::nullopt, "p2", 712.5, "(全部成交)螺纹钢2702,2,712.50"},
        {PriceType::limitPrice, "unknown", 3512.5, "(全部成交)螺纹钢2702,2,3512.5"},
        {PriceType::limitPrice, "unknown", 0.123456789, "(全部成交)螺纹钢2702,2,0.12345679"},
    };
    for (const auto& c : cases) {
        RspOrder order;
        order.stateName = "全部成交";
        order.contractName = "螺纹钢2702";
        order.volume = 2;
        order.priceType = c.type;
        order.productId = c.productId;
        // The same exchange in every case, so "unknown" misses the lookup by its product alone.
        order.exchangeId = "X";
        order.price = c.price;
        EXPECT_EQ(OrderNotiHUD::noticeText(order, db), c.text);
    }
    using enum ReminderType;
    // Here `order` is the enumerator, not the RspOrder of the loop above. States 0 and 11 lie
    // outside the groups and must give no reminder kind.
    const std::pair<std::int64_t, std::optional<ReminderType>> groups[] = {
        {0, std::nullopt}, {1, order},      {2, order},       {3, deal},
        {4, deal},         {5, withdrawal}, {10, withdrawal}, {11, std::nullopt}};
    for (const auto& [state, type] : groups) {
        EXPECT_EQ(OrderNotiHUD::reminderTypeOf(state), type) << state;
    }
}

// Banners, with the default reminders (vibration only) and no broker.
class NoticeBannersTest : public testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        showStack();
        presenter =
            std::make_unique<ScreenPresenter>(window.widget(), ScreenFixture::context().messages(),
                                              ScreenFixture::context().events());
        // The window is passed as a function, which lets a test supply one that returns no window.
        notices = std::make_shared<OrderNotiHUD>(*hub, db, ScreenFixture::context().defaults(),
                                                 tradeLog, [this] { return window.widget(); });
    }
    // The notices go first, because they were built on the hub, the database and the window that
    // the base class provides.
    void TearDown() override {
        notices.reset();
        ScreenFixture::TearDown();
    }

    // childAt returns the innermost child at the point, which may be a label inside a banner;
    // callers therefore test for ancestry instead of comparing with the banner itself.
    QWidget* topmostAt(MNotiView* view) {
        const QPoint centre = view->mapTo(window.widget(), view->rect().center());
        return window.widget()->childAt(centre);
    }

    TradeLog tradeLog{dir.path() / "trade", [] { return std::optional<std::string>("demo1"); }};
    std::unique_ptr<ScreenPresenter> presenter;
    std::shared_ptr<OrderNotiHUD> notices;
};

TEST_F(NoticeBannersTest, EachBannerHidesThreeSecondsAfterItCameOrAtItsCloseButton) {
    notices->showNoti("第一条");
    advance(1s);
    notices->showNoti("第二条");
    advance(300ms);
    ASSERT_EQ(notices->notiViews().size(), 2u);
    // These pointers turn null when a banner is deleted, which separates leaving the list from
    // being destroyed.
    QPointer<MNotiView> first = notices->notiViews()[0];
    QPointer<MNotiView> second = notices->notiViews()[1];
    // The same place; the newer covers the older.
    EXPECT_EQ(first->geometry(), second->geometry());
    EXPECT_TRUE(second->isAncestorOf(topmostAt(second)));
    // A plain message neither sounds nor vibrates.
    EXPECT_TRUE(testing::recordingDevice().sounds.empty());
    EXPECT_EQ(testing::recordingDevice().vibrations, 0);

    advance(1700ms);  // 3 s after the first came
    // The clock stands at 1 s + 0.3 s + 1.7 s = 3 s. The first banner leaves the list at once, but
    // its widget is only required to be gone 300 ms later.
    EXPECT_EQ(notices->notiViews().size(), 1u);
    advance(300ms);
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(second.isNull());
    // Now at 4.3 s; the second banner came at 1 s and so was due at 4 s.
    advance(1s);
    EXPECT_TRUE(notices->notiViews().empty());
    advance(300ms);
    EXPECT_TRUE(second.isNull());

    // The close button hides a banner at once, and its timer does nothing later.
    notices->showNoti("第三条");
    advance(300ms);
    QPointer<MNotiView> third = notices->notiViews().at(0);
    driver().tap(third->closeButton());
    EXPECT_TRUE(notices->notiViews().empty());
    advance(300ms);
    EXPECT_TRUE(third.isNull());
    notices->showNoti("第四条");
    // The third banner came 0.6 s before the fourth, so its three seconds run out within this
    // step, at 2.4 s. The fourth is then 2.9 s old and must still be listed: a leftover timer may
    // not take it away.
    advance(2900ms);
    EXPECT_EQ(notices->notiViews().size(), 1u);
}

TEST_F(NoticeBannersTest, ABannerGrowsToShowALongTextAndNothingShowsWithoutAWindow) {
    // One unbroken word, so the text can't rely on spaces to wrap.
    const std::string longText(240, 'W');
    notices->showNoti("(全部成交)螺纹钢2702,1,3500");
    notices->showNoti(longText);
    advance(300ms);
    ASSERT_EQ(notices->notiViews().size(), 2u);
    // Each banner is sized by its own text: the short one keeps the minimum height although a tall
    // one came after it.
    EXPECT_EQ(notices->notiViews()[0]->height(), MNotiView::minHeight);
    auto* tall = notices->notiViews()[1].data();
    EXPECT_GT(tall->height(), 3 * MNotiView::minHeight);
    savePicture("trade-order-notice-long");

    // A second instance whose window function returns null; the message must be dropped without
    // leaving a banner in its list.
    OrderNotiHUD windowless(*hub, db, ScreenFixture::context().defaults(), tradeLog,
                            [] { return nullptr; });
    windowless.showNoti("无窗口");
    EXPECT_TRUE(windowless.notiViews().empty());
}

}  // namespace
}  // namespace fc
