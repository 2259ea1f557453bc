// The settlement statement: its tables, rows and totals (free of Qt), the statement view, and the
// statement query screen driven against the demo broker.

#include <QtWidgets/qlineedit.h>
#include <QtWidgets/qpushbutton.h>
#include <QtWidgets/qscrollarea.h>
#include <QtWidgets/qscrollbar.h>
#include <QtWidgets/qstyle.h>
#include <QtWidgets/qstyleoption.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>

#include "intl/date_text.h"
#include "settings/account_records_fixture.h"
#include "settings/bill_tables.h"
#include "settings/bill_view.h"
#include "settings/history_bill_model.h"
#include "settings/history_bill_vc.h"
#include "ui/safe_area.h"

using namespace std::chrono_literals;

namespace fc::settings::history_bill_test {

RspPosition position(std::string code, std::optional<Direction> direction, std::int64_t volume,
                     std::string gain, std::string margin) {
    RspPosition p;
    p.contractCode = std::move(code);
    p.direction = direction;
    p.volume = volume;
    p.tradePrice = "100";
    p.basePositionGainLoss = std::move(gain);
    p.systemMargin = std::move(margin);
    return p;
}

RspDeal deal(std::string createTime, std::int64_t volume, std::string fee, std::string profit) {
    RspDeal d;
    d.contractCode = "c";
    d.createTime = std::move(createTime);
    d.volume = volume;
    d.systemFee = std::move(fee);
    d.closeProfit = std::move(profit);
    return d;
}

TEST(BillTablesTest, DecimalTotalsRoundHalfAwayFromZeroAndShowDashesForTextsThatAreNoNumbers) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"1.004", "0.001"}, "1.01"}, {{"2.50", "2.50"}, "5"},
        {{"-0.005"}, "-0.01"},        {{}, "0"},
        {{"1", "abc"}, "--"},         {{"1", ""}, "--"},
        {{"-1.5", "0.25"}, "-1.25"},
    };
    for (const auto& [texts, total] : cases) {
        SCOPED_TRACE(texts.empty() ? "(none)" : texts.front());
        EXPECT_EQ(decimalTotal(texts), total);
    }
}

TEST(BillTablesTest, RowsAndTotalsOfTheFourTables) {
    RspBalanceBill bill;
    bill.positionRecordList = {position("a", Direction::buy, 2, "1.004", "10"),
                               position("b", Direction::sell, 1, "0.001", "x")};
    bill.positionCollectList = {position("a", Direction::sell, 3, "1", "2"),
                                position("b", std::nullopt, 4, "2", "3"),
                                position("c", Direction::buy, 0, "0.5", "1")};
    bill.dealRecordList = {deal("2024-05-06 21:03:15", 2, "1.5", ""), deal("nospace", 1, "2", "")};
    const auto tables = billTables(bill);

    ASSERT_EQ(tables[0].title, "持仓明细");
    EXPECT_EQ(tables[0].rows[0][4], "2");
    EXPECT_EQ(tables[0].total,
              (std::vector<std::string>{"2", "", "", "", "3", "", "", "1.01", "--"}));

    // The side columns follow the direction; a record without one fills neither but counts.
    EXPECT_EQ(tables[1].rows[0][1], "");
    EXPECT_EQ(tables[1].rows[0][2], "3");
    EXPECT_EQ(tables[1].rows[0][4], "100");
    EXPECT_EQ(tables[1].rows[1][1] + tables[1].rows[1][2] + tables[1].rows[1][3], "");
    EXPECT_EQ(tables[1].total,
              (std::vector<std::string>{"3", "", "3", "", "", "", "3.5", "6"}));  // buys sum 0

    EXPECT_EQ(tables[2].rows[0][2], "2024-05-06");
    EXPECT_EQ(tables[2].rows[0][3], "21:03:15");
    EXPECT_EQ(tables[2].rows[1][2], "nospace");
    EXPECT_EQ(tables[2].rows[1][3], "nospace");
    EXPECT_EQ(tables[2].total[0], "2");
    EXPECT_EQ(tables[2].total[6], "3");
    EXPECT_EQ(tables[2].total[8], "3.5");

    // An empty deal table fills only its count.
    EXPECT_EQ(tables[3].total[0], "0");
    for (std::size_t i = 1; i < tables[3].total.size(); ++i) EXPECT_EQ(tables[3].total[i], "");

    // An empty position table shows 0 in its count, volume and both decimal totals.
    const auto empty = billTables(RspBalanceBill{});
    EXPECT_EQ(empty[0].total, (std::vector<std::string>{"0", "", "", "", "0", "", "", "0", "0"}));
    EXPECT_EQ(empty[1].total, (std::vector<std::string>{"0", "", "", "", "", "", "0", "0"}));
}

