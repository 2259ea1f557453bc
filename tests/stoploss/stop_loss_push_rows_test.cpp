// What one pushed stop-loss order costs the untriggered list of 1,000 and of 10,000 orders: the
// rows made from the provider's orders and the rows the view is told of, counted, never timed. A
// push that changes, adds or removes one order makes and tells that order's rows alone.

#include <QtWidgets/qabstractitemview.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "net/rsp_trade.h"
#include "stoploss/stop_loss_record_vc.h"
#include "store/order_list_providers.h"
#include "support/on_screen.h"
#include "support/rows_told.h"
#include "support/screen_fixture.h"

namespace fc::stoploss {
namespace {

// Order `i` as the server pushes it ("3004"): the even ones two-sided (a row for each half).
std::string orderText(int i, int loss, int state = 0) {
    char text[640];
    std::snprintf(
        text, sizeof text,
        R"({"code":"3004","serialNum":"s","data":{"orderId":"S%d","contractId":"%d",)"
        R"("contractCode":"rb27%02d","contractName":"螺纹27%02d","direction":"B",)"
        R"("volume":1,"state":%d,"stateName":"未触发","triggerLossPrice":"%d",)"
        R"("triggerProfitPrice":"%s","floatLoss":"0","orderTypeName":"市价",)"
        R"("timeConditionTypeName":"当日有效","createTime":"2026-12-15 %02d:%02d:%02d"}})",
        i, 1000 + i % 50, i % 50, i % 50, state, loss, i % 2 == 0 ? "3900" : "0", 9 + i / 3600,
        i / 60 % 60, i % 60);
    return text;
}

class StopLossPushRowsTest : public fc::testing::ScreenFixture,
                             public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        provider = StopLossDataProvider::create(stopLossConfig(), TradeChannel{hub.get(), &trade});
        changeServices([&](AppContext::Services& services) {
            services.providers.stopLosses = provider.get();
        });
    }
    void TearDown() override {
        window.setRootScreen(nullptr);
        list.reset();
        ScreenFixture::TearDown();
    }

    void push(int i, int loss, int state = 0) {
        provider->handlePush(RspTrade(orderText(i, loss, state)));
        processUntilIdle();
    }
    // The rows of order `i`: the first and how many.
    std::pair<int, int> rowsOf(int i) {
        const std::string id = "S" + std::to_string(i);
        const auto& rows = list->model().rows();
        int first = -1;
        int count = 0;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (rows[r].isMenu() || rows[r].record.orderId != id) continue;
            if (first < 0) first = int(r);
            ++count;
        }
        return {first, count};
    }
    // Whether the rows of order `i` show `text` in some column.
    bool shows(int i, const std::string& text) {
        const auto [first, count] = rowsOf(i);
        for (int r = first; r < first + count; ++r) {
            for (std::size_t c = 0;
                 c < StopLossRecordListModel::columns(RecordSection::untriggered).size(); ++c) {
                if (list->model().text(r, int(c)).find(text) != std::string::npos) return true;
            }
        }
        return false;
    }

    std::shared_ptr<StopLossDataProvider> provider;
    std::shared_ptr<StopLossRecordContentVC> list;
};

// One order changed, the same again, one new and one removed, each pushed into the shown list:
// the rows made are those of the pushed order, the view is told of its rows alone, never of the
// list as a whole, and the screen shows the list as drawn afresh.
TEST_P(StopLossPushRowsTest, APushMakesAndTellsTheRowsOfItsOrderAlone) {
    const int orders = GetParam();
    RspTradeList parts;
    for (int i = 0; i < orders; ++i) {
        parts.push_back(std::make_shared<const RspTrade>(orderText(i, 3500 + i % 100)));
    }
    provider->handleFullList(parts);
    list = showRoot(ui::Screen::make<StopLossRecordContentVC>(context(), RecordSection::untriggered,
                                                              nullptr, nullptr));
    auto& model = list->model();
    ASSERT_EQ(model.rowCount(), orders * 3 / 2);
    auto* view = list->tableView()->findChild<QAbstractItemView*>();
    ASSERT_TRUE(view);
    fc::testing::RowsTold told(view->model());

    struct Case {
        const char* what;
        int order, loss, state;
        int made;           // rows made
        const char* first;  // the notification, over the order's rows
    };
    const int middle = orders / 2;  // two-sided
    const Case cases[] = {
        {"a two-sided order's stop moves", middle, 3401, 0, 2, "change"},
        {"a one-sided order's stop moves", middle + 1, 3402, 0, 1, "change"},
        {"the same order again", middle + 1, 3402, 0, 1, nullptr},
        {"a new order", orders, 3403, 0, 2, "insert"},
        {"an order removed", middle, 3401, int(kRemovedOrderState), 0, "remove"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [before, beforeCount] = rowsOf(c.order);
        const std::size_t made = model.rowsMade();
        told.clear();
        push(c.order, c.loss, c.state);
        EXPECT_TRUE(fc::testing::onScreen(view->viewport()) ==
                    fc::testing::drawnAfresh(view->viewport()));
        const auto [after, afterCount] = rowsOf(c.order);
        EXPECT_EQ(model.rowsMade() - made, std::size_t(c.made));
        EXPECT_TRUE(c.state == 0 ? told.toldOnly(after, afterCount, c.first)
                                 : told.toldOnly(before, beforeCount, c.first));
        if (c.state == 0) {
            EXPECT_TRUE(shows(c.order, std::to_string(c.loss)));
        }
    }
    EXPECT_EQ(model.rowCount(), orders * 3 / 2);  // two rows came, two left
}

INSTANTIATE_TEST_SUITE_P(Orders, StopLossPushRowsTest, ::testing::Values(1000, 10000));

}  // namespace
}  // namespace fc::stoploss
