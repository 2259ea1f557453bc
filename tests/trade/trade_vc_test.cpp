// The trade tab against the demo broker in this process: the account bar, the quote box, lots and
// prices typed on the keyboards, the price terms, the order buttons with their confirmation, and
// the orders that reach the broker.

#include "trade/trade_vc.h"

#include <QtCore/qcoreapplication.h>
#include <QtCore/qpointer.h>
#include <QtGui/qevent.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qpushbutton.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <functional>
#include <set>

#include "charts/chart_label.h"
#include "charts/kline_view.h"
#include "charts/kline_xy_view.h"
#include "charts/price_line_view.h"
#include "charts/stock_info_view.h"
#include "charts/time_line_view.h"
#include "chartscreens/chartscreens_feature.h"
#include "chartscreens/kline_vc.h"
#include "chartscreens/timeline_vc.h"
#include "detail/detail_feature.h"
#include "detail/details_tab_bar_controller.h"
#include "drawing/draw_canvas.h"
#include "drawing/draw_view.h"
#include "keyboards/text_fields.h"
#include "model/commodity_model.h"
#include "model/quote.h"
#include "net/data_dispatcher.h"
#include "net/live_figure.h"
#include "net/network_monitor.h"
#include "net/stop_loss_operations.h"
#include "open_order_session.h"
#include "platform/reachability.h"
#include "quotes/drawer_contract_cell.h"
#include "quotes/handicap_vc.h"
#include "shell/nav_view_background_behavior.h"
#include "shell/navigation_state.h"
#include "shell/router.h"
#include "shell/theme.h"
#include "store/account_info_manager.h"
#include "store/commodity_setting.h"
#include "store/order_list_providers.h"
#include "store/position_details_provider.h"
#include "store/search_data_provider.h"
#include "store/system_setting.h"
#include "support/figure_audits.h"
#include "support/link_proxy.h"
#include "support/number_typing.h"
#include "support/recording_services.h"
#include "trade/m_noti_view.h"
#include "trade/order_noti_hud.h"
#include "trade/quick_order_behavior.h"
#include "trade/quick_place_order_view.h"
#include "trade/trade_child_vc.h"
#include "trade/trade_feature.h"
#include "trade/trade_list_rows.h"
#include "tradelines/tradelines_feature.h"
#include "ui/alert_controller.h"
#include "ui/dynamic_color.h"

using namespace std::chrono_literals;

namespace fc {
namespace {

// The colour a figure whose links are `live` or not is drawn in.
std::string_view lookOf(std::string_view liveColor, bool live) {
    return live ? liveColor : kOutageColor;
}

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

// A contract of our own, which no quote of the broker reaches: its quotes are the test's.
constexpr const char* kTest = "ZZ2712";
constexpr const char* kTestName = "测试2712";
constexpr const char* kRebar = "rb2702";

class TradeVCTest : public testing::OpenOrderSessionFixture {
protected:
    void SetUp() override {
        OpenOrderSessionFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(logInAndTrade());
        const TradeChannel channel{hub.get(), &trade};
        provider = PositionDetailsProvider::create(channel);
        account = AccountInfoManager::create(channel, ScreenFixture::context().defaults(), db);
        makeContext(provider.get(), account.get());
        ASSERT_NO_FATAL_FAILURE(storeContracts());
    }
    void TearDown() override {
        screen.reset();
        OpenOrderSessionFixture::TearDown();
    }

    // The broker's rebar and the test's own contract, with their commodities.
    // The broker's market a second on at a time, the app's clock with it, until `done`.
    bool marketMovesUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
        return testing::waitUntil(
            [&] {
                demo->advance(1s);
                advance(250ms, 50ms);
                return done();
            },
            limit);
    }

    // Three ticks above the ask, typed on the price keyboard: the broker's book fills a buy at
    // that limit at its own ask at its next tick, even where the market has moved up meanwhile
    // (a limit at the ask shown waits for the market to come back to it).
    void priceAboveTheAsk() {
        tapField(screen->priceField());
        driver().tapKey("对手");
        for (int i = 0; i < 3; ++i) driver().tapKey("+");
        closeKeyboard();
    }

    void storeContracts() {
        auto rebar = contractOf(kRebar);
        ASSERT_TRUE(rebar);
        rebarContract = rebar;
        ContractModel test;
        test.contractId = "9001";
        test.contractCode = kTest;
        test.contractName = kTestName;
        test.productId = "zz";
        test.productName = "测试";
        test.exchangeId = "9";
        test.precisions = 1;
        test.tickSize = "0.2";
        testContract = std::make_shared<ContractModel>(test);
        CommodityModel commodities[2];
        for (auto [commodity, contract] :
             {std::pair<CommodityModel*, const ContractModel*>{&commodities[0], rebar.get()},
              std::pair<CommodityModel*, const ContractModel*>{&commodities[1], &test}}) {
            commodity->productId = contract->productId;
            commodity->exchangeId = contract->exchangeId;
            commodity->precisions = contract->precisions;
            commodity->tickSize = contract->tickSize;
        }
        ASSERT_TRUE(db.transaction([&](db::Connection& conn) -> Result<void> {
            if (auto r = CommodityModel::replaceRows(conn, {commodities[0], commodities[1]}); !r)
                return r;
            return ContractModel::replaceRows(conn, {*rebar, test});
        }));
    }

    TradeScreenServices screenServices() {
        auto orders = services();
        orders.presenter = &toasts;
        return TradeScreenServices{*hub,
                                   db,
                                   quoteCache,
                                   *provider,
                                   *account,
                                   market,
                                   trade,
                                   ShellEnv::router(),
                                   ScreenFixture::context().events(),
                                   orders,
                                   ShellEnv::navigation(),
                                   [] { return Env::account(); },
                                   ShellEnv::window(),
                                   [] { return ShellEnv::installed().needsRelogin(); }};
    }

    // The trade tab of `contract` on the stack.
    std::shared_ptr<TradeVC> show(const std::shared_ptr<const ContractModel>& contract) {
        ShellEnv::navigation().setCurrentContract(
            std::make_shared<ContractCellModel>(contract, false));
        screen = ui::Screen::make<TradeVC>(screenServices());
        // The position list of the tab's first appearance has come.
        bool listed = false;
        Connection positions = provider->positionsChanged.connect([&] { listed = true; });
        pushScreen(screen);
        EXPECT_TRUE(testing::waitUntil([&] { return listed; }));
        processUntilIdle();
        return screen;
    }

    void setConfirmation(bool on) {
        ASSERT_TRUE(SystemSetting::save(
            SystemSetting::switchSetting(SettingGroup::exchange, SettingTitle::orderConfirm,
                                         on ? 1 : 0, {"关", "开"}),
            db));
    }

    // A quote of the test's contract, with one decimal; each volume its own; the day's limit
    // prices when given.
    void quote(double last, double ask, double bid, double limitUp = 0, double limitDown = 0) {
        RspQuote q;
        q.lup = limitUp;
        q.ldp = limitDown;
        q.cd = kTest;
        q.lp = last;
        q.ap1 = ask;
        q.bp1 = bid;
        q.as1 = 3;
        q.bs1 = 4;
        q.as2 = 13;
        q.bs2 = 14;
        q.ls = 7;
        q.ts = 120;
        q.py = 1;
        screen->didReceiveQuote(q);
    }

    std::shared_ptr<RspPosition> position(std::optional<Direction> direction,
                                          std::int64_t volume = 2, const char* id = "p1") {
        auto p = std::make_shared<RspPosition>();
        p->contractCode = kTest;
        p->contractName = kTestName;
        p->direction = direction;
        p->volume = volume;
        p->positionId = id;
        return p;
    }

    std::string line(OrderButton button) const {
        return screen->priceLine(button)->text().toStdString();
    }
    using Lines = std::array<std::string, 3>;
    Lines lines() const {
        return {line(OrderButton::buy), line(OrderButton::sell), line(OrderButton::close)};
    }
    std::string shown(const char* name) const {
        auto* label = qobject_cast<QLabel*>(driver().byName(name));
        return label ? label->text().toStdString() : std::string();
    }

    void tapField(QWidget* field) {
        driver().tap(field);
        processUntilIdle();
    }
    // Ends editing as the keyboard's close button does.
    void closeKeyboard() {
        driver().tap(driver().byName("keyboard.close"));
        processUntilIdle();
    }
    void tapButton(OrderButton button) {
        driver().tap(screen->orderButton(button));
        processUntilIdle();
    }

    ui::AlertController* alert() const {
        return window.widget()->findChild<ui::AlertController*>();
    }
    void confirmAlert() {
        ASSERT_NE(alert(), nullptr);
        alert()->button(1)->click();
        processUntilIdle();
    }

    // The order requests the broker received since `from`.
    std::vector<broker::TradeRequest> ordersSince(std::size_t from, std::size_t count = 1) {
        std::vector<broker::TradeRequest> orders;
        testing::waitUntil([&] {
            orders.clear();
            const auto all = demo.transport().tradeRequests();
            for (std::size_t i = from; i < all.size(); ++i) {
                const auto& code = all[i].code;
                if (code == "2500" || code == "2502") orders.push_back(all[i]);
            }
            return orders.size() >= count;
        });
        return orders;
    }
    std::size_t requestCount() { return demo.transport().tradeRequests().size(); }

    // Moves the broker's market a second at a time, the app's clock standing, until the broker
    // sends the account again; whether it did.
    bool nextAccountPush() {
        int pushes = 0;
        Connection counted = account->accountChanged.connect([&](const RspAccount&) { ++pushes; });
        for (int s = 0; s < 30 && pushes == 0; ++s) {
            demo->advance(1s);
            testing::settle(200ms);
        }
        processUntilIdle();
        return pushes > 0;
    }

    // Stalls `path` until `socket` has found its link lost, after two ping intervals of silence.
    // The other link answers its pings in real time while the app's clock runs far faster: the
    // clock waits for the answer to each of that link's pings before it goes on, as a machine
    // keeping pace would.
    void stall(testing::LinkProxy& path, Socket& socket) {
        const Socket& other = &socket == &trade ? market : trade;
        path.setStalled(true);
        for (int s = 0; s < 30 && socket.isConnected(); ++s) {
            ASSERT_TRUE(pingAnswered(other));
            advance(1s, 250ms);
        }
        ASSERT_TRUE(testing::waitUntil([&] { return !socket.isConnected(); }));
        processUntilIdle();
    }

