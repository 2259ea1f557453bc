// What one pushed condition order costs the untriggered list of 1,000 and of 10,000 orders: the
// rows made from the provider's orders and the rows the view is told of, counted, never timed. A
// push that changes, adds or removes one order makes and tells that order's row alone.

#include <QtWidgets/qabstractitemview.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "conditions/condition_order_record_vc.h"
#include "net/rsp_trade.h"
#include "store/order_list_providers.h"
#include "support/on_screen.h"
#include "support/rows_told.h"
#include "support/screen_fixture.h"

namespace fc::conditions {
namespace {

// Order `i` as the server pushes it ("3003").
std::string orderText(int i, int trigger, int state = 0) {
    char text[720];
    std::snprintf(
        text, sizeof text,
        R"({"code":"3003","serialNum":"s","data":{"orderId":"C%d","contractId":"%d",)"
        R"("contractCode":"rb27%02d","contractName":"螺纹27%02d","direction":"B",)"
        R"("directionName":"买","volume":1,"state":%d,"stateName":"未触发",)"
        R"("triggerConditionName":"最新价>=","triggerPrice":"%d",)"
        R"("dealLossTriggerPrice":"0","dealProfitTriggerPrice":"0",)"
        R"("timeConditionTypeName":"当日有效","createTime":"2026-12-15 %02d:%02d:%02d"}})",
        i, 1000 + i % 50, i % 50, i % 50, state, trigger, 9 + i / 3600, i / 60 % 60, i % 60);
    return text;
}

class ConditionPushRowsTest : public fc::testing::ScreenFixture,
                              public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        provider = ConditionOrdersProvider::create(conditionOrdersConfig(),
                                                   TradeChannel{hub.get(), &trade});
        changeServices([&](AppContext::Services& services) {
            services.providers.conditionOrders = provider.get();
        });
    }
    void TearDown() override {
        window.setRootScreen(nullptr);
        list.reset();
        ScreenFixture::TearDown();
    }

    // The row of order `i`, or -1.
    int rowOf(int i) {
        const std::string id = "C" + std::to_string(i);
        auto& model = list->model();
        for (int r = 0; r < model.rowCount(); ++r) {
            if (const auto* o = model.record(r); o && o->orderId == id) return r;
        }
        return -1;
    }

    std::shared_ptr<ConditionOrdersProvider> provider;
    std::shared_ptr<ConditionRecordContentVC> list;
};

// One order changed, the same again, one new and one removed, each pushed into the shown list:
// one row made for the pushed order, and the view told of its row alone.
TEST_P(ConditionPushRowsTest, APushMakesAndTellsTheRowOfItsOrderAlone) {
    const int orders = GetParam();
    RspTradeList parts;
    for (int i = 0; i < orders; ++i) {
        parts.push_back(std::make_shared<const RspTrade>(orderText(i, 3500 + i % 100)));
    }
    provider->handleFullList(parts);
    list = showRoot(ui::Screen::make<ConditionRecordContentVC>(
        context(), ConditionSection::untriggered, nullptr));
    auto& model = list->model();
    ASSERT_EQ(model.rowCount(), orders);
    auto* view = list->tableView()->findChild<QAbstractItemView*>();
    ASSERT_TRUE(view);
    fc::testing::RowsTold told(view->model());

    struct Case {
        const char* what;
        int order, trigger, state;
        int made;           // rows made
        const char* first;  // the notification, over the order's row
    };
    const int middle = orders / 2;
    const Case cases[] = {
        {"an order's trigger moves", middle, 3401, 0, 1, "change"},
        {"the same order again", middle, 3401, 0, 1, nullptr},
        {"a new order", orders, 3402, 0, 1, "insert"},
        {"an order removed", middle, 3401, int(kRemovedOrderState), 0, "remove"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = rowOf(c.order);
        const std::size_t made = model.rowsMade();
        told.clear();
        provider->handlePush(RspTrade(orderText(c.order, c.trigger, c.state)));
        processUntilIdle();
        EXPECT_TRUE(fc::testing::onScreen(view->viewport()) ==
                    fc::testing::drawnAfresh(view->viewport()));
        const int after = rowOf(c.order);
        EXPECT_EQ(model.rowsMade() - made, std::size_t(c.made));
        EXPECT_TRUE(told.toldOnly(c.state == 0 ? after : before, 1, c.first));
        if (c.state == 0) {
            ASSERT_GE(after, 0);
            EXPECT_EQ(model.record(after)->triggerPrice, std::to_string(c.trigger));
        }
    }
    EXPECT_EQ(model.rowCount(), orders);  // one came, one left
}

INSTANTIATE_TEST_SUITE_P(Orders, ConditionPushRowsTest, ::testing::Values(1000, 10000));

}  // namespace
}  // namespace fc::conditions
