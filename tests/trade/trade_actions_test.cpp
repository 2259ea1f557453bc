// The close and cancel routines and the actions of the trade lists' menu rows, against the demo
// broker in this process: a person taps a position or an order, then a button of its menu row,
// and answers the confirmation; the broker receives the requests and fills them.

#include "trade/trade_actions.h"

#include <QtCore/qpointer.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qlistview.h>
#include <QtWidgets/qpushbutton.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "model/contract_cell_model.h"
#include "model/data_cache.h"
#include "model/env.h"
#include "model/order.h"
#include "model/order_payloads.h"
#include "model/position.h"
#include "net/order_guard.h"
#include "net/req_trade.h"
#include "open_order_session.h"
#include "shell/base_vc.h"
#include "shell/router.h"
#include "shell/theme.h"
#include "store/commodity_setting.h"
#include "store/position_details_provider.h"
#include "store/system_setting.h"
#include "support/recording_services.h"
#include "trade/close_position.h"
#include "trade/order_noti_hud.h"
#include "trade/trade_child_vc.h"
#include "trade/trade_hosts.h"
#include "ui/alert_controller.h"
#include "ui/layout_builder.h"

using namespace std::chrono_literals;

namespace fc {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Pair;

// The one contract these tests trade. It has to be in the demo broker's own listing, because SetUp
// copies that entry and marketQuote looks the code up in the broker's engine.
constexpr const char* kTraded = "rb2702";

using ActionsHost = testing::TradeListHostPage;

// Fixture that wires the row actions as the app does: a provider fed by the trade connection, the
// actions offered through the router, and a list embedded in a host whose quote the test chooses.
// A typical test places lots with place(), refreshes with queryLists(), calls show(), remembers
// requestCount(), taps with tapMenu(), and then compares requestsSince() with what the broker
// should have received.
class TradeActionsTest : public testing::OpenOrderSessionFixture {
protected:
    // The order matters: the login comes first because the provider and the actions work over the
    // logged-in trade connection, and the actions are provided to the router before show() builds
    // a list that looks for them.
    void SetUp() override {
        OpenOrderSessionFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(logInAndTrade());
        const auto listed = contractOf(kTraded);
        ASSERT_TRUE(listed);
        // Records name their contract by its code; the table's id is a record number, as
        // brokers' tables have it, so only the code finds the contract.
        auto stored = std::make_shared<ContractModel>(*listed);
        stored->contractId = "1001";
        contract = stored;
        ASSERT_TRUE(store({*contract}));
        // Built on the same hub and connection that the tests send through, so fills of the orders
        // placed here show up in held() and pendingOrders().
        provider = PositionDetailsProvider::create(TradeChannel{hub.get(), &trade});
        // Collects the answers to placed orders by serial number; place() and the close tests wait
        // on its count to know that the broker has replied.
        hub->addResponseHandler(TradeCode::placeOrder, answers);
        // The notices keep a trade log of their own, so that ours holds the actions alone.
        notices = registerOrderNotices(*context, noticeLog);

        // A copy of the services in which only the presenter differs, so toasts raised by the menu
        // actions land in `toasts`. Calls that pass plain services() do not go through this
        // recorder.
        auto withToasts = services();
        withToasts.presenter = &toasts;
        actions = std::make_shared<TradingRowActions>(
            TradingRowActions::Services{withToasts, &ShellEnv::router()});
        ShellEnv::router().provide<TradeRowActions>(actions);
    }
    // The screens go before the base fixture is taken down, since the list was built with
    // references to the provider, the quote cache, the database and the hub. The window lets go of
    // its root first, so that resetting the two pointers can really release them.
    void TearDown() override {
        window.setRootScreen(nullptr);
        list.reset();
        host.reset();
        OpenOrderSessionFixture::TearDown();
    }

    // Saves the switch that decides whether a menu button asks before it acts. It is on unless a
    // test turns it off: the confirmation tests never call this and still get their alert.
    void setOrdersConfirmed(bool on) {
        ASSERT_TRUE(SystemSetting::save(
            SystemSetting::switchSetting(SettingGroup::exchange, SettingTitle::orderConfirm,
                                         on ? 1 : 0, {"关", "开"}),
            db));
    }
    // Saves the price term of a reverse as its wire text, one of the four choices listed. Until a
    // test calls this, a reverse goes at the market price, as the first confirmation message
    // shows.
    void setReverseTerm(PlaceOrderPriceTerm term) {
        ASSERT_TRUE(SystemSetting::save(
            SystemSetting::valueSetting(SettingGroup::exchange, SettingTitle::defaultBackhandPrice,
                                        std::string(json::toWire(term)),
                                        {"对手价", "市价", "最新价", "超价"}),
            db));
    }

    // Sends an order of our own (not through the routines under test) and waits for its
    // answer, which must be a success.
    void place(Direction direction, OpenOffset offset, std::int64_t lots,
               std::optional<int> limit = std::nullopt) {
        // Without a limit the order goes at market with the price text "0"; with one it is a limit
        // order at that whole price. For example, a limit of 2920 gives "2920" and limitPrice.
        auto request = makeTradeRequest(
            TradeCode::placeOrder,
            PlaceOrderPayload(kTraded, direction, offset, limit ? std::to_string(*limit) : "0",
                              lots, limit ? PriceType::limitPrice : PriceType::marketPrice, 0, 0,
                              0));
        ASSERT_TRUE(trade.sendTradeRequest(request));
        ASSERT_TRUE(testing::waitUntil([&] { return answers->count(request.serialNum) == 1; }));
        // The wait above only shows that an answer came, and a refusal is an answer too. Checking
        // the error code stops a test here instead of letting it go on without the lots it counts
        // on.
        for (const auto& m : answers->messages) {
            if (m->serialNum() == request.serialNum) {
                ASSERT_EQ(m->errorCode(), 0) << m->message();
            }
        }
    }
    // The provider's lists, asked for again.
    void queryLists() {
        // The three lists are answered separately, so one change signal each is awaited for
        // positions, orders and deals. The counter does not tell them apart; it only says that
        // three signals came after the query.
        std::size_t answered = 0;
        Connection a = provider->positionsChanged.connect([&] { ++answered; });
        Connection b = provider->ordersChanged.connect([&] { ++answered; });
        Connection c = provider->dealsChanged.connect([&] { ++answered; });
        provider->queryTradeData();
        ASSERT_TRUE(testing::waitUntil([&] { return answered == 3; }));
    }
    // The lots held of the traded contract on one side, as the provider now has them.
    std::int64_t held(Direction side) const {
        // Adds up single records, not merged rows: two long records of 1 and 2 lots give 3, and no
        // matching record gives 0. Tests therefore wait for 0 to see a close filled.
        std::int64_t lots = 0;
        for (const auto& p : provider->originalPositions()) {
            if (p->contractCode == kTraded && p->direction == side) lots += p->volume;
        }
        return lots;
    }

