// The quick-order strip on a host screen that owns its behaviour, as the chart pages do: the
// button prices of every price term, the keyboard's stepping base, positions and lots, the
// orders it places against the demo broker, its confirmations and its refusals.

#include "trade/quick_place_order_view.h"

#include <QtWidgets/qapplication.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qpushbutton.h>
#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

#include "keyboards/price_keyboard.h"
#include "keyboards/text_fields.h"
#include "model/contract_cell_model.h"
#include "open_order_session.h"
#include "shell/base_vc.h"
#include "shell/navigation_state.h"
#include "store/commodity_setting.h"
#include "store/position_details_provider.h"
#include "store/system_setting.h"
#include "support/number_typing.h"
#include "support/recording_services.h"
#include "trade/quick_order_behavior.h"
#include "trade/trade_hosts.h"
#include "ui/alert_controller.h"
#include "ui/input_view.h"

using namespace std::chrono_literals;

namespace fc {
namespace {

using StripRecord = boost::json::object;

using testing::StripHostPage;

// The id is what ties records together: a later push with the same id changes that position, and
// one with volume 0 closes it. The trade price and time are fixed, since the tests here assert on
// neither.
StripRecord stripPosition(const char* id, const char* code, const char* dir, std::int64_t volume) {
    return StripRecord{{"positionId", id},
                       {"contractCode", code},
                       {"contractName", code},
                       {"direction", dir},
                       {"volume", volume},
                       {"tradePrice", "3900"},
                       {"createTime", "2026-12-15 09:00:00"}};
}

// The prices are chosen per test so that latest, bid and ask differ wherever it matters which of
// them a button took.
RspQuote stripQuote(const std::string& code, double lp, double bp1, double ap1, std::int64_t py) {
    RspQuote q;
    q.cd = code;
    q.lp = lp;
    q.bp1 = bp1;
    q.ap1 = ap1;
    q.py = py;
    return q;
}

// The code must have at least two characters, as the name is the fixed word plus the code from its
// third character on: "rb2705" gives "螺纹2705". Product and exchange are fixed too, so even a
// "cu2705" made here is of product "rb" on "SHFE", the pair under which the tests store their
// CommoditySetting.
std::shared_ptr<ContractModel> handMadeContract(const char* code, const char* tick, int decimals) {
    auto c = std::make_shared<ContractModel>();
    c->contractId = code;
    c->contractCode = code;
    c->contractName = std::string("螺纹") + (code + 2);
    c->productId = "rb";
    c->exchangeId = "SHFE";
    c->tickSize = tick;
    c->precisions = decimals;
    return c;
}

// Opens a strip on a host page and feeds it by hand: quotes through the hub, positions through the
// provider's own message handlers, settings through the database. What the strip tells the user
// lands in `shown`, and what it sends is read from the demo broker's transport. A test that never
// logs in has no trade connection, so its orders end in a refusal.
class QuickOrderStripTest : public testing::OpenOrderSessionFixture {
protected:
    // The page goes first because its strip works with raw pointers to the hub, the provider and
    // the presenter, so it must not outlive what the base class takes down.
    void TearDown() override {
        page.reset();
        OpenOrderSessionFixture::TearDown();
    }

    // The presenter is replaced after `orders` is assigned whole; the other way round the
    // assignment would undo it and no toast would reach `shown`. Confirmations do not go through
    // it: they are alerts found in the window.
    QuickOrderServices stripServices() {
        QuickOrderServices s;
        s.hub = hub.get();
        s.positions = provider.get();
        s.events = &ScreenFixture::context().events();
        s.navigation = &ShellEnv::navigation();
        s.orders = services();
        s.orders.presenter = &shown;
        return s;
    }

    // The strip for `contract` on a fresh host page, slid in.
    QuickPlaceOrderView& open(std::shared_ptr<const ContractModel> contract) {
        // The page's shared pointer is kept in the fixture, and the returned strip reference is
        // good for as long as that page lives. A test that opens a second strip pops and resets
        // the first page beforehand.
        page = pushScreen(ui::Screen::make<StripHostPage>(std::move(contract), stripServices()));
        processUntilIdle();
        page->behavior().activate();
        // Lets the strip finish sliding in, so that later taps meet the cells at their final
        // places.
        advance(350ms);
        return page->strip();
    }

    // Hands over a complete list, which replaces what was held before: the price table counts on
    // the long position being gone when the short one is set, and an empty list leaves the
    // contract without a position.
    void setPositions(const std::vector<StripRecord>& records) {
        RspTradeList parts;
        for (const auto& r : records) parts.push_back(positionMessage(r));
        provider->handleFullList(TradeCode::positions, "", parts);
    }
    // Delivers one change on top of the list at hand, matched by position id, as opposed to the
    // full replacement of setPositions.
    void pushPosition(const StripRecord& record) {
        provider->handlePush(TradeCode::positions, *positionMessage(record));
    }
    // The record is wrapped in the message envelope and serialised, so that it passes through
    // RspTrade's own parsing as text from the broker would.
    static std::shared_ptr<const RspTrade> positionMessage(const StripRecord& record) {
        return std::make_shared<const RspTrade>(
            boost::json::serialize(StripRecord{{"code", "3001"}, {"data", record}}));
    }