    std::shared_ptr<PositionDetailsProvider> provider;
    std::shared_ptr<AccountInfoManager> account;
    std::shared_ptr<const ContractModel> rebarContract;
    std::shared_ptr<const ContractModel> testContract;
    testing::RecordingPresenter toasts;
    std::shared_ptr<TradeVC> screen;
};

TEST_F(TradeVCTest, TheAccountBarAndTheQuoteBoxShowWhatTheBrokerSends) {
    show(testContract);
    // The account of the "2001" query sent when the tab loaded.
    ASSERT_TRUE(testing::waitUntil([&] { return shown("accountLabel0") != "权益:--"; }));
    EXPECT_THAT(shown("accountLabel0"), ::testing::MatchesRegex("权益:[0-9.]+"));
    EXPECT_THAT(shown("accountLabel1"), ::testing::MatchesRegex("可用:[0-9.]+"));
    EXPECT_THAT(shown("accountLabel2"), ::testing::MatchesRegex("风险:[0-9.]+%"));

    EXPECT_EQ(shown("quoteLast"), "新 --");
    quote(3850.4, 3851, 3850);
    EXPECT_EQ(shown("quoteLast"), "新 3850.4");
    EXPECT_EQ(shown("quoteLastVolume"), "120");
    EXPECT_EQ(shown("quoteAsk"), "卖 3851.0");
    EXPECT_EQ(shown("quoteAskVolume"), "3");
    EXPECT_EQ(shown("quoteBid"), "买 3850.0");
    EXPECT_EQ(shown("quoteBidVolume"), "4");
    // A price of 0 leaves its text; the volume still follows.
    quote(3850.6, 0, 3850.2);
    EXPECT_EQ(shown("quoteAsk"), "卖 3851.0");
    EXPECT_EQ(shown("quoteBid"), "买 3850.2");
    // The quote of another code is not this tab's.
    RspQuote other;
    other.cd = kRebar;
    other.lp = 1;
    screen->didReceiveQuote(other);
    EXPECT_EQ(shown("quoteLast"), "新 3850.6");

    // The same contract again keeps the box; another one empties it before its first quote.
    screen->setContract(std::make_shared<ContractCellModel>(testContract, false), true);
    EXPECT_EQ(shown("quoteLast"), "新 3850.6");
    int switches = 0;
    Connection counted =
        ScreenFixture::context().events().switchContract.connect([&] { ++switches; });
    screen->setContract(std::make_shared<ContractCellModel>(rebarContract, false), true);
    EXPECT_EQ(shown("quoteLast"), "新 --");
    EXPECT_EQ(shown("quoteAsk"), "卖 --");
    EXPECT_EQ(shown("quoteBidVolume"), "0");
    EXPECT_EQ(line(OrderButton::buy), "--");
    EXPECT_EQ(switches, 1);
    EXPECT_EQ(ShellEnv::navigation().currentContract()->contract->contractCode, kRebar);
    EXPECT_EQ(screen->contractField()->text(), QString::fromStdString(rebarContract->contractName));
}

TEST_F(TradeVCTest, PriceTermsGiveEachButtonItsPriceForEachSideOfThePosition) {
    show(testContract);
    // The default term when none is stored; the buttons follow at the next quote.
    EXPECT_EQ(screen->priceField()->text(), "市价");
    EXPECT_EQ(lines(), (Lines{"--", "--", "无仓位"}));

    struct Case {
        const char* key;
        double last, ask, bid;
        const char* buy;
        const char* sell;
        const char* closeLong;
        const char* closeShort;
    };
    const Case cases[] = {
        {"对手", 3850.4, 3851, 3850, "3851.0", "3850.0", "3850.0", "3851.0"},
        {"超价", 3850, 3851, 3850, "3854.0", "3846.0", "3846.0", "3854.0"},
        {"快速", 3850.4, 3851, 3850, "3850.2", "3850.8", "3846.4", "3854.4"},
        {"最新", 3850.4, 3851, 3850, "3850.4", "3850.4", "3850.4", "3850.4"},
        {"卖一", 3850.4, 3851, 3850, "3851.0", "3851.0", "3851.0", "3851.0"},
        {"买一", 3850.4, 3851, 3850, "3850.0", "3850.0", "3850.0", "3850.0"},
        {"市价", 3850.4, 3851, 3850, "市价", "市价", "市价", "市价"},
    };
    const std::pair<const char*, std::optional<Direction>> sides[] = {
        {"none", std::nullopt}, {"long", Direction::buy}, {"short", Direction::sell}};
    for (const auto& [side, direction] : sides) {
        screen->selectPosition(nullptr, position(direction, direction ? 2 : 0));
        tapField(screen->priceField());
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.key) + " / " + side);
            driver().tapKey(QString::fromUtf8(c.key));
            quote(c.last, c.ask, c.bid);
            const char* close = !direction                     ? "无仓位"
                                : *direction == Direction::buy ? c.closeLong
                                                               : c.closeShort;
            EXPECT_EQ(lines(), (Lines{c.buy, c.sell, close}));
        }
        closeKeyboard();
    }
    // A long position selected shows its lots.
    EXPECT_EQ(screen->lotsField()->text(), "2");
}

// However many ticks over the price is set, an order is never priced past the day's limits (the
// buttons and the confirmation show the limit price, and that is what is sent), nor at zero or
// below.
TEST_F(TradeVCTest, AWorkedOutPriceStaysWithinTheDaysLimitsAndAboveZero) {
    CommoditySetting setting;
    setting.commodityNo = testContract->productId;
    setting.exchangeNo = testContract->exchangeId;
    setting.overpricePoint = 9999;
    ASSERT_TRUE(CommoditySetting::save(setting, db));
    setConfirmation(true);
    show(testContract);
    screen->selectPosition(nullptr, position(Direction::buy));
    struct Case {
        const char* key;
        double last, ask, bid, up, down;
        Lines shown;  // 买多, 卖空 and the long position's 平仓
    };
    const Case cases[] = {
        // 9999 ticks of 0.2 over 3850.4 would be 5850.2 and 1850.6.
        {"超价", 3850.4, 3851, 3850, 4235.4, 3465.4, {"4235.4", "3465.4", "3465.4"}},
        {"快速", 4235.4, 4235.4, 4235.4, 4235.4, 3465.4, {"4235.4", "4235.2", "3465.4"}},
        // No limits in the quote: the sell and the close would go below zero.
        {"超价", 1000, 1000.2, 1000, 0, 0, {"2999.8", "--", "--"}},
    };
    tapField(screen->priceField());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " at " + std::to_string(c.last));
        driver().tapKey(QString::fromUtf8(c.key));
        quote(c.last, c.ask, c.bid, c.up, c.down);
        EXPECT_EQ(lines(), c.shown);
    }
    driver().tapKey("超价");
    quote(3850.4, 3851, 3850, 4235.4, 3465.4);
    closeKeyboard();
    const auto before = requestCount();
    tapButton(OrderButton::sell);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->messageLabel()->text(),
              "测试2712, 3465.4, 卖, " + screen->lotsField()->text() + "手");
    ASSERT_NO_FATAL_FAILURE(confirmAlert());
    const auto orders = ordersSince(before);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].data.at("price"), "3465.4");
}

TEST_F(TradeVCTest, LotsAndPricesTypedOnTheKeyboardsReachTheButtons) {
    show(testContract);
    quote(3850.4, 3851, 3850);
    screen->selectPosition(nullptr, position(Direction::buy));

    tapField(screen->lotsField());
    driver().tapKey("⌫");
    driver().tapKey("3");
    driver().tapKey("+");
    EXPECT_EQ(screen->lotsField()->text(), "4");

    tapField(screen->priceField());
    EXPECT_TRUE(driver().byText("价格输入(最小变动:0.2)"));
    // "+" on 市价 steps from the last price.
    driver().tapKey("+");
    EXPECT_EQ(screen->priceField()->text(), "3850.6");
    EXPECT_EQ(lines(), (Lines{"3850.6", "3850.6", "3850.6"}));
    // Emptied, the field is no price: every line says so, none keeps the last one.
    for (int i = 0; i < 6; ++i) driver().tapKey("⌫");
    EXPECT_EQ(screen->priceField()->text(), "");
    EXPECT_EQ(lines(), (Lines{"--", "--", "--"}));
    driver().tapKey(".");
    EXPECT_EQ(lines(), (Lines{"--", "--", "--"}));
    driver().tapKey("⌫");
    for (const char* key : {"3", "8", "5", "0", "."}) driver().tapKey(key);
    EXPECT_EQ(lines(), (Lines{"3850.", "3850.", "3850."}));
    // Ending the edit puts the price on the tick grid with the commodity's decimals.
    closeKeyboard();
    EXPECT_EQ(screen->priceField()->text(), "3850.0");
    EXPECT_EQ(lines(), (Lines{"3850.0", "3850.0", "3850.0"}));
    // Back in the field its price is selected; End puts the caret after it to add digits.
    auto toEnd = [&] {
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
        QCoreApplication::sendEvent(screen->priceField(), &end);
    };
    tapField(screen->priceField());
    toEnd();
    driver().tapKey("3");  // 3850.03
    closeKeyboard();
    EXPECT_EQ(screen->priceField()->text(), "3850.0");
    tapField(screen->priceField());
    toEnd();
    for (const char* key : {"⌫", "3"}) driver().tapKey(key);  // 3850.3: half a tick up
    closeKeyboard();
    EXPECT_EQ(screen->priceField()->text(), "3850.4");
}

// Lots are whole and fit their field. A point typed on the computer's keyboard is refused with the
// lots message, the field keeping its lots, and the fraction after it is never joined to them; a
// fifth digit or a step past the most lots is refused so too, and the most lots show whole.
TEST_F(TradeVCTest, TypedLotsStayWholeAndFitTheirField) {
    show(testContract);
    auto* lots = screen->lotsField();
    tapField(lots);
    driver().type(lots, "2.5");
    EXPECT_EQ(lots->text(), "2");
    EXPECT_EQ(toasts.toasts, std::vector<std::string>{"请输入手数"});
    // After a delete the digits count again.
    driver().tapKey("⌫");
    driver().type(lots, "3,7");
    EXPECT_EQ(lots->text(), "3");
    EXPECT_EQ(toasts.toasts, std::vector<std::string>(2, "请输入手数"));
    driver().tapKey("⌫");
    driver().type(lots, "123456");
    EXPECT_EQ(lots->text(), "1234");
    EXPECT_EQ(toasts.toasts, std::vector<std::string>(3, "请输入手数"));
    for (int i = 0; i < 4; ++i) driver().tapKey("⌫");
    driver().type(lots, "9999");
    driver().tapKey("+");
    EXPECT_EQ(lots->text(), "9999");
    EXPECT_EQ(toasts.toasts, std::vector<std::string>(4, "请输入手数"));
    driver().tapKey("-");
    EXPECT_EQ(lots->text(), "9998");
    EXPECT_TRUE(testing::showsWhole(*lots));
    EXPECT_EQ(toasts.toasts.size(), 4u);
    savePicture("trade-lots-most");
}

// After a refused key the digits that follow are not joined to the lots, until the person places
// the caret anew on the computer's keyboard: a select-all lets the next digits replace the lots,
// an End key adds them.
TEST_F(TradeVCTest, AfterARefusedKeyTheCaretPlacedAnewTakesDigitsAgain) {
    show(testContract);
    auto* lots = screen->lotsField();
    const struct {
        const char* name;
        std::function<void()> place;
        const char* kept;
    } cases[] = {
        {"select-all", [&] { driver().key(Qt::Key_A, {}, Qt::ControlModifier); }, "15"},
        {"End", [&] { driver().key(Qt::Key_End); }, "215"},
        {"nothing placed", [] {}, "2"},
    };
    for (const auto& c : cases) {
        tapField(lots);
        driver().type(lots, "2.5");
        ASSERT_EQ(lots->text(), "2") << c.name;
        c.place();
        driver().type(lots, "15");
        EXPECT_EQ(lots->text(), c.kept) << c.name;
        closeKeyboard();
    }
}