    // The broker's market now, as the host's quote.
    RspQuote marketQuote() {
        // Reads the price from the broker's engine at the broker's own clock, cut to the whole
        // second, so expected prices come from the same market that fills the orders. Only the
        // code, last price, best bid and ask and the decimals are set; the day's limits keep their
        // defaults.
        const auto* c = demo.engine().reference().contract(kTraded);
        const auto t =
            demo.engine().market().tick(*c, floor<std::chrono::seconds>(demo.engine().now()));
        RspQuote q;
        q.cd = kTraded;
        q.lp = t.last;
        q.bp1 = t.bids[0];
        q.ap1 = t.asks[0];
        q.py = contract->precisions;
        return q;
    }
    // The fraction is dropped, which is enough for limits placed far from the market: with a last
    // price of 3120, a buy at lastPrice() - 200 rests at 2920 and stays pending.
    int lastPrice() { return int(marketQuote().lp); }

    // The list of `type` on the host, the host showing the traded contract with `quote`.
    void show(TradeListType type, std::optional<RspQuote> quote,
              RecordShowStyle style = RecordShowStyle::merge) {
        // Each call builds a new host and a new list, so a test changes the list type, the style
        // or the quote by calling it again, and must not keep pointers into the earlier list.
        host = ui::Screen::make<ActionsHost>();
        host->current = std::make_shared<ContractCellModel>(contract, false);
        // This is the quote that counter closes and reverses work from, and it is separate from
        // quoteCache, which prices a close at market. Passing nullopt stands for a host that has
        // no quote yet.
        host->current->quote = std::move(quote);
        list =
            ui::Screen::make<TradeChildVC>(type, style, TradeListSources{*provider, quoteCache, db},
                                           *hub, ShellEnv::router(), ShellEnv::window());
        list->setHost(host);
        host->embed(list);
        showRoot(host);
    }
    // Taps the traded contract's row (the first when `side` is not given) and then `button` of
    // its menu row, `taps` times in quick succession (before any answer can come in).
    void tapMenu(const char* button, std::optional<Direction> side = std::nullopt, int taps = 1) {
        ASSERT_NO_FATAL_FAILURE(testing::openRowMenu(*list, kTraded, driver(), side));
        QWidget* b = driver().byText(QString::fromUtf8(button));
        ASSERT_NE(b, nullptr) << button;
        auto* pressed = qobject_cast<QAbstractButton*>(b);
        ASSERT_NE(pressed, nullptr) << button;
        // click() runs the button's handler before it returns, so repeated clicks follow each
        // other without the event loop running in between. That is the quickest second tap
        // possible.
        for (int i = 0; i < taps; ++i) pressed->click();
        processUntilIdle();
    }
    // Null when no alert is open, which the tests read as "nothing was asked".
    ui::AlertController* alert() const {
        return window.widget()->findChild<ui::AlertController*>();
    }
    // Taps the alert's button of that title.
    void answer(const char* title) {
        ASSERT_NE(alert(), nullptr);
        // The action list and the buttons share their indexes, so the button found by its title is
        // the one that runs that action.
        for (std::size_t i = 0; i < alert()->actions().size(); ++i) {
            if (alert()->button(i)->text() == QString::fromUtf8(title)) {
                driver().tap(alert()->button(i));
                processUntilIdle();
                // Leaving at once matters: the tap closes the alert, after which alert() is null
                // and another turn of the loop would go through a null pointer.
                return;
            }
        }
        FAIL() << "no button " << title;
    }

    // The trade requests the broker received since `from` (an index into all of them), as code
    // and data.
    std::vector<broker::TradeRequest> requestsSince(std::size_t from) const {
        auto all = demo.transport().tradeRequests();
        std::vector<broker::TradeRequest> out;
        for (std::size_t i = from; i < all.size(); ++i) {
            // 2500 places an order, including the one that closes a merged row, 2501 cancels, and
            // 2502 closes a single record by its id. Queries are dropped, so the result can be
            // shorter than requestCount() minus `from`.
            if (all[i].code == "2500" || all[i].code == "2501" || all[i].code == "2502") {
                out.push_back(all[i]);
            }
        }
        return out;
    }
    // Counts requests of every code, queries included, because requestsSince() applies its index
    // before it filters. Take it just before the action under test.
    std::size_t requestCount() const { return demo.transport().tradeRequests().size(); }
    // Looks for an exact match among the order notices' banners. These are separate from toasts,
    // which are checked through `toasts`.
    bool bannerShows(const std::string& text) const {
        for (const auto& view : notices->notiViews()) {
            if (view && view->msgLabel()->text() == QString::fromStdString(text)) return true;
        }
        return false;
    }