    // The state is the index into the two choices: 0 is "关", with which a tap sends its order
    // without asking. With nothing stored the strip asks first, which the confirmation tests rely
    // on.
    void saveConfirmation(int state) {
        ASSERT_TRUE(SystemSetting::save(
            SystemSetting::switchSetting(SettingGroup::exchange, SettingTitle::orderConfirm, state,
                                         {"关", "开"}),
            db));
    }

    // Taps a field (its keyboard comes up) and then the keys.
    void typeKeys(QWidget* field, const std::vector<QString>& keys) {
        // A field that already has the focus is not tapped again, so successive calls carry on in
        // the same editing session. With no keys the call just brings the keyboard up.
        if (!field->hasFocus()) driver().tap(field);
        processUntilIdle();
        for (const auto& k : keys) driver().tapKey(k);
    }
    // Ending the editing is what moves a typed price onto the tick grid; the time after it lets
    // the keyboard go away before the next tap.
    void endEditing() {
        if (QWidget* f = QApplication::focusWidget()) ui::resignFirstResponder(f);
        advance(300ms);
    }
    void tapCell(QuickPlaceOrderView& strip, QuickPlaceOrderView::Cell cell) {
        driver().tap(strip.cell(cell));
        processUntilIdle();
    }
    using Texts = std::vector<std::string>;
    // The order is buy, sell, close, and the expected triples in the tests follow it.
    static Texts prices(QuickPlaceOrderView& strip) {
        return {strip.buyLabel()->text().toStdString(), strip.sellLabel()->text().toStdString(),
                strip.closeLabel()->text().toStdString()};
    }
    // Null while no alert is up, which is how the tests tell that nothing was asked.
    ui::AlertController* alert() const {
        return window.widget()->findChild<ui::AlertController*>();
    }
    // Counts the requests the broker received under one code. Opening and closing orders both go
    // out as "2500", so a buy and its close raise that count by two.
    std::size_t tradeRequests(const std::string& code) {
        std::size_t n = 0;
        for (const auto& r : demo.transport().tradeRequests()) n += r.code == code;
        return n;
    }