// The tab's number fields keep only what a trader means, driven with the same typings as every
// number field: whole lots of four digits, a price of the contract's one decimal; a refused key
// leaves the value and says why in the tab's toast.
TEST_F(TradeVCTest, TypedNumbersKeepOnlyWhatATraderMeans) {
    show(testContract);
    struct Field {
        const char* name;
        NoSelectTextField* field;
        bool price;
        const char* told;
    };
    const Field census[] = {
        {"lots", screen->lotsField(), false, "请输入手数"},
        {"price", screen->priceField(), true, "价格无效"},
    };
    for (const Field& f : census) {
        for (const auto& t : testing::kNumberTypings) {
            const std::size_t before = toasts.toasts.size();
            testing::typeNumber(driver(), f.field, t, {});
            const auto kept =
                // The price field shows six digits: a seventh would be cut.
                f.price ? testing::keptByPriceField(t, 1, 6) : testing::keptByWholeField(t, 4);
            EXPECT_EQ(f.field->text().toStdString(), kept.text) << f.name << ": " << t.name;
            EXPECT_TRUE(testing::showsWhole(*f.field)) << f.name << ": " << t.name;
            ASSERT_EQ(toasts.toasts.size(), before + (kept.told ? 1 : 0))
                << f.name << ": " << t.name;
            if (kept.told) {
                EXPECT_EQ(toasts.toasts.back(), f.told) << f.name << ": " << t.name;
            }
        }
    }
}

TEST_F(TradeVCTest, ATapOnAButtonSendsThePriceOnTheGridAndOnlyOnce) {
    setConfirmation(false);
    show(testContract);
    quote(3850.4, 3851, 3850);
    const auto before = requestCount();

    // A price still being typed leaves the field first, on the grid.
    tapField(screen->priceField());
    for (int i = 0; i < 2; ++i) driver().tapKey("⌫");
    for (const char* key : {"3", "8", "5", "0", ".", "3"}) driver().tapKey(key);
    tapButton(OrderButton::buy);
    EXPECT_EQ(screen->priceField()->text(), "3850.4");
    tapButton(OrderButton::buy);  // a second tap at once: nothing
    auto orders = ordersSince(before);
    testing::settle(50ms);
    orders = ordersSince(before);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].code, "2500");
    EXPECT_EQ(orders[0].data,
              boost::json::parse(R"({"contractId":"ZZ2712","direction":"B","openOffset":1,)"
                                 R"("price":"3850.4","volume":1,"priceType":"L",)"
                                 R"("stopProfitLoss":0,"stopLossPoint":0,"stopProfitPoint":0,)"
                                 R"("userId":")" +
                                 Env::userInfo()->userId + R"("})"));
    // Half a second later a tap is a new order; the sell button has a guard of its own.
    advance(500ms);
    tapButton(OrderButton::buy);
    tapButton(OrderButton::sell);
    orders = ordersSince(before, 3);
    ASSERT_EQ(orders.size(), 3u);
    EXPECT_EQ(orders[2].data.at("direction"), "S");
    EXPECT_THAT(toasts.toasts, IsEmpty());
    EXPECT_THAT(toasts.imageToasts, IsEmpty());
}

TEST_F(TradeVCTest, TheConfirmationFollowsTheQuoteAndSendsThePriceShown) {
    ASSERT_TRUE(CommoditySetting::save(
        [&] {
            CommoditySetting s;
            s.commodityNo = testContract->productId;
            s.exchangeNo = testContract->exchangeId;
            s.handNumber = 2;
            s.isApply = true;
            s.stopLossPoint = 10;
            s.takeProfitPoint = 20;
            return s;
        }(),
        db));
    show(testContract);
    EXPECT_EQ(screen->lotsField()->text(), "2");  // the commodity's default lots
    tapField(screen->priceField());
    driver().tapKey("对手");
    closeKeyboard();
    quote(3850.4, 3851, 3850);
    const auto before = requestCount();

    tapButton(OrderButton::buy);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->titleLabel()->text(), "确认下单?");
    EXPECT_EQ(alert()->messageLabel()->text(),
              "测试2712, 3851.0, 买, 2手, 止损点数 10, 止盈点数 20");
    quote(3850.4, 3852, 3850);
    EXPECT_EQ(alert()->messageLabel()->text(),
              "测试2712, 3852.0, 买, 2手, 止损点数 10, 止盈点数 20");
    EXPECT_EQ(requestCount(), before);  // nothing leaves before the confirmation
    ASSERT_NO_FATAL_FAILURE(confirmAlert());
    const auto orders = ordersSince(before);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].data.at("price"), "3852.0");
    EXPECT_EQ(orders[0].data.at("volume"), 2);
    EXPECT_EQ(orders[0].data.at("stopLossPoint"), 10);

    // 市价: the dialog says so and the order is a market order.
    tapField(screen->priceField());
    driver().tapKey("市价");
    closeKeyboard();
    tapButton(OrderButton::sell);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->messageLabel()->text(), "测试2712, 市价, 卖, 2手, 止损点数 10, 止盈点数 20");
    ASSERT_NO_FATAL_FAILURE(confirmAlert());
    const auto market = ordersSince(before, 2);
    ASSERT_EQ(market.size(), 2u);
    EXPECT_EQ(market[1].data.at("priceType"), "M");
}

TEST_F(TradeVCTest, TheCloseButtonClosesTheLongOrTheShortPositionAtItsPrice) {
    show(testContract);
    tapField(screen->priceField());
    driver().tapKey("对手");
    closeKeyboard();
    quote(3850.4, 3851, 3850);
    const auto before = requestCount();

    // A single long position closes by its id, selling at the bid.
    screen->selectPosition(nullptr, position(Direction::buy, 2, "p1"));
    EXPECT_EQ(line(OrderButton::close), "3850.0");
    tapButton(OrderButton::close);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->titleLabel()->text(), "确认平仓?");
    EXPECT_EQ(alert()->messageLabel()->text(), "测试2712, 3850.0, 平仓（卖）, 2手");
    EXPECT_EQ(alert()->button(1)->text(), "平仓");
    ASSERT_NO_FATAL_FAILURE(confirmAlert());
    // The next close is another tap, not a second one: half a second after the first's answer.
    ASSERT_EQ(ordersSince(before).size(), 1u);
    testing::settle(200ms);
    advance(OrderGuard::interval);

    // A merged short row closes by a buying order at the ask.
    screen->selectPosition(nullptr, position(Direction::sell, 1, ""));
    EXPECT_EQ(line(OrderButton::close), "3851.0");
    tapButton(OrderButton::close);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->messageLabel()->text(), "测试2712, 3851.0, 平仓（买）, 1手");
    ASSERT_NO_FATAL_FAILURE(confirmAlert());

    const auto orders = ordersSince(before, 2);
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[0].code, "2502");
    EXPECT_EQ(orders[0].data, boost::json::parse(R"({"positionId":"p1","price":"3850.0",)"
                                                 R"("priceType":"L","volume":2})"));
    EXPECT_EQ(orders[1].code, "2500");
    EXPECT_EQ(orders[1].data.at("direction"), "B");
    EXPECT_EQ(orders[1].data.at("openOffset"), 2);
    EXPECT_EQ(orders[1].data.at("price"), "3851.0");
}

TEST_F(TradeVCTest, RefusedTapsSayWhyAndSendNothing) {
    show(testContract);
    const auto before = requestCount();

    // No quote yet: the buy price is "--" and a tap does nothing at all.
    tapButton(OrderButton::buy);
    EXPECT_EQ(alert(), nullptr);
    EXPECT_THAT(toasts.toasts, IsEmpty());
    // No position: the close button says so.
    tapButton(OrderButton::close);
    EXPECT_THAT(toasts.imageToasts, ElementsAre(Pair("此合约无持仓", "i.hud.error")));

    quote(3850.4, 3851, 3850);
    screen->selectPosition(nullptr, position(Direction::buy));
    tapField(screen->priceField());
    driver().tapKey("对手");
    closeKeyboard();
    // Lots that are no whole number of at least one, an over-long number among them.
    for (const char* lots : {"", "0", "-1", "abc", "99999999999999999999"}) {
        screen->lotsField()->setOptionalText(QString(lots));
        for (auto button : {OrderButton::buy, OrderButton::sell, OrderButton::close}) {
            tapButton(button);
        }
    }
    EXPECT_EQ(toasts.toasts, std::vector<std::string>(15, "请输入手数"));
    EXPECT_EQ(alert(), nullptr);

    // The price gone by the time the user confirms: "价格无效", nothing sent.
    screen->lotsField()->setOptionalText(QString("1"));
    tapButton(OrderButton::buy);
    ASSERT_NE(alert(), nullptr);
    screen->textDidChange(QString());  // the field emptied
    ASSERT_NO_FATAL_FAILURE(confirmAlert());
    ASSERT_FALSE(toasts.imageToasts.empty());
    EXPECT_EQ(toasts.imageToasts.back().first, "价格无效");

    // A typed price that rounds to no price above 0 never leaves.
    tapField(screen->priceField());
    for (int i = 0; i < 3; ++i) driver().tapKey("⌫");
    for (const char* key : {"0", ".", "0", "5"}) driver().tapKey(key);
    tapButton(OrderButton::buy);
    EXPECT_EQ(screen->priceField()->text(), "0.0");
    ASSERT_NO_FATAL_FAILURE(confirmAlert());
    EXPECT_EQ(toasts.imageToasts.back().first, "价格无效");
    testing::settle(50ms);
    EXPECT_EQ(requestCount(), before);
}

TEST_F(TradeVCTest, AnOrderThatCannotLeaveIsNeverShownAsSent) {
    setConfirmation(false);
    show(testContract);
    quote(3850.4, 3851, 3850);
    trade.disconnect(true);
    testing::settle(20ms);
    tapButton(OrderButton::buy);
    EXPECT_THAT(toasts.imageToasts, ElementsAre(Pair("交易连接已断开，委托未发送", "i.hud.error")));
    EXPECT_THAT(toasts.toasts, IsEmpty());

    // Reloading without a trade connection only reconnects: no account query leaves.
    const auto queries = [&] {
        const auto all = demo.transport().tradeRequests();
        return std::count_if(all.begin(), all.end(),
                             [](const auto& r) { return r.code == "2001"; });
    };
    const auto before = queries();
    screen->didTapNavButton(*screen->btnsNav()->btns().at(NavButtonType::reload));
    testing::settle(50ms);
    EXPECT_EQ(queries(), before);
}