    // The stored copy with the changed id, not the broker's own entry. show() gives it to the
    // host, and marketQuote() takes the number of decimals from it.
    std::shared_ptr<const ContractModel> contract;
    std::shared_ptr<PositionDetailsProvider> provider;
    // Writes to its own folder under a fixed user name, so tests that compare the whole of
    // tradeLog see no lines from the notices.
    TradeLog noticeLog{dir.path() / "notices", [] { return std::optional<std::string>("demo1"); }};
    std::shared_ptr<OrderNotiHUD> notices;
    // Receives the toasts of the menu actions through the pointer handed over in SetUp. It is
    // never cleared within a test, so expectations list every toast since the test began.
    testing::RecordingPresenter toasts;
    std::shared_ptr<TradingRowActions> actions;
    std::shared_ptr<ActionsHost> host;
    std::shared_ptr<TradeChildVC> list;
};

// Checks the price arithmetic alone, without a broker. Reversing or closing a long means selling,
// so it looks to the bid or below the last price; a short means buying, so it looks to the ask or
// above.
TEST(TradeActionPrices, ReversesAndCounterClosesTakeTheirPriceFromTheQuote) {
    RspPosition longs, shorts, sideless;
    longs.direction = Direction::buy;
    shorts.direction = Direction::sell;
    longs.contractTickSize = shorts.contractTickSize = "0.5";
    RspQuote q;
    q.lp = 3120;
    q.bp1 = 3119.25;
    q.ap1 = 3120.75;
    // The number of decimals in the price text, which is why a whole 3110 is expected as "3110.0".
    q.py = 1;
    using Term = PlaceOrderPriceTerm;
    // `ticks` counts only for overPrice, so the other terms pass 0. A `price` of nullopt means
    // that the function offers no price at all, which is different from the market text.
    struct Case {
        const RspPosition* position;
        Term term;
        std::int64_t ticks;
        std::optional<std::string> price;
    };
    // Worked through: over price for the long is 3120 - 20 x 0.5 = 3110.0 and for the short 3120 +
    // 10 = 3130.0. The counter price of the long is the bid, 3119.25 rounded to 3119.3, and of the
    // short the ask, 3120.75 rounded to 3120.8. Without a side there is nothing to reverse.
    const Case reverses[] = {
        {&longs, Term::overPrice, 20, "3110.0"},  // sold 20 ticks of 0.5 below the last
        {&shorts, Term::overPrice, 20, "3130.0"},
        {&longs, Term::counterPrice, 0, "3119.3"},  // halves away from zero
        {&shorts, Term::counterPrice, 0, "3120.8"},
        {&longs, Term::lastPrice, 0, "3120.0"},
        {&longs, Term::marketPrice, 0, "市价"},
        {&sideless, Term::lastPrice, 0, std::nullopt},
    };
    for (const auto& c : reverses) {
        EXPECT_EQ(reversePriceText(*c.position, q, c.term, c.ticks), c.price)
            << json::toWire(c.term);
    }
    // An over price stays within the day's limits; one at zero or below is no price at all.
    RspQuote limited = q;
    // 9999 ticks of 0.5 are 4999.5, so the raw prices would be -1879.5 for the long and 8119.5 for
    // the short. They are held at the lower limit 3114.5 and the upper limit 3125.5. The same long
    // on the quote without limits stays at -1879.5 and so gets no price.
    limited.lup = 3125.5;
    limited.ldp = 3114.5;
    EXPECT_EQ(reversePriceText(longs, limited, Term::overPrice, 9999), "3114.5");
    EXPECT_EQ(reversePriceText(shorts, limited, Term::overPrice, 9999), "3125.5");
    EXPECT_EQ(reversePriceText(longs, q, Term::overPrice, 9999), std::nullopt);
    // An unreadable tick size moves nothing; decimals beyond what a price text holds are capped.
    RspPosition odd = longs;
    odd.contractTickSize = "abc";
    EXPECT_EQ(reversePriceText(odd, q, Term::overPrice, 20), "3120.0");
    RspQuote wide = q;
    wide.py = 99;
    EXPECT_EQ(reversePriceText(longs, wide, Term::lastPrice, 0), "3120.000000000000000");

    // A counter close uses the same side of the book as a reverse at the counter price, but
    // differs for a row without a direction: here it falls back to the ask, while the reverse
    // refuses.
    EXPECT_EQ(counterClosePriceText(longs, q), "3119.3");
    EXPECT_EQ(counterClosePriceText(shorts, q), "3120.8");
    EXPECT_EQ(counterClosePriceText(sideless, q), "3120.8");  // the ask, as for a short
    // With no decimals the bid of 3119.25 becomes "3119", with no decimal point left in the text.
    q.py = 0;
    EXPECT_EQ(counterClosePriceText(longs, q), "3119");
    // A zero bid and a negative ask both mean that nobody is quoting on that side. The functions
    // must return nothing then, since the text "0" would otherwise go out as a limit price.
    q.bp1 = 0;
    q.ap1 = -1;
    EXPECT_EQ(counterClosePriceText(longs, q), std::nullopt);
    EXPECT_EQ(counterClosePriceText(shorts, q), std::nullopt);
    EXPECT_EQ(reversePriceText(longs, q, Term::counterPrice, 0), std::nullopt);
}

// Calls the routines directly, without a list or a menu. Each case checks the request code, the
// serial number, the whole request body and, at the end, the line written to the trade log.
TEST_F(TradeActionsTest, TheCloseAndCancelRoutinesSendTheirRequestsAndLogThem) {
    // With one decimal the cached 3120.46 becomes the "3120.5" expected in the market closes
    // below.
    RspQuote cached;
    cached.cd = kTraded;
    cached.lp = 3120.46;
    cached.py = 1;
    RspPosition single;
    single.positionId = "P-1";
    single.positionCode = "PC1";
    single.contractCode = kTraded;
    single.direction = Direction::buy;
    RspPosition merged = single;
    // The empty position id is what marks a merged row. A row with an id is closed as that record
    // (2502); without one the close is sent as an ordinary order on the opposite side (2500).
    merged.positionId.clear();
    RspPosition mergedShort = merged;
    mergedShort.direction = Direction::sell;
    const std::string user = Env::userInfo()->userId;
    // Builds the body of a merged row's close. `side` is the side of the order, so "S" closes a
    // long, and openOffset 2 marks it as a close where an opening order carries 1.
    auto closeOrder = [&](const char* side, const char* price, const char* type, int lots) {
        return R"({"contractId":"rb2702","direction":")" + std::string(side) +
               R"(","openOffset":2,"price":")" + price + R"(","volume":)" + std::to_string(lots) +
               R"(,"priceType":")" + type +
               R"(","stopProfitLoss":0,"stopLossPoint":0,"stopProfitPoint":0,"userId":")" + user +
               R"("})";
    };
    // `data` is the complete body expected at the broker. `logEntry` names the side of the
    // position, not of the order: a long closed by a sell is still logged as 买, and a market close
    // is logged as 市价 even when a number was sent.
    struct Case {
        const char* name;
        const RspPosition* position;
        const char* price;
        int lots;
        bool cachedQuote;
        const char* code;
        std::string data;
        const char* logEntry;
    };
    // The first two cases differ only in the cached quote: with it a market close carries the
    // rounded last price "3120.5", without it "0". The type stays "M" in both.
    const Case cases[] = {
        {"a record at market, the cached last price", &single, "市价", 2, true, "2502",
         R"({"positionId":"P-1","price":"3120.5","priceType":"M","volume":2})",
         "平仓 - PC1,rb2702,买,2,市价"},
        {"a record at market without a quote", &single, "市价", 2, false, "2502",
         R"({"positionId":"P-1","price":"0","priceType":"M","volume":2})",
         "平仓 - PC1,rb2702,买,2,市价"},
        {"a record at a limit", &single, "3120", 1, true, "2502",
         R"({"positionId":"P-1","price":"3120","priceType":"L","volume":1})",
         "平仓 - PC1,rb2702,买,1,3120"},
        {"a merged long by a sell", &merged, "3120", 3, false, "2500",
         closeOrder("S", "3120", "L", 3), "平仓 - PC1,rb2702,买,3,3120"},
        {"a merged short by a buy at market", &mergedShort, "市价", 1, true, "2500",
         closeOrder("B", "3120.5", "M", 1), "平仓 - PC1,rb2702,卖,1,市价"},
    };
    std::vector<std::string> logged;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for every case, so that a quote cached for an earlier case cannot supply a price
        // to one that expects none.
        quoteCache.quotes.clear();
        if (c.cachedQuote) quoteCache.quotes[kTraded] = cached;
        const auto from = requestCount();
        auto serial = closePosition(*c.position, c.price, c.lots, answers, services());
        ASSERT_TRUE(serial) << serial.error().description();
        ASSERT_TRUE(testing::waitUntil([&] { return answers->count(*serial) == 1; }));
        const auto sent = requestsSince(from);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].code, c.code);
        EXPECT_EQ(sent[0].serialNum, *serial);
        // Compared as parsed JSON, so the order of the keys does not matter, but a missing, extra
        // or differently typed field fails.
        EXPECT_EQ(sent[0].data, boost::json::parse(c.data));
        logged.push_back(c.logEntry);
        advance(OrderGuard::interval);  // the next case is another tap, not a second one
    }

    // The cancel request carries only the delegate id. The contract, side, lots and price are
    // filled in for the log line, which ends in 买,1,3100.
    RspOrder order;
    order.delegateId = "D-7";
    order.contractId = kTraded;
    order.directionName = "买";
    order.volume = 1;
    order.priceType = PriceType::limitPrice;
    order.price = 3100;
    auto from = requestCount();
    auto cancelled = sendCancelOrder(order, answers, services());
    ASSERT_TRUE(cancelled);
    ASSERT_TRUE(testing::waitUntil([&] { return !requestsSince(from).empty(); }));
    EXPECT_EQ(requestsSince(from)[0].code, "2501");
    EXPECT_EQ(requestsSince(from)[0].data, boost::json::parse(R"({"delegateIdList":["D-7"]})"));
    logged.push_back("撤单 - D-7,rb2702,买,1,3100");

    // Refused: a merged row without a side (quietly), a price off the tick grid, and anything
    // while the trade connection is down. Nothing of it is sent or logged.
    testing::RecordingPresenter screen;
    auto withToasts = services();
    withToasts.presenter = &screen;
    RspPosition sideless = merged;
    sideless.direction.reset();
    // The index is taken again here, after the cancel. The comparison further down then covers
    // only the refused calls, and it must come out unchanged.
    from = requestCount();
    EXPECT_EQ(closePosition(sideless, "3120", 1, answers, withToasts).error(),
              makeError(OpenOrderError::noDirection));
    EXPECT_EQ(closePosition(single, "3120.5", 1, answers, withToasts).error(),
              makeError(OpenOrderError::invalidPrice));
    // Disconnected only after the two checks on direction and price, so that those refusals are
    // seen with a working connection and cannot be mistaken for this one.
    trade.disconnect(true);
    EXPECT_EQ(closePosition(single, "市价", 1, answers, withToasts).error(),
              makeError(OpenOrderError::tradeDisconnected));
    EXPECT_EQ(closePosition(merged, "3120", 1, answers, withToasts).error(),
              makeError(OpenOrderError::tradeDisconnected));
    EXPECT_EQ(sendCancelOrder(order, answers, withToasts).error(),
              makeError(OpenOrderError::tradeDisconnected));
    // Gives a request sent by mistake the time to reach the broker before the count is compared.
    testing::settle(50ms);
    EXPECT_EQ(requestCount(), from);
    const std::pair<std::string, std::string> down{"交易连接已断开，委托未发送", "i.hud.error"};
    // Five calls were refused but four toasts are expected: the row without a side returns its
    // error without telling the user.
    EXPECT_THAT(screen.imageToasts, ElementsAre(Pair("价格无效", "i.hud.error"), down, down, down));

    tradeLog.close();
    const auto entries = tradeLogEntries();
    // Five closes and one cancel make six entries. The equal size also proves that none of the
    // refused calls was logged, and the loop then checks that the lines stand in the order of
    // sending.
    ASSERT_EQ(entries.size(), logged.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_THAT(entries[i], EndsWith("|" + logged[i]));
}

