// The guard every order passes on its way to the broker: one order per intent while the first is
// unanswered or was sent or answered a moment ago, whichever routine sends it; other intents, and
// the same order again a moment after its answer, leave as before.

#include "net/order_guard.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "broker/wire.h"
#include "model/contract_model.h"
#include "model/order.h"
#include "model/position.h"
#include "open_order_session.h"
#include "support/recording_services.h"
#include "trade/close_position.h"

using namespace std::chrono_literals;

namespace fc {
namespace {

constexpr const char* kGuardedCode = "rb2702";

class OrderGuardTest : public testing::OpenOrderSessionFixture {
protected:
    void SetUp() override {
        OpenOrderSessionFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(logInAndTrade());
        contract = contractOf(kGuardedCode);
        ASSERT_TRUE(contract);
        ASSERT_TRUE(store({*contract}));
        guarded = services();
        guarded.presenter = &screen;
    }

    // The orders, closes and cancels the broker received so far.
    std::size_t orders() const {
        std::size_t n = 0;
        for (const auto& r : demo.transport().tradeRequests()) {
            if (r.code == "2500" || r.code == "2501" || r.code == "2502") ++n;
        }
        return n;
    }
    // Whether the broker has received `count` of them (waiting for them to arrive), and no more
    // once the loop has settled.
    bool received(std::size_t count) {
        testing::waitUntil([&] { return orders() >= count; });
        testing::settle(50ms);
        return orders() == count;
    }
    Result<std::string> buy(const char* price, std::int64_t lots = 1) {
        return placeOpenOrder(*contract, Direction::buy, price, lots, 0, 0, 0, answers, guarded);
    }
    bool answered(const Result<std::string>& serial) {
        return serial && testing::waitUntil([&] { return answers->count(*serial) >= 1; });
    }