TEST_F(TradeVCTest, WithTheTradeConnectionDownNoOrderIsConfirmedFirst) {
    show(testContract);
    quote(3850.4, 3851, 3850);
    screen->selectPosition(nullptr, position(Direction::buy));
    tapField(screen->priceField());
    driver().tapKey("对手");
    closeKeyboard();
    trade.disconnect(true);
    testing::settle(20ms);
    const auto before = requestCount();

    // The lots are checked first, as before; then the dead link is said instead of a dialog.
    screen->lotsField()->setOptionalText(QString("0"));
    tapButton(OrderButton::buy);
    EXPECT_THAT(toasts.toasts, ElementsAre("请输入手数"));
    screen->lotsField()->setOptionalText(QString("1"));
    for (auto button : {OrderButton::buy, OrderButton::sell, OrderButton::close}) {
        tapButton(button);
        EXPECT_EQ(alert(), nullptr);
    }
    const std::pair<std::string, std::string> down{"交易连接已断开，委托未发送", "i.hud.error"};
    EXPECT_THAT(toasts.imageToasts, ElementsAre(down, down, down));
    testing::settle(50ms);
    EXPECT_EQ(requestCount(), before);
}

// A broker that cuts the trade link right after each connect: while the socket keeps trying
// again, the link is never told as connected and every order is refused as while the broker is
// down, confirmed or not; a link that then stays up takes orders again.
TEST_F(TradeVCTest, ATradeLinkCutRightAfterEachConnectTakesNoOrders) {
    show(testContract);
    quote(3850.4, 3851, 3850);
    std::vector<SocketState> told;
    Connection states = Socket::stateChanges().connect([&](const SocketStateNoti& s) {
        if (s.socket == SocketType::trade) told.push_back(s.state);
    });
    auto linked = [&] {
        return testing::waitUntil([&] {
            return trade.isConnected() &&
                   demo.transport().connectionCount(broker::Stream::trade) == 1;
        });
    };
    auto cut = [&] {
        demo.transport().drop(broker::Stream::trade);
        return testing::waitUntil([&] { return !trade.isConnected(); });
    };
    auto orders = [&] {
        const auto all = demo.transport().tradeRequests();
        return std::count_if(all.begin(), all.end(),
                             [](const auto& r) { return r.code == "2500" || r.code == "2502"; });
    };

    ASSERT_TRUE(linked());
    ASSERT_TRUE(cut());  // the login's connection
    for (int connection = 2; connection <= 5; ++connection) {
        ASSERT_TRUE(trade.isRetryPending()) << connection;
        advance(1100ms);
        ASSERT_TRUE(linked()) << connection;
        setConfirmation(connection % 2 == 0);
        tapButton(OrderButton::buy);
        EXPECT_EQ(alert(), nullptr) << connection;
        ASSERT_TRUE(cut()) << connection;
    }
    const std::pair<std::string, std::string> down{"交易连接已断开，委托未发送", "i.hud.error"};
    EXPECT_THAT(toasts.imageToasts, ElementsAre(down, down, down, down));
    EXPECT_EQ(std::count(told.begin(), told.end(), SocketState::connected), 0);
    EXPECT_EQ(std::count(told.begin(), told.end(), SocketState::connecting), 4);
    EXPECT_EQ(told.back(), SocketState::disconnected);
    testing::settle(50ms);
    EXPECT_EQ(orders(), 0);

    // The next link stays up: it is told as connected and the order leaves.
    advance(1100ms);
    ASSERT_TRUE(linked());
    advance(3500ms);
    EXPECT_EQ(told.back(), SocketState::connected);
    setConfirmation(false);
    tapButton(OrderButton::buy);
    EXPECT_EQ(toasts.imageToasts.size(), 4u);
    EXPECT_TRUE(testing::waitUntil([&] { return orders() == 1; }));
}

TEST_F(TradeVCTest, ACounterPriceBuyFillsAndTheTabFindsItsPosition) {
    auto notices = registerOrderNotices(*context, tradeLog);
    show(rebarContract);
    auto positions = screen->child(0);
    // The broker's market moves until the quote box has a best ask.
    ASSERT_TRUE(marketMovesUntil([&] { return !shown("quoteAsk").ends_with("--"); }, 10s));
    tapField(screen->priceField());
    driver().tapKey("对手");
    closeKeyboard();
    EXPECT_EQ(line(OrderButton::close), "无仓位");
    EXPECT_EQ("卖 " + line(OrderButton::buy), shown("quoteAsk"));

    priceAboveTheAsk();
    tapButton(OrderButton::buy);
    ASSERT_NO_FATAL_FAILURE(confirmAlert());
    // The notice of the fill, then the pushed position: the close button acts on it, at the bid.
    // (Nothing asks for the positions again: the broker's push alone brings it.)
    const std::string filled = "(全部成交)" + rebarContract->contractName + ",1,";
    ASSERT_TRUE(testing::waitUntil(
        [&] {
            for (const auto& view : notices->notiViews()) {
                if (view && view->msgLabel()->text().toStdString().starts_with(filled)) return true;
            }
            demo->advance(1s);
            advance(250ms, 50ms);
            return false;
        },
        20s));
    ASSERT_TRUE(testing::waitUntil([&] { return line(OrderButton::close) != "无仓位"; }));
    // At the counter price again, the close sells at the bid.
    tapField(screen->priceField());
    driver().tapKey("对手");
    closeKeyboard();
    EXPECT_EQ("买 " + line(OrderButton::close), shown("quoteBid"));

    // The row of the position in 持仓, with its floating profit, and the totals row.
    ASSERT_GE(positions->model().rowCount(), 2u);
    const auto row = positions->rowTexts(0);
    EXPECT_EQ(row[0], QString::fromStdString(rebarContract->contractName));
    EXPECT_EQ(row[1], "多");
    EXPECT_EQ(row[3], "1");
    EXPECT_EQ(positions->rowTexts(positions->model().rowCount() - 1)[0], "合计(1)");
    savePicture("trade-tab-filled");
}

// One lot bought, then two more at a price a number of ticks away that three does not divide
// (two more again while the fills leave the average on a tick): the average cost falls between
// ticks, and the position's row, the totals row and the equity agree to the yuan with what the
// lots cost.
TEST_F(TradeVCTest, APositionsRowAndTotalsCountItsAverageCostBetweenTicks) {
    RspAccount sent;  // the last account the broker sent
    auto received = account->accountChanged.connect([&](const RspAccount& a) { sent = a; });
    show(rebarContract);
    auto positions = screen->child(0);
    const auto& reference = demo.engine().reference();
    const auto& rebar = reference.commodityOf(*reference.contract(kRebar));
    // The lots the broker holds for the user and what they cost.
    const auto held = [&] {
        return demo.engine().inspect([&](const broker::Engine& e) {
            std::pair<std::int64_t, double> lots{0, 0};
            for (const auto& [id, l] : e.backOffice().ledgers()) {
                for (const auto& lot : l.lots) {
                    lots.first += lot.volume;
                    lots.second += lot.price * double(lot.volume);
                }
            }
            return lots;
        });
    };
    const auto ask = [&] {
        const std::string text = shown("quoteAsk");
        return text.ends_with("--") ? 0.0 : std::stod(text.substr(text.find(' ') + 1));
    };
    const auto buyAtTheAsk = [&](std::int64_t lots) {
        tapField(screen->lotsField());
        driver().tapKey("⌫");
        driver().tapKey(QString::number(lots));
        closeKeyboard();
        priceAboveTheAsk();
        // Not within half a second of the last buy's answer, which the app takes for a second
        // tap of the same order.
        advance(1s, 50ms);
        const auto before = held().first;
        tapButton(OrderButton::buy);
        ASSERT_NO_FATAL_FAILURE(confirmAlert());
        ASSERT_TRUE(marketMovesUntil([&] { return held().first == before + lots; }, 30s));
    };
    ASSERT_TRUE(marketMovesUntil([&] { return ask() > 0; }, 10s));
    ASSERT_NO_FATAL_FAILURE(buyAtTheAsk(1));
    // Two lots more at an ask that puts the average between ticks; the market may move before
    // the fill, so again until it does.
    const auto onTick = [&](std::int64_t lots, double cost) {
        return std::llround(cost / rebar.tickSize) % lots == 0;
    };
    for (int tries = 0; tries < 5 && onTick(held().first, held().second); ++tries) {
        const auto [lots, cost] = held();
        ASSERT_TRUE(marketMovesUntil([&] { return !onTick(lots + 2, cost + 2 * ask()); }, 120s));
        ASSERT_NO_FATAL_FAILURE(buyAtTheAsk(2));
    }
    const auto [lots, cost] = held();
    ASSERT_FALSE(onTick(lots, cost)) << "the average is on a tick";
    // The row's profit at the price it shows, the totals row's, and the equity's.
    ASSERT_TRUE(testing::waitUntil([&, lots = lots] {
        return positions->model().rowCount() == 2 &&
               positions->rowTexts(0)[3] == QString::number(lots);
    }));
    // The broker sends an account once a second of real time at most: a second after its last
    // one, one more second of the market has it send the account of the price the row shows.
    testing::settle(1100ms);
    demo->advance(1s);
    advance(1s, 50ms);
    // The row takes a quote's price at its next refresh on the app's clock, which goes on while
    // the test waits: on a slow machine the quote can come after the clock has moved.
    QStringList row;
    testing::waitUntil([&] {
        advance(50ms, 50ms);
        row = positions->rowTexts(0);
        return !sent.positionGainLoss.empty() &&
               std::abs(std::stod(sent.positionGainLoss) - row[kProfitColumn].toDouble()) < 0.5;
    });
    const double last = row[kPriceColumn].toDouble();
    const double floating = (last * double(lots) - cost) * rebar.multiple;
    EXPECT_NEAR(row[kProfitColumn].toDouble(), floating, 0.5) << row[kProfitColumn].toStdString();
    EXPECT_NEAR(positions->rowTexts(1)[kProfitColumn].toDouble(), floating, 0.5);
    // The equity is the account's, whose floating profit is the row's.
    ASSERT_FALSE(sent.dynamicEquity.empty());
    EXPECT_EQ(shown("accountLabel0"), "权益:" + sent.dynamicEquity);
    EXPECT_NEAR(std::stod(sent.positionGainLoss), row[kProfitColumn].toDouble(), 0.5);
}

// While a position is held, the account bar follows the market between trades: the broker
// recomputes the account as its prices move and pushes the record, and the bar shows it.
TEST_F(TradeVCTest, TheAccountBarFollowsTheMarketWhileAPositionIsHeld) {
    RspAccount sent;  // the last account the broker sent
    auto received = account->accountChanged.connect([&](const RspAccount& a) { sent = a; });
    show(rebarContract);
    ASSERT_TRUE(marketMovesUntil([&] { return !shown("quoteAsk").ends_with("--"); }, 10s));
    priceAboveTheAsk();
    tapButton(OrderButton::buy);
    ASSERT_NO_FATAL_FAILURE(confirmAlert());
    ASSERT_TRUE(marketMovesUntil([&] { return line(OrderButton::close) != "无仓位"; }, 20s));
    // The fill's own record has arrived; from here on no order is sent.
    ASSERT_TRUE(testing::waitUntil([&] { return shown("accountLabel0") != "权益:--"; }));
    advance(1s, 50ms);
    const auto queries = [&] {
        const auto all = demo.transport().tradeRequests();
        return std::count_if(all.begin(), all.end(),
                             [](const auto& r) { return r.code == "2001"; });
    };
    const auto queried = queries();
    const std::string equity = shown("accountLabel0");
    EXPECT_TRUE(marketMovesUntil([&] { return shown("accountLabel0") != equity; }, 30s))
        << "权益 stayed at " << equity;
    EXPECT_THAT(shown("accountLabel0"), ::testing::MatchesRegex("权益:[0-9.]+"));
    EXPECT_THAT(shown("accountLabel2"), ::testing::MatchesRegex("风险:[0-9.]+%"));
    // The push moved it, not a query of the client's.
    EXPECT_EQ(queries(), queried);
    // Each figure from its own field of the account the broker sent last: with a position held
    // less is available than the equity, so a figure taken from the other field shows.
    ASSERT_FALSE(sent.availableFund.empty());
    EXPECT_NE(sent.availableFund, sent.dynamicEquity);
    EXPECT_EQ(shown("accountLabel0"), "权益:" + sent.dynamicEquity);
    EXPECT_EQ(shown("accountLabel1"), "可用:" + sent.availableFund);
    EXPECT_EQ(shown("accountLabel2"), "风险:" + sent.riskDegree + "%");
}