// SetUp has already provided actions to the router, so equality here means that registering
// replaced them with the new ones.
TEST_F(TradeActionsTest, RegisteringOffersTheActionsToTheLists) {
    const auto registered = registerTradeActions(*context, tradeLog);
    EXPECT_EQ(ShellEnv::router().service<TradeRowActions>(), registered);
}

// Runs with the confirmation setting left on. It covers the questions themselves, that declining
// sends nothing, and that agreeing sends one request.
TEST_F(TradeActionsTest, ConfirmationsAskWithTheirOwnWordsAndOnlyTheirYesActs) {
    ASSERT_NO_FATAL_FAILURE(place(Direction::buy, OpenOffset::open, 2));
    ASSERT_NO_FATAL_FAILURE(queryLists());
    show(TradeListType::position, marketQuote());
    const auto from = requestCount();

    // The stop-loss screen opens for the row's position without a question.
    std::vector<std::shared_ptr<RspPosition>> stopLossFor;
    // Records the position and returns no screen, so the list stays in view and the next menu tap
    // can follow.
    ShellEnv::router().registerRoute<routes::StopLoss>([&](const routes::StopLoss& r) {
        stopLossFor.push_back(r.position);
        return nullptr;
    });
    ASSERT_NO_FATAL_FAILURE(tapMenu("止损止盈"));
    EXPECT_EQ(alert(), nullptr);
    ASSERT_EQ(stopLossFor.size(), 1u);
    EXPECT_EQ(stopLossFor[0]->contractCode, kTraded);

    // `title` contains the lots of the row, here the 2 opened above. Only the reverse has a
    // message, because its price term comes from a setting that its button does not show.
    struct Case {
        const char* button;
        const char* title;
        std::optional<QString> message;  // none: no message shown
    };
    const Case cases[] = {
        {"反手", "确认对当前持仓(2手)进行反手操作？", QStringLiteral("反手下单方式为市价")},
        {"市价平仓", "确认对当前持仓(2手)进行市价平仓？", std::nullopt},
        {"对价平仓", "确认对当前持仓(2手)进行对价平仓？", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_NO_FATAL_FAILURE(tapMenu(c.button));
        ASSERT_NE(alert(), nullptr);
        EXPECT_EQ(alert()->titleLabel()->text(), QString::fromUtf8(c.title));
        const QLabel* message = alert()->messageLabel();
        // The label may be missing, hidden or empty when there is no message; any of the three
        // counts as none shown.
        const bool messageShown = message && message->isVisible() && !message->text().isEmpty();
        EXPECT_EQ(messageShown, c.message.has_value());
        if (c.message && message) {
            EXPECT_EQ(message->text(), *c.message);
        }
        // The declining action comes first and the acting one second. The double click further
        // down relies on this when it takes button(1).
        ASSERT_EQ(alert()->actions().size(), 2u);
        EXPECT_EQ(alert()->actions()[0].title, "否");
        EXPECT_EQ(alert()->actions()[0].style, ui::AlertActionStyle::cancel);
        EXPECT_EQ(alert()->actions()[1].title, "是");
        EXPECT_EQ(alert()->actions()[1].style, ui::AlertActionStyle::defaultStyle);
        if (std::string_view(c.button) == "反手") {
            savePicture("trade-actions-reverse-confirmation");
            // Switches to the light theme for one picture and back to dark before the readability
            // check, so that the alerts that follow open in the usual theme.
            applyTheme(false);
            processUntilIdle();
            savePicture("trade-actions-reverse-confirmation-light");
            applyTheme(true);
            processUntilIdle();
            expectReadable(nullptr, "with a confirmation open");
        }
        ASSERT_NO_FATAL_FAILURE(answer("否"));
        EXPECT_EQ(alert(), nullptr);
    }
    // The reverse names the term the settings give it.
    ASSERT_NO_FATAL_FAILURE(setReverseTerm(PlaceOrderPriceTerm::overPrice));
    ASSERT_NO_FATAL_FAILURE(tapMenu("反手"));
    EXPECT_EQ(alert()->messageLabel()->text(), "反手下单方式为超价");
    ASSERT_NO_FATAL_FAILURE(answer("否"));
    // Four questions have been declined by now. The short wait lets a request sent in spite of
    // that arrive before the list is found empty.
    testing::settle(50ms);
    EXPECT_THAT(requestsSince(from), IsEmpty());

    // "是" closes, once however often it is tapped.
    ASSERT_NO_FATAL_FAILURE(tapMenu("市价平仓"));
    QPushButton* yes = alert()->button(1);
    // Both clicks go to the same button with no event processing between them, so the second
    // arrives before anything from the first can come back from the broker.
    yes->click();
    yes->click();
    ASSERT_TRUE(testing::waitUntil([&] { return !requestsSince(from).empty(); }));
    // The first request alone would end the wait above; this pause leaves room for a second one to
    // show itself before the size is checked.
    testing::settle(50ms);
    const auto sent = requestsSince(from);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, "2500");  // a merged row
    EXPECT_EQ(sent[0].data.as_object().at("priceType"), "M");
    EXPECT_EQ(sent[0].data.as_object().at("direction"), "S");
    EXPECT_EQ(sent[0].data.as_object().at("volume"), 2);
    // The lots must be gone before the next part, which opens a new order and shows the pending
    // list.
    ASSERT_TRUE(testing::waitUntil([&] { return held(Direction::buy) == 0; }));

    // The cancel asks "撤单" with "取消" and "撤单".
    const int below = lastPrice() - 200;
    ASSERT_NO_FATAL_FAILURE(place(Direction::buy, OpenOffset::open, 1, below));
    ASSERT_NO_FATAL_FAILURE(queryLists());
    show(TradeListType::pending, marketQuote());
    ASSERT_NO_FATAL_FAILURE(tapMenu("撤单"));
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->titleLabel()->text(), "撤单");
    ASSERT_EQ(alert()->actions().size(), 2u);
    EXPECT_EQ(alert()->actions()[0].title, "取消");
    EXPECT_EQ(alert()->actions()[1].title, "撤单");
    savePicture("trade-actions-cancel-confirmation");
    // Taken after place(), whose own request is also a 2500 and would otherwise be counted against
    // the declined cancel.
    const auto beforeCancel = requestCount();
    ASSERT_NO_FATAL_FAILURE(answer("取消"));
    testing::settle(50ms);
    EXPECT_THAT(requestsSince(beforeCancel), IsEmpty());
}