    // The base fixture's hub must exist when this initialiser runs. Declared ahead of `page`, the
    // provider is also destroyed after it.
    std::shared_ptr<PositionDetailsProvider> provider =
        PositionDetailsProvider::create(TradeChannel{hub.get(), &trade});
    testing::RecordingPresenter shown;
    std::shared_ptr<StripHostPage> page;
};

// Runs every price term against no position, a long and a short one, with a tick of 0.2 and one
// decimal. The close button takes the side that closes: a long position is sold, a short one
// bought back.
TEST_F(QuickOrderStripTest, ButtonPricesFollowTheTermTheQuoteAndThePosition) {
    const auto contract = handMadeContract("rb2705", "0.2", 1);
    auto& strip = open(contract);
    EXPECT_EQ(strip.priceField()->text().toStdString(), "市价");  // no default term stored
    EXPECT_EQ(prices(strip), (Texts{"--", "--", "无持仓"}));

    struct Case {
        const char* key;  // the price keyboard's key of the term
        RspQuote quote;
        const char* buy;
        const char* sell;
        const char* close[3];  // no position, long, short
    };
    // At "对手" a buy takes the ask and a sell the bid. "超价" goes 20 ticks beyond the latest price
    // when the commodity has no setting: 3900.4 ± 20 × 0.2 gives 3904.4 and 3896.4. "快速" shows the
    // latest price on buy and sell but closes at the over-price. "最新" is rounded to the decimals,
    // not to the tick: 3900.45 shows as 3900.5, which is no multiple of 0.2.
    const Case cases[] = {
        {"市价",
         stripQuote("rb2705", 3900.4, 3900.2, 3900.6, 1),
         "市价",
         "市价",
         {"无持仓", "市价", "市价"}},
        {"对手",
         stripQuote("rb2705", 3900, 3900, 3901, 0),
         "3901",
         "3900",
         {"无持仓", "3900", "3901"}},
        {"超价",
         stripQuote("rb2705", 3900.4, 3900.2, 3900.6, 1),
         "3904.4",
         "3896.4",
         {"无持仓", "3896.4", "3904.4"}},
        {"快速",
         stripQuote("rb2705", 3900.4, 3900.2, 3900.6, 1),
         "3900.4",
         "3900.4",
         {"无持仓", "3896.4", "3904.4"}},
        {"最新",
         stripQuote("rb2705", 3900.45, 3900.2, 3900.6, 1),
         "3900.5",
         "3900.5",
         {"无持仓", "3900.5", "3900.5"}},
        {"卖一",
         stripQuote("rb2705", 3900.4, 3900.2, 3900.6, 1),
         "3900.6",
         "3900.6",
         {"无持仓", "3900.6", "3900.6"}},
        {"买一",
         stripQuote("rb2705", 3900.4, 3900.2, 3900.6, 1),
         "3900.2",
         "3900.2",
         {"无持仓", "3900.2", "3900.2"}},
        // An empty book side is a zero price; only the latest price turns zero into "--".
        {"对手", stripQuote("rb2705", 3900, 0, 3901, 0), "3901", "0", {"无持仓", "0", "3901"}},
        {"最新", stripQuote("rb2705", 0, 3900, 3901, 1), "--", "--", {"无持仓", "--", "--"}},
    };
    // The order matters: the index of a holding picks the entry of `close` in each case, being no
    // position, long and short. The first holding shows that another contract's position does not
    // count.
    const std::vector<std::vector<StripRecord>> holdings = {
        {stripPosition("o1", "cu2705", "B", 4)},  // another contract only
        {stripPosition("p1", "rb2705", "B", 2)},
        {stripPosition("p2", "rb2705", "S", 3)},
    };
    for (std::size_t held = 0; held < holdings.size(); ++held) {
        setPositions(holdings[held]);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.key) + " position " + std::to_string(held));
            // The term is chosen before the quote is sent, so the expected figures come from this
            // row's quote and not from the one left by the row before.
            typeKeys(strip.priceField(), {QString::fromUtf8(c.key)});
            hub->dispatchQuote(c.quote);
            EXPECT_EQ(prices(strip), (Texts{c.buy, c.sell, c.close[held]}));
        }
    }
    // The quick price's close needs a latest price: without one the close price stays.
    typeKeys(strip.priceField(), {"快速"});
    hub->dispatchQuote(stripQuote("rb2705", 3900.4, 3900.2, 3900.6, 1));
    hub->dispatchQuote(stripQuote("rb2705", 0, 3900.2, 3900.6, 1));
    // Still the short position of the last holding, so the close stays at 3900.4 + 20 × 0.2 =
    // 3904.4. Buy and sell also keep 3900.4 here, whereas under "最新" a zero latest price turns
    // them into "--".
    EXPECT_EQ(prices(strip), (Texts{"3900.4", "3900.4", "3904.4"}));

    // The over-price ticks of the commodity's own setting.
    CommoditySetting setting;
    // Number and exchange must equal the contract's product and exchange ids for the strip to find
    // the row. It is stored while the strip is open, so the figures below also show that a setting
    // is picked up without opening a new strip.
    setting.commodityNo = "rb";
    setting.exchangeNo = "SHFE";
    setting.overpricePoint = 5;
    ASSERT_TRUE(CommoditySetting::save(setting, db));
    typeKeys(strip.priceField(), {"超价"});
    hub->dispatchQuote(stripQuote("rb2705", 3900.4, 3900.2, 3900.6, 1));
    // Five ticks now: 3900.4 ± 5 × 0.2 gives 3901.4 and 3899.4, and the short position closes at
    // the buy price.
    EXPECT_EQ(prices(strip), (Texts{"3901.4", "3899.4", "3901.4"}));
}

// Choosing a term and pressing plus or minus turns the term's word into a number, one tick away
// from the price that term stands for.
TEST_F(QuickOrderStripTest, PlusAndMinusStepFromTheTermsOwnPrice) {
    const auto contract = handMadeContract("rb2705", "1", 0);
    auto& strip = open(contract);
    // The keyboards are made when their fields are first edited.
    EXPECT_EQ(ui::inputView(strip.priceField()), nullptr);
    // Checked before any tap on the fields, because the first edit creates the keyboard and this
    // could no longer be seen.
    EXPECT_EQ(ui::inputView(strip.lotsField()), nullptr);
    // No quote yet: a term has no price to step from.
    typeKeys(strip.priceField(), {"快速", "+"});
    // Without a base price the plus key leaves the term in the field instead of stepping from
    // zero.
    EXPECT_EQ(strip.priceField()->text().toStdString(), "快速价");

    auto* keyboard = dynamic_cast<PriceKeyboard*>(ui::inputView(strip.priceField()));
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->toplbl()->text().toStdString(), "价格输入（最小变动:1）");
    // Bid 3899, latest 3900 and ask 3901 are all different, so a term stepping from the wrong one
    // gives a wrong figure below.
    hub->dispatchQuote(stripQuote("rb2705", 3900, 3899, 3901, 0));
    // With a tick of 1: "对手" and "卖一" step from the ask, 3901 + 1; "买一" from the bid, 3899 + 1;
    // "最新" and "市价" from the latest price, 3900 + 1; "超价" from 3900 + 20, giving 3921. "快速" steps
    // from 3902, one tick above the ask.
    const std::pair<const char*, const char*> cases[] = {
        {"快速", "3903"}, {"对手", "3902"}, {"卖一", "3902"}, {"买一", "3900"},
        {"最新", "3901"}, {"市价", "3901"}, {"超价", "3921"},
    };
    for (const auto& [key, stepped] : cases) {
        // Pressing the term's key first puts the field back on the term, so a row does not step on
        // from the number the previous row left.
        typeKeys(strip.priceField(), {QString::fromUtf8(key), "+"});
        EXPECT_EQ(strip.priceField()->text().toStdString(), stepped) << key;
    }
    typeKeys(strip.priceField(), {"买一", "-"});
    EXPECT_EQ(strip.priceField()->text().toStdString(), "3898");
}