// A position pushed while the market link is lost (the trade link up): under 市价 the close
// button reads 市价 whatever quote is there, and closes at market.
TEST_F(TradeVCTest, WithoutMarketDataAPushedPositionClosesAtMarket) {
    setConfirmation(true);
    market.disconnect(true);
    ASSERT_TRUE(testing::waitUntil([&] { return !market.isConnected(); }));
    show(rebarContract);
    EXPECT_EQ(screen->priceField()->text(), "市价");
    ASSERT_EQ(line(OrderButton::close), "无仓位");
    auto bought =
        placeOpenOrder(*rebarContract, Direction::buy, "市价", 2, 0, 0, 0, answers, services());
    ASSERT_TRUE(bought);
    ASSERT_TRUE(testing::waitUntil([&] {
        processUntilIdle();
        return line(OrderButton::close) != "无仓位";
    }));
    EXPECT_EQ(line(OrderButton::close), "市价");

    const auto before = requestCount();
    tapButton(OrderButton::close);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->titleLabel()->text(), "确认平仓?");
    EXPECT_THAT(alert()->messageLabel()->text().toStdString(),
                ::testing::HasSubstr(", 市价, 平仓（卖）, "));
    ASSERT_NO_FATAL_FAILURE(confirmAlert());
    const auto orders = ordersSince(before);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].data.at("priceType"), "M");
}

// With the market connection lost, the prices the tab keeps are no live ones: the quote box, the
// position's price and floating profit and the equity take the flat colour, as the quote board
// and the chart header do, until a fresh quote of the contract comes.
TEST_F(TradeVCTest, WhileTheMarketConnectionIsLostThePricesShowAsNotLive) {
    show(rebarContract);
    auto positions = screen->child(0);
    ASSERT_TRUE(marketMovesUntil([&] { return !shown("quoteAsk").ends_with("--"); }, 10s));
    priceAboveTheAsk();
    tapButton(OrderButton::buy);
    ASSERT_NO_FATAL_FAILURE(confirmAlert());
    ASSERT_TRUE(marketMovesUntil(
        [&] {
            return line(OrderButton::close) != "无仓位" && positions->model().recordCount() == 1;
        },
        20s));
    ASSERT_TRUE(testing::waitUntil([&] { return shown("accountLabel0") != "权益:--"; }));

    auto colourOf = [&](const char* name) {
        auto* label = qobject_cast<QLabel*>(driver().byName(name));
        return label ? label->palette().color(QPalette::WindowText) : QColor();
    };
    auto& rows = positions->model();
    const std::size_t total = rows.rowCount() - 1;
    auto expectLive = [&](bool live) {
        const QColor outage = ui::namedQColor(kOutageColor);
        for (const char* name : {"quoteLast", "quoteAsk", "quoteBid"}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(colourOf(name), live ? ui::namedQColor("c.secondary") : outage);
        }
        EXPECT_EQ(colourOf("accountLabel0"), live ? ui::namedQColor("c.ex.top.title") : outage);
        EXPECT_EQ(rows.cells(0)[kPriceColumn].color, live ? "c.main" : kOutageColor);
        const auto profit = rows.cells(0)[kProfitColumn];
        EXPECT_EQ(profit.color, live ? signColor(profit.text) : kOutageColor);
        const auto totalProfit = rows.cells(total)[kProfitColumn];
        EXPECT_EQ(totalProfit.color, live ? signColor(totalProfit.text) : kOutageColor);
    };
    expectLive(true);

    // The broker goes: what the tab shows is kept, in the outage colour.
    const std::string last = shown("quoteLast");
    demo.stop();
    ASSERT_TRUE(testing::waitUntil([&] { return !market.isConnected(); }));
    processUntilIdle();
    EXPECT_EQ(shown("quoteLast"), last);
    expectLive(false);
    saveLightAndDark("trade-tab-market-lost");

    // It comes back: the first fresh quote of the contract brings the colours back.
    demo.restart();
    market.tryReconnect();
    ASSERT_TRUE(testing::waitUntil([&] { return market.isConnected(); }));
    ASSERT_TRUE(marketMovesUntil([&] { return quoteCache.isLive(kRebar); }, 10s));
    advance(250ms, 50ms);
    processUntilIdle();
    // The quote box is live again; the equity and the positions came over the trade link, and
    // keep the outage look until it is back.
    for (const char* name : {"quoteLast", "quoteAsk", "quoteBid"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(colourOf(name), ui::namedQColor("c.secondary"));
    }
    const bool tradeLive = trade.isLive();
    EXPECT_EQ(colourOf("accountLabel0"), ui::namedQColor(lookOf("c.ex.top.title", tradeLive)));
}

// With only the market link lost (its path silent), the broker still works the account at its
// own prices and sends it over the trade link. The account bar has that one source: each push
// shows as sent, in the live look of its link, while the position's row keeps its price in the
// outage look.
TEST_F(TradeVCTest, WithOnlyTheMarketLinkLostTheAccountBarShowsEachAccountTheBrokerSends) {
    RspAccount sent;  // the last account the broker sent
    auto received = account->accountChanged.connect([&](const RspAccount& a) { sent = a; });
    ASSERT_NO_FATAL_FAILURE(routeLinks());
    show(rebarContract);
    auto positions = screen->child(0);
    auto bought =
        placeOpenOrder(*rebarContract, Direction::buy, "市价", 2, 0, 0, 0, answers, services());
    ASSERT_TRUE(bought);
    ASSERT_TRUE(marketMovesUntil(
        [&] {
            return positions->model().recordCount() == 1 && quoteCache.isLive(kRebar) &&
                   shown("accountLabel0") != "权益:--";
        },
        20s));
    ASSERT_NO_FATAL_FAILURE(stall(*marketPath, market));
    ASSERT_TRUE(trade.isLive());
    const QString keptPrice = positions->rowTexts(0)[kPriceColumn];

    auto colourOf = [&](const char* name) {
        auto* label = qobject_cast<QLabel*>(driver().byName(name));
        return label ? label->palette().color(QPalette::WindowText) : QColor();
    };
    std::set<std::string> equities;
    for (int push = 0; push < 4; ++push) {
        SCOPED_TRACE("push " + std::to_string(push));
        ASSERT_TRUE(nextAccountPush());
        EXPECT_EQ(shown("accountLabel0"), "权益:" + sent.dynamicEquity);
        EXPECT_EQ(shown("accountLabel1"), "可用:" + sent.availableFund);
        for (const char* name : {"accountLabel0", "accountLabel1", "accountLabel2"})
            EXPECT_EQ(colourOf(name), ui::namedQColor("c.ex.top.title")) << name;
        EXPECT_EQ(positions->rowTexts(0)[kPriceColumn], keptPrice);
        EXPECT_EQ(positions->model().cells(0)[kPriceColumn].color, kOutageColor);
        equities.insert(sent.dynamicEquity);
    }
    // The pushes moved the equity: the bar followed a moving account, not a kept one.
    EXPECT_GT(equities.size(), 1u);
    saveLightAndDark("trade-tab-market-link-lost-account");
}

TEST_F(TradeVCTest, TheBarButtonsAndTheContractSearchReachWhatTheyServe) {
    std::optional<routes::OpenWithStopLoss> stopLossOpened;
    std::function<void(const ContractSearchModel&)> pick;
    ShellEnv::router().registerRoute<routes::OpenWithStopLoss>(
        [&](const routes::OpenWithStopLoss& route) -> std::shared_ptr<ui::Screen> {
            stopLossOpened = route;
            return nullptr;
        });
    ShellEnv::router().registerRoute<routes::ContractSearch>(
        [&](const routes::ContractSearch& route) -> std::shared_ptr<ui::Screen> {
            pick = route.pick;
            return nullptr;
        });
    show(testContract);
    quote(3850.4, 3851, 3850);
    auto tapBar = [&](NavButtonType type) {
        driver().tap(screen->btnsNav()->btns().at(type));
        processUntilIdle();
    };

    // The open-with-stop-points dialog gets the contract and the last price shown.
    tapBar(NavButtonType::stopLossOpen);
    ASSERT_TRUE(stopLossOpened);
    EXPECT_EQ(stopLossOpened->contract->contractCode, kTest);
    EXPECT_EQ(stopLossOpened->lastPrice, "3850.4");

    // A reload queries the account and the three lists again.
    auto codes = [&] {
        std::multiset<std::string> out;
        for (const auto& r : demo.transport().tradeRequests()) out.insert(r.code);
        return out;
    };
    const auto before = codes();
    tapBar(NavButtonType::reload);
    ASSERT_TRUE(testing::waitUntil([&] { return codes().count("3002") > before.count("3002"); }));
    const auto after = codes();
    for (const char* code : {"2001", "3000", "3001", "3002"}) {
        EXPECT_EQ(after.count(code), before.count(code) + 1) << code;
    }

    // The search's pick is the contract traded from now on.
    driver().tap(driver().byName("contractSearch"));
    processUntilIdle();
    ASSERT_TRUE(pick);
    ContractSearchModel picked;
    picked.contract = rebarContract;
    picked.isMainSeriel = true;
    pick(picked);
    EXPECT_EQ(screen->model().contract()->contract->contractCode, kRebar);
    EXPECT_EQ(screen->contractField()->text(), QString::fromStdString(rebarContract->contractName));
    EXPECT_EQ(screen->btnsNav()->subtitles()->second, rebarContract->productName + "主连");
}

TEST_F(TradeVCTest, ASecondTapOnPositionsOrDealsSwitchesBetweenMergedAndDetailedRows) {
    show(testContract);
    auto tab = [&](int i) {
        driver().tap(screen->sectionButton(i));
        processUntilIdle();
    };
    auto title = [&](int i) { return static_cast<QPushButton*>(screen->sectionButton(i))->text(); };
    tab(0);
    EXPECT_EQ(title(0), "明细");
    EXPECT_EQ(screen->child(0)->showStyle(), RecordShowStyle::detail);
    tab(0);
    EXPECT_EQ(title(0), "持仓");
    tab(1);
    tab(1);  // no toggle for the pending orders
    EXPECT_EQ(title(1), "挂单");
    EXPECT_EQ(screen->currentSection(), 1);
    tab(3);
    EXPECT_EQ(title(3), "成交(明细)");
    tab(3);
    EXPECT_EQ(title(3), "成交(合计)");
    EXPECT_EQ(screen->child(3)->showStyle(), RecordShowStyle::merge);
    EXPECT_TRUE(screen->child(3)->view()->isVisible());
    EXPECT_FALSE(screen->child(0)->view()->isVisible());
}

TEST_F(TradeVCTest, InsideTheContractDetailTheTradeTabReadsInBothThemes) {
    registerTradeFeature(*context);
    // A long position of rebar, for the close button and the position list.
    auto bought =
        placeOpenOrder(*rebarContract, Direction::buy, "市价", 2, 0, 0, 0, answers, services());
    ASSERT_TRUE(bought);
    ASSERT_TRUE(testing::waitUntil([&] { return answers->count(*bought) == 1; }));
    auto cell = std::make_shared<ContractCellModel>(rebarContract, false);
    auto showDetail = [&] {
        ShellEnv::navigation().setCurrentContract(cell);
        auto detail = ui::Screen::make<DetailsTabBarController>(cell, DetailTab::trade, *context);
        pushScreen(detail);
        processUntilIdle();
        testing::waitUntil([&] {
            auto* close = qobject_cast<QLabel*>(driver().byName("closeButtonPrice"));
            return close && close->text() != "无仓位";
        });
        advance(500ms);
    };
    showDetail();
    // The market moves until the quote box has its prices; the notice and toasts go away.
    ASSERT_TRUE(marketMovesUntil([&] { return !shown("quoteAsk").ends_with("--"); }, 10s));
    advance(4s, 100ms);
    auto* close = qobject_cast<QLabel*>(driver().byName("closeButtonPrice"));
    ASSERT_TRUE(close);
    EXPECT_NE(close->text(), "无仓位");
    savePicture("trade-tab-detail");
    applyTheme(false);
    processUntilIdle();
    savePicture("trade-tab-detail-light");
    applyTheme(true);
    processUntilIdle();
    expectReadableInBothThemes([&] { showDetail(); });
}

// A path that goes silent while its TCP connections stay up (a mobile path that dropped, a NAT
// that forgot the link): after two ping intervals without a byte the tab inside the contract
// detail looks as in an outage and refuses an order before any confirmation; once the path is
// back the app links again by itself and the next order leaves once.
TEST_F(TradeVCTest, InsideTheContractDetailASilentLinkGreysTheTabAndTakesNoOrderUntilItIsBack) {
    registerTradeFeature(*context);
    setConfirmation(true);
    // Both sockets reach the broker through relays that can stall.
    testing::LinkProxy tradePath(demo.transport().port()), marketPath(demo.transport().port());
    auto routed = std::make_shared<AccountModel>(*Env::account());
    routed->config->app.websocket = tradePath.wsBase();
    routed->config->quote.websocket = marketPath.wsBase();
    Env::setAccount(routed);
    trade.disconnect(true);
    trade.tryReconnect();
    ASSERT_TRUE(testing::waitUntil([&] { return trade.isLive() && tradePath.linkCount() == 1; }));
    // A long position of rebar, whose row greys with the prices.
    auto bought =
        placeOpenOrder(*rebarContract, Direction::buy, "市价", 2, 0, 0, 0, answers, services());
    ASSERT_TRUE(bought);
    ASSERT_TRUE(testing::waitUntil([&] { return answers->count(*bought) == 1; }));

    auto cell = std::make_shared<ContractCellModel>(rebarContract, false);
    ShellEnv::navigation().setCurrentContract(cell);
    auto detail = ui::Screen::make<DetailsTabBarController>(cell, DetailTab::trade, *context);
    pushScreen(detail);
    processUntilIdle();
    screen = std::dynamic_pointer_cast<TradeVC>(detail->screens().at(3));
    ASSERT_TRUE(screen);
    auto positions = screen->child(0);
    ASSERT_TRUE(marketMovesUntil(
        [&] {
            return !shown("quoteAsk").ends_with("--") && line(OrderButton::close) != "无仓位" &&
                   positions->model().recordCount() == 1 && market.isConnected();
        },
        20s));
    ASSERT_EQ(marketPath.linkCount(), 1u);
    advance(4s, 100ms);  // the notice of the fill goes

    auto colourOf = [&](const char* name) {
        auto* label = qobject_cast<QLabel*>(driver().byName(name));
        return label ? label->palette().color(QPalette::WindowText) : QColor();
    };
    auto expectLive = [&](bool live) {
        for (const char* name : {"quoteLast", "quoteAsk", "quoteBid"}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(colourOf(name), ui::namedQColor(lookOf("c.secondary", live)));
        }
        EXPECT_EQ(colourOf("accountLabel0"), ui::namedQColor(lookOf("c.ex.top.title", live)));
        EXPECT_EQ(positions->model().cells(0)[kPriceColumn].color, lookOf("c.main", live));
        auto* bar = screen->btnsNav()->backgroundBehavior();
        EXPECT_EQ(bar->maskColor().rgba(),
                  (live ? bar->networkNormalColor : bar->networkDisconnectColor).rgba());
    };
    expectLive(true);

    // Both links have just brought something (the answers of a reload, a quote): the silence
    // counts from now.
    bool answered = false;
    Connection accountAnswer = account->accountChanged.connect([&](auto&) { answered = true; });
    const RspQuote before = *quoteCache.quote(kRebar);
    driver().tap(screen->btnsNav()->btns().at(NavButtonType::reload));
    demo->advance(1s);
    ASSERT_TRUE(testing::waitUntil(
        [&] { return answered && quoteCache.quote(kRebar)->time != before.time; }));
    testing::settle(50ms);
    tradePath.setStalled(true);
    marketPath.setStalled(true);

    // Just before two ping intervals both links still count as up.
    advance(19500ms, 250ms);
    EXPECT_TRUE(trade.isLive());
    EXPECT_TRUE(market.isConnected());
    expectLive(true);

    // Past them both are lost: the tab greys, and an order with its lots typed is refused before
    // any confirmation is asked.
    advance(600ms, 50ms);
    EXPECT_TRUE(testing::waitUntil([&] { return !trade.isConnected() && !market.isConnected(); }));
    processUntilIdle();
    expectLive(false);
    const auto sent = requestCount();
    tapField(screen->lotsField());
    driver().type(screen->lotsField(), "3");
    closeKeyboard();
    EXPECT_EQ(screen->lotsField()->text(), "3");
    tapButton(OrderButton::buy);
    EXPECT_EQ(alert(), nullptr);
    EXPECT_TRUE(driver().byText("交易连接已断开，委托未发送"));
    advance(300ms, 50ms);  // the refusal has faded in
    expectReadable(nullptr, "(both links lost)");
    saveLightAndDark("trade-tab-silent-link-lost");
    testing::settle(50ms);
    EXPECT_EQ(requestCount(), sent);

    // The path comes back: the first retry links both again, and with a fresh quote the tab is
    // live.
    tradePath.setStalled(false);
    marketPath.setStalled(false);
    advance(1100ms, 50ms);
    ASSERT_TRUE(testing::waitUntil([&] {
        return trade.isLive() && market.isConnected() && tradePath.linkCount() == 1 &&
               marketPath.linkCount() == 1;
    }));
    ASSERT_TRUE(marketMovesUntil([&] { return quoteCache.isLive(kRebar); }, 10s));
    advance(4s, 100ms);  // the refusal goes
    expectLive(true);
    const auto from = requestCount();
    tapButton(OrderButton::buy);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->titleLabel()->text(), "确认下单?");
    EXPECT_EQ(alert()->button(1)->text(), "下单");
    driver().tap(alert()->button(1));
    processUntilIdle();
    const auto orders = ordersSince(from);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].data.at("volume"), 3);
    testing::settle(100ms);
    EXPECT_EQ(ordersSince(from).size(), 1u);
    market.disconnect(true);
    trade.disconnect(true);
}

