// What received frames do: undecodable market frames, forced logouts, the contract reload push
// and the login check after an error of the trade socket.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/base64.h"
#include "hub_fixture.h"
#include "net/service_links.h"
#include "support/recording_services.h"

namespace fc {
namespace {

using namespace fc::testing;
using testing::RecordingPresenter;
using testing::RecordingSession;

// Each test runs with the service links pointing at the recording presenter and session, so what a
// frame sets off can be read back from those two members.
class StreamHandlingTest : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        // A logout really clears the user here, so a test that needs several logouts has to log in
        // again before each one.
        session.onLogout = [] { Env::setUserInfo(nullptr); };
        links.emplace(ServiceLinks{.presenter = &screen, .session = &session});
    }
    void TearDown() override {
        // The scope holds pointers to screen and session, so it ends before the base fixture is
        // taken down.
        links.reset();
        HubTest::TearDown();
    }

    RecordingPresenter screen;
    RecordingSession session;
    // Optional because the scope may only begin in SetUp. Declared last, it is also destroyed
    // before the members it points to.
    std::optional<ServiceLinksScope> links;
};

TEST_F(StreamHandlingTest, MarketFramesThatDoNotDecodeAreDroppedAndTheConnectionStays) {
    // Hides the fixture's presenter of the same name; this one collects quotes.
    auto screen = std::make_shared<QuoteSink>();
    hub->subscribe(screen, {"rb"}, false);
    ASSERT_TRUE(waitUntil([&] { return broker->subscriptions().size() == 1; }));

    broker->pushText(broker::Stream::market, "not Base64!");
    broker->pushText(broker::Stream::market, fc::base64Encode("{\"data\":") + "\n");
    broker->pushEncoded(broker::Stream::market, "{\"data\":");  // no JSON
    broker->pushEncoded(broker::Stream::market,
                        R"({"data":{"cd":"rb"},"dataType":"q","type":"f"})");  // no price
    broker->pushEncoded(broker::Stream::market, "pong");
    // The good quote goes last as a marker: its arrival shows that the connection outlived the bad
    // frames.
    broker->pushQuote("rb", {{"lp", 42.0}});
    ASSERT_TRUE(waitUntil([&] { return !screen->latest.empty(); }));
    settle();
    EXPECT_THAT(screen->latest, ::testing::ElementsAre(42.0));
    EXPECT_TRUE(market.isConnected());
}

TEST_F(StreamHandlingTest, ANegativeErrorCodeLogsOutWhateverTheCode) {
    // A fatal assertion inside a helper only leaves the helper; the wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(connectTrade());
    // Listens for the code "3001" carries, so that round would show up here if the frame were
    // routed despite its negative errorCode.
    auto listener = std::make_shared<TradeSink>();
    hub->addResponseHandler(TradeCode::positions, listener);

    int expected = 0;
    for (const char* code : {"3001", "9999", ""}) {
        logIn(broker);
        broker->pushTrade(broker::tradePush(code, boost::json::object(), -1, "账号已在别处登录"));
        ++expected;
        ASSERT_TRUE(waitUntil([&] { return session.logouts == expected; })) << code;
        EXPECT_EQ(session.rootRebuilds, expected);
        EXPECT_EQ(Env::logoutReason(), "账号已在别处登录");
        // Cleared so that the next round cannot pass on the reason left by this one.
        Env::setLogoutReason(std::nullopt);
    }
    EXPECT_TRUE(listener->messages.empty());

    // A non-negative errorCode is routed as usual.
    broker->pushTrade(broker::tradePush("3001", boost::json::object(), 1, "失败"));
    ASSERT_TRUE(waitUntil([&] { return listener->messages.size() == 1; }));
    EXPECT_EQ(session.logouts, expected);
}

