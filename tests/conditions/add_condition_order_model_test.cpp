// The condition-order dialog's model on its own: the choice boxes, the term prices, the silent
// refusals, the requests of both modes as they are sent, and one request at a time.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/json_coding.h"
#include "conditions/condition_choice.h"
#include "conditions/condition_order_form_model.h"
#include "conditions/fake_condition_operations.h"
#include "db/db.h"
#include "model/contract_model.h"
#include "model/data_cache.h"
#include "model/reference_tables.h"
#include "net/net_errors.h"
#include "store/commodity_setting.h"
#include "store/settings_tables.h"
#include "support/recording_services.h"
#include "support/temp_dir.h"

namespace fc::conditions {
namespace {

using testing::FakeConditionOrderOperations;
using testing::RecordingPresenter;

// The tick is passed as text so that a case can also hand in one that is no number.
ContractModel contract(std::string tick, std::int64_t decimals) {
    ContractModel c;
    c.contractId = "id-rb2702";
    c.contractCode = "rb2702";
    c.contractName = "螺纹2702";
    c.productId = "rb";
    c.exchangeId = "SHFE";
    c.tickSize = std::move(tick);
    c.precisions = decimals;
    return c;
}

// A stored order whose follow-up values differ from those a new form sends: type "L", a volume of
// 9 and points of 4 and 6. A change that replaced them with the form's defaults would show up in
// the request.
RspConditionOrder record() {
    RspConditionOrder o;
    o.orderId = "C7";
    o.contractId = "id-rb2702";
    o.contractName = "螺纹2702";
    o.direction = Direction::sell;
    o.triggerCondition = TriggerCondition::lessThanOrEqual;
    o.triggerPrice = "3500";
    o.orderType = PriceType::limitPrice;
    o.orderPrice = "3499.5";
    o.volume = 3;
    o.timeConditionType = TradeTimeCondition::perpetual;
    o.triggerConditionType = TriggerConditionPriceType::bid1;
    o.dealOrderType = "L";
    o.dealOrderVolume = 9;
    o.dealLossPoint = 4;
    o.dealProfitPoint = 6;
    o.dealLossTriggerPrice = "0";
    o.dealProfitTriggerPrice = "3400";
    o.dealTriggerConditionType = TriggerConditionPriceType::ask1;
    return o;
}

// A form with a real database in a temporary directory, a quote cache filled by hand, and
// operations and a presenter that record what reaches them. The directory is declared before the
// database so that it exists when the file is opened and is removed only after the database is
// gone. The form gets plain pointers to the database, the cache and the presenter, so it must not
// outlive the fixture.
struct FormModelTest : ::testing::Test {
    fc::testing::TempDir dir;
    DB db{dir.path() / "db.sqlite3"};
    DataCache quotes;
    std::shared_ptr<FakeConditionOrderOperations> operations =
        std::make_shared<FakeConditionOrderOperations>();
    RecordingPresenter presenter;