TEST(BillTablesTest, MeasuresFollowTheUnitAndTheRowCounts) {
    // 9 columns of weight 29 in all at a unit of 30, with ten bars of one point.
    EXPECT_DOUBLE_EQ(billTableWidth(billColumns()[0], 30, 1), 30 * 29 + 10);
    EXPECT_DOUBLE_EQ(billTableWidth(billColumns()[2], 30, 0.5), 30 * 34.5 + 11 * 0.5);
    EXPECT_DOUBLE_EQ(billSectionHeight(0, 20), 22 + 72 + 40);
    EXPECT_DOUBLE_EQ(billSectionHeight(3, 20), 22 * 4 + 72 + 20 * 5);
    RspAccount fund;
    fund.riskDegree = "12.5";
    EXPECT_EQ(billFundRows(fund).back().second, "12.5%");
    fund.riskDegree = "";
    EXPECT_EQ(billFundRows(fund).back().second, "");
}

// Answers each statement query when the test says so.
struct FakeStatements : AccountRecordOperations {
    std::vector<std::string> asked;
    std::deque<Completion<std::optional<RspBalanceBill>>> pending;
    void statement(const std::string& day,
                   Completion<std::optional<RspBalanceBill>> done) override {
        asked.push_back(day);
        pending.push_back(std::move(done));
    }
    void exchangeRates(Completion<std::vector<ExchangeRateModel>>) override {}
    void userMessages(int, int, Completion<UserMessagesModel>) override {}
    void markMessageRead(const std::string&, Completion<void>) override {}
    void uploadLog(const LogUploadRequest&, UploadProgress, Completion<std::string>) override {}
};

RspBalanceBill billOf(std::string day) {
    RspBalanceBill b;
    b.settleTime = std::move(day);
    b.userFund = RspAccount{};
    return b;
}

TEST(HistoryBillModelTest, TheRangeIsTheLastThirtyDaysByTheServerClock) {
    auto ops = std::make_shared<FakeStatements>();
    const TimePoint now = *dateFromString("yyyy-MM-dd HH:mm:ss", "2026-12-15 00:30:00");
    HistoryBillModel model(ops, [now] { return now; });
    EXPECT_EQ(model.today(), "2026-12-15");
    EXPECT_EQ(model.firstDay(), "2026-11-16");
    std::vector<std::string> refusals;
    auto c = model.refused.connect([&](const std::string& t) { refusals.push_back(t); });
    const std::vector<std::pair<std::string, HistoryBillModel::Outcome>> cases = {
        {"", HistoryBillModel::Outcome::nothing},
        {"2026-11-16", HistoryBillModel::Outcome::sent},        // today − 29
        {"2026-11-15", HistoryBillModel::Outcome::outOfRange},  // today − 30
        {"2026-12-15", HistoryBillModel::Outcome::sent},
        {"2026-12-16", HistoryBillModel::Outcome::outOfRange},  // tomorrow
        {"2026-12-12", HistoryBillModel::Outcome::sent},        // a Saturday goes as any day
    };
    for (const auto& [day, outcome] : cases) {
        SCOPED_TRACE(day);
        model.setDay(day);
        EXPECT_EQ(model.query(), outcome);
    }
    EXPECT_EQ(ops->asked, (std::vector<std::string>{"2026-11-16", "2026-12-15", "2026-12-12"}));
    EXPECT_EQ(refusals, (std::vector<std::string>{"不在查询范围", "不在查询范围"}));
}