TEST_F(StreamHandlingTest, AContractPushReloadsTheTablesOnceAtATime) {
    struct Reload {
        bool quiet = false;
        ContractsUpdater::Completion completion;
    };
    // Keeps the completion instead of calling it, so a reload stays running until the test ends it
    // by hand.
    struct Updater : ContractsUpdater {
        std::vector<Reload> reloads;
        void updateAll(Progress progress, bool quiet, Completion completion) override {
            progress("正在加载交易所列表");
            reloads.push_back({quiet, std::move(completion)});
        }
    } updater;
    auto& reloads = updater.reloads;
    // Adds the updater but keeps the fixture's presenter and session, so their records go on in
    // the same place.
    ServiceLinksScope withUpdater(
        {.presenter = &screen, .session = &session, .contracts = &updater});

    ASSERT_NO_FATAL_FAILURE(connectTrade());
    auto listener = std::make_shared<TradeSink>();
    hub->addResponseHandler(TradeCode::updateContracts, listener);

    broker->pushTrade(broker::tradePush("7000"));
    // The push that starts a reload still reaches the response handlers.
    ASSERT_TRUE(waitUntil([&] { return listener->messages.size() == 1; }));
    ASSERT_EQ(reloads.size(), 1u);
    EXPECT_TRUE(reloads[0].quiet);

    broker->pushTrade(broker::tradePush("7000"));  // while the reload runs: dropped entirely
    broker->pushTrade(broker::tradePush("3001"));
    // Nothing happening cannot be waited for, so the test pauses before it counts.
    settle(300ms);
    EXPECT_EQ(reloads.size(), 1u);
    EXPECT_EQ(listener->messages.size(), 1u);

    reloads[0].completion(Result<void>());
    EXPECT_EQ(session.exchangeReloads, 1);
    broker->pushTrade(broker::tradePush("7000"));
    ASSERT_TRUE(waitUntil([&] { return listener->messages.size() == 2; }));
    ASSERT_EQ(reloads.size(), 2u);
    reloads[1].completion(Error("net", 1, "failed"));
    EXPECT_EQ(session.exchangeReloads, 1);  // a failed reload leaves the list as it is
    // Two accepted pushes give two runs of show, update and hide. The dropped push left no entry,
    // and the failed reload hid its overlay too.
    EXPECT_THAT(
        screen.loading,
        ::testing::ElementsAre(
            "show need.update.contracts ''", "update need.update.contracts 正在加载交易所列表",
            "hide need.update.contracts", "show need.update.contracts ''",
            "update need.update.contracts 正在加载交易所列表", "hide need.update.contracts"));

    // The overlay shown by anyone under the key also holds the push back.
    screen.loadingShown = {"need.update.contracts"};
    broker->pushTrade(broker::tradePush("7000"));
    settle(300ms);
    // Both completions have run by now, so only the shown key can be holding this push back.
    EXPECT_EQ(reloads.size(), 2u);
}

TEST_F(StreamHandlingTest, AnErrorOfTheTradeSocketChecksTheLogin) {
    ASSERT_NO_FATAL_FAILURE(connectTrade());
    const auto checks = [&] {
        return broker->requests("/appAdmin/systemMessage/querySystemMessageCount").size();
    };

    // Still logged in at the server: nothing changes.
    broker->drop(broker::Stream::trade);
    ASSERT_TRUE(waitUntil([&] { return checks() == 1; }));
    // The request has reached the broker, but its answer may still be under way; a wrong logout
    // would come only after it.
    settle(300ms);
    EXPECT_EQ(session.logouts, 0);
    advanceClock(1100ms);  // the retry reconnects
    ASSERT_TRUE(waitUntil([&] { return trade.isConnected(); }));
    // Both ends must see the new connection, or the next drop could find nothing to cut.
    ASSERT_TRUE(waitUntil([&] { return broker->connectionCount(broker::Stream::trade) == 1; }));

    // The server has forgotten the token: the check logs out with the server's message.
    broker->removeToken("T0KEN-1");
    broker->drop(broker::Stream::trade);
    ASSERT_TRUE(waitUntil([&] { return session.logouts == 1; }));
    // The count runs on from the first drop: one check there, one here.
    EXPECT_EQ(checks(), 2u);
    EXPECT_EQ(session.rootRebuilds, 1);
    EXPECT_EQ(Env::logoutReason(), "登录已失效，请重新登录");
}

}  // namespace
}  // namespace fc