    std::shared_ptr<const ContractModel> contract;
    testing::RecordingPresenter screen;
    OpenOrderServices guarded;
};

TEST_F(OrderGuardTest, AnIntentLeavesOnceUntilAnsweredAndAMomentPassedWhileOthersGoAtOnce) {
    hub->addResponseHandler(TradeCode::placeOrder, answers);
    const auto first = buy("市价");
    ASSERT_TRUE(first);
    // The same intent again, at another price even (a quote may move between two taps): held,
    // quietly, and nothing of it logged.
    for (const char* price : {"市价", "3500"}) {
        const auto again = buy(price);
        ASSERT_FALSE(again) << price;
        EXPECT_EQ(again.error(), makeError(OpenOrderError::repeated));
    }
    // Other kinds of order leave at once: the other side, a closing order. More lots within the
    // half second are the same tap: the app may have set the lots anew between two taps (the
    // quick-order strip takes them from the position a fill made).
    const auto more = buy("市价", 2);
    ASSERT_FALSE(more);
    EXPECT_EQ(more.error(), makeError(OpenOrderError::repeated));
    ASSERT_TRUE(placeOpenOrder(*contract, Direction::sell, "市价", 1, 0, 0, 0, answers, guarded));
    ASSERT_TRUE(received(2));
    // Answered, the same order still waits out the guard's half second from its answer.
    ASSERT_TRUE(answered(first));
    advance(OrderGuard::interval - 100ms);
    EXPECT_FALSE(buy("市价"));
    advance(100ms);
    const auto third = buy("市价");
    ASSERT_TRUE(third);
    // More lots leave half a second after it.
    ASSERT_TRUE(answered(third));
    advance(OrderGuard::interval);
    ASSERT_TRUE(buy("市价", 2));
    EXPECT_TRUE(received(4));
    EXPECT_TRUE(screen.imageToasts.empty());
    tradeLog.close();
    EXPECT_EQ(tradeLogEntries().size(), 4u);
}

TEST_F(OrderGuardTest, AnUnansweredOrderHoldsItsIntentUntilItsAnswerTenSecondsOrTheLinksEnd) {
    // The broker keeps its answers to itself; the test answers when it likes.
    demo.transport().onTrade(
        "2500", [](const broker::TradeRequest&) { return std::vector<broker::TradeMessage>{}; });
    hub->addResponseHandler(TradeCode::placeOrder, answers);
    ASSERT_TRUE(buy("市价"));
    ASSERT_TRUE(received(1));
    for (int s = 1; s < OrderGuard::answerWait.count(); ++s)
        ASSERT_NO_FATAL_FAILURE(secondPasses());
    EXPECT_FALSE(buy("市价"));
    ASSERT_NO_FATAL_FAILURE(secondPasses());
    const auto second = buy("市价");  // an answer lost on the way blocks no longer
    ASSERT_TRUE(second);
    ASSERT_TRUE(received(2));

    // Its answer, however late, lets the intent go half a second after it came: a second tap
    // that a busy main loop handles only after the answer is still the same tap.
    ASSERT_NO_FATAL_FAILURE(secondPasses());
    ASSERT_NO_FATAL_FAILURE(secondPasses());
    EXPECT_FALSE(buy("市价"));
    std::optional<broker::TradeRequest> sent;
    for (const auto& r : demo.transport().tradeRequests()) {
        if (r.serialNum == *second) sent = r;
    }
    ASSERT_TRUE(sent);
    demo.transport().pushTrade(broker::tradeAnswer(*sent, boost::json::object(), 0, ""));
    ASSERT_TRUE(testing::waitUntil([&] { return answers->count(*second) == 1; }));
    EXPECT_FALSE(buy("市价"));
    advance(OrderGuard::interval);
    ASSERT_TRUE(buy("市价"));
    ASSERT_TRUE(received(3));

    // The end of the trade connection answers nothing more: the orders out hold nothing then.
    ASSERT_NO_FATAL_FAILURE(secondPasses());
    EXPECT_EQ(hub->orderGuard().held(), 1u);
    trade.disconnect(true);
    testing::settle(50ms);
    EXPECT_EQ(hub->orderGuard().held(), 0u);
}

TEST_F(OrderGuardTest, ClosesAndCancelsLeaveOncePerPositionAndOrder) {
    RspPosition position;
    position.positionId = "P-1";
    position.contractCode = kGuardedCode;
    position.direction = Direction::buy;
    RspPosition sameSide = position;  // another position of the same contract
    sameSide.positionId = "P-2";
    RspPosition otherSide = position;
    otherSide.positionId = "P-3";
    otherSide.direction = Direction::sell;
    RspPosition other = position;  // of another contract
    other.positionId = "P-4";
    other.contractCode = "rb2705";
    RspOrder order;
    order.delegateId = "D-1";
    order.contractId = kGuardedCode;
    RspOrder otherOrder = order;
    otherOrder.delegateId = "D-2";

    ASSERT_TRUE(closePosition(position, "市价", 1, answers, guarded));
    EXPECT_EQ(closePosition(position, "3500", 1, answers, guarded).error(),
              makeError(OpenOrderError::repeated));
    // A second tap may reach the next position of the contract once the first is closed (the
    // quick-order strip closes the first it holds, of either side): held within the half second.
    for (const RspPosition* next : {&sameSide, &otherSide}) {
        const auto held = closePosition(*next, "市价", 1, answers, guarded);
        ASSERT_FALSE(held) << next->positionId;
        EXPECT_EQ(held.error(), makeError(OpenOrderError::repeated));
    }
    ASSERT_TRUE(closePosition(other, "市价", 1, answers, guarded));
    ASSERT_TRUE(sendCancelOrder(order, answers, guarded));
    EXPECT_EQ(sendCancelOrder(order, answers, guarded).error(),
              makeError(OpenOrderError::repeated));
    ASSERT_TRUE(sendCancelOrder(otherOrder, answers, guarded));
    EXPECT_TRUE(received(4));
    advance(OrderGuard::interval + 100ms);
    ASSERT_TRUE(closePosition(sameSide, "市价", 1, answers, guarded));
    EXPECT_TRUE(received(5));
    EXPECT_TRUE(screen.imageToasts.empty());
}

}  // namespace
}  // namespace fc
