// The rules the stop-loss lists share, the row menu's delete and modify, and the list of one
// section, with fake operations and a recording presenter.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/calendar_body.h"
#include "model/contract_model.h"
#include "model/data_cache.h"
#include "model/quote.h"
#include "net/net_errors.h"
#include "net/response.h"
#include "stoploss/fake_operations.h"
#include "stoploss/stop_loss_record_list_model.h"
#include "stoploss/stop_loss_row_actions.h"
#include "stoploss/stop_loss_rules.h"
#include "support/recording_services.h"

namespace fc::stoploss {
namespace {

using testing::FakeStopLossOperations;
using testing::RecordingPresenter;

// Checks stop-loss code in three layers: the plain rule functions, the actions behind a row's
// menu, and the list model that turns orders into rows. Everything runs in memory on orders built
// here. A confirmed delete needs three steps in order: the action raises a question, the presenter
// presses an answer, and the fake operations then answer the request that was sent. The list model
// splits a two-sided order into a stop-loss and a take-profit row and puts an open menu in as a
// row of its own. Row numbers therefore hold just for the layout at that moment, and later steps
// in a test depend on earlier ones.
RspStopLoss record(std::string id, std::string loss, std::string profit, std::int64_t state = 0,
                   std::string floatLoss = "0") {
    RspStopLoss o;
    o.orderId = std::move(id);
    // Built from the stored id, since the parameter has been moved from by now: order "a" gets
    // "c-a". The contract code below is the same for all orders, so one quote under "rb2702"
    // serves every row.
    o.contractId = "c-" + o.orderId;
    o.contractCode = "rb2702";
    o.contractName = "螺纹2702";
    o.direction = Direction::buy;
    o.volume = 2;
    o.state = state;
    o.triggerLossPrice = std::move(loss);
    o.triggerProfitPrice = std::move(profit);
    o.floatLoss = std::move(floatLoss);
    return o;
}

// Each call makes new objects, even for equal orders. The menu test relies on this to hand the
// model the same content under different pointers.
std::vector<std::shared_ptr<RspStopLoss>> provided(std::vector<RspStopLoss> orders) {
    std::vector<std::shared_ptr<RspStopLoss>> list;
    for (auto& o : orders) list.push_back(std::make_shared<RspStopLoss>(std::move(o)));
    return list;
}

// `py` is the number of decimals the price is written with: 3850.25 with 1 becomes "3850.3" in the
// requests below.
RspQuote quoteAt(double lp, std::int64_t py) {
    RspQuote q;
    q.lp = lp;
    q.py = py;
    return q;
}

TEST(StopLossRulesTest, KindsPricesAndTriggerTexts) {
    EXPECT_EQ(rowKind(record("a", "3800", "0")), "止损单");
    EXPECT_EQ(rowKind(record("a", "0.0", "3900")), "止盈单");  // "0.0" is no stop-loss half
    // The leading blank keeps the stop-loss text from counting as a price, so the row falls to its
    // take-profit half. This agrees with readPrice refusing " 3" in the next test.
    EXPECT_EQ(rowKind(record("a", " 3800", "3900")), "止盈单");

    // 3850.25 is exact in binary, so this is a real tie. It must go up to 3850.3, where printf's
    // usual half-to-even rounding would give 3850.2.
    EXPECT_EQ(latestPriceText(3850.25, 1), "3850.3");
    EXPECT_EQ(latestPriceText(3850, 2), "3850.00");
    EXPECT_EQ(latestPriceText(0, 2), "0.00");

    // Unknown contract: up to 8 decimals without trailing zeros.
    EXPECT_EQ(triggerConditionText(record("a", "3850.50", "0"), nullptr), "触发价: 3850.5");
    // A known contract fixes the decimals: with precision 2, "3850.5" is padded to 3850.50, while
    // without a contract "3850.50" was shortened to 3850.5.
    ContractModel contract;
    contract.precisions = 2;
    EXPECT_EQ(triggerConditionText(record("a", "0", "3850.5"), &contract), "触发价: 3850.50");
    RspStopLoss sideless = record("a", "1", "0");
    sideless.direction.reset();
    EXPECT_EQ(directionText(sideless), "--");
}

// The readers accept the whole text or nothing: "3.5" is not cut down to 3 lots, and "3x" does not
// read as 3. Callers must handle an empty result instead of a partial number.
TEST(StopLossRulesTest, ReadsLotsAsWholeNumbersAndChecksTriggersInOrder) {
    EXPECT_EQ(readLots("3"), 3);
    EXPECT_EQ(readLots("3.5"), std::nullopt);
    EXPECT_EQ(readLots(""), std::nullopt);
    EXPECT_EQ(readLots("99999999999999999999"), std::nullopt);  // beyond 64 bits
    EXPECT_EQ(readPrice(" 3"), std::nullopt);
    EXPECT_EQ(readPrice("3x"), std::nullopt);

    // Price and lots are the raw texts of the input fields. Side and last price are optional
    // because either can be unknown when the check runs.
    struct Case {
        bool stopLoss;
        std::string price, lots;
        std::optional<Direction> side;
        std::optional<double> last;
        std::optional<Refusal> refusal;
    };
    const std::string lossAlert =
        "当前价格已满足触发条件，会导致止损单立即触发，请重新设置触发方式";
    const std::string profitAlert =
        "当前价格已满足触发条件，会导致止盈单立即触发，请重新设置触发方式";
    // Each refused case breaks one rule. A long position's stop-loss fires once the market is at
    // or below it, so with the last price at 100 a stop at 99 passes and one at 100 is refused; a
    // short position is the mirror image. Without a side, 99 is refused, as it would be for a
    // short. The expected style counts as much as the text.
    const std::vector<Case> cases = {
        {true, "", "1", Direction::buy, 100, Refusal{"请输入止损价格", MessageStyle::toast}},
        {false, "", "1", Direction::buy, 100, Refusal{"请输入止盈价格", MessageStyle::errorToast}},
        {true, "0", "1", Direction::buy, 100, Refusal{"止损价必须大于0", MessageStyle::toast}},
        {true, "--", "1", Direction::buy, 100, Refusal{"止损价必须大于0", MessageStyle::toast}},
        {false, "-1", "1", Direction::buy, 100, Refusal{"止盈价必须大于0", MessageStyle::toast}},
        {true, "99", "0", Direction::buy, 100, Refusal{"请输入下单手数", MessageStyle::toast}},
        {true, "99", "3.5", Direction::buy, 100, Refusal{"请输入下单手数", MessageStyle::toast}},
        {true, "99", "1", Direction::buy, 100, std::nullopt},
        {true, "100", "1", Direction::buy, 100, Refusal{lossAlert, MessageStyle::alert}},
        {true, "101", "1", Direction::sell, 100, std::nullopt},
        {true, "99", "1", std::nullopt, 100, Refusal{lossAlert, MessageStyle::alert}},
        {false, "99", "1", Direction::sell, 100, std::nullopt},
        {false, "100", "1", Direction::sell, 100, Refusal{profitAlert, MessageStyle::alert}},
        {false, "101", "1", Direction::buy, 100, std::nullopt},
        {true, "100", "1", Direction::buy, std::nullopt, std::nullopt},  // no last price: no check
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price + " lots " + c.lots);
        EXPECT_EQ(checkTrigger(c.stopLoss, c.price, c.lots, c.side, c.last), c.refusal);
    }
}

struct RowActionsTest : ::testing::Test {
    std::shared_ptr<FakeStopLossOperations> operations = std::make_shared<FakeStopLossOperations>();
    RecordingPresenter presenter;
    DataCache quotes;
    std::vector<std::string> modifyOpened;
    // Declared last because members are initialised in declaration order: the operations,
    // presenter and quotes it is given must already exist. The callback notes whether the unsplit
    // order came along.
    StopLossRowActions actions{
        {operations, &presenter, &quotes},
        [this](const RspStopLoss& row, const std::optional<RspStopLoss>& origin) {
            modifyOpened.push_back(row.orderId + (origin ? " two-sided" : ""));
        }};
};

TEST_F(RowActionsTest, DeleteAsksThenDeletesOrClearsTheRowsHalf) {
    quotes.quotes["rb2702"] = quoteAt(3850.25, 1);
    struct Case {
        const char* what;
        // `row` is what the list shows, with the other half set to "0"; `stored` is the order as
        // the server holds it. Comparing them tells a whole one-sided order from one half of a
        // two-sided order.
        RspStopLoss row, stored;
        std::string sent;
    };
    const auto both = record("b", "3800", "3900", 0, "5");
    const auto bothNoFloat = record("b", "3800", "3900");
    // Deleting a one-sided order is a real delete; deleting a half sends a modify that sets that
    // half to "0" and keeps the other from the stored order. The trailing distance belongs to the
    // stop-loss: "5" survives when the take-profit goes, and is left out when the stop-loss goes
    // or the distance is "0". Bodies are compared as text, so key order matters too.
    const std::vector<Case> cases = {
        {"one-sided", record("a", "3800", "0"), record("a", "3800", "0"), "delete a"},
        {"take-profit half", record("b", "0", "3900", 0, "0"), both,
         R"(modify {"orderId":"b","timeConditionType":0,"latestPrice":"3850.3","volume":2,)"
         R"("triggerLossPrice":"3800","triggerProfitPrice":"0","floatLoss":"5"})"},
        {"stop-loss half", record("b", "3800", "0", 0, "5"), both,
         R"(modify {"orderId":"b","timeConditionType":0,"latestPrice":"3850.3","volume":2,)"
         R"("triggerLossPrice":"0","triggerProfitPrice":"3900"})"},
        {"take-profit half, no trailing distance", record("b", "0", "3900"), bothNoFloat,
         R"(modify {"orderId":"b","timeConditionType":0,"latestPrice":"3850.3","volume":2,)"
         R"("triggerLossPrice":"3800","triggerProfitPrice":"0"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The sent list is compared as a whole, so each case starts it empty. Alerts and toasts
        // pile up across the cases, which is why the last one is read.
        operations->sent.clear();
        actions.deleteRow(c.row, &c.stored);
        ASSERT_FALSE(presenter.alerts.empty());
        EXPECT_EQ(presenter.alerts.back().title, "是否删除该" + std::string(rowKind(c.row)) + "?");
        EXPECT_TRUE(operations->sent.empty());  // nothing before "是"
        presenter.press("是");
        EXPECT_EQ(operations->sent, std::vector<std::string>{c.sent});
        operations->answer(std::string("删除成功"));
        EXPECT_EQ(presenter.toasts.back(), "删除成功");
    }

    // "否" sends nothing.
    operations->sent.clear();
    actions.deleteRow(record("a", "3800", "0"), nullptr);  // no stored order: nothing at all
    const auto alerts = presenter.alerts.size();
    const auto a = record("a", "3800", "0");
    actions.deleteRow(a, &a);
    EXPECT_EQ(presenter.alerts.size(), alerts + 1);
    presenter.press("否");
    EXPECT_TRUE(operations->sent.empty());
}

TEST_F(RowActionsTest, RefusalsAndFailuresAreShown) {
    // State 1 is past waiting, so both actions refuse with a toast, and modifyRow reports false
    // because no screen opened.
    const auto fired = record("a", "3800", "0", 1);
    actions.deleteRow(fired, &fired);
    EXPECT_FALSE(actions.modifyRow(fired, &fired));
    using Toast = std::pair<std::string, std::string>;
    EXPECT_EQ(presenter.imageToasts, (std::vector<Toast>{{"该损盈单不可删除", "i.hud.error"},
                                                         {"该损盈单不可修改", "i.hud.error"}}));

    // A half of a two-sided order without a quote: nothing sent.
    const auto both = record("b", "3800", "3900");
    // Called directly, this skips the question. Clearing a half is a modify whose body carries the
    // latest price, so it cannot go out while the quote cache is empty.
    actions.removeStopLoss(both, "止盈单");
    EXPECT_TRUE(operations->sent.empty());
    EXPECT_EQ(presenter.toasts.back(), "未得到行情最新价");

    // The server's refusal is its message; no answer at all is a network error.
    actions.removeStopLoss(record("a", "3800", "0"), "止损单");
    operations->answer(serverError(1, "该单已触发"));
    EXPECT_EQ(presenter.toasts.back(), "该单已触发");
    actions.removeStopLoss(record("a", "3800", "0"), "止损单");
    operations->answer(makeError(HttpErrorCode::timedOut, "timed out"));
    EXPECT_EQ(presenter.imageToasts.back(), (Toast{"网络错误", "i.hud.error"}));

    // Modify opens with the unsplit order only for a two-sided one.
    const auto half = record("b", "3800", "0");
    EXPECT_TRUE(actions.modifyRow(half, &both));
    const auto one = record("a", "3800", "0");
    EXPECT_TRUE(actions.modifyRow(one, &one));
    EXPECT_EQ(modifyOpened, (std::vector<std::string>{"b two-sided", "a"}));
}

TEST(StopLossRecordListModelTest, SplitsTwoSidedOrdersAndKeepsTheSections) {
    // Five orders give three untriggered rows: "a" gives two, "b" one for its take-profit, and
    // "c", "d" and "e" none because their state is not 0.
    const auto orders = provided({record("a", "3800", "3900", 0, "5"), record("b", "0", "3950"),
                                  record("c", "3700", "0", 1), record("d", "3700", "0", 2),
                                  record("e", "3700", "0", 3)});
    StopLossRecordListModel untriggered(RecordSection::untriggered, nullptr, nullptr);
    untriggered.updateRecords(orders);
    ASSERT_EQ(untriggered.rowCount(), 3);
    // The stop-loss half comes before the take-profit half. The last column shows the trailing
    // distance on the stop-loss half alone, so the "5" of order "a" does not repeat on its second
    // row.
    const std::vector<std::vector<std::string>> expected = {
        {"螺纹2702", "", "买", "止损", "2", "触发价: 3800", "5"},
        {"螺纹2702", "", "买", "止盈", "2", "触发价: 3900", "--"},
        {"螺纹2702", "", "买", "止盈", "2", "触发价: 3950", "--"},
    };
    for (std::size_t r = 0; r < expected.size(); ++r) {
        for (std::size_t c = 0; c < expected[r].size(); ++c) {
            EXPECT_EQ(untriggered.text(static_cast<int>(r), static_cast<int>(c)), expected[r][c])
                << r << "," << c;
        }
    }
    // Counts orders, not rows: "a" is stored once, unsplit, although it fills two rows.
    EXPECT_EQ(untriggered.storedOrders().size(), 2u);

    StopLossRecordListModel history(RecordSection::history, nullptr, nullptr);
    history.updateRecords(orders);
    ASSERT_EQ(history.rowCount(), 2);  // states 1 and 2; state 3 nowhere
    EXPECT_EQ(history.rows()[0].record.orderId, "c");
    history.toggleMenu(0);  // the history has no menu
    EXPECT_EQ(history.rowCount(), 2);
}

TEST(StopLossRecordListModelTest, OneMenuAtATimeThatTheSameOrdersAgainLeaveOpen) {
    const auto orders =
        provided({record("a", "3800", "0"), record("b", "3700", "0"), record("c", "3600", "0")});
    StopLossRecordListModel model(RecordSection::untriggered, nullptr, nullptr);
    std::vector<std::string> wanted;
    auto c = model.quoteWanted.connect([&](const std::string& code) { wanted.push_back(code); });
    model.updateRecords(orders);

    // Writes the layout as text, one mark per row: the order's id, "M" for a menu row, and "*"
    // after a selected row.
    auto shape = [&] {
        std::string s;
        for (int r = 0; r < model.rowCount(); ++r) {
            s +=
                model.isMenuRow(r) ? "M" : model.rows()[static_cast<std::size_t>(r)].record.orderId;
            if (model.isSelectedRow(r)) s += "*";
        }
        return s;
    };
    model.toggleMenu(0);
    EXPECT_EQ(shape(), "a*Mbc");
    model.toggleMenu(1);  // the menu row itself
    EXPECT_EQ(shape(), "a*Mbc");
    // The number refers to the layout before the tap: in a, menu, b, c, row 3 is "c". Once the
    // first menu has gone, "c" stands at row 2, which is the number the next tap uses.
    model.toggleMenu(3);  // another record: its menu opens, the first closes
    EXPECT_EQ(shape(), "abc*M");
    model.toggleMenu(2);  // the same again: closed
    EXPECT_EQ(shape(), "abc");
    model.toggleMenu(1);
    EXPECT_EQ(shape(), "ab*Mc");
    model.toggleMenu(0);
    EXPECT_EQ(shape(), "a*Mbc");
    // One request per menu opened: a, c, b and a again. The tap on the menu row and the one that
    // closed a menu ask for nothing.
    EXPECT_EQ(wanted.size(), 4u);
    // Equal orders in new objects: the menu and the selection must survive because the content is
    // the same, not because the pointers are.
    model.updateRecords(
        provided({record("a", "3800", "0"), record("b", "3700", "0"), record("c", "3600", "0")}));
    EXPECT_EQ(shape(), "a*Mbc");
}

// A push replaces one order's record: only its rows are told, an open menu staying where it is;
// a half the order gains or loses is inserted or removed.
TEST(StopLossRecordListModelTest, APushChangesOnlyTheRowsOfItsOrder) {
    // Starting rows: "a" at 0 and 1, "b" at 2, "c" at 3 and 4. "h" is triggered, so it is row 0 of
    // the history.
    auto orders = provided({record("a", "3800", "3900"), record("b", "3700", "0"),
                            record("c", "3600", "3950"), record("h", "3500", "0", 1)});
    StopLossRecordListModel model(RecordSection::untriggered, nullptr, nullptr);
    StopLossRecordListModel history(RecordSection::history, nullptr, nullptr);
    std::vector<std::string> told;
    std::vector<Connection> connections;
    for (auto* m : {&model, &history}) {
        // Captured by value in the handlers below, since it ends with each turn of the loop while
        // the handlers live on.
        const std::string name = m == &model ? "" : "history ";
        connections.push_back(m->reloaded.connect([&, name] { told.push_back(name + "reload"); }));
        connections.push_back(m->rowChanged.connect(
            [&, name](int r) { told.push_back(name + "change " + std::to_string(r)); }));
        connections.push_back(m->inserted.connect(
            [&, name](int r) { told.push_back(name + "insert " + std::to_string(r)); }));
        connections.push_back(m->removed.connect(
            [&, name](int r) { told.push_back(name + "remove " + std::to_string(r)); }));
    }
    model.updateRecords(orders);
    history.updateRecords(orders);
    auto column = [&](int c) {
        std::string s;
        for (int r = 0; r < model.rowCount(); ++r) s += model.text(r, c) + "|";
        return s;
    };
    ASSERT_EQ(column(5), "触发价: 3800|触发价: 3900|触发价: 3700|触发价: 3600|触发价: 3950|");
    // Drops what the first fill reported, so that each check below sees the notifications of one
    // push.
    told.clear();

    // Replaces the pushed order's object and leaves the other pointers as they were. Both models
    // still get the full list, so each has to find for itself what changed and stay silent when
    // the order is not in its section.
    const auto push = [&](RspStopLoss changed) {
        for (auto& o : orders) {
            if (o->orderId == changed.orderId) o = std::make_shared<RspStopLoss>(changed);
        }
        model.updateRecords(orders);
        history.updateRecords(orders);
    };
    push(record("b", "3710", "0"));
    EXPECT_EQ(told, std::vector<std::string>{"change 2"});
    EXPECT_EQ(column(5), "触发价: 3800|触发价: 3900|触发价: 3710|触发价: 3600|触发价: 3950|");
    EXPECT_EQ(model.storedOrder("b")->triggerLossPrice, "3710");

    told.clear();
    push(record("c", "3610", "3940", 0, "7"));  // both halves of a two-sided order
    EXPECT_EQ(told, (std::vector<std::string>{"change 3", "change 4"}));
    EXPECT_EQ(column(5), "触发价: 3800|触发价: 3900|触发价: 3710|触发价: 3610|触发价: 3940|");
    EXPECT_EQ(column(6), "--|--|--|7|--|");

    told.clear();
    push(record("h", "3520", "0", 2));  // a triggered order changes its state
    EXPECT_EQ(told, std::vector<std::string>{"history change 0"});
    // The history has its own column order: the trigger text is column 4 here and column 5 in the
    // untriggered list.
    EXPECT_EQ(history.text(0, 4), "触发价: 3520");

    told.clear();
    // Row 0 keeps its content, so just the removal of row 1 is told. The rows below move up, which
    // puts "b" at row 1 for the next step.
    push(record("a", "3800", "0"));  // one half fewer
    EXPECT_EQ(told, std::vector<std::string>{"remove 1"});
    EXPECT_EQ(column(5), "触发价: 3800|触发价: 3710|触发价: 3610|触发价: 3940|");

    model.toggleMenu(1);
    told.clear();
    push(record("b", "3720", "0"));  // the menu stays under its order
    EXPECT_EQ(told, std::vector<std::string>{"change 1"});
    EXPECT_TRUE(model.isMenuRow(2));
    // The menu row has no text of its own, hence the empty cell between the second and third
    // prices.
    EXPECT_EQ(column(5), "触发价: 3800|触发价: 3720||触发价: 3610|触发价: 3940|");
}

TEST(StopLossRecordListModelTest, MenuButtonsActOnTheRecordAboveAndItsStoredOrder) {
    auto operations = std::make_shared<FakeStopLossOperations>();
    RecordingPresenter presenter;
    DataCache quotes;
    quotes.quotes["rb2702"] = quoteAt(3850, 0);
    std::vector<std::string> opened;
    // Made before the model, which is given a plain pointer to it, and so destroyed after it.
    StopLossRowActions actions(
        {operations, &presenter, &quotes},
        [&](const RspStopLoss& row, const std::optional<RspStopLoss>& origin) {
            opened.push_back(row.triggerLossPrice + "/" + row.triggerProfitPrice + " of " +
                             (origin ? origin->triggerProfitPrice : "-"));
        });
    StopLossRecordListModel model(RecordSection::untriggered, nullptr, &actions);
    model.updateRecords(provided({record("a", "3800", "3900")}));
    model.toggleMenu(1);  // the take-profit half
    // The tap names the menu's own row, 2, and acts on the record above it, the take-profit half
    // at row 1.
    model.menuTapped(2, records::MenuButton::btn0);
    presenter.press("是");
    ASSERT_EQ(operations->sent.size(), 1u);
    // The row itself carries "0" as its stop-loss, so the 3800 in the body can only have come from
    // the stored order.
    EXPECT_NE(operations->sent[0].find(R"("triggerLossPrice":"3800","triggerProfitPrice":"0")"),
              std::string::npos);

    // The delete was sent but no new list has arrived, so the menu is still at row 2.
    model.menuTapped(2, records::MenuButton::btn1);
    EXPECT_EQ(opened, std::vector<std::string>{"0/3900 of 3900"});
    EXPECT_EQ(model.rowCount(), 2);  // the menu closed as the screen opened
}

}  // namespace
}  // namespace fc::stoploss