// Follows one strip through a position held, changed, closed and opened anew, with the lots field
// overwritten by the user in between.
TEST_F(QuickOrderStripTest, LotsFollowThePositionOrTheCommoditysDefault) {
    CommoditySetting setting;
    setting.commodityNo = "rb";
    setting.exchangeNo = "SHFE";
    setting.handNumber = 3;
    ASSERT_TRUE(CommoditySetting::save(setting, db));
    // The default price term is stored before the strip opens, which then starts with it in place
    // of "市价".
    ASSERT_TRUE(SystemSetting::save(
        SystemSetting::valueSetting(SettingGroup::exchange, SettingTitle::defaultOrderPrice,
                                    "对手价", {}),
        db));
    setPositions({stripPosition("p1", "rb2705", "B", 2)});
    auto& strip = open(handMadeContract("rb2705", "1", 0));
    EXPECT_EQ(strip.priceField()->text().toStdString(), "对手价");
    // The position's 2 lots win over the commodity's default of 3 for as long as the position is
    // held.
    EXPECT_EQ(strip.lotsField()->text().toStdString(), "2");

    // What the user typed stays while other contracts' positions change...
    typeKeys(strip.lotsField(), {"⌫", "5"});
    endEditing();
    pushPosition(stripPosition("o1", "cu2705", "S", 1));
    EXPECT_EQ(strip.lotsField()->text().toStdString(), "5");
    // ...and gives way to a change of this contract's.
    pushPosition(stripPosition("p1", "rb2705", "B", 4));
    // The same id with another volume is a change of the position shown, not a second position:
    // the field reads 4, not 2 + 4.
    EXPECT_EQ(strip.lotsField()->text().toStdString(), "4");
    // The position closed: the commodity's default lots.
    pushPosition(stripPosition("p1", "rb2705", "B", 0));
    EXPECT_EQ(strip.lotsField()->text().toStdString(), "3");
    EXPECT_EQ(strip.closeLabel()->text().toStdString(), "无持仓");
    // A new position is priced from the quote at hand, not shown as the term's word.
    hub->dispatchQuote(stripQuote("rb2705", 3900, 3899, 3901, 0));
    pushPosition(stripPosition("p2", "rb2705", "S", 1));
    EXPECT_EQ(strip.lotsField()->text().toStdString(), "1");
    // A short position is bought back, so at the opponent's price the close button shows the ask.
    EXPECT_EQ(strip.closeLabel()->text().toStdString(), "3901");
}

// The strip's lots are whole and fit their cell: a typed point is refused with the strip's lots
// message and its fraction is not joined; a fifth digit is refused with the same message, and the
// most lots show whole.
TEST_F(QuickOrderStripTest, TypedLotsStayWholeAndFitTheirCell) {
    auto& strip = open(handMadeContract("rb2705", "1", 0));
    auto* lots = strip.lotsField();
    typeKeys(lots, {});
    driver().type(lots, "2.5");
    EXPECT_EQ(lots->text(), "2");
    // One message for the whole of "2.5": the point is refused with a toast, and the 5 dropped
    // after it adds none.
    EXPECT_EQ(shown.toasts, std::vector<std::string>{"请输入下单手数"});
    typeKeys(lots, {"⌫"});
    driver().type(lots, "98765");
    EXPECT_EQ(lots->text(), "9876");
    // The most lots, right-aligned, end clear of the cell's title "手数" that lies over the field.
    QWidget* cell = strip.cell(QuickPlaceOrderView::lotsCell);
    QLabel* title = nullptr;
    for (auto* label : cell->findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("手数")) title = label;
    }
    ASSERT_TRUE(title);
    // The left edge of the digits is worked out from the right, as the text is right-aligned:
    // field width less its right margin and the edit's inner 2 pixels, less the width of "9999".
    // It is then mapped into the cell, whose coordinates the title's geometry uses.
    const int textRight = lots->width() - lots->textMargins().right() - 2;  // the edit's own 2
    const int textLeft = textRight - lots->fontMetrics().horizontalAdvance(QStringLiteral("9999"));
    EXPECT_GT(lots->mapTo(cell, QPoint(textLeft, 0)).x(), title->geometry().right());
    // Two in all: one from the point above and one from the fifth digit of "98765".
    EXPECT_EQ(shown.toasts, std::vector<std::string>(2, "请输入下单手数"));
}