TEST(HistoryBillModelTest, OnlyTheLatestQuerysAnswerIsShownAndTheOverlayWaitsForIt) {
    auto ops = std::make_shared<FakeStatements>();
    const TimePoint now = *dateFromString("yyyy-MM-dd HH:mm:ss", "2026-12-15 10:00:00");
    HistoryBillModel model(ops, [now] { return now; });
    model.setDay("2026-12-10");
    model.query();
    model.setDay("2026-12-11");
    model.query();
    // The later query's answer first, then the earlier one's: the earlier one is dropped.
    auto later = std::move(ops->pending.back());
    auto earlier = std::move(ops->pending.front());
    EXPECT_TRUE(model.isQuerying());
    earlier(std::optional<RspBalanceBill>(billOf("2026-12-10")));
    EXPECT_TRUE(model.isQuerying());
    EXPECT_FALSE(model.hasAnswer());
    later(std::optional<RspBalanceBill>(billOf("2026-12-11")));
    EXPECT_FALSE(model.isQuerying());
    ASSERT_TRUE(model.bill());
    EXPECT_EQ(model.bill()->settleTime, "2026-12-11");

    // A failure shows no statement.
    model.query();
    ops->pending.back()(Result<std::optional<RspBalanceBill>>(Error("x", 1, "boom")));
    EXPECT_TRUE(model.hasAnswer());
    EXPECT_FALSE(model.bill());
}

// Opening on the newest statement: a day without one gives its place to the day before, under the
// same overlay; a query of the person's own meanwhile ends the search.
TEST(HistoryBillModelTest, ADayWithoutStatementGivesItsPlaceToTheOneBefore) {
    auto ops = std::make_shared<FakeStatements>();
    const TimePoint now = *dateFromString("yyyy-MM-dd HH:mm:ss", "2026-12-18 15:10:00");
    HistoryBillModel model(ops, [now] { return now; });
    std::vector<std::string> days;
    auto c = model.dayChanged.connect([&] { days.push_back(model.day()); });
    int overlays = 0;
    auto q = model.queryingChanged.connect([&] { overlays += model.isQuerying() ? 1 : 0; });

    model.queryNewest({"2026-12-18", "2026-12-17"});
    ops->pending.front()(std::optional<RspBalanceBill>());
    EXPECT_TRUE(model.isQuerying());
    EXPECT_FALSE(model.hasAnswer());
    ops->pending.back()(std::optional<RspBalanceBill>(billOf("2026-12-17")));
    EXPECT_EQ(ops->asked, (std::vector<std::string>{"2026-12-18", "2026-12-17"}));
    EXPECT_EQ(days, (std::vector<std::string>{"2026-12-18", "2026-12-17"}));
    EXPECT_EQ(overlays, 1);
    EXPECT_FALSE(model.isQuerying());
    ASSERT_TRUE(model.bill());
    EXPECT_EQ(model.bill()->settleTime, "2026-12-17");

    // The person asks for a day of their own before the first answer: nothing more is asked for.
    ops->asked.clear();
    ops->pending.clear();
    model.queryNewest({"2026-12-18", "2026-12-17"});
    model.setDay("2026-12-10");
    model.query();
    ops->pending.front()(std::optional<RspBalanceBill>());
    ops->pending.back()(std::optional<RspBalanceBill>(billOf("2026-12-10")));
    EXPECT_EQ(ops->asked, (std::vector<std::string>{"2026-12-18", "2026-12-10"}));
    EXPECT_EQ(model.bill()->settleTime, "2026-12-10");
}

class HistoryBillScreenTest : public records_testing::AccountRecordsFixture {
protected:
    std::shared_ptr<HistoryBillVC> openQuery() {
        return std::dynamic_pointer_cast<HistoryBillVC>(open(routes::HistoryBill{}));
    }
    // Logged in, the query screen showing the statement of `day`; null when it does not come.
    std::shared_ptr<HistoryBillVC> statementOf(const std::string& day) {
        logIn();
        auto screen = openQuery();
        if (!screen || !waitForAnswer(*screen)) return nullptr;
        query(*screen, day);
        if (!waitForAnswer(*screen)) return nullptr;
        processUntilIdle();
        return screen;
    }
    bool waitForAnswer(HistoryBillVC& screen) {
        return fc::testing::waitUntil([&] { return !screen.model().isQuerying(); });
    }
    void query(HistoryBillVC& screen, const std::string& day) {
        static_cast<QLineEdit*>(screen.dayField())->setText(QString::fromStdString(day));
        driver().tap(driver().byText(QStringLiteral("查 询")));
    }
};