TEST_F(TradeActionsTest, APendingLimitOrderIsCancelledFromItsMenu) {
    const int below = lastPrice() - 200;
    ASSERT_NO_FATAL_FAILURE(place(Direction::buy, OpenOffset::open, 1, below));
    ASSERT_NO_FATAL_FAILURE(queryLists());
    ASSERT_EQ(provider->pendingOrders().size(), 1u);
    // Copied out now, because the order leaves the pending list once it is cancelled and the id is
    // still needed for the request and the log.
    const std::string delegateId = provider->pendingOrders()[0]->delegateId;
    show(TradeListType::pending, marketQuote());
    const auto from = requestCount();

    ASSERT_NO_FATAL_FAILURE(tapMenu("撤单"));
    ASSERT_NO_FATAL_FAILURE(answer("撤单"));
    // No queryLists() call follows the cancel: the provider has to drop the order from what the
    // broker sends, and the list in view has to follow it.
    ASSERT_TRUE(testing::waitUntil([&] { return provider->pendingOrders().empty(); }));
    const auto sent = requestsSince(from);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, "2501");
    EXPECT_EQ(sent[0].data, boost::json::parse(R"({"delegateIdList":[")" + delegateId + R"("]})"));
    EXPECT_EQ(list->model().recordCount(), 0u);
    tradeLog.close();
    // A single entry is expected. The order itself was sent by place(), which goes around the
    // logging routines.
    EXPECT_THAT(tradeLogEntries(), ElementsAre(AllOf(HasSubstr("|撤单 - " + delegateId + ","),
                                                     EndsWith(",1," + std::to_string(below)))));
}