// The strip's number fields keep only what a trader means, driven with the same typings as every
// number field: whole lots of four digits, a price of the contract's one decimal; a refused key
// leaves the value and says why in the strip's toast.
TEST_F(QuickOrderStripTest, TypedNumbersKeepOnlyWhatATraderMeans) {
    auto& strip = open(handMadeContract("rb2705", "0.2", 1));
    struct Field {
        const char* name;
        NoSelectTextField* field;
        bool price;
        const char* told;
    };
    const Field census[] = {
        {"lots", strip.lotsField(), false, "请输入下单手数"},
        {"price", strip.priceField(), true, "价格无效"},
    };
    // What each field should keep is worked out by the shared helpers from the typing itself, so a
    // typing added to the list is checked here without an expected value in this test.
    for (const Field& f : census) {
        for (const auto& t : testing::kNumberTypings) {
            const std::size_t before = shown.toasts.size();
            testing::typeNumber(driver(), f.field, t, {});
            const auto kept =
                f.price ? testing::keptByPriceField(t, 1) : testing::keptByWholeField(t, 4);
            EXPECT_EQ(f.field->text().toStdString(), kept.text) << f.name << ": " << t.name;
            EXPECT_TRUE(testing::showsWhole(*f.field)) << f.name << ": " << t.name;
            // Fatal on purpose: it makes sure a toast was recorded before the last one is read
            // below.
            ASSERT_EQ(shown.toasts.size(), before + (kept.told ? 1 : 0))
                << f.name << ": " << t.name;
            if (kept.told) {
                EXPECT_EQ(shown.toasts.back(), f.told) << f.name << ": " << t.name;
            }
        }
    }
}

