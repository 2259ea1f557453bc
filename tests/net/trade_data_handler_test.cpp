/*
 * Checks how trade messages that belong to one list answer are gathered by serial number, and how
 * other messages pass straight through. The first test feeds the handler by hand; the hub tests
 * send the same kind of message from a broker over a trade connection, where answers can
 * interleave or be cut off. Callbacks write into a local record that the tests compare afterwards.
 * The last test follows failed orders to their two destinations, the screen and the trade log.
 */
#include "net/trade_data_handler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "hub_fixture.h"
#include "net/order_msg_handler.h"
#include "net/response.h"
#include "net/service_links.h"
#include "net/trade_log.h"
#include "support/recording_services.h"
#include "support/temp_dir.h"

namespace fc {
namespace {

using namespace fc::testing;
using ::testing::ElementsAre;
using ::testing::Pair;

// The "id" of each part.
std::vector<std::int64_t> ids(const RspTradeList& parts) {
    std::vector<std::int64_t> out;
    for (const auto& p : parts) {
        // at() throws when a part has no "id". The closing messages used here carry none, so a
        // handler that put the closing message into the list would be noticed.
        out.push_back(boost::json::parse(*p->data()).as_object().at("id").as_int64());
    }
    return out;
}

struct Calls {
    std::vector<std::pair<std::string, std::vector<std::int64_t>>> completed;  // serial, ids
    std::vector<std::string> notified;                                         // texts
};

// The callbacks keep a reference to the caller's record, so it has to live as long as messages may
// still reach the handler.
std::shared_ptr<TradeDataHandler> recordingHandler(Calls& calls) {
    auto handler = std::make_shared<TradeDataHandler>();
    handler->responseCompleteWithSerialNum = [&calls](TradeCode, const std::string& serial,
                                                      const RspTradeList& parts) {
        calls.completed.emplace_back(serial, ids(parts));
    };
    handler->responseNotify = [&calls](TradeCode, const std::shared_ptr<const RspTrade>& m) {
        calls.notified.push_back(m->string());
    };
    return handler;
}

std::shared_ptr<const RspTrade> message(const std::string& text) {
    return std::make_shared<const RspTrade>(text);
}

TEST(TradeDataHandlerTest, PassesOrderAnswersAndPushesThroughAndCollectsListParts) {
    Calls calls;
    auto handler = recordingHandler(calls);
    // Marked as an unfinished list by bLast, yet it is expected in notified: an order answer is
    // not collected, whatever its data says.
    const std::string orderPart = R"({"code":"2500","serialNum":"O","data":{"bLast":false}})";
    // The empty serial number makes this a push, although its code is the same as that of the list
    // parts below.
    const std::string push = R"({"code":"3001","serialNum":"","data":{"id":9}})";
    handler->handle(message(orderPart));
    handler->handle(message(push));
    handler->handle(message(R"({"code":"3001","serialNum":"S","data":{"id":1,"bLast":false}})"));
    handler->handle(message(R"({"code":"3001","serialNum":"S","data":{"bLast":true}})"));
    // A list that closes without any part before it still completes, with an empty list, so the
    // receiver learns that there is nothing.
    handler->handle(message(R"({"code":"3001","serialNum":"E","data":{"bLast":true}})"));
    handler->handle(message(R"({"serialNum":"S","data":{"id":5}})"));  // no code: ignored
    EXPECT_THAT(calls.notified, ElementsAre(orderPart, push));
    EXPECT_THAT(calls.completed, ElementsAre(Pair("S", std::vector<std::int64_t>{1}),
                                             Pair("E", std::vector<std::int64_t>{})));
    EXPECT_EQ(handler->pendingAnswers(), 0u);

    // With a code of its own it ignores the others; without the serial-number form it uses the
    // plain one.
    std::vector<std::size_t> sizes;
    TradeDataHandler conditions;
    conditions.dataCode = TradeCode::conditionOrders;
    conditions.responseComplete = [&](TradeCode code, const RspTradeList& parts) {
        EXPECT_EQ(code, TradeCode::conditionOrders);
        sizes.push_back(parts.size());
    };
    // This closing message has another code. Were it not ignored, it would complete an empty list
    // and put a 0 in front of the expected 1.
    conditions.handle(message(R"({"code":"3004","serialNum":"A","data":{"bLast":true}})"));
    conditions.handle(message(R"({"code":"3003","serialNum":"B","data":{"id":1}})"));
    conditions.handle(message(R"({"code":"3003","serialNum":"B","data":{"bLast":true}})"));
    // B had one part with data before its closing message, which is not counted.
    EXPECT_THAT(sizes, ElementsAre(1u));
}

TEST_F(HubTest, InterleavedListAnswersAreAssembledBySerialNumber) {
    ASSERT_NO_FATAL_FAILURE(connectTrade());
    Calls calls;
    auto handler = recordingHandler(calls);
    hub->addResponseHandler(TradeCode::positions, handler);
    // Returning no messages keeps the broker from answering by itself, so the order of the parts
    // below is exactly the one written here.
    broker->onTrade("3001", [](const broker::TradeRequest&) {
        return std::vector<broker::TradeMessage>{};  // the test sends the parts
    });
    const auto a = makeTradeRequest(TradeCode::positions, EmptyModel{});
    const auto b = makeTradeRequest(TradeCode::positions, EmptyModel{});
    trade.sendTradeRequest(a);
    trade.sendTradeRequest(b);
    ASSERT_TRUE(waitUntil([&] { return broker->tradeRequests().size() == 2; }));

    auto part = [](const std::string& serial, boost::json::object data) {
        return broker::TradeMessage{"3001", serial, 0, "", std::move(data)};
    };
    // The parts arrive as a, b, a, then a push, then the end of b, then the end of a. Each list
    // keeps its own order, and b completes first because its closing part comes first, though a
    // was requested first.
    broker->pushTrade(part(a.serialNum, {{"id", 1}, {"bLast", false}}));
    broker->pushTrade(part(b.serialNum, {{"id", 10}, {"bLast", false}}));
    broker->pushTrade(part(a.serialNum, {{"id", 2}, {"bLast", false}}));
    broker->pushTrade(broker::tradePush("3001", boost::json::object{{"id", 99}}));
    broker->pushTrade(part(b.serialNum, {{"bLast", true}}));
    broker->pushTrade(part(a.serialNum, {{"bLast", true}}));
    ASSERT_TRUE(waitUntil([&] { return calls.completed.size() == 2; }));
    EXPECT_THAT(calls.completed, ElementsAre(Pair(b.serialNum, std::vector<std::int64_t>{10}),
                                             Pair(a.serialNum, std::vector<std::int64_t>{1, 2})));
    // The push with id 99 falls between the parts of two open lists and must be reported by
    // itself, not added to either.
    EXPECT_EQ(calls.notified.size(), 1u);
}

TEST_F(HubTest, PartsOfAnAnswerAreDroppedWhenTheTradeConnectionEnds) {
    ASSERT_NO_FATAL_FAILURE(connectTrade());
    Calls calls;
    auto handler = recordingHandler(calls);
    hub->addResponseHandler(TradeCode::positions, handler);
    broker->pushTrade(broker::TradeMessage{"3001", "S", 0, "", {{"id", 1}, {"bLast", false}}});
    ASSERT_TRUE(waitUntil([&] { return handler->pendingAnswers() == 1; }));
    broker->drop(broker::Stream::trade);
    ASSERT_TRUE(waitUntil([&] { return !trade.isConnected(); }));
    // Checked before the next connection is made: the loss of the old one is what clears the
    // unfinished answer.
    EXPECT_EQ(handler->pendingAnswers(), 0u);

    // The closing part of the dropped answer, arriving on the next connection, completes
    // nothing (it would replace a list by an empty one); later parts of it are dropped too. A
    // fresh answer is assembled as usual.
    advanceClock(1100ms);
    ASSERT_TRUE(waitUntil([&] {
        return broker->connectionCount(broker::Stream::trade) == 1 && trade.isConnected();
    }));
    broker->pushTrade(broker::TradeMessage{"3001", "S", 0, "", {{"id", 2}, {"bLast", false}}});
    broker->pushTrade(broker::TradeMessage{"3001", "S", 0, "", {{"bLast", true}}});
    broker->pushTrade(broker::TradeMessage{"3001", "T", 0, "", {{"id", 3}, {"bLast", false}}});
    broker->pushTrade(broker::TradeMessage{"3001", "T", 0, "", {{"bLast", true}}});
    // T is sent after S on the same connection, so once T has completed, a completion of S would
    // already be in the record, or follow during settle().
    ASSERT_TRUE(waitUntil([&] { return calls.completed.size() == 1; }));
    settle();
    EXPECT_THAT(calls.completed, ElementsAre(Pair("T", std::vector<std::int64_t>{3})));
    EXPECT_EQ(handler->pendingAnswers(), 0u);
}

TEST_F(HubTest, FailedOrdersAreToastedAndWrittenToTheTradeLogOnce) {
    testing::TempDir dir;
    TradeLog tradeLog(dir.path(), [] { return std::optional<std::string>("trader"); });
    auto orders = std::make_shared<OrderMsgHandler>(tradeLog);
    orders->once(*hub);
    orders->once(*hub);  // a second login registers nothing more
    testing::RecordingPresenter screen;
    ServiceLinksScope links({.presenter = &screen});
    const auto& toasts = screen.imageToasts;
    // A second receiver for the cancel answers. It collects both failures pushed below, and so
    // tells the test when they have arrived.
    auto others = std::make_shared<TradeSink>();
    hub->addResponseHandler(TradeCode::cancelOrder, others);

    ASSERT_NO_FATAL_FAILURE(connectTrade());
    // Result code 0 is a success: this text must appear neither as a toast nor in the log.
    broker->pushTrade(broker::tradePush("2500", boost::json::object(), 0, "委托成功"));
    broker->pushTrade(broker::tradePush("2501", boost::json::object(), 30, "撤单失败：已成交"));
    // A server text cannot forge a second entry line.
    broker->pushTrade(broker::tradePush("2501", boost::json::object(), 31, "拒绝\nforged|entry"));
    ASSERT_TRUE(waitUntil([&] { return others->messages.size() == 2; }));
    settle();
    // The toast shows the server text unchanged, line break included; the log below holds the same
    // text with the break escaped.
    EXPECT_THAT(toasts, ElementsAre(Pair("撤单失败：已成交", "i.hud.error"),
                                    Pair("拒绝\nforged|entry", "i.hud.error")));
    // Closed before reading, so that the entries are in the file.
    tradeLog.close();
    const auto files = tradeLog.logFiles();
    ASSERT_EQ(files.size(), 1u);
    std::ifstream in(files[0].url);
    std::string line;
    std::getline(in, line);
    // Just the end is compared, since the time in front comes from a clock this test does not set.
    EXPECT_THAT(line, ::testing::EndsWith("|撤单失败：已成交"));
    std::getline(in, line);
    EXPECT_THAT(line, ::testing::EndsWith("|拒绝\\nforged|entry"));
    // A third line would mean that the success was logged, that the second once() doubled an
    // entry, or that the line break had split one.
    EXPECT_FALSE(std::getline(in, line));
}

}  // namespace
}  // namespace fc