// Every figure that came over a link, on every screen that shows it: the board's row, the
// contract detail's four tabs (the market depth's fields, deals and levels, the strips and
// read-outs of both charts with their quick-order buttons, the trade tab's account bar, quote
// box, order buttons and lists). Each has the outage look while its link is lost, and its live
// look again once the link is back, whichever link goes.
TEST_F(TradeVCTest, EveryFigureHasTheOutageLookWhileItsLinkIsLostAndItsLiveLookWhenItIsBack) {
    registerTradeFeature(*context);
    registerDetailFeature(*context);
    registerChartScreensFeature(*context);
    registerTradeLinesFeature(*context);
    setConfirmation(false);
    auto& audit = outageAudit();
    testing::LinkProxy tradePath(demo.transport().port()), marketPath(demo.transport().port());
    auto routed = std::make_shared<AccountModel>(*Env::account());
    routed->config->app.websocket = tradePath.wsBase();
    routed->config->quote.websocket = marketPath.wsBase();
    Env::setAccount(routed);
    trade.disconnect(true);
    trade.tryReconnect();
    ASSERT_TRUE(testing::waitUntil([&] { return trade.isLive() && tradePath.linkCount() == 1; }));
    // A position of rebar and a buy order resting far below the market.
    auto bought =
        placeOpenOrder(*rebarContract, Direction::buy, "市价", 2, 0, 0, 0, answers, services());
    ASSERT_TRUE(bought);
    ASSERT_TRUE(testing::waitUntil([&] { return answers->count(*bought) == 1; }));

    auto cell = std::make_shared<ContractCellModel>(rebarContract, false);
    ShellEnv::navigation().setCurrentContract(cell);
    auto detail = ui::Screen::make<DetailsTabBarController>(cell, DetailTab::trade, *context);
    pushScreen(detail);
    processUntilIdle();
    detail->setAllDrawingDisplay(1);  // the charts show every kind of trading line
    // The K-line at three minutes, whose bars reach down to the stops below: a second tap on its
    // tab steps its cycle on, and it stays there through every trip to the other tabs.
    {
        auto kline = std::dynamic_pointer_cast<KlineVC>(detail->screens().at(2));
        ASSERT_TRUE(kline);
        for (int tap = 0; tap < 2; ++tap) {
            driver().tap(detail->tabButton(static_cast<int>(DetailTab::kLine)));
            advance(500ms, 50ms);
            ASSERT_TRUE(marketMovesUntil([&] { return !kline->bars().inFlight(); }, 10s));
        }
        ASSERT_TRUE(kline->cycleModel());
        ASSERT_EQ(kline->cycleModel()->description(), "3分钟");
        driver().tap(detail->tabButton(static_cast<int>(DetailTab::trade)));
        advance(500ms, 50ms);
    }
    screen = std::dynamic_pointer_cast<TradeVC>(detail->screens().at(3));
    ASSERT_TRUE(screen);
    ASSERT_TRUE(
        marketMovesUntil([&] { return quoteCache.quote(kRebar) && market.isConnected(); }, 20s));
    const auto resting =
        placeOpenOrder(*rebarContract, Direction::buy,
                       std::to_string(static_cast<int>(quoteCache.quote(kRebar)->lp) - 200), 1, 0,
                       0, 0, answers, services());
    ASSERT_TRUE(resting);
    ASSERT_TRUE(testing::waitUntil([&] { return answers->count(*resting) == 1; }));
    // A stop on each lot of the position, a fixed one and a trailing one, under the market where
    // neither fires before the session's break at 10:15 (the demo market's path is fixed): under
    // the lowest price to come, and further under the market than its deepest fall from a high.
    auto& stops = context->stopLosses();
    stops.query();
    StopLossOperations stopOperations(tradeLog);
    const RspQuote now = *quoteCache.quote(kRebar);
    double lowest = now.lop, high = now.lp, deepestFall = 0;
    {
        const auto& market = demo.engine().market();
        const auto& contract = *demo.engine().reference().contract(kRebar);
        const auto from = std::chrono::floor<std::chrono::seconds>(demo.engine().now());
        for (auto t = from; t < from + 1h; t += 1s) {
            const auto tick = market.tick(contract, t);
            if (!tick.trading) break;
            lowest = std::min(lowest, tick.last);
            high = std::max(high, tick.last);
            deepestFall = std::max(deepestFall, high - tick.last);
        }
    }
    const auto low = static_cast<std::int64_t>(lowest) - 2;
    ASSERT_GT(now.lp - static_cast<double>(low), deepestFall + 1);
    for (const bool trailing : {false, true}) {
        StopLossCreation stop;
        stop.contractId = rebarContract->contractId;
        stop.latestPrice = "0";
        stop.triggerLossPrice = std::to_string(low);
        stop.triggerProfitPrice = "0";
        stop.volume = 1;
        if (trailing) stop.floatLoss = std::to_string(static_cast<std::int64_t>(now.lp) - low);
        std::optional<Result<std::string>> made;
        stopOperations.create(stop, [&](Result<std::string> r) { made = std::move(r); });
        ASSERT_TRUE(testing::waitUntil([&] { return made.has_value(); }));
        ASSERT_TRUE(made->has_value()) << made->error().message;
    }
    ASSERT_TRUE(testing::waitUntil([&] {
        stops.query();
        return testing::waitUntil([&] { return stops.orders().size() == 2; }, 500ms);
    }));
    auto positions = screen->child(0);
    auto pending = screen->child(1);
    screen->selectSection(1);
    processUntilIdle();
    ASSERT_TRUE(testing::waitUntil([&] {
        processUntilIdle();
        return positions->model().recordCount() == 1 && pending->model().recordCount() == 1;
    }));

    // Where each figure is read, as a colour.
    enum class Link { market, trade, both };
    const QColor outage = ui::namedQColor(kOutageColor);
    auto label = [&](const char* name) {
        auto* shown = qobject_cast<QLabel*>(driver().byName(name));
        return shown ? shown->palette().color(QPalette::WindowText) : QColor();
    };
    auto face = [](QWidget* button) {
        if (!button) return QColor();
        return button->grab().toImage().pixelColor(2, button->height() / 2 - 4);
    };
    auto named = [](std::string_view name) { return ui::namedQColor(name); };
    auto page = [&](DetailTab tab) { return detail->screens().at(static_cast<std::size_t>(tab)); };
    auto depth = [&] {
        return std::dynamic_pointer_cast<HandicapVC>(page(DetailTab::marketDepth));
    };
    auto kline = [&] { return std::dynamic_pointer_cast<KlineVC>(page(DetailTab::kLine)); };
    auto timeline = [&] {
        return std::dynamic_pointer_cast<TimelineVC>(page(DetailTab::timeLine));
    };
    auto strip = [](ChartPageVC& chart, QuickPlaceOrderView::Cell tag) {
        auto* view =
            chart.quickOrderBehavior() ? chart.quickOrderBehavior()->quickOrderView() : nullptr;
        QWidget* cell = view ? view->cell(tag) : nullptr;
        return cell ? cell->palette().color(cell->backgroundRole()) : QColor();
    };
    // The board's rows, as the quote list declares them.
    const LiveFigure board(hub->liveness(), nullptr, "行情列表", FigureSource::quote());
    auto boardRow = [&](std::size_t column) {
        const ContractCellModel row(rebarContract, false);
        return named(contractRowContent(row, QuoteTitleType::volume, QuoteTitleType::changePercent,
                                        quoteCache, &board)
                         .colors[column]);
    };
    auto positionCell = [&](std::size_t column) {
        return named(positions->model().cells(0).at(column).color);
    };
    struct Figure {
        std::string name;
        std::optional<DetailTab> tab;  // the detail's tab it shows on; none: the board
        Link link;
        std::function<QColor()> look;
    };
    std::vector<Figure> census = {
        {"board 最新", {}, Link::market, [&] { return boardRow(1); }},
        {"board 成交量", {}, Link::market, [&] { return boardRow(2); }},
        {"board 涨幅", {}, Link::market, [&] { return boardRow(3); }},
    };
    for (std::size_t i = 0; i < 20; ++i) {
        census.push_back({"depth field " + std::to_string(i), DetailTab::marketDepth, Link::market,
                          [&, i] { return named(depth()->fields()->valueColors().at(i)); }});
    }
    const char* dealColumns[4] = {"time", "price", "volume", "type"};
    for (std::size_t i = 0; i < 4; ++i) {
        census.push_back({std::string("depth deal ") + dealColumns[i], DetailTab::marketDepth,
                          Link::market, [&, i] {
                              const auto colors = depth()->deals()->rowColors();
                              const auto texts = depth()->deals()->rowTexts();
                              // The newest deal, at the bottom of those shown.
                              for (std::size_t r = texts.size(); r-- > 0;)
                                  if (!texts[r][1].isEmpty()) return colors.at(r)[i];
                              return QColor();
                          }});
    }
    for (std::size_t i = 1; i < 4; ++i) {
        census.push_back({"depth level 卖1 column " + std::to_string(i), DetailTab::marketDepth,
                          Link::market, [&, i] {
                              const auto rows = depth()->levels()->rowColors();
                              return rows.at(rows.size() / 2 - 1)[i];
                          }});
    }
    auto strips = [&](const char* chartName, DetailTab tab, auto chart, auto stockInfo,
                      auto readOut) {
        census.push_back({std::string(chartName) + " strip price", tab, Link::market,
                          [=] { return named(stockInfo()->latestPriceLabel().colorName()); }});
        census.push_back({std::string(chartName) + " strip change", tab, Link::market,
                          [=] { return named(stockInfo()->chgLabel().colorName()); }});
        const char* rows[3] = {"卖", "买", "仓"};
        for (int r = 0; r < 3; ++r) {
            census.push_back({std::string(chartName) + " strip " + rows[r], tab, Link::market,
                              [=] { return named(stockInfo()->row(r).priceLabel().colorName()); }});
            census.push_back({std::string(chartName) + " strip " + rows[r] + " size", tab,
                              Link::market,
                              [=] { return named(stockInfo()->row(r).numLabel().colorName()); }});
        }
        census.push_back({std::string(chartName) + " read-out", tab, Link::market, [=] {
                              auto& xy = readOut();
                              return named(xy.shownColor(xy.alertView().latestPrice));
                          }});
        for (auto [tag, side] : {std::pair{QuickPlaceOrderView::buyCell, "buy"},
                                 std::pair{QuickPlaceOrderView::sellCell, "sell"},
                                 std::pair{QuickPlaceOrderView::closeCell, "close"}}) {
            census.push_back({std::string(chartName) + " quick order " + side, tab, Link::market,
                              [=] { return strip(*chart(), tag); }});
        }
    };
    strips(
        "K-line", DetailTab::kLine, kline, [&] { return kline()->stockInfoView(); },
        [&]() -> KLineXYView& { return kline()->kLineView()->xyView(); });
    strips(
        "time line", DetailTab::timeLine, timeline, [&] { return timeline()->stockInfoView(); },
        [&]() -> KLineXYView& { return timeline()->timeLineView()->xyView(); });
    // The highest and the lowest price among the K-line's bars.
    census.push_back(
        {"K-line highest price", DetailTab::kLine, Link::market, [&] {
             return ui::toQColor(
                 kline()->kLineView()->mainChart().candlePriceLabels.highestPriceColor);
         }});
    census.push_back({"K-line lowest price", DetailTab::kLine, Link::market, [&] {
                          return ui::toQColor(
                              kline()->kLineView()->mainChart().candlePriceLabels.lowestPriceColor);
                      }});
    // The K-line's latest-price marker, a triangle at the right edge.
    census.push_back({"K-line latest-price marker", DetailTab::kLine, Link::market, [&] {
                          KLineView* view = kline()->kLineView();
                          const auto top = view->latestPriceMarkerTop();
                          if (!top) return QColor();
                          QWidget& xy = view->xyView();
                          return xy.grab().toImage().pixelColor(xy.width() - 3,
                                                                static_cast<int>(*top) + 3);
                      }});
    // The profit in the title of the position's line on either chart: filled while live,
    // framed in the outage colour while kept.
    auto positionLine = [&](DrawView* lines) {
        DrawCanvas* canvas = lines ? lines->canvas() : nullptr;
        if (!canvas) return QColor();
        for (PriceLineView* line : canvas->lineViews())
            if (line->isVisible() && line->model() &&
                line->model()->lineType == DrawLineType::positionLine) {
                const auto& look = line->look();
                return named(look.titleFrame ? *look.titleFrame
                                             : look.titleBackground.value_or(""));
            }
        return QColor();
    };
    census.push_back({"K-line position line", DetailTab::kLine, Link::both,
                      [&] { return positionLine(&kline()->drawView()); }});
    census.push_back({"time line position line", DetailTab::timeLine, Link::both,
                      [&] { return positionLine(timeline()->drawView()); }});
    // The stops' titles on the K-line: a fixed stop's price comes over the trade link, and a
    // trailing stop's, which the broker moves with the market, follows both links.
    auto stopLine = [&](bool trailing) {
        DrawCanvas* canvas = kline()->drawView().canvas();
        if (!canvas) return QColor();
        for (PriceLineView* line : canvas->lineViews())
            if (line->isVisible() && line->model() &&
                line->model()->lineType == DrawLineType::stopLoss &&
                line->model()->trailing == trailing) {
                const auto& look = line->look();
                return named(look.titleFrame ? *look.titleFrame
                                             : look.titleBackground.value_or(""));
            }
        return QColor();
    };
    census.push_back({"K-line trailing stop line", DetailTab::kLine, Link::both,
                      [&] { return stopLine(true); }});
    census.push_back(
        {"K-line fixed stop line", DetailTab::kLine, Link::trade, [&] { return stopLine(false); }});
    for (const char* name : {"quoteLast", "quoteLastVolume", "quoteAsk", "quoteAskVolume",
                             "quoteBid", "quoteBidVolume"}) {
        census.push_back({std::string("trade ") + name, DetailTab::trade, Link::market,
                          [&, name] { return label(name); }});
    }
    census.push_back(
        {"trade 权益", DetailTab::trade, Link::trade, [&] { return label("accountLabel0"); }});
    census.push_back(
        {"trade 可用", DetailTab::trade, Link::trade, [&] { return label("accountLabel1"); }});
    census.push_back(
        {"trade 风险", DetailTab::trade, Link::trade, [&] { return label("accountLabel2"); }});
    for (auto button : {OrderButton::buy, OrderButton::sell, OrderButton::close}) {
        census.push_back({"trade order button " + std::to_string(static_cast<int>(button)),
                          DetailTab::trade, Link::market,
                          [&, button] { return face(screen->orderButton(button)); }});
    }
    for (std::size_t column = 1; column < positions->model().cells(0).size(); ++column) {
        const bool priced = column == kPriceColumn || column == kProfitColumn;
        census.push_back({"trade position column " + std::to_string(column), DetailTab::trade,
                          priced ? Link::both : Link::trade,
                          [&, column] { return positionCell(column); }});
    }
    census.push_back({"trade pending order price", DetailTab::trade, Link::trade,
                      [&] { return named(pending->model().cells(0).at(2).color); }});

    // Reads every figure, tab by tab (a chart page shows its figures while in view), with both
    // links as given.
    auto expectLooks = [&](bool marketLive, bool tradeLive, const std::string& phase) {
        SCOPED_TRACE(phase);
        auto check = [&](const Figure& f) {
            const bool live = f.link == Link::market  ? marketLive
                              : f.link == Link::trade ? tradeLive
                                                      : marketLive && tradeLive;
            const QColor shown = f.look();
            EXPECT_TRUE(shown.isValid()) << f.name;
            EXPECT_EQ(shown == outage, !live) << f.name << ": " << shown.name().toStdString();
        };
        for (const auto& f : census)
            if (!f.tab) check(f);
        // The market depth first: it is the page in view when a link goes (a page coming into
        // view starts its deal tape afresh), and again at the end.
        const DetailTab tabs[] = {DetailTab::marketDepth, DetailTab::timeLine, DetailTab::kLine,
                                  DetailTab::trade, DetailTab::marketDepth};
        for (std::size_t t = 0; t < std::size(tabs); ++t) {
            const DetailTab tab = tabs[t];
            const bool again = t + 1 == std::size(tabs);
            if (detail->selectedIndex() != static_cast<int>(tab)) {
                driver().tap(detail->tabButton(static_cast<int>(tab)));
                advance(500ms, 50ms);
            }
            // A page in view hears the quotes of its contract; the deal tape waits for a deal.
            if (tab == DetailTab::marketDepth) {
                depth()->switchSection(1);
                processUntilIdle();
            }
            if (marketLive) {
                ASSERT_TRUE(marketMovesUntil(
                    [&] {
                        // A chart places its lines once it knows its price range.
                        if (tab == DetailTab::timeLine)
                            return positionLine(timeline()->drawView()).isValid();
                        if (tab == DetailTab::kLine)
                            return positionLine(&kline()->drawView()).isValid() &&
                                   stopLine(true).isValid() && stopLine(false).isValid();
                        if (tab != DetailTab::marketDepth) return true;
                        for (const auto& row : depth()->deals()->rowTexts())
                            if (!row[1].isEmpty()) return true;
                        return false;
                    },
                    20s));
            }
            if (again) break;
            for (const auto& f : census)
                if (f.tab == tab) check(f);
            // The market depth's other two sections, each in view in turn.
            if (tab == DetailTab::marketDepth && phase != "live") {
                for (int section : {0, 2}) {
                    depth()->switchSection(section);
                    processUntilIdle();
                    const std::string shown = "depth section " + std::to_string(section);
                    if (!marketLive || !tradeLive) {
                        audit.duringOutage(
                            marketLive ? testing::Link::trade : testing::Link::market, shown);
                    } else {
                        audit.afterOutage(shown);
                    }
                }
                depth()->switchSection(1);
                processUntilIdle();
            }
            // And every figure the window draws, traced to its link by the outage audit.
            const std::string page = "tab " + std::to_string(static_cast<int>(tab));
            if (!marketLive || !tradeLive) {
                // The trading lines' titles lie under the analysis overlay, where the audit reads
                // no text: their look was read line by line above.
                const char* lines = tab == DetailTab::kLine      ? "K线 交易画线"
                                    : tab == DetailTab::timeLine ? "分时 交易画线"
                                                                 : nullptr;
                for (const LiveFigure* f : hub->liveness().figures())
                    if (lines && f->name() == lines)
                        testing::noteAuditedInOutage(*f, !marketLive, !tradeLive);
                // While only the market link is lost the broker's market goes on, and with it the
                // account the broker works from it and sends over the trade link.
                std::function<void()> settle;
                if (!marketLive && tab == DetailTab::trade) {
                    settle = [&] {
                        EXPECT_TRUE(nextAccountPush());
                        advance(1s, 100ms);
                    };
                }
                audit.duringOutage(marketLive ? testing::Link::trade : testing::Link::market, page,
                                   settle);
            } else if (phase != "live") {
                audit.afterOutage(page);
            }
            // The trade tab's four lists, each in view in turn: every figure of every row.
            if (tab == DetailTab::trade && phase != "live") {
                for (int section : {0, 2, 3, 1}) {
                    driver().tap(screen->sectionButton(section));
                    advance(500ms, 50ms);
                    const std::string list = page + " list " + std::to_string(section);
                    if (!marketLive || !tradeLive) {
                        audit.duringOutage(
                            marketLive ? testing::Link::trade : testing::Link::market, list);
                    } else {
                        audit.afterOutage(list);
                    }
                }
            }
            saveLightAndDark("every-figure-" + phase + "-" + std::to_string(static_cast<int>(tab)));
        }
    };
    auto restore = [&](testing::LinkProxy& path, const std::function<bool()>& back) {
        path.setStalled(false);
        advance(1100ms, 50ms);
        // The socket tries again on its back-off, which grew with the outage.
        ASSERT_TRUE(marketMovesUntil(back, 30s));
        ASSERT_TRUE(marketMovesUntil([&] { return quoteCache.isLive(kRebar); }, 10s));
        processUntilIdle();
    };

    ASSERT_NO_FATAL_FAILURE(expectLooks(true, true, "live"));
    ASSERT_NO_FATAL_FAILURE(stall(tradePath, trade));
    ASSERT_NO_FATAL_FAILURE(expectLooks(true, false, "trade-lost"));
    ASSERT_NO_FATAL_FAILURE(
        restore(tradePath, [&] { return trade.isLive() && tradePath.linkCount() == 1; }));
    ASSERT_NO_FATAL_FAILURE(expectLooks(true, true, "trade-back"));
    ASSERT_NO_FATAL_FAILURE(stall(marketPath, market));
    ASSERT_NO_FATAL_FAILURE(expectLooks(false, true, "market-lost"));
    ASSERT_NO_FATAL_FAILURE(
        restore(marketPath, [&] { return market.isConnected() && marketPath.linkCount() == 1; }));
    ASSERT_NO_FATAL_FAILURE(expectLooks(true, true, "market-back"));
    market.disconnect(true);
    trade.disconnect(true);
}