// While typing, the buttons show the typed price rounded to the contract's decimals; when editing
// ends, the price itself moves to the nearest multiple of the tick, and orders use that.
TEST_F(QuickOrderStripTest, ATypedPriceEndsOnTheTickGridBeforeAnyOrderReadsIt) {
    saveConfirmation(0);
    setPositions({stripPosition("p1", "rb2705", "B", 1)});
    auto& strip = open(handMadeContract("rb2705", "0.2", 1));
    struct Case {
        std::vector<QString> keys;
        const char* whileTyping;  // the buttons, at the contract's decimals
        const char* ended;        // the field and the buttons once editing ends
    };
    // The grid is reached from what was typed, not from the rounded figure on the buttons.
    // 3900.456 reads 3900.5 but lies nearest to 3900.4; a typed 3900.5 is 19502.5 ticks of 0.2 and
    // goes up to 3900.6. 0.05 reads 0.1 but is a quarter of a tick and ends at 0.0.
    const Case cases[] = {
        {{"3", "9", "0", "0", ".", "4", "5", "6"}, "3900.5", "3900.4"},
        {{"3", "9", "0", "0", ".", "5"}, "3900.5", "3900.6"},  // half a tick: away from zero
        {{"0", ".", "0", "5"}, "0.1", "0.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ended);
        // Going back to a term first makes the digits start a new price instead of joining the one
        // the previous case left.
        typeKeys(strip.priceField(), {"市价"});
        typeKeys(strip.priceField(), c.keys);
        EXPECT_EQ(prices(strip), (Texts{c.whileTyping, c.whileTyping, c.whileTyping}));
        endEditing();
        EXPECT_EQ(strip.priceField()->text().toStdString(), c.ended);
        EXPECT_EQ(prices(strip), (Texts{c.ended, c.ended, c.ended}));
    }
    // A price of nothing never leaves.
    tapCell(strip, QuickPlaceOrderView::buyCell);
    // The last case left 0.0 in the field. The price is checked ahead of the connection: this tap
    // is refused for its price although the link is down as well.
    EXPECT_EQ(shown.imageToasts.back().first, "价格无效");

    // A tap while typing ends the typing first: the order goes at the grid's price (here it is
    // refused only because the trade connection is down).
    typeKeys(strip.priceField(), {"市价", "3", "9", "0", "0", ".", "3", "1"});
    // Keeps the coming tap clear of the previous one, since a tap that follows another at once may
    // not count as an order.
    advance(600ms);
    tapCell(strip, QuickPlaceOrderView::sellCell);
    EXPECT_FALSE(strip.priceField()->hasFocus());
    // 3900.31 is 19501.55 ticks of 0.2, so it ends at 19502 ticks, 3900.4.
    EXPECT_EQ(strip.priceField()->text().toStdString(), "3900.4");
    EXPECT_EQ(shown.imageToasts.back().first, "交易连接已断开，委托未发送");
}

// Each row lacks one thing an order needs and expects the exact messages, plain toasts and toasts
// with an image apart. Lots that are empty or fractional and a price not yet known are refused
// without a word.
TEST_F(QuickOrderStripTest, RefusalsShowTheirToastOrNothingAndSendNothing) {
    saveConfirmation(0);
    struct Case {
        const char* name;
        bool contract;
        bool position;
        bool quote;
        const char* lots;
        QuickPlaceOrderView::Cell tapped;
        std::vector<std::string> toasts;
        std::vector<std::string> imageToasts;
    };
    using C = QuickPlaceOrderView;
    const Case cases[] = {
        {"no contract", false, false, false, "1", C::buyCell, {}, {"未选择合约"}},
        {"no price yet", true, true, false, "1", C::buyCell, {}, {}},
        {"empty lots", true, true, true, "", C::sellCell, {}, {}},
        {"a fraction of a lot", true, true, true, "1.5", C::buyCell, {}, {}},
        {"a fraction of a lot to close", true, true, true, "1.5", C::closeCell, {}, {}},
        {"no lots", true, true, true, "0", C::buyCell, {"请输入下单手数"}, {}},
        {"no lots to close", true, true, true, "0", C::closeCell, {"请输入平仓手数"}, {}},
        {"nothing held", true, false, true, "1", C::closeCell, {}, {"此合约无持仓"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The row's positions replace those of the row before, so "nothing held" starts empty
        // although earlier rows held a lot.
        setPositions(c.position ? std::vector<StripRecord>{stripPosition("p1", "rb2705", "B", 1)}
                                : std::vector<StripRecord>{});
        auto& strip = open(c.contract ? handMadeContract("rb2705", "1", 0) : nullptr);
        if (c.quote) hub->dispatchQuote(stripQuote("rb2705", 3900, 3899, 3901, 0));
        // Set directly and not typed, because the keyboard would refuse the point of "1.5" and the
        // strip's own check would never see it.
        strip.lotsField()->setText(QString::fromUtf8(c.lots));
        // The recorder is shared by the rows; it is emptied after the setup so that just the tap's
        // messages are compared.
        shown.toasts.clear();
        shown.imageToasts.clear();
        tapCell(strip, c.tapped);
        EXPECT_EQ(shown.toasts, c.toasts);
        std::vector<std::string> images;
        for (const auto& [text, image] : shown.imageToasts) images.push_back(text);
        EXPECT_EQ(images, c.imageToasts);
        EXPECT_EQ(strip.lotsField()->text().toStdString(), c.lots);  // fields as they were
        // Both steps are needed to be rid of the strip: the navigation holds the page and so does
        // the fixture. The time afterwards separates this row's tap from the next one's.
        nav->pop(false);
        page.reset();
        processUntilIdle();
        advance(600ms);
    }
}

// The behaviour sits on a plain screen here, so the strip has no delegate to put up the
// confirmation. As confirmation is on when nothing is stored, the order must stop there instead of
// going out unconfirmed.
TEST_F(QuickOrderStripTest, WithoutAHostScreenAConfirmedOrderIsNeitherAskedNorSent) {
    auto plain = pushScreen(ui::Screen::make<ui::Screen>());
    processUntilIdle();
    QuickOrderBehavior behavior(*plain, handMadeContract("rb2705", "1", 0), stripServices());
    auto& strip = *behavior.quickOrderView();
    EXPECT_EQ(strip.delegate, nullptr);
    hub->dispatchQuote(stripQuote("rb2705", 3900, 3899, 3901, 0));
    // Makes sure the button has a price, so that the missing delegate is what stops the order and
    // not a missing quote.
    ASSERT_EQ(strip.buyLabel()->text().toStdString(), "市价");
    strip.handleOrderAction(QuickPlaceOrderView::buyCell);
    processUntilIdle();
    EXPECT_EQ(alert(), nullptr);
    EXPECT_TRUE(shown.imageToasts.empty());  // no attempt to send either
}

// The connection is checked before the confirmation is put up, so the user is not asked about an
// order that cannot leave.
TEST_F(QuickOrderStripTest, WithTheTradeConnectionDownNoOrderIsConfirmedFirst) {
    // Confirmation on (nothing stored), and the trade socket never connected.
    setPositions({stripPosition("p1", "rb2705", "B", 2)});
    auto& strip = open(handMadeContract("rb2705", "1", 0));
    hub->dispatchQuote(stripQuote("rb2705", 3900, 3899, 3901, 0));
    ASSERT_EQ(prices(strip), (Texts{"市价", "市价", "市价"}));
    const auto before = demo.transport().tradeRequests().size();
    for (auto cell : {QuickPlaceOrderView::buyCell, QuickPlaceOrderView::sellCell,
                      QuickPlaceOrderView::closeCell}) {
        tapCell(strip, cell);
        EXPECT_EQ(alert(), nullptr);
    }
    const std::pair<std::string, std::string> down{"交易连接已断开，委托未发送", "i.hud.error"};
    // One message per button, in the order tapped, each with the error image.
    EXPECT_EQ(shown.imageToasts, (std::vector{down, down, down}));
    EXPECT_EQ(demo.transport().tradeRequests().size(), before);
}

// Goes the whole way through the demo broker: subscription, quote, order, fill and the position
// coming back to the strip.
TEST_F(QuickOrderStripTest, ABuyFillsAndTheFirstPositionClosesThroughTheStrip) {
    ASSERT_NO_FATAL_FAILURE(logInAndTrade());
    saveConfirmation(0);
    const auto contract = contractOf("rb2702");
    ASSERT_TRUE(contract);
    provider->queryTradeData();
    auto& strip = open(contract);
    // The broker's market moves.
    ASSERT_TRUE(testing::waitUntil([&] {
        advance(50ms);
        return demo.transport().subscriptions().contains("rb2702");
    }));
    demo->advance(1s);
    ASSERT_TRUE(testing::waitUntil([&] {
        advance(50ms);
        return strip.quote().has_value();
    }));
    EXPECT_EQ(prices(strip), (Texts{"市价", "市价", "无持仓"}));
    EXPECT_EQ(strip.lotsField()->text().toStdString(), "1");

    // One tap, one order: a second tap at once is not a second order.
    const auto opened = tradeRequests("2500");
    tapCell(strip, QuickPlaceOrderView::buyCell);
    tapCell(strip, QuickPlaceOrderView::buyCell);
    ASSERT_TRUE(testing::waitUntil([&] {
        advance(50ms);
        return !strip.contractPositions().empty();
    }));
    // Counted once the position has arrived, when a second order from the double tap would have
    // had its chance to go out too.
    EXPECT_EQ(tradeRequests("2500"), opened + 1);
    EXPECT_EQ(strip.contractPositions().front()->direction, Direction::buy);
    EXPECT_EQ(strip.lotsField()->text().toStdString(), "1");
    EXPECT_EQ(strip.closeLabel()->text().toStdString(), "市价");

    // Long enough after the buy for the next tap to count as an order of its own.
    advance(600ms);
    tapCell(strip, QuickPlaceOrderView::closeCell);
    ASSERT_TRUE(testing::waitUntil([&] {
        advance(50ms);
        return strip.contractPositions().empty();
    }));
    EXPECT_EQ(tradeRequests("2500"), opened + 2);
    const auto closing = demo.transport().tradeRequests().back();
    // A long position is closed by a sell whose offset marks it as closing; an opening sell would
    // leave the long position and add a short one.
    EXPECT_EQ(closing.data.as_object().at("openOffset").to_number<int>(), 2);
    EXPECT_EQ(closing.data.as_object().at("direction").as_string(), "S");
    EXPECT_EQ(strip.closeLabel()->text().toStdString(), "无持仓");
    EXPECT_TRUE(shown.imageToasts.empty());
}

// An open confirmation is live: its message changes with each quote, and confirming sends the
// price shown at that moment, not the one it opened with.
TEST_F(QuickOrderStripTest, TheConfirmationFollowsQuotesAndSendsThePriceShown) {
    ASSERT_NO_FATAL_FAILURE(logInAndTrade());
    // Keeps the demo market's own quotes away, as one arriving between two checks would change the
    // prices compared below.
    socketsFollowEnv = false;  // only the test's quotes
    const auto contract = contractOf("rb2702");
    ASSERT_TRUE(contract);
    auto& strip = open(contract);
    typeKeys(strip.priceField(), {"对手"});
    endEditing();
    hub->dispatchQuote(stripQuote("rb2702", 3500, 3499, 3500, 0));
    tapCell(strip, QuickPlaceOrderView::buyCell);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->titleLabel()->text().toStdString(), "确认下单?");
    const QString name = QString::fromStdString(contract->contractName);
    EXPECT_EQ(alert()->messageLabel()->text().toStdString(),
              (name + ", 3500, 买, 1手").toStdString());

    // The ask moves from 3500 to 3502 under the open alert; the buy at the opponent's price must
    // follow it.
    hub->dispatchQuote(stripQuote("rb2702", 3501, 3500, 3502, 0));
    EXPECT_EQ(alert()->messageLabel()->text().toStdString(),
              (name + ", 3502, 买, 1手").toStdString());
    savePicture("quick_order_confirmation_host");
    // The base for every count below: the buy makes it +1, the close +2, and the abandoned orders
    // at the end must leave it there.
    const auto before = demo.transport().tradeRequests().size();
    QPushButton* confirm = alert()->button(1);
    ASSERT_EQ(confirm->text().toStdString(), "下单");
    confirm->click();
    processUntilIdle();
    ASSERT_TRUE(
        testing::waitUntil([&] { return demo.transport().tradeRequests().size() == before + 1; }));
    const auto sent = demo.transport().tradeRequests().back();
    EXPECT_EQ(sent.code, "2500");
    EXPECT_EQ(sent.data.as_object().at("price").as_string(), "3502");
    EXPECT_EQ(sent.data.as_object().at("priceType").as_string(), "L");

    // The first position closes at the price its button shows when confirmed.
    setPositions({stripPosition("p1", "rb2702", "B", 2)});
    EXPECT_EQ(strip.lotsField()->text().toStdString(), "2");
    tapCell(strip, QuickPlaceOrderView::closeCell);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->titleLabel()->text().toStdString(), "确认平仓?");
    EXPECT_EQ(alert()->messageLabel()->text().toStdString(),
              (name + ", 3500, 平仓（卖）, 2手").toStdString());
    // The bid falls from 3500 to 3498 while the close is being confirmed, and 3498 is what must be
    // sent.
    hub->dispatchQuote(stripQuote("rb2702", 3500, 3498, 3501, 0));
    EXPECT_EQ(alert()->messageLabel()->text().toStdString(),
              (name + ", 3498, 平仓（卖）, 2手").toStdString());
    alert()->button(1)->click();
    processUntilIdle();
    ASSERT_TRUE(
        testing::waitUntil([&] { return demo.transport().tradeRequests().size() == before + 2; }));
    const auto closing = demo.transport().tradeRequests().back();
    EXPECT_EQ(closing.code, "2500");  // the provider's row of the contract's long lots
    EXPECT_EQ(closing.data.as_object().at("direction").as_string(), "S");
    EXPECT_EQ(closing.data.as_object().at("openOffset").to_number<int>(), 2);
    EXPECT_EQ(closing.data.as_object().at("price").as_string(), "3498");
    EXPECT_EQ(closing.data.as_object().at("volume").to_number<int>(), 2);

    // Confirmed after the contract changed under it: the price is gone, nothing leaves; nor
    // when the new contract's first quote has priced the button again.
    for (const bool quoted : {false, true}) {
        // Each round starts from the first contract again, with a quote that gives the sell button
        // a price, since the round before left the strip on the other contract.
        strip.setContract(contract);
        hub->dispatchQuote(stripQuote("rb2702", 3500, 3498, 3501, 0));
        tapCell(strip, QuickPlaceOrderView::sellCell);
        ASSERT_NE(alert(), nullptr);
        strip.setContract(handMadeContract("rb2705", "1", 0));
        // In the second round the new contract has a bid of 3599 by the time of the confirmation.
        // The question was asked about the old contract, so that price must not be sent either.
        if (quoted) hub->dispatchQuote(stripQuote("rb2705", 3600, 3599, 3601, 0));
        alert()->button(1)->click();
        processUntilIdle();
        EXPECT_EQ(shown.imageToasts.back().first, "价格无效") << quoted;
        // Gives a request sent by mistake time to reach the broker before the count is compared.
        testing::settle(50ms);
        EXPECT_EQ(demo.transport().tradeRequests().size(), before + 2) << quoted;
    }
}

// Switches the contract while a price is half typed. The subscription, the keyboard's step and the
// price field must all go over to the new contract, and nothing of the old quote may remain.
TEST_F(QuickOrderStripTest, AContractSwitchMovesTheQuoteAndTheOpenKeyboardToTheNewContract) {
    demo.chooseAccount();  // a switch is announced while an account is chosen
    auto& strip = open(handMadeContract("rb2705", "0.2", 1));
    hub->dispatchQuote(stripQuote("rb2705", 3900, 3899.8, 3900.2, 1));
    typeKeys(strip.priceField(), {"3", "9"});
    auto* keyboard = dynamic_cast<PriceKeyboard*>(ui::inputView(strip.priceField()));
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->toplbl()->text().toStdString(), "价格输入（最小变动:0.2）");
    EXPECT_TRUE(hub->wantedCodes().contains("rb2705"));

    // The current contract is set before the event goes out, because the event carries no contract
    // and the strip takes the new one from the navigation.
    ShellEnv::navigation().setCurrentContract(
        std::make_shared<ContractCellModel>(handMadeContract("cu2705", "10", 0), false));
    ScreenFixture::context().events().switchContract.emit();
    EXPECT_EQ(strip.contract()->contractCode, "cu2705");
    EXPECT_EQ(keyboard->toplbl()->text().toStdString(), "价格输入（最小变动:10）");
    // Read through the pointer taken before the switch: the open keyboard is updated in place, so
    // its step is now 10.
    EXPECT_EQ(keyboard->minimumChange(), Decimal::fromInt(10));
    // The half-typed "39" was meant for the old contract and gives way to the default term.
    EXPECT_EQ(strip.priceField()->text().toStdString(), "市价");
    EXPECT_EQ(prices(strip), (Texts{"--", "--", "无持仓"}));
    EXPECT_FALSE(hub->wantedCodes().contains("rb2705"));
    EXPECT_TRUE(hub->wantedCodes().contains("cu2705"));

    // The old contract's quote prices nothing of the new one; the new one's steps by its tick.
    typeKeys(strip.priceField(), {"最新", "+"});
    EXPECT_EQ(strip.priceField()->text().toStdString(), "最新价");
    hub->dispatchQuote(stripQuote("cu2705", 70000, 69990, 70010, 0));
    typeKeys(strip.priceField(), {"+"});
    // The latest price 70000 plus one tick of 10.
    EXPECT_EQ(strip.priceField()->text().toStdString(), "70010");

    // The page goes: so does the subscription.
    nav->pop(false);
    // The pop alone is not enough, as the fixture's pointer would keep the page, and with it the
    // subscription, alive.
    page.reset();
    processUntilIdle();
    EXPECT_FALSE(hub->wantedCodes().contains("cu2705"));
}

TEST_F(QuickOrderStripTest, TheStripReadsInBothThemes) {
    setPositions({stripPosition("p1", "rb2705", "B", 2)});
    const auto contract = handMadeContract("rb2705", "0.2", 1);
    expectReadableInBothThemes([&] {
        // The callback may run more than once, so it first removes the page a previous run left
        // and then builds a new strip from the start.
        if (page) {
            nav->pop(false);
            page.reset();
        }
        auto& strip = open(contract);
        hub->dispatchQuote(stripQuote("rb2705", 3900.4, 3900.2, 3900.6, 1));
        EXPECT_EQ(strip.buyLabel()->text().toStdString(), "市价");
    });
}

}  // namespace
}  // namespace fc
