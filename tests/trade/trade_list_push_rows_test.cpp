// What one pushed record costs a trade list of 1,000 and of 10,000 records (the day's orders, the
// pending orders, the positions one per row and merged, the deals): the rows' texts made and the
// rows the view is told of, counted, never timed. A push that changes, adds or removes one record
// makes and tells that record's row alone, and the totals row where the list has one; the rows
// then read as the same list reloaded whole, and the screen shows them as drawn afresh.

#include <QtWidgets/qlistview.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "net/rsp_trade.h"
#include "shell/utils.h"
#include "store/position_details_provider.h"
#include "support/on_screen.h"
#include "support/rows_told.h"
#include "support/screen_fixture.h"
#include "trade/trade_child_vc.h"

namespace fc {
namespace {

struct ListKind {
    const char* name;
    TradeListType type;
    RecordShowStyle style;
};
const ListKind kKinds[] = {
    {"Orders", TradeListType::entrust, RecordShowStyle::detail},
    {"Pending", TradeListType::pending, RecordShowStyle::detail},
    {"Positions", TradeListType::position, RecordShowStyle::detail},
    {"MergedPositions", TradeListType::position, RecordShowStyle::merge},
    {"Deals", TradeListType::deal, RecordShowStyle::detail},
};

TradeCode codeOf(TradeListType type) {
    switch (type) {
        case TradeListType::position:
            return TradeCode::positions;
        case TradeListType::deal:
            return TradeCode::dealsInfo;
        default:
            return TradeCode::intradayOrders;
    }
}

// Record `i` of a list (the larger `i`, the newer) as the server sends it, of 50 contracts;
// `lots` its lots (a position of none is closed) and `state` an order's state (2 pending, 3
// filled).
std::string recordText(TradeListType type, int i, int lots, int state = 2) {
    const int c = i % 50;
    char time[32];
    std::snprintf(time, sizeof time, "2026-12-15 %02d:%02d:%02d", 9 + i / 3600, i / 60 % 60,
                  i % 60);
    char text[640];
    switch (type) {
        case TradeListType::position:
            std::snprintf(text, sizeof text,
                          R"({"code":"3001","serialNum":"s","data":{"positionId":"P%d",)"
                          R"("contractCode":"rb27%02d","contractName":"螺纹27%02d",)"
                          R"("direction":"%s","volume":%d,"tradePrice":"%d.5",)"
                          R"("contractMultiple":"10","contractPrecisions":1,)"
                          R"("tradeExchangeRate":"1","systemMargin":"1000",)"
                          R"("positionGainLoss":"%d","basePositionGainLoss":"%d",)"
                          R"("createTime":"%s"}})",
                          i, c, c, i % 3 == 0 ? "S" : "B", lots, 3000 + c, i % 7, i % 7, time);
            break;
        case TradeListType::deal:
            std::snprintf(text, sizeof text,
                          R"({"code":"3002","serialNum":"s","data":{"tradeId":"T%d",)"
                          R"("contractCode":"rb27%02d","contractName":"螺纹27%02d",)"
                          R"("direction":"B","openOffset":1,"volume":%d,"tradePrice":"%d.5",)"
                          R"("systemFee":"2","closeProfit":"%d","createTime":"%s"}})",
                          i, c, c, lots, 3000 + c, i % 7, time);
            break;
        default:
            std::snprintf(text, sizeof text,
                          R"({"code":"3000","serialNum":"s","data":{"delegateId":"D%d",)"
                          R"("contractCode":"rb27%02d","contractName":"螺纹27%02d",)"
                          R"("direction":"B","openOffset":1,"volume":5,"effectVolume":%d,)"
                          R"("state":%d,"price":"%d.5","createTime":"%s"}})",
                          i, c, c, lots, state, 3000 + c, time);
            break;
    }
    return text;
}

class TradeListPushRowsTest : public fc::testing::ScreenFixture,
                              public ::testing::WithParamInterface<std::tuple<ListKind, int>> {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        provider = PositionDetailsProvider::create(TradeChannel{hub.get(), &trade});
    }
    void TearDown() override {
        window.setRootScreen(nullptr);
        list.reset();
        ScreenFixture::TearDown();
    }