TEST_F(HistoryBillScreenTest, OpeningQueriesTheLatestStatementAndASettledDayShowsItsStatement) {
    logIn();
    auto screen = openQuery();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(isRoute(screen.get(), RouteKind::historyBill));
    // Without the calendar the day before is the last settled one.
    EXPECT_EQ(static_cast<QLineEdit*>(screen->dayField())->text(), "2026-12-14");
    ASSERT_TRUE(waitForAnswer(*screen));
    advance(1s);
    processUntilIdle();
    ASSERT_TRUE(screen->billView()->bill());
    EXPECT_EQ(screen->billView()->bill()->settleTime, "2026-12-14");
    EXPECT_FALSE(toastShown("正在查询"));

    // Today is not settled yet.
    query(*screen, "2026-12-15");
    ASSERT_TRUE(waitForAnswer(*screen));
    advance(1s);
    processUntilIdle();
    EXPECT_TRUE(driver().shownTexts().contains("没有结算单"));

    // Friday was settled: its statement replaces the text.
    query(*screen, "2026-12-11");
    EXPECT_TRUE(toastShown("正在查询"));
    ASSERT_TRUE(waitForAnswer(*screen));
    processUntilIdle();
    auto* bill = screen->billView();
    ASSERT_TRUE(bill->bill());
    EXPECT_EQ(bill->bill()->settleTime, "2026-12-11");
    EXPECT_FALSE(bill->bill()->positionRecordList.empty());
    EXPECT_FALSE(bill->noDataLabel());
    ASSERT_TRUE(bill->scrollArea());
    EXPECT_GE(bill->contentSize().width(), bill->width() + 30);
    EXPECT_GE(bill->contentSize().height(), bill->height());
    EXPECT_FALSE(driver().shownTexts().contains("没有结算单"));
    savePictures("history-bill-statement");

    // Out of range: the error toast, no request, the statement stays.
    const auto before = broker.transport()
                            .requests("/appAdmin/settleUserContextRecord/queryPcSettleUserContext")
                            .size();
    query(*screen, "2026-11-15");
    EXPECT_TRUE(toastShown("不在查询范围"));
    EXPECT_EQ(broker.transport()
                  .requests("/appAdmin/settleUserContextRecord/queryPcSettleUserContext")
                  .size(),
              before);
    EXPECT_TRUE(bill->bill());

    // After today's settlement the query shows today's statement.
    broker->advance(6h);
    query(*screen, "2026-12-15");
    ASSERT_TRUE(waitForAnswer(*screen));
    processUntilIdle();
    ASSERT_TRUE(screen->billView()->bill());
    EXPECT_EQ(screen->billView()->bill()->settleTime, "2026-12-15");

    expectReadableInBothThemes([&] {
        auto fresh = openQuery();
        waitForAnswer(*fresh);
        query(*fresh, "2026-12-14");
        waitForAnswer(*fresh);
        processUntilIdle();
    });
}

// Past midnight in Friday's night session (the trading day is Monday's) the latest statement is
// Friday's, which the broker's calendar names: the screen opens on it, not on Saturday's date.
TEST_F(HistoryBillScreenTest, PastMidnightOnAFridayNightItOpensOnFridaysStatement) {
    broker->advance(86h + 18min);  // Saturday 19 December, 00:18
    setServerTime("2026-12-19 00:18:00:000");
    logIn();
    ASSERT_TRUE(loadTradingCalendar());
    auto screen = openQuery();
    ASSERT_TRUE(screen);
    EXPECT_EQ(static_cast<QLineEdit*>(screen->dayField())->text(), "2026-12-18");
    ASSERT_TRUE(waitForAnswer(*screen));
    processUntilIdle();
    ASSERT_TRUE(screen->billView()->bill());
    EXPECT_EQ(screen->billView()->bill()->settleTime, "2026-12-18");
    EXPECT_FALSE(driver().shownTexts().contains("没有结算单"));
}