TEST_F(TradeActionsTest, WithoutConfirmationEachActionRunsAtTheFirstTapAndOnce) {
    ASSERT_NO_FATAL_FAILURE(setOrdersConfirmed(false));
    ASSERT_NO_FATAL_FAILURE(place(Direction::buy, OpenOffset::open, 3));
    ASSERT_NO_FATAL_FAILURE(queryLists());
    // Put into the cache as well as on the host, because a market close takes its price from the
    // cache. Without it the request would carry "0".
    RspQuote cached = marketQuote();
    quoteCache.quotes[kTraded] = cached;
    show(TradeListType::position, marketQuote());
    const auto from = requestCount();

    // A quick second tap is no second order.
    ASSERT_NO_FATAL_FAILURE(tapMenu("市价平仓", std::nullopt, 2));
    // With the setting off the click acts directly. All 3 lots must go in one request even though
    // the button was pressed twice.
    EXPECT_EQ(alert(), nullptr);
    ASSERT_TRUE(testing::waitUntil([&] { return held(Direction::buy) == 0; }));
    testing::settle(50ms);
    auto sent = requestsSince(from);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data.as_object().at("price"),
              boost::json::value(marketPriceText(kTraded, quoteCache)));
    EXPECT_EQ(sent[0].data.as_object().at("volume"), 3);
}

// Holds one long and one short of the same contract, so the list has two rows for it and each tap
// must name the side it means.
TEST_F(TradeActionsTest, CounterPriceClosesTakeTheBidOrTheAskOfTheHostsQuote) {
    ASSERT_NO_FATAL_FAILURE(setOrdersConfirmed(false));
    ASSERT_NO_FATAL_FAILURE(place(Direction::buy, OpenOffset::open, 1));
    ASSERT_NO_FATAL_FAILURE(place(Direction::sell, OpenOffset::open, 1));
    ASSERT_NO_FATAL_FAILURE(queryLists());
    const RspQuote quote = marketQuote();

    // Without a counter price: the toast, nothing sent.
    RspQuote noBid = quote;
    // A bid of zero means no counter price for closing the long, although the ask is still there.
    noBid.bp1 = 0;
    show(TradeListType::position, noBid);
    auto from = requestCount();
    ASSERT_NO_FATAL_FAILURE(tapMenu("对价平仓", Direction::buy));
    EXPECT_THAT(toasts.imageToasts, ElementsAre(Pair("暂无对手价", "i.hud.error")));
    // The host showing another contract: nothing at all.
    RspQuote other = quote;
    other.cd = "SR2705";
    show(TradeListType::position, other);
    // Lets enough time pass that this tap is no quick repeat of the last one, so the silence that
    // follows is due to the host's quote.
    advance(600ms);
    ASSERT_NO_FATAL_FAILURE(tapMenu("对价平仓", Direction::buy));
    show(TradeListType::position, std::nullopt);
    advance(600ms);
    ASSERT_NO_FATAL_FAILURE(tapMenu("对价平仓", Direction::buy));
    testing::settle(50ms);
    EXPECT_THAT(requestsSince(from), IsEmpty());
    // Still only the toast from the missing bid: with another contract's quote or no quote at all,
    // the counter close does nothing and says nothing.
    EXPECT_EQ(toasts.imageToasts.size(), 1u);

    // The long closes at the bid, the short at the ask (both are limit closes at the book).
    show(TradeListType::position, quote);
    const std::pair<Direction, double> sides[] = {{Direction::buy, quote.bp1},
                                                  {Direction::sell, quote.ap1}};
    for (const auto& [side, price] : sides) {
        advance(600ms);
        // Taken anew for each side; otherwise the request of the long would satisfy the wait for
        // the short.
        from = requestCount();
        ASSERT_NO_FATAL_FAILURE(tapMenu("对价平仓", side));
        ASSERT_TRUE(testing::waitUntil([&] { return !requestsSince(from).empty(); }));
        const auto sent = requestsSince(from);
        EXPECT_EQ(sent[0].data.as_object().at("priceType"), "L");
        // The price travels as text, rounded to the decimals of the quote, so the expected value
        // is built the same way instead of being compared as a number.
        EXPECT_EQ(sent[0].data.as_object().at("price"),
                  boost::json::value(Decimal::fromDouble(price).rounded(int(quote.py)).toString()));
        // Waits for the fill before the next side is tapped. The capture `side = side` makes a
        // plain copy, since lambdas could not capture a structured binding before C++20.
        ASSERT_TRUE(testing::waitUntil([&, side = side] { return held(side) == 0; }));
    }
}