    // Every row's texts, the menu row empty.
    std::vector<QStringList> rows() {
        std::vector<QStringList> out;
        for (std::size_t r = 0; r < list->model().rowCount(); ++r) out.push_back(list->rowTexts(r));
        return out;
    }
    void tapRow(std::size_t row) {
        auto* view = static_cast<QListView*>(list->listView());
        const QRect r = view->visualRect(view->model()->index(int(row), 0));
        driver().tap(view->viewport(), r.center());
        processUntilIdle();
    }

    std::shared_ptr<PositionDetailsProvider> provider;
    std::shared_ptr<TradeChildVC> list;
};

// Pushes into the shown list: the newest record changes, one in the middle changes, the same
// record comes again, a new one comes and one leaves. Each makes at most the texts of the rows
// it tells (the view draws the rows in sight, so a row out of sight is made when it shows), and
// tells the record's row and the totals row alone; the view is never reset. An open menu stays
// under its record. The rows then read as the list reloaded whole.
TEST_P(TradeListPushRowsTest, APushMakesAndTellsTheRowOfItsRecordAlone) {
    const auto [kind, records] = GetParam();
    const TradeListType type = kind.type;
    const bool totals = type == TradeListType::position || type == TradeListType::deal;
    RspTradeList parts;
    for (int i = 0; i < records; ++i) {
        parts.push_back(std::make_shared<const RspTrade>(recordText(type, i, 1 + i % 4)));
    }
    provider->handleFullList(codeOf(type), "s", parts);
    list = showRoot(ui::Screen::make<TradeChildVC>(type, kind.style,
                                                   TradeListSources{*provider, quoteCache, db},
                                                   *hub, ShellEnv::router(), ShellEnv::window()));
    auto& model = list->model();
    ASSERT_GT(model.recordCount(), 0u);
    auto* view = static_cast<QListView*>(list->listView());
    fc::testing::RowsTold told(view->model());

    // The pending orders: a menu open under the third record, which the pushes leave there.
    std::string menuOrder;
    if (type == TradeListType::pending) {
        tapRow(2);
        ASSERT_EQ(model.menuRow(), std::optional<std::size_t>(3));
        menuOrder = model.orderAt(2)->delegateId;
    }

    struct Push {
        const char* what;
        int record, lots, state;
    };
    const int middle = records / 2;
    const Push pushes[] = {
        {"the newest record changes", records - 1, 7, 2},
        {"a record in the middle changes", middle, 6, 2},
        {"the same record again", middle, 6, 2},
        {"a new record", records, 3, 2},
        // A position closed; an order filled, which leaves the pending orders.
        {"a record leaves", middle + 2, 0, 3},
    };
    for (const auto& p : pushes) {
        SCOPED_TRACE(p.what);
        const auto made = model.cellsMade();
        told.clear();
        provider->handlePush(codeOf(type), RspTrade(recordText(type, p.record, p.lots, p.state)));
        processUntilIdle();
        EXPECT_TRUE(fc::testing::onScreen(view->viewport()) ==
                    fc::testing::drawnAfresh(view->viewport()));
        view->grab();  // the rows in sight drawn
        EXPECT_EQ(told.resets, 0);
        const int totalsRow = int(model.rowCount()) - 1;
        int recordRows = told.rows;
        for (const auto& n : told.told) {
            if (totals && n.what == "change" && n.first == totalsRow && n.last == totalsRow)
                --recordRows;
        }
        // A merged row follows its group's newest record: it may leave its row for another.
        EXPECT_LE(recordRows, kind.style == RecordShowStyle::merge ? 2 : 1) << told.text();
        EXPECT_LE(model.cellsMade() - made, std::size_t(told.rows)) << told.text();
        if (type == TradeListType::pending) {
            ASSERT_TRUE(model.selectedRow());
            EXPECT_EQ(model.orderAt(*model.selectedRow())->delegateId, menuOrder);
            EXPECT_EQ(model.menuRow(), *model.selectedRow() + 1);
            EXPECT_EQ(model.rowKind(*model.menuRow()), ListRowKind::menu);
        }
    }

    // The same as the list reloaded whole.
    const auto pushed = rows();
    const auto selected = model.selectedRow();
    list->reload();
    EXPECT_EQ(model.selectedRow(), selected);
    EXPECT_TRUE(pushed == rows());
}

INSTANTIATE_TEST_SUITE_P(Lists, TradeListPushRowsTest,
                         ::testing::Combine(::testing::ValuesIn(kKinds),
                                            ::testing::Values(1000, 10000)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "Of" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace fc