// At every turn of a trading day, from Friday through its night into Monday, the screen opens on
// the newest trading day whose statement the broker has: the day before until the day's
// settlement (15:30) has come, the day itself from then on, through its night session and the
// weekend until the next day's settlement.
TEST_F(HistoryBillScreenTest, OpensOnTheNewestSettledDayAtEveryTurnOfTheDay) {
    struct Turn {
        const char* what;
        const char* at;   // market time
        const char* day;  // the day it opens on
    };
    const Turn turns[] = {
        {"before the open", "2026-12-18 08:30:00", "2026-12-17"},
        {"in the day session", "2026-12-18 10:30:00", "2026-12-17"},
        {"after the close, before the settlement", "2026-12-18 15:10:00", "2026-12-17"},
        {"after the settlement", "2026-12-18 15:40:00", "2026-12-18"},
        {"in the night session", "2026-12-18 21:30:00", "2026-12-18"},
        {"in the night session past midnight", "2026-12-19 00:30:00", "2026-12-18"},
        {"on Saturday", "2026-12-19 11:00:00", "2026-12-18"},
        {"Monday before the open", "2026-12-21 08:30:00", "2026-12-18"},
        {"Monday after the close, before the settlement", "2026-12-21 15:10:00", "2026-12-18"},
        {"Monday after the settlement", "2026-12-21 15:40:00", "2026-12-21"},
    };
    logIn();
    TimePoint clock = *dateFromString("yyyy-MM-dd HH:mm:ss", "2026-12-15 10:00:00");
    for (const Turn& turn : turns) {
        SCOPED_TRACE(turn.what);
        const TimePoint at = *dateFromString("yyyy-MM-dd HH:mm:ss", turn.at);
        broker->advance(std::chrono::duration_cast<std::chrono::seconds>(at - clock));
        clock = at;
        setServerTime(std::string(turn.at) + ":000");
        ASSERT_TRUE(loadTradingCalendar());
        auto screen = openQuery();
        ASSERT_TRUE(screen);
        ASSERT_TRUE(waitForAnswer(*screen));
        advance(1s);  // the overlay fades out
        processUntilIdle();
        EXPECT_EQ(static_cast<QLineEdit*>(screen->dayField())->text().toStdString(), turn.day);
        ASSERT_TRUE(screen->billView()->bill());
        EXPECT_EQ(screen->billView()->bill()->settleTime, turn.day);
        EXPECT_FALSE(driver().shownTexts().contains("没有结算单"));
        EXPECT_FALSE(toastShown("正在查询"));
        nav->pop(false);
        processUntilIdle();
    }
}

// A settled day's statement shows the margin the settlement left, on the settlement prices as the
// account holds it: 保证金 is the sum of its positions' settlement price × lots × multiple ×
// rate, and 可用资金 the equity less it. Each position row, in detail and in summary, shows that
// settlement price under 结算价.
TEST_F(HistoryBillScreenTest, TheStatementsMarginStandsOnTheSettlementPrices) {
    auto screen = statementOf("2026-12-11");
    ASSERT_TRUE(screen);
    const auto& bill = screen->billView()->bill();
    ASSERT_TRUE(bill && bill->userFund);
    ASSERT_FALSE(bill->positionRecordList.empty());
    double summed = 0;
    for (const auto& p : bill->positionRecordList) {
        const auto* contract = broker.engine().reference().contract(p.contractCode);
        ASSERT_TRUE(contract) << p.contractCode;
        const auto& commodity = broker.engine().reference().commodityOf(*contract);
        ASSERT_FALSE(p.settlementPrice.empty()) << p.contractCode;
        summed += std::stod(p.settlementPrice) * double(p.volume) * commodity.multiple *
                  commodity.marginRate;
    }
    const auto tables = billTables(*bill);
    const std::pair<std::size_t, const std::vector<RspPosition>*> lists[] = {
        {0, &bill->positionRecordList}, {1, &bill->positionCollectList}};
    for (const auto& [index, records] : lists) {
        const auto& table = tables[index];
        const auto column = std::find_if(table.columns->begin(), table.columns->end(),
                                         [](const auto& c) { return c.title == "结算价"; });
        ASSERT_NE(column, table.columns->end());
        const auto at = std::size_t(column - table.columns->begin());
        ASSERT_EQ(table.rows.size(), records->size());
        for (std::size_t r = 0; r < records->size(); ++r) {
            EXPECT_FALSE(table.rows[r][at].empty()) << table.title << ", row " << r;
            EXPECT_EQ(table.rows[r][at], (*records)[r].settlementPrice)
                << table.title << ", row " << r;
        }
    }
    // The position tables' price columns, 结算价 among them.
    auto* scroll = screen->billView()->scrollArea();
    ASSERT_TRUE(scroll);
    scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum() / 2);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 4);
    processUntilIdle();
    savePictures("history-bill-settlement-prices");
    std::map<std::string, std::string> shown;
    for (const auto& [title, value] : billFundRows(*bill->userFund)) shown[title] = value;
    const double margin = std::stod(shown.at("保证金:"));
    EXPECT_NEAR(margin, summed, 0.005);
    EXPECT_NEAR(std::stod(shown.at("可用资金:")), std::stod(shown.at("当前权益:")) - margin, 0.005);
}