// A reverse is two orders: the close goes first, and the opening on the same side of the market
// follows once the close is answered. The test runs it from a merged long and then back from the
// single short record.
TEST_F(TradeActionsTest, AReverseClosesAndThenOpensTheOtherWay) {
    ASSERT_NO_FATAL_FAILURE(setOrdersConfirmed(false));
    // Over-price of 3 ticks from the commodity's setting.
    ASSERT_NO_FATAL_FAILURE(setReverseTerm(PlaceOrderPriceTerm::overPrice));
    ASSERT_NO_FATAL_FAILURE(place(Direction::buy, OpenOffset::open, 2));
    ASSERT_NO_FATAL_FAILURE(queryLists());
    std::shared_ptr<RspPosition> position;
    // The record is needed for its product, exchange and tick size: the first two find the
    // commodity's setting, the last gives the size of the price step.
    for (const auto& p : provider->originalPositions()) {
        if (p->contractCode == kTraded) position = p;
    }
    ASSERT_TRUE(position);
    CommoditySetting setting;
    setting.commodityNo = position->productId;
    setting.exchangeNo = position->exchangeId;
    setting.overpricePoint = 3;
    ASSERT_TRUE(CommoditySetting::save(setting, db));
    const RspQuote quote = marketQuote();
    show(TradeListType::position, quote);
    const auto from = requestCount();

    ASSERT_NO_FATAL_FAILURE(tapMenu("反手"));
    // Two lots short can only come from the second order, so this wait covers both legs. The long
    // must then be at 0, closed and not merely offset.
    ASSERT_TRUE(testing::waitUntil([&] { return held(Direction::sell) == 2; }));
    EXPECT_EQ(held(Direction::buy), 0);
    // Three ticks below the last price, since a long is reversed by selling: with a last price of
    // 3120 and a tick of 1, both legs go at 3117.
    const std::string price =
        std::to_string(int(quote.lp) - 3 * std::stoi(position->contractTickSize));
    const auto sent = requestsSince(from);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].code, "2500");  // the merged row's close
    EXPECT_EQ(sent[0].data.as_object().at("openOffset"), 2);
    EXPECT_EQ(sent[1].code, "2500");
    // Both legs share side, price, type and lots. Only openOffset tells them apart: 2 for the
    // close, which must be sent first, and 1 for the opening.
    for (const auto& request : sent) {
        EXPECT_EQ(request.data.as_object().at("direction"), "S");
        EXPECT_EQ(request.data.as_object().at("price"), boost::json::value(price));
        EXPECT_EQ(request.data.as_object().at("priceType"), "L");
        EXPECT_EQ(request.data.as_object().at("volume"), 2);
    }
    EXPECT_EQ(sent[1].data.as_object().at("openOffset"), 1);
    EXPECT_EQ(sent[1].data.as_object().at("contractId"), kTraded);
    EXPECT_EQ(actions->waitingReverses(), 0u);

    // In detail the record itself is closed by its id (2502); the short turns long again, above
    // the last price.
    show(TradeListType::position, quote, RecordShowStyle::detail);
    // Moves past the first reverse, so that the second tap on the same button is taken as a new
    // action.
    advance(600ms);
    const auto back = requestCount();
    ASSERT_NO_FATAL_FAILURE(tapMenu("反手"));
    ASSERT_TRUE(testing::waitUntil([&] { return held(Direction::buy) == 2; }));
    EXPECT_EQ(held(Direction::sell), 0);
    // The host was given the same quote as before, so the expected price uses its last price and
    // not the market's present one: 3120 becomes 3123 with a tick of 1.
    const std::string above =
        std::to_string(int(quote.lp) + 3 * std::stoi(position->contractTickSize));
    const auto again = requestsSince(back);
    ASSERT_EQ(again.size(), 2u);
    // Only the close changes with the detail style, because the row now has a position id. The
    // opening leg is an ordinary order as before.
    EXPECT_EQ(again[0].code, "2502");
    EXPECT_EQ(again[0].data.as_object().at("price"), boost::json::value(above));
    EXPECT_EQ(again[0].data.as_object().at("volume"), 2);
    EXPECT_EQ(again[1].code, "2500");
    EXPECT_EQ(again[1].data.as_object().at("direction"), "B");
    EXPECT_EQ(again[1].data.as_object().at("openOffset"), 1);
    EXPECT_EQ(again[1].data.as_object().at("price"), boost::json::value(above));

    tradeLog.close();
    const auto closedLong = ",rb2702,买,2," + price;
    const auto closedShort = ",rb2702,卖,2," + above;
    // Each reverse leaves three lines: the close, the reverse and the opening. The first two name
    // the side of the old position, the third the side of the new one, so a reversed long reads 买,
    // 买, 卖.
    EXPECT_THAT(tradeLogEntries(), ElementsAre(AllOf(HasSubstr("|平仓 - "), EndsWith(closedLong)),
                                               AllOf(HasSubstr("|反手 - "), EndsWith(closedLong)),
                                               EndsWith("|开仓 - rb2702,卖,2," + price),
                                               AllOf(HasSubstr("|平仓 - "), EndsWith(closedShort)),
                                               AllOf(HasSubstr("|反手 - "), EndsWith(closedShort)),
                                               EndsWith("|开仓 - rb2702,买,2," + above)));
}

TEST_F(TradeActionsTest, AReverseIsRefusedWithoutTheQuoteOrWithLotsHeldByOrders) {
    ASSERT_NO_FATAL_FAILURE(setOrdersConfirmed(false));
    ASSERT_NO_FATAL_FAILURE(place(Direction::buy, OpenOffset::open, 2));
    ASSERT_NO_FATAL_FAILURE(queryLists());
    // Taken before the working close order is placed, so at the end exactly that one request is
    // expected since here.
    const auto from = requestCount();

    // The host without a quote of the contract.
    show(TradeListType::position, std::nullopt);
    ASSERT_NO_FATAL_FAILURE(tapMenu("反手"));
    EXPECT_THAT(toasts.imageToasts, ElementsAre(Pair("未得到该合约行情，无法交易", "i.hud.error")));

    // One lot is held by a working close order far above the market.
    ASSERT_NO_FATAL_FAILURE(place(Direction::sell, OpenOffset::close, 1, lastPrice() + 100));
    ASSERT_NO_FATAL_FAILURE(queryLists());
    // A second index taken after that order, so that any request counted from here on could only
    // come from the refused reverse.
    const auto frozenFrom = requestCount();
    show(TradeListType::position, marketQuote());
    advance(600ms);
    ASSERT_NO_FATAL_FAILURE(tapMenu("反手"));
    // One of the two lots is held by the working order, so the full row cannot be closed. The
    // reverse is then refused as a whole, with a banner and not a toast, instead of reversing the
    // one free lot.
    EXPECT_TRUE(bannerShows("可平仓数不足，委托单占用！"));
    advance(300ms);  // the banner slides in
    savePicture("trade-actions-frozen-banner");
    testing::settle(50ms);
    EXPECT_THAT(requestsSince(frozenFrom), IsEmpty());
    EXPECT_EQ(requestsSince(from).size(), 1u);  // our own close order
    EXPECT_EQ(held(Direction::sell), 0);
}