    FormModelTest() {
        // The settings tables are needed beside the reference tables because the over-price points
        // of a commodity are stored there.
        auto tables = referenceTables();
        for (auto* t : settingsTables()) tables.push_back(t);
        db.createTables(tables);
    }
    // Returns void because ASSERT_TRUE leaves the function with a plain return.
    void store(const ContractModel& c) {
        ASSERT_TRUE(db.transaction(
            [&](db::Connection& conn) { return ContractModel::replaceRows(conn, {c}); }));
    }
    // Without an order the form makes a new one; without a current contract it starts with none.
    // open() runs after construction, so whatever a test wants the form to find has to be in the
    // database or the cache before this call.
    std::unique_ptr<ConditionOrderFormModel> open(std::optional<RspConditionOrder> order,
                                                  std::optional<ContractModel> current) {
        auto m = std::make_unique<ConditionOrderFormModel>(
            ConditionOrderFormServices{&db, &quotes, operations, &presenter}, std::move(order),
            current ? std::make_shared<const ContractModel>(*current) : nullptr);
        m->open();
        return m;
    }
    // The request the form makes, as JSON text; empty when refused.
    static std::string sent(ConditionOrderFormModel& m) {
        // A payload that could not be encoded gives "?", which keeps it apart from the empty text
        // of a refusal.
        auto p = m.checkedPayload();
        return p ? encodedData(*p).value_or("?") : std::string();
    }
};

TEST(ConditionChoiceTest, ThreeTapsComeBackToTheStart) {
    auto control = DealControlCondition::control2;
    std::vector<std::string_view> texts;
    // The choice is assigned inside the call, so each turn goes on from the one before. The third
    // text belongs to the choice the loop started from.
    for (int i = 0; i < 3; ++i) texts.push_back(choiceText(control = nextChoice(control)));
    EXPECT_EQ(texts, (std::vector<std::string_view>{"触发时按委托数量下单", "持仓不足不下单",
                                                    "持仓不足按持仓数下单"}));
    auto type = TriggerConditionPriceType::lastPrice;
    texts.clear();
    for (int i = 0; i < 3; ++i) texts.push_back(choiceText(type = nextChoice(type)));
    EXPECT_EQ(texts, (std::vector<std::string_view>{"买一价", "卖一价", "最新价"}));
}

// The over-price is the trigger plus or minus a number of ticks: added for a buy, taken off for a
// sell. With nothing stored it is 20 ticks, so a tick of 0.2 moves 3500 by 4 to 3504 or 3496. With
// 3 points stored and a tick of 0.5, 3500.5 becomes 3502.
TEST_F(FormModelTest, TermPricesFollowTheTickTheOverPriceAndTheSide) {
    struct Case {
        std::string tick;
        std::optional<std::int64_t> storedPoints;
        std::string trigger;
        Direction direction;
        std::string term;
        std::string price;  // "NaN" when none
    };
    const Case cases[] = {
        {"0.2", std::nullopt, "3500", Direction::buy, "超价", "3504"},
        {"0.2", std::nullopt, "3500", Direction::sell, "超价", "3496"},
        {"0.5", 3, "3500.5", Direction::buy, "超价", "3502"},
        {"abc", std::nullopt, "3500", Direction::buy, "超价", "NaN"},
        {"0.2", std::nullopt, "--", Direction::buy, "超价", "NaN"},
        {"0.2", std::nullopt, "3500", Direction::buy, "触发价", "3500"},
        {"0.2", std::nullopt, "3500", Direction::buy, "市价", "3500"},
        {"0.2", std::nullopt, "3500", Direction::buy, "对手价", "NaN"},  // no quote
        {"0.2", std::nullopt, "3500", Direction::buy, "排队价", "NaN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tick + " " + c.trigger + " " + c.term);
        const auto ct = contract(c.tick, 1);
        // The cases share one database, so points stored by an earlier case would otherwise stand
        // in for the default.
        db.execute("DELETE FROM commodity_settings");
        if (c.storedPoints) {
            CommoditySetting s;
            s.commodityNo = ct.productId;
            s.exchangeNo = ct.exchangeId;
            s.overpricePoint = *c.storedPoints;
            ASSERT_TRUE(CommoditySetting::save(s, db));
        }
        auto m = open(std::nullopt, ct);
        m->setTriggerText(c.trigger);
        // The side can only be toggled, so it is compared first.
        if (c.direction != m->direction()) m->toggleDirection();
        // A tick or a trigger that is no number ends as NaN instead of a price, and so do the two
        // terms that need a quote.
        EXPECT_EQ(m->priceForTerm(c.term).toString(), c.price);
    }
}

TEST_F(FormModelTest, RefusesSilentlyWhatCannotBeSent) {
    // No contract at all.
    auto none = open(std::nullopt, std::nullopt);
    EXPECT_EQ(none->contractText(), "请选择合约");
    // A valid trigger is set so that only the missing contract can be the reason for the refusal.
    none->setTriggerText("3500");
    EXPECT_EQ(sent(*none), "");

    struct Case {
        std::string trigger, order, lots;
    };
    const Case refused[] = {
        {"--", "触发价", "1"},  // the last price was 0
        {"", "触发价", "1"},    // no trigger yet
        {"3500", "abc", "1"},   // an order price that is no number
        {"3500", "3500", ""},   // no lots
        {"3500", "3500", "x"},
    };
    // One form serves all the cases. This works because each of them sets all three fields, so
    // nothing is left over from the case before.
    auto m = open(std::nullopt, contract("0.2", 1));
    for (const auto& c : refused) {
        SCOPED_TRACE(c.trigger + "|" + c.order + "|" + c.lots);
        m->setTriggerText(c.trigger);
        m->setOrderText(c.order);
        m->setLotsText(c.lots);
        int asked = 0;
        auto connection = m->confirmWanted.connect(
            [&](const std::string&, const std::string&, const ConditionOrderPayload&) { ++asked; });
        m->submit();
        // A refusal shows in the missing question: submit() does not even ask for confirmation.
        EXPECT_EQ(asked, 0);
    }
    EXPECT_TRUE(operations->sent.empty());
}

// Builds a new order step by step and compares the request as text, so the order of the keys and
// the form of the numbers count too. Later changes to the same form then show what follows from
// the stop-loss switch and from the price words.
TEST_F(FormModelTest, ANewOrdersRequest) {
    auto m = open(std::nullopt, contract("0.2", 1));
    m->setTriggerText("3500");
    m->setLotsText("2");
    m->toggleCondition();
    m->setTimeLimit(TradeTimeCondition::perpetual);
    m->toggleStopLoss();
    m->setLossText("3480");
    // This choice goes to the follow-up only: the request below has "B1" in
    // dealTriggerConditionType, while triggerConditionType stays "N".
    m->setTriggerType(TriggerConditionPriceType::bid1);
    // The order price was never typed and follows the trigger, as a limit order at 3500. The
    // follow-up takes its volume of 2 from the lots, and its time condition is the same as the
    // order's. The take-profit price stays "0" because only the stop loss was switched on.
    EXPECT_EQ(sent(*m),
              R"({"contractId":"id-rb2702","direction":"B","orderPrice":"3500","orderType":"L",)"
              R"("timeConditionType":2,"triggerCondition":2,"triggerConditionType":"N",)"
              R"("triggerPrice":"3500","volume":2,"dealControlCondition":2,"dealLossPoint":0,)"
              R"("dealProfitPoint":0,"dealLossTriggerPrice":"3480","dealProfitTriggerPrice":"0",)"
              R"("dealOrderType":"M","dealOrderVolume":2,"dealTimeConditionType":2,)"
              R"("dealTriggerConditionType":"B1"})");
    // The row switched off keeps its text but sends no follow-up.
    m->toggleStopLoss();
    const auto off = m->checkedPayload();
    ASSERT_TRUE(off);
    EXPECT_EQ(m->lossText(), "3480");
    EXPECT_EQ(off->dealLossTriggerPrice, "0");
    EXPECT_EQ(off->dealProfitTriggerPrice, "0");
    // With the stop loss off, the bid price chosen above is not sent either; the type goes back to
    // the last price.
    EXPECT_EQ(off->dealTriggerConditionType, TriggerConditionPriceType::lastPrice);
    m->setOrderText("市价");
    auto market = m->checkedPayload();
    ASSERT_TRUE(market);
    // A new market order has no price to keep, so "0" is sent; a changed order behaves differently
    // in the next test.
    EXPECT_EQ(market->orderPrice, "0");
    EXPECT_EQ(market->orderType, PriceType::marketPrice);
    m->setOrderText("超价");
    // 20 ticks of 0.2 above the trigger of 3500, since the form still buys.
    EXPECT_EQ(m->checkedPayload()->orderPrice, "3504");
}

TEST_F(FormModelTest, AChangeKeepsTheRecordsOwnValues) {
    // The form is opened without a current contract, so it can only find this one in the database
    // by the id in the record. Its two decimals are why 3500 is shown as "3500.00".
    store(contract("0.5", 2));
    auto m = open(record(), std::nullopt);
    EXPECT_TRUE(m->isContractLocked());
    EXPECT_EQ(m->confirmButtonTitle(), "修改");
    EXPECT_EQ(m->triggerText(), "3500.00");
    EXPECT_EQ(m->orderText(), "3499.50");
    EXPECT_EQ(m->lotsText(), "3");
    EXPECT_EQ(m->conditionTitle(), "<=");
    EXPECT_EQ(m->lossText(), "0.00");
    EXPECT_TRUE(m->isStopLossShown());
    // The box shows the type of the follow-up, ask1, and not the bid1 that the order itself waits
    // for.
    EXPECT_EQ(m->triggerType(), TriggerConditionPriceType::ask1);

    m->setTriggerText("3501");
    m->setLotsText("4");
    // Typed text goes out as typed, "3501", while an untouched field goes out as it was filled in,
    // "3499.50". The order keeps its own "B1", and the follow-up keeps its volume of 9 although
    // the lots are now 4.
    EXPECT_EQ(sent(*m),
              R"({"orderId":"C7","contractId":"id-rb2702","direction":"S","orderPrice":"3499.50",)"
              R"("orderType":"L","timeConditionType":2,"triggerCondition":2,)"
              R"("triggerConditionType":"B1","triggerPrice":"3501","volume":4,)"
              R"("dealControlCondition":2,"dealLossPoint":4,"dealProfitPoint":6,)"
              R"("dealLossTriggerPrice":"0.00","dealProfitTriggerPrice":"3400.00",)"
              R"("dealOrderType":"L","dealOrderVolume":9,"dealTimeConditionType":2,)"
              R"("dealTriggerConditionType":"S1"})");
    // A market order keeps the stored order price.
    m->setOrderText("市价");
    auto market = m->checkedPayload();
    EXPECT_EQ(market->orderType, PriceType::marketPrice);
    EXPECT_EQ(market->orderPrice, "3499.50");
}

// Nothing is stored here, so the record's contract cannot be found. The current contract does not
// step in although it has the same id: the form takes only the name from the record and leaves the
// prices unfilled.
TEST_F(FormModelTest, AnOrderOfAnUnknownContractFillsNothing) {
    auto m = open(record(), contract("0.2", 1));
    EXPECT_TRUE(m->isEditMode());
    EXPECT_FALSE(m->isContractLocked());
    EXPECT_EQ(m->contractText(), "螺纹2702");
    EXPECT_EQ(m->triggerText(), "");
    EXPECT_EQ(m->orderText(), "触发价");
}

TEST_F(FormModelTest, TheFirstQuoteGivesTheTriggerOnce) {
    RspQuote q;
    q.cd = "rb2702";
    q.lp = 3501.2;
    q.py = 1;
    // The quote is in the cache before the form opens, so open() itself fills both the last price
    // and the trigger.
    quotes.quotes["rb2702"] = q;
    auto m = open(std::nullopt, contract("0.2", 1));
    EXPECT_EQ(m->lastPriceText(), "3501.2");
    EXPECT_EQ(m->triggerText(), "3501.2");
    q.lp = 3502;
    // This quote goes to the form alone and the cache keeps 3501.2, which is what the form opened
    // below shows. The last price moves on, but the trigger stays so that it does not change under
    // the user's hands.
    m->receiveQuote(q);
    EXPECT_EQ(m->lastPriceText(), "3502.0");
    EXPECT_EQ(m->triggerText(), "3501.2");

    // A quote kept through a lost market link gives no trigger; the first live one does.
    quotes.marketConnectionLost();
    auto kept = open(std::nullopt, contract("0.2", 1));
    EXPECT_EQ(kept->lastPriceText(), "3501.2");
    EXPECT_EQ(kept->triggerText(), "");
    kept->receiveQuote(q);
    EXPECT_EQ(kept->triggerText(), "3502.0");
    quotes.marketConnectionBack();

    // The same contract again changes nothing; another starts again from its first quote.
    m->setTriggerText("3400");
    // A new object with the same values counts as the same contract, so the pointer does not
    // decide. Were it taken as a change, the typed 3400 would be lost.
    EXPECT_FALSE(m->setContract(std::make_shared<const ContractModel>(contract("0.2", 1))));
    EXPECT_EQ(m->triggerText(), "3400");
    auto other = contract("1", 0);
    // The id stays that of the first contract; with another code, tick and number of decimals it
    // is still taken as a change, and the trigger is cleared.
    other.contractCode = "hc2702";
    EXPECT_TRUE(m->setContract(std::make_shared<const ContractModel>(other)));
    EXPECT_EQ(m->triggerText(), "");
    m->setTriggerText("3600");  // typed before the first quote: kept
    q.cd = "hc2702";
    m->receiveQuote(q);
    EXPECT_EQ(m->triggerText(), "3600");

    // A price field left: numbers to the decimals, words as they are.
    m->setTriggerText("3500.125");
    m->normalizeTrigger();
    // The contract set last has no decimals, so 3500.125 is cut to "3500".
    EXPECT_EQ(m->triggerText(), "3500");
    m->setOrderText("超价");
    m->normalizeOrderPrice();
    EXPECT_EQ(m->orderText(), "超价");
}

// Follows one order from the question to the answer. submit() only asks, handing the payload to
// confirmWanted, and send() passes it on. While a request is out, both do nothing; an answer of
// any of the three kinds tried here frees the form again, but only success finishes it.
TEST_F(FormModelTest, SendsOneRequestAtATimeAndShowsTheAnswer) {
    auto m = open(std::nullopt, contract("0.2", 1));
    m->setTriggerText("3500");
    std::optional<ConditionOrderPayload> asked;
    std::string title, message;
    auto c = m->confirmWanted.connect(
        [&](const std::string& t, const std::string& text, const ConditionOrderPayload& p) {
            title = t;
            message = text;
            asked = p;
        });
    m->submit();
    ASSERT_TRUE(asked);
    EXPECT_EQ(title, "条件单设置确认");
    // rfind() with position 0 tests for a beginning, so the rest of the message is left open. The
    // wording shows the defaults of a new form: last price, >=, a limit order, buy, one lot.
    EXPECT_EQ(message.rfind("设置的条件单：\n当最新价>=3500时，以限价买1手螺纹2702", 0), 0u)
        << message;

    int finished = 0;
    auto f = m->finished.connect([&] { ++finished; });
    m->send(*asked);
    m->send(*asked);  // a second "确定" while the first is out
    // Cleared so that a second question would be noticed.
    asked.reset();
    m->submit();  // and "添加" again
    EXPECT_FALSE(asked);
    EXPECT_EQ(operations->sent.size(), 1u);
    EXPECT_EQ(presenter.loadingShown, std::vector<std::string>{""});

    // Refused: the message, the form stays and may send again.
    operations->answer(ConditionOrderAnswer{1, "委托价格无效"});
    // An answer with a code other than 0 shows its own text and leaves the form open.
    EXPECT_EQ(presenter.toasts.back(), "委托价格无效");
    EXPECT_EQ(finished, 0);
    m->submit();
    ASSERT_TRUE(asked);
    m->send(*asked);
    // No answer at all: the overlay goes, nothing is said.
    const auto toasts = presenter.toasts.size();
    operations->answer(makeError(HttpErrorCode::timedOut));
    EXPECT_EQ(presenter.toasts.size(), toasts);
    EXPECT_GE(presenter.hideAlls, 1);
    // The payload confirmed before is used again: a request that timed out does not have to be
    // asked about a second time.
    m->send(*asked);
    operations->answer(ConditionOrderAnswer{0, "条件单设置成功"});
    EXPECT_EQ(presenter.toasts.back(), "条件单设置成功");
    EXPECT_EQ(finished, 1);
}

}  // namespace
}  // namespace fc::conditions