// Each cell of a deal row and of a close row of a settled day's statement shows the field of its
// record that its column's title names.
TEST_F(HistoryBillScreenTest, EachDealAndCloseCellShowsTheFieldItsTitleNames) {
    using Field = std::function<std::string(const RspDeal&)>;
    const auto day = [](const RspDeal& d) { return splitDealTime(d.createTime).first; };
    const auto time = [](const RspDeal& d) { return splitDealTime(d.createTime).second; };
    const auto lots = [](const RspDeal& d) { return std::to_string(d.volume); };
    const std::map<std::string_view, Field> fields = {
        {"合约代码", [](const RspDeal& d) { return d.contractCode; }},
        {"交易所", [](const RspDeal& d) { return d.exchangeId; }},
        {"成交日期", day},
        {"成交时间", time},
        {"买/卖", [](const RspDeal& d) { return d.directionName; }},
        {"成交价", [](const RspDeal& d) { return d.tradePrice; }},
        {"平仓价", [](const RspDeal& d) { return d.tradePrice; }},
        {"手数", lots},
        {"开平", [](const RspDeal& d) { return d.openOffsetName; }},
        {"手续费", [](const RspDeal& d) { return d.systemFee; }},
        {"平仓盈亏", [](const RspDeal& d) { return d.closeProfit; }},
        {"成交编号", [](const RspDeal& d) { return d.tradeCode; }},
    };
    auto screen = statementOf("2026-12-11");
    ASSERT_TRUE(screen);
    const auto& bill = screen->billView()->bill();
    ASSERT_TRUE(bill);
    const auto tables = billTables(*bill);
    const std::pair<std::size_t, const std::vector<RspDeal>*> shown[] = {
        {2, &bill->dealRecordList}, {3, &bill->offsetDealRecordList}};
    for (const auto& [index, records] : shown) {
        const auto& table = tables[index];
        SCOPED_TRACE(std::string(table.title));
        ASSERT_FALSE(records->empty());
        ASSERT_EQ(table.rows.size(), records->size());
        for (std::size_t r = 0; r < records->size(); ++r) {
            const auto& record = (*records)[r];
            for (std::size_t c = 0; c < table.columns->size(); ++c) {
                const auto title = (*table.columns)[c].title;
                ASSERT_TRUE(fields.contains(title)) << title;
                EXPECT_EQ(table.rows[r][c], fields.at(title)(record)) << title << ", row " << r;
            }
        }
        // Fee and profit differ on at least one row, so a swap of the two shows.
        const bool differ = std::any_of(records->begin(), records->end(), [](const RspDeal& d) {
            return d.systemFee != d.closeProfit;
        });
        EXPECT_TRUE(differ) << "no row tells the fee from the profit";
    }
}

// The statement scrolls as a phone's page does: its scroll bars are thin indicators without arrow
// buttons that lie over the statement instead of taking room from it, and its end scrolls clear of
// the home indicator.
TEST_F(HistoryBillScreenTest, TheStatementScrollsLikeAPhonesPage) {
    auto screen = statementOf("2026-12-11");
    ASSERT_TRUE(screen);
    auto* scroll = screen->billView()->scrollArea();
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->viewport()->size(), scroll->size());
    for (QScrollBar* bar : {scroll->horizontalScrollBar(), scroll->verticalScrollBar()}) {
        ASSERT_GT(bar->maximum(), 0);
        const QRect onViewport(bar->parentWidget()->mapTo(scroll, bar->pos()), bar->size());
        EXPECT_TRUE(scroll->viewport()->geometry().contains(onViewport));
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->value();
        option.pageStep = bar->pageStep();
        option.subControls = QStyle::SC_All;
        for (auto arrow : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine}) {
            EXPECT_TRUE(
                bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, arrow, bar).isEmpty());
        }
    }

    // At the end, the closing notice (the statement's last lines) stands above the home
    // indicator.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    processUntilIdle();
    auto* content = screen->billView()->content();
    const int bottom = content->mapTo(window.widget(), QPoint(0, content->height())).y();
    EXPECT_LE(bottom, window.widget()->height() - int(ui::safeAreaInsets().bottom));
    scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
    processUntilIdle();
    savePictures("history-bill-statement-end");
}

TEST_F(HistoryBillScreenTest, LeavingWhileQueryingTakesTheOverlayAway) {
    logIn();
    showStack();
    auto screen = openQuery();
    EXPECT_TRUE(toastShown("正在查询"));
    nav->pop(false);
    screen.reset();
    advance(1s);
    processUntilIdle();
    EXPECT_FALSE(toastShown("正在查询"));
    fc::testing::settle();
}

}  // namespace fc::settings::history_bill_test