TEST_F(TradeActionsTest, AReverseWhoseCloseIsRefusedOrUnansweredOpensNothing) {
    ASSERT_NO_FATAL_FAILURE(setOrdersConfirmed(false));
    ASSERT_NO_FATAL_FAILURE(setReverseTerm(PlaceOrderPriceTerm::marketPrice));
    ASSERT_NO_FATAL_FAILURE(place(Direction::buy, OpenOffset::open, 2));
    ASSERT_NO_FATAL_FAILURE(queryLists());
    show(TradeListType::position, marketQuote());

    // Refused: the close's answer carries an error.
    demo.transport().onTrade("2500", [](const broker::TradeRequest& r) {
        return std::vector{broker::tradeAnswer(r, boost::json::object(), 1, "可平仓位不足")};
    });
    auto from = requestCount();
    ASSERT_NO_FATAL_FAILURE(tapMenu("反手"));
    ASSERT_TRUE(testing::waitUntil([&] { return actions->waitingReverses() == 0; }));
    // An opening leg would be sent only after the answer to the close, so the test waits a little
    // longer before counting the requests.
    testing::settle(100ms);
    auto sent = requestsSince(from);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data.as_object().at("openOffset"), 2);

    // Unanswered: after ten seconds the opening leg is given up, and an answer coming later
    // opens nothing.
    demo.transport().onTrade(
        "2500", [](const broker::TradeRequest&) { return std::vector<broker::TradeMessage>{}; });
    advance(600ms);
    from = requestCount();
    ASSERT_NO_FATAL_FAILURE(tapMenu("反手"));
    ASSERT_TRUE(testing::waitUntil([&] { return requestsSince(from).size() == 1; }));
    // Kept so that a late answer with the same serial number can be made from it after the time
    // has run out.
    const auto close = requestsSince(from)[0];
    testing::settle(50ms);
    EXPECT_EQ(actions->waitingReverses(), 1u);
    // Nine seconds is just short of the limit: the reverse still waits and nothing has been said.
    // One more second reaches ten and ends it.
    advance(9s);
    EXPECT_EQ(actions->waitingReverses(), 1u);
    EXPECT_THAT(toasts.imageToasts, IsEmpty());
    advance(1s);
    EXPECT_EQ(actions->waitingReverses(), 0u);
    // The person is told that the position was not reversed.
    const std::pair<std::string, std::string> unanswered{"平仓未得到应答，反手未开仓",
                                                         "i.hud.error"};
    EXPECT_THAT(toasts.imageToasts, ElementsAre(unanswered));
    // A success, the very answer that would have started the opening leg in time. It must find no
    // reverse waiting for it.
    demo.transport().pushTrade(broker::tradeAnswer(close, boost::json::object(), 0, ""));
    // Makes sure the late answer has reached the client. Without this wait, the unchanged request
    // count below would prove nothing.
    ASSERT_TRUE(testing::waitUntil([&] { return answers->count(close.serialNum) == 1; }));
    testing::settle(100ms);
    EXPECT_EQ(requestsSince(from).size(), 1u);

    // Nor does the end of the trade connection leave a reverse waiting, unsaid.
    advance(600ms);
    from = requestCount();
    ASSERT_NO_FATAL_FAILURE(tapMenu("反手"));
    ASSERT_TRUE(testing::waitUntil([&] { return requestsSince(from).size() == 1; }));
    // Losing the connection ends the wait straight away, without the ten seconds passing, and
    // shows the same toast a second time.
    trade.disconnect(true);
    ASSERT_TRUE(testing::waitUntil([&] { return actions->waitingReverses() == 0; }));
    EXPECT_THAT(toasts.imageToasts, ElementsAre(unanswered, unanswered));
}

TEST_F(TradeActionsTest, AnActionWhileTheTradeConnectionIsDownIsReportedAndNotLogged) {
    ASSERT_NO_FATAL_FAILURE(setOrdersConfirmed(false));
    ASSERT_NO_FATAL_FAILURE(place(Direction::buy, OpenOffset::open, 1));
    ASSERT_NO_FATAL_FAILURE(queryLists());
    show(TradeListType::position, marketQuote());
    // Disconnected after the list is shown, so the row is there to be tapped and the refusal comes
    // from the action.
    trade.disconnect(true);
    testing::settle(50ms);

    ASSERT_NO_FATAL_FAILURE(tapMenu("反手"));
    advance(600ms);
    ASSERT_NO_FATAL_FAILURE(tapMenu("市价平仓"));
    const std::pair<std::string, std::string> down{"交易连接已断开，委托未发送", "i.hud.error"};
    EXPECT_THAT(toasts.imageToasts, ElementsAre(down, down));
    // A reverse whose close could not be sent must not be left waiting for an answer that cannot
    // come.
    EXPECT_EQ(actions->waitingReverses(), 0u);
    tradeLog.close();
    EXPECT_THAT(tradeLogEntries(), IsEmpty());
}

// Confirmations stay on here, so an alert would normally open for each of these buttons. The
// connection is checked before the question, which spares the user from agreeing to something that
// cannot be sent.
TEST_F(TradeActionsTest, WithTheTradeConnectionDownNoActionIsAskedAboutFirst) {
    ASSERT_NO_FATAL_FAILURE(place(Direction::buy, OpenOffset::open, 1));
    // Rests far below the market so that the pending list has a row for the cancel button at the
    // end.
    ASSERT_NO_FATAL_FAILURE(place(Direction::buy, OpenOffset::open, 1, lastPrice() - 200));
    ASSERT_NO_FATAL_FAILURE(queryLists());
    show(TradeListType::position, marketQuote());
    trade.disconnect(true);
    testing::settle(50ms);

    for (const char* button : {"反手", "市价平仓", "对价平仓"}) {
        SCOPED_TRACE(button);
        ASSERT_NO_FATAL_FAILURE(tapMenu(button));
        EXPECT_EQ(alert(), nullptr);
    }
    show(TradeListType::pending, marketQuote());
    ASSERT_NO_FATAL_FAILURE(tapMenu("撤单"));
    EXPECT_EQ(alert(), nullptr);
    const std::pair<std::string, std::string> down{"交易连接已断开，委托未发送", "i.hud.error"};
    // One toast for each of the three position buttons and one for the cancel.
    EXPECT_THAT(toasts.imageToasts, ElementsAre(down, down, down, down));
    tradeLog.close();
    EXPECT_THAT(tradeLogEntries(), IsEmpty());
}

}  // namespace
}  // namespace fc