// A minute without the broker, long after the sockets' first three tries, with the app watching
// the network as it does: the path to it let nothing through while TCP stayed up (a frozen
// broker), or the broker went down and listens again on its port. Nobody taps anything: within
// 10 s of the broker answering again both links are back and the tab loses its outage look.
TEST_F(TradeVCTest, AfterAMinuteWithoutTheBrokerTheTabIsLiveAgainWithinTenSeconds) {
    testing::LinkProxy tradePath(demo.transport().port()), marketPath(demo.transport().port());
    auto routed = std::make_shared<AccountModel>(*Env::account());
    routed->config->app.websocket = tradePath.wsBase();
    routed->config->quote.websocket = marketPath.wsBase();
    Env::setAccount(routed);
    platform::Reachability::shared().setOverride(platform::ReachabilityStatus::reachableCellular);
    ScreenFixture::context().network().startListening();
    trade.disconnect(true);
    trade.tryReconnect();
    ASSERT_TRUE(testing::waitUntil([&] { return trade.isLive() && tradePath.linkCount() == 1; }));
    show(rebarContract);
    auto bothLinked = [&] {
        return trade.isLive() && market.isConnected() && tradePath.linkCount() == 1 &&
               marketPath.linkCount() == 1;
    };
    // A quote of its own over the relayed link, not only no loss yet.
    ASSERT_TRUE(marketMovesUntil(
        [&] { return quoteCache.quote(kRebar) && quoteCache.isLive(kRebar) && bothLinked(); },
        20s));

    auto colourOf = [&](const char* name) {
        auto* label = qobject_cast<QLabel*>(driver().byName(name));
        return label ? label->palette().color(QPalette::WindowText) : QColor();
    };
    auto expectLive = [&](bool live) {
        for (const char* name : {"quoteLast", "quoteAsk", "quoteBid"}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(colourOf(name), ui::namedQColor(live ? "c.secondary" : kOutageColor));
        }
        // Down, or trying again: either way not the look of a live link.
        auto* bar = screen->btnsNav()->backgroundBehavior();
        EXPECT_EQ(bar->maskColor().rgba() == bar->networkNormalColor.rgba(), live);
    };
    expectLive(true);

    enum class Outage { stalled, down };
    for (const auto outage : {Outage::stalled, Outage::down}) {
        SCOPED_TRACE(outage == Outage::stalled ? "stalled" : "down");
        for (auto* path : {&tradePath, &marketPath}) {
            if (outage == Outage::stalled) {
                path->setStalled(true);
            } else {
                path->setDown(true);
            }
        }
        advance(70s, 250ms);
        processUntilIdle();
        EXPECT_FALSE(trade.isConnected());
        EXPECT_FALSE(market.isConnected());
        expectLive(false);

        for (auto* path : {&tradePath, &marketPath}) {
            if (outage == Outage::stalled) {
                path->setStalled(false);
            } else {
                path->setDown(false);
            }
        }
        const auto answeredAt = platform::Clock::now();
        while (!bothLinked() && platform::Clock::now() - answeredAt < 10s) {
            advance(100ms, 50ms);
            testing::settle(10ms);
        }
        // An attempt that began in time finishes whatever the machine's speed.
        ASSERT_TRUE(testing::waitUntil(bothLinked));
        ASSERT_TRUE(marketMovesUntil([&] { return quoteCache.isLive(kRebar); }, 10s));
        processUntilIdle();
        expectLive(true);
    }
    market.disconnect(true);
    trade.disconnect(true);
}

// The tab held past its widgets while its price is typed in: the window's screens go, the field
// loses the focus as it is deleted, and the tab takes the going field for none of its own.
TEST_F(TradeVCTest, TheTabHeldPastItsWidgetsLetsAnEditedFieldGo) {
    show(testContract);
    auto* price = screen->view()->findChild<QWidget*>(QStringLiteral("priceField"));
    ASSERT_TRUE(price);
    tapField(price);
    ASSERT_TRUE(price->hasFocus());

    // The window's widgets go (as with the window), whoever else still holds the screens.
    const QPointer<QWidget> view = screen->view();
    window.setRootScreen(nullptr);
    delete nav->view();
    nav.reset();
    processUntilIdle();
    EXPECT_TRUE(view.isNull());
}

}  // namespace
}  // namespace fc
