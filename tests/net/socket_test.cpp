#include "net/socket.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "broker_fixture.h"
#include "log/base_log_file_manager.h"
#include "log/log.h"
#include "net/response.h"
#include "net/service_links.h"
#include "support/frozen_clock.h"
#include "support/link_proxy.h"
#include "support/recording_services.h"

namespace fc {
namespace {

using namespace fc::testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

std::size_t countOf(const std::vector<std::string>& frames, std::string_view frame) {
    return static_cast<std::size_t>(std::count(frames.begin(), frames.end(), frame));
}

class SocketTest : public NetTest {
protected:
    StateRecorder states;
};

TEST_F(SocketTest, ConnectsOncePingsEveryTenSecondsAndTellsItsStates) {
    const FrozenClock frozen;  // a ping is checked half a second before it is due
    BrokerThread broker;
    Socket socket([&] { return broker.marketURL(); }, SocketType::market,
                  platform::MainLoop::shared());
    socket.connect();
    socket.connect();  // already on its way
    ASSERT_TRUE(waitUntil([&] { return socket.isConnected(); }));
    EXPECT_FALSE(socket.isConnecting());
    EXPECT_THAT(states.of(SocketType::market),
                ElementsAre(SocketState::connecting, SocketState::connected));
    ASSERT_TRUE(waitUntil([&] { return broker->connectionCount(broker::Stream::market) == 1; }));

    // The ping runs on the app clock from the connected event on.
    const auto connectedAt = states.times(SocketType::market, SocketState::connected).at(0);
    auto pings = [&] { return countOf(broker->received(broker::Stream::market), "ping"); };
    advanceTo(connectedAt + 9500ms);
    settle();
    EXPECT_EQ(pings(), 0u);
    advanceTo(connectedAt + 10100ms);
    EXPECT_TRUE(waitUntil([&] { return pings() == 1; }));
    advanceTo(connectedAt + 19500ms);
    settle();
    EXPECT_EQ(pings(), 1u);
    advanceTo(connectedAt + 20100ms);
    EXPECT_TRUE(waitUntil([&] { return pings() == 2; }));
    EXPECT_TRUE(socket.isConnected());  // the broker's "pong" changes nothing
    EXPECT_EQ(broker->connectionCount(broker::Stream::market), 1u);
}

// After a failure the socket tries again after 1, 5 and 10 s, and then every 10 s for as long as
// it takes (each 10 s up to 2 s shorter, by chance), until it is closed on purpose: disconnected
// (the app's stop, the user's logout), or, for the trade socket, once nobody is logged in.
TEST_F(SocketTest, RetriesAfterOneFiveAndTenSecondsThenEveryTenSecondsUntilClosedOnPurpose) {
    const FrozenClock frozen;  // only the test moves the app clock, in steps of 100 ms
    enum class Close { disconnect, logout };
    const struct {
        SocketType type;
        Close close;
    } cases[] = {
        {SocketType::market, Close::disconnect},
        {SocketType::trade, Close::disconnect},
        {SocketType::trade, Close::logout},
    };
    const std::string url =
        "ws://127.0.0.1:" + std::to_string(closedPort()) + "/socket/futures?clientType=APP";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.type)) + (c.close == Close::logout ? " logout" : ""));
        auto user = std::make_shared<UserInfo>();
        user->token = "T0KEN-1";
        Env::setUserInfo(user);
        StateRecorder recorded;
        Socket socket([&] { return url; }, c.type, platform::MainLoop::shared());
        auto attempts = [&] { return recorded.count(c.type, SocketState::connecting); };
        auto failed = [&] { return !socket.isConnecting() && !socket.isConnected(); };

        socket.connect();
        // Each attempt fails at once (nothing listens), which schedules the next one.
        for (std::size_t attempt = 2; attempt <= 6; ++attempt) {
            ASSERT_TRUE(waitUntil(failed));
            EXPECT_TRUE(socket.isRetryPending());
            for (int step = 0; step < 120 && attempts() < attempt; ++step) advanceClock(100ms);
            ASSERT_EQ(attempts(), attempt);
        }
        ASSERT_TRUE(waitUntil(failed));
        EXPECT_EQ(socket.retryTimes(), 5);
        EXPECT_TRUE(socket.isRetryPending());

        // Attempt n started its interval after the failure before it.
        const auto starts = recorded.times(c.type, SocketState::connecting);
        const auto failures = recorded.times(c.type, SocketState::disconnected);
        ASSERT_EQ(failures.size(), 6u);
        const struct {
            std::chrono::milliseconds shortest, longest;
        } intervals[] = {{1s, 1s}, {5s, 5s}, {8s, 10s}, {8s, 10s}, {8s, 10s}};
        for (std::size_t i = 0; i < 5; ++i) {
            const auto gap = starts[i + 1] - failures[i];
            EXPECT_GE(gap, intervals[i].shortest) << i;
            EXPECT_LE(gap, intervals[i].longest + 100ms) << i;  // the clock's step
        }

        // Closed on purpose: no attempt follows.
        if (c.close == Close::disconnect) {
            socket.disconnect(true);
        } else {
            Env::setUserInfo(nullptr);
        }
        advanceClock(60s);
        settle(50ms);
        EXPECT_EQ(attempts(), 6u);
        EXPECT_FALSE(socket.isRetryPending());
    }
}

// The sockets of the clients that a broker's restart cut off together do not all try again in
// the same instant at their 10 s interval: the tries spread over its last two seconds.
TEST_F(SocketTest, SocketsCutOffTogetherSpreadTheirTenSecondTries) {
    const FrozenClock frozen;  // only the test moves the app clock, in steps of 100 ms
    const std::string url =
        "ws://127.0.0.1:" + std::to_string(closedPort()) + "/socket/futures?clientType=APP";
    std::vector<std::unique_ptr<Socket>> sockets;
    for (int i = 0; i < 10; ++i) {
        sockets.push_back(std::make_unique<Socket>([&] { return url; }, SocketType::market,
                                                   platform::MainLoop::shared()));
    }
    auto allFailed = [&] {
        return std::all_of(sockets.begin(), sockets.end(), [](const auto& socket) {
            return !socket->isConnecting() && !socket->isConnected();
        });
    };
    for (auto& socket : sockets) socket->connect();
    // When each socket made its third and its fourth try: after 1, 5 and 10 s, and a 10 s one.
    std::vector<platform::Clock::time_point> third(sockets.size()), fourth(sockets.size());
    for (int step = 0; step < 300; ++step) {
        ASSERT_TRUE(waitUntil(allFailed));
        advanceClock(100ms);
        for (std::size_t i = 0; i < sockets.size(); ++i) {
            const int tries = sockets[i]->retryTimes();
            if (tries == 3 && third[i] == platform::Clock::time_point{}) {
                third[i] = platform::Clock::now();
            }
            if (tries == 4 && fourth[i] == platform::Clock::time_point{}) {
                fourth[i] = platform::Clock::now();
            }
        }
    }
    std::set<platform::Clock::duration> gaps;
    for (std::size_t i = 0; i < sockets.size(); ++i) {
        ASSERT_NE(fourth[i], platform::Clock::time_point{}) << i;
        const auto gap = fourth[i] - third[i];
        EXPECT_GE(gap, 8s) << i;
        EXPECT_LE(gap, 10s + 100ms) << i;
        gaps.insert(gap);
    }
    // Ten chances over twenty tenths of a second: three or fewer instants would be a freak.
    EXPECT_GT(gaps.size(), 3u);
    for (auto& socket : sockets) socket->disconnect(true);
}

TEST_F(SocketTest, DisconnectCancelsThePendingRetryAndResetsTheCount) {
    const std::string url = "ws://127.0.0.1:" + std::to_string(closedPort()) + "/socket/futures";
    Socket socket([&] { return url; }, SocketType::market, platform::MainLoop::shared());
    socket.connect();
    ASSERT_TRUE(waitUntil([&] { return !socket.isConnecting(); }));
    advanceClock(1100ms);  // attempt 1
    ASSERT_TRUE(waitUntil([&] { return !socket.isConnecting(); }));
    EXPECT_EQ(socket.retryTimes(), 1);

    socket.disconnect(false);
    EXPECT_EQ(socket.retryTimes(), 0);
    const auto before = states.count(SocketType::market, SocketState::connecting);
    advanceClock(30s);
    settle(50ms);
    EXPECT_EQ(states.count(SocketType::market, SocketState::connecting), before);
}

TEST_F(SocketTest, ClosedOrReplacedConnectionsScheduleNothingAndStopTheirPing) {
    BrokerThread broker;
    Socket socket([&] { return broker.marketURL(); }, SocketType::market,
                  platform::MainLoop::shared());
    const auto marketConnections = [&] { return broker->connectionCount(broker::Stream::market); };

    for (bool force : {false, true}) {
        socket.connect();
        ASSERT_TRUE(waitUntil([&] { return socket.isConnected(); }));
        ASSERT_TRUE(waitUntil([&] { return marketConnections() == 1; }));
        socket.disconnect(force);
        EXPECT_FALSE(socket.isPinging());
        ASSERT_TRUE(waitUntil([&] { return marketConnections() == 0; })) << force;
        settle();
        advanceClock(20s);
        settle();
        EXPECT_FALSE(socket.isConnecting()) << force;
        EXPECT_EQ(marketConnections(), 0u) << force;
    }

    // A reconnect replaces the live connection; the old one's end is not a failure.
    socket.connect();
    ASSERT_TRUE(waitUntil([&] { return socket.isConnected(); }));
    socket.tryReconnect();
    ASSERT_TRUE(waitUntil([&] { return socket.isConnected(); }));
    ASSERT_TRUE(waitUntil([&] { return marketConnections() == 1; }));
    settle();
    EXPECT_FALSE(socket.isRetryPending());
    // Less than the silence deadline: a jump past it would end the link before a ping's answer.
    advanceClock(15s);
    settle();
    EXPECT_EQ(marketConnections(), 1u);
    EXPECT_TRUE(socket.isConnected());
}

// Counts what a socket tells its owner.
struct RecordingDelegate : SocketDelegate {
    int connects = 0, disconnects = 0, failures = 0;
    void socketDidConnect(Socket&) override { ++connects; }
    void socketDidReceive(Socket&, RspMessage&) override {}
    void socketDidDisconnect(Socket&) override { ++disconnects; }
    void socketDidFail(Socket&) override { ++failures; }
};

TEST_F(SocketTest, EveryEndOfAConnectionLeavesOneConsistentState) {
    enum class How { brokenByPeer, disconnected, replaced };
    struct Case {
        How how;
        std::vector<SocketState> states;  // posted after "connected"
        SocketState after;
        int failures;
        bool retryPending;
    };
    using S = SocketState;
    const Case cases[] = {
        {How::brokenByPeer, {S::disconnected}, S::disconnected, 1, true},
        {How::disconnected, {S::disconnected}, S::disconnected, 0, false},
        {How::replaced, {S::connecting, S::connected}, S::connected, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.how));
        BrokerThread broker;
        StateRecorder recorded;
        RecordingDelegate delegate;
        Socket socket([&] { return broker.marketURL(); }, SocketType::market,
                      platform::MainLoop::shared());
        socket.setDelegate(&delegate);
        socket.connect();
        ASSERT_TRUE(waitUntil([&] { return socket.isConnected(); }));
        ASSERT_TRUE(
            waitUntil([&] { return broker->connectionCount(broker::Stream::market) == 1; }));
        switch (c.how) {
            case How::brokenByPeer:
                broker->drop(broker::Stream::market);
                ASSERT_TRUE(waitUntil([&] { return !socket.isConnected(); }));
                break;
            case How::disconnected:
                socket.disconnect(false);
                break;
            case How::replaced:
                socket.tryReconnect();
                ASSERT_TRUE(waitUntil([&] { return socket.isConnected(); }));
                break;
        }
        settle();
        auto posted = recorded.of(SocketType::market);
        ASSERT_GE(posted.size(), 2u);
        EXPECT_EQ(std::vector<SocketState>(posted.begin() + 2, posted.end()), c.states);
        EXPECT_EQ(socket.state(), c.after);
        EXPECT_EQ(socket.isPinging(), c.after == S::connected);
        EXPECT_EQ(delegate.failures, c.failures);
        EXPECT_EQ(delegate.disconnects, 0);
        EXPECT_EQ(socket.isRetryPending(), c.retryPending);
        socket.disconnect(true);
    }
}

// Behind a path where no byte passes either way while TCP stays up, a link that has brought
// nothing for two ping intervals, not even the answer to a ping, has failed: it is told as
// disconnected, dropped, and connected again as after any failure.
TEST_F(SocketTest, ALinkSilentForTwoPingIntervalsIsLostAndConnectedAgain) {
    const FrozenClock frozen;  // only the test moves the app clock
    struct Case {
        SocketType type;
        broker::Stream stream;
        const char* path;
    };
    const Case cases[] = {
        {SocketType::market, broker::Stream::market, "/socket/futures?clientType=APP&safetyType=1"},
        {SocketType::trade, broker::Stream::trade,
         "/webSocket?clientType=APP&token=T0KEN-1&safetyType=1"},
    };
    using S = SocketState;
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.type));
        BrokerThread broker;
        broker.chooseAccount();
        logIn(broker);
        LinkProxy proxy(broker->port());
        StateRecorder recorded;
        RecordingDelegate delegate;
        Socket socket([&] { return proxy.wsBase() + c.path; }, c.type,
                      platform::MainLoop::shared());
        socket.setDelegate(&delegate);
        auto linked = [&] {
            return waitUntil([&] {
                return socket.isLive() && broker->connectionCount(c.stream) == 1 &&
                       proxy.linkCount() == 1;
            });
        };
        socket.connect();
        ASSERT_TRUE(linked());
        settle();  // what the broker sends on a new link has come
        const auto connectedAt = recorded.times(c.type, S::connected).at(0);

        proxy.setStalled(true);
        const auto stalledAt = platform::Clock::now();
        advanceTo(connectedAt + 19500ms);
        settle();
        EXPECT_TRUE(socket.isLive());
        advanceTo(stalledAt + 20100ms);
        ASSERT_TRUE(waitUntil([&] { return !socket.isConnected(); }));
        EXPECT_EQ(recorded.of(c.type), (std::vector{S::connecting, S::connected, S::disconnected}));
        EXPECT_EQ(delegate.failures, 1);
        EXPECT_FALSE(socket.isPinging());
        EXPECT_TRUE(socket.isRetryPending());
        EXPECT_TRUE(waitUntil([&] { return proxy.linkCount() == 0; }));  // dropped, not left open

        // The path comes back: the retry links again, through it.
        proxy.setStalled(false);
        advanceClock(1100ms);
        ASSERT_TRUE(linked());
        EXPECT_EQ(recorded.of(c.type).back(), S::connected);
        EXPECT_EQ(socket.retryTimes(), 0);
        socket.disconnect(true);
    }
}

// A minute without the broker, long after the first three attempts: a path that let nothing
// through while TCP stayed up (a frozen broker), or a broker that was down and listens again on
// its port. Nobody taps anything: each socket is linked again within the last interval of its
// tries (10 s) after the broker answers again, and a trade link that was cut before it held is
// live once the new one holds.
TEST_F(SocketTest, AfterAMinuteWithoutTheBrokerEachSocketIsBackWithinTenSeconds) {
    const FrozenClock frozen;  // only the test moves the app clock
    enum class Outage { stalled, down };
    struct Case {
        SocketType type;
        broker::Stream stream;
        const char* path;
        Outage outage;
    };
    const char* marketPath = "/socket/futures?clientType=APP&safetyType=1";
    const char* tradePath = "/webSocket?clientType=APP&token=T0KEN-1&safetyType=1";
    const Case cases[] = {
        {SocketType::market, broker::Stream::market, marketPath, Outage::stalled},
        {SocketType::trade, broker::Stream::trade, tradePath, Outage::stalled},
        {SocketType::market, broker::Stream::market, marketPath, Outage::down},
        {SocketType::trade, broker::Stream::trade, tradePath, Outage::down},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.type)) +
                     (c.outage == Outage::stalled ? " stalled" : " down"));
        auto broker = std::make_unique<BrokerThread>();
        const auto port = (*broker)->port();
        broker->chooseAccount();
        logIn(*broker);
        LinkProxy proxy(port);
        const std::string base =
            c.outage == Outage::stalled ? proxy.wsBase() : "ws://127.0.0.1:" + std::to_string(port);
        Socket socket([&] { return base + c.path; }, c.type, platform::MainLoop::shared());
        auto linked = [&] {
            return socket.isLive() && broker && (*broker)->connectionCount(c.stream) == 1;
        };
        socket.connect();
        ASSERT_TRUE(waitUntil(linked));

        if (c.outage == Outage::stalled) {
            proxy.setStalled(true);
        } else {
            broker.reset();
        }
        for (int second = 0; second < 60; ++second) {
            advanceClock(1s);
            settle(10ms);
        }
        EXPECT_FALSE(socket.isConnected());
        EXPECT_GE(socket.retryTimes(), 3);  // past the first three attempts

        if (c.outage == Outage::stalled) {
            proxy.setStalled(false);
        } else {
            broker::BrokerOptions again;
            again.port = port;
            broker = std::make_unique<BrokerThread>(again);
            (*broker)->addToken("T0KEN-1");
        }
        const auto answeredAt = platform::Clock::now();
        while (!socket.isConnected() && platform::Clock::now() - answeredAt < 10s) {
            advanceClock(100ms);
            settle(10ms);
        }
        // An attempt that began in time finishes whatever the machine's speed; a trade link cut
        // before it held (as here, at once) is told live once it holds in its turn, 3 s on.
        EXPECT_TRUE(waitUntil([&] { return socket.isConnected(); }));
        for (int step = 0; step < 30 && !linked(); ++step) {
            advanceClock(100ms);
            settle(10ms);
        }
        EXPECT_TRUE(waitUntil(linked));
        EXPECT_EQ(socket.retryTimes(), 0);
        socket.disconnect(true);
    }
}

TEST_F(SocketTest, AnInvalidURLEndsTheAttemptAndEveryConnectTakesTheCurrentURL) {
    BrokerThread first, second;
    std::string url;  // no broker chosen yet
    Socket socket([&] { return url; }, SocketType::market, platform::MainLoop::shared());
    socket.connect();
    ASSERT_TRUE(waitUntil([&] { return !socket.isConnecting(); }));
    EXPECT_THAT(states.of(SocketType::market),
                ElementsAre(SocketState::connecting, SocketState::disconnected));

    url = first.marketURL();
    socket.connectIfNeeded();
    ASSERT_TRUE(waitUntil([&] { return socket.isConnected(); }));
    ASSERT_TRUE(waitUntil([&] { return first->connectionCount(broker::Stream::market) == 1; }));

    // The broker changes, then the connection breaks: the retry goes to the new address.
    url = second.marketURL();
    first->drop(broker::Stream::market);
    ASSERT_TRUE(waitUntil([&] { return !socket.isConnected(); }));
    EXPECT_FALSE(socket.isPinging());
    advanceClock(1100ms);
    ASSERT_TRUE(waitUntil([&] { return socket.isConnected(); }));
    EXPECT_TRUE(waitUntil([&] { return second->connectionCount(broker::Stream::market) == 1; }));
    EXPECT_TRUE(waitUntil([&] { return first->connectionCount(broker::Stream::market) == 0; }));
    EXPECT_EQ(socket.retryTimes(), 0);
}

TEST_F(SocketTest, NoStatesArePostedWhileAReloginIsPending) {
    BrokerThread broker;
    testing::RecordingSession session;
    session.relogin = true;
    ServiceLinksScope links({.session = &session});
    Socket socket([&] { return broker.marketURL(); }, SocketType::market,
                  platform::MainLoop::shared());
    socket.connect();
    ASSERT_TRUE(waitUntil([&] { return socket.isConnected(); }));
    ASSERT_TRUE(waitUntil([&] { return broker->connectionCount(broker::Stream::market) == 1; }));
    broker->drop(broker::Stream::market);
    ASSERT_TRUE(waitUntil([&] { return !socket.isConnected(); }));
    socket.disconnect(true);
    EXPECT_TRUE(states.of(SocketType::market).empty());
}

TEST_F(SocketTest, WssTrustsTheBrokersCertificateOnlyThroughTheSetting) {
    BrokerThread broker({.passPhrase = {}, .tls = true});
    ASSERT_EQ(broker.marketURL().rfind("wss://", 0), 0u);
    Socket socket([&] { return broker.marketURL(); }, SocketType::market,
                  platform::MainLoop::shared());

    socket.connect();  // a self-signed certificate nobody trusts
    ASSERT_TRUE(waitUntil([&] { return !socket.isConnecting(); }));
    EXPECT_FALSE(socket.isConnected());
    socket.disconnect(true);

    DeploymentSettings::shared().setTrustedCaPem(broker->certificatePem());
    socket.connect();
    EXPECT_TRUE(waitUntil([&] { return socket.isConnected(); }));
}

class TradeSocketTest : public SocketTest {
protected:
    void SetUp() override {
        SocketTest::SetUp();
        broker.chooseAccount();
    }

    BrokerThread broker;
    Socket socket{[] { return Env::tradeSocketURL(); }, SocketType::trade,
                  platform::MainLoop::shared()};
};

TEST_F(TradeSocketTest, ConnectsOnlyWithALoginAndAsksForTheInitialQueriesOnConnect) {
    testing::RecordingSession session;
    ServiceLinksScope links({.session = &session});
    const int& initialQueries = session.initialQueries;

    socket.connectIfNeeded();
    socket.tryReconnect();
    settle();
    EXPECT_FALSE(socket.isConnecting());
    EXPECT_EQ(broker->connectionCount(broker::Stream::trade), 0u);

    logIn(broker);
    socket.connectIfNeeded();
    ASSERT_TRUE(waitUntil([&] { return socket.isConnected(); }));
    EXPECT_EQ(initialQueries, 1);

    // A failure while logged out schedules nothing.
    ASSERT_TRUE(waitUntil([&] { return broker->connectionCount(broker::Stream::trade) == 1; }));
    Env::setUserInfo(nullptr);
    broker->drop(broker::Stream::trade);
    ASSERT_TRUE(waitUntil([&] { return !socket.isConnected(); }));
    EXPECT_FALSE(socket.isRetryPending());
}

TEST_F(TradeSocketTest, RequestsGoOutOnlyWhileConnectedAndAreNeverSentLater) {
    logIn(broker);
    const auto lost = makeTradeRequest(TradeCode::placeOrder, EmptyModel{});
    socket.sendTradeRequest(lost);
    socket.connectIfNeeded();
    ASSERT_TRUE(waitUntil([&] { return socket.isConnected(); }));
    const auto sent = makeTradeRequest(TradeCode::positions, EmptyModel{});
    socket.sendTradeRequest(sent);
    ASSERT_TRUE(waitUntil([&] { return broker->tradeRequests().size() == 1; }));
    settle();
    const auto requests = broker->tradeRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].code, "3001");
    EXPECT_EQ(requests[0].serialNum, sent.serialNum);
    EXPECT_EQ(requests[0].data, boost::json::value(boost::json::object()));
    EXPECT_EQ(requests[0].token, "T0KEN-1");
}

// After a link the broker cut before it held, the next one is told as connected only once it has
// held; a link that held and was cut later, or the user's disconnect, leaves the next one told at
// once. The socket tries again after every cut.
TEST_F(TradeSocketTest, ALinkAfterAnEarlyCutIsToldConnectedOnceItHeld) {
    logIn(broker);
    auto linked = [&] {
        return waitUntil([&] {
            return socket.isConnected() && broker->connectionCount(broker::Stream::trade) == 1;
        });
    };
    auto cutAndRelink = [&] {
        broker->drop(broker::Stream::trade);
        if (!waitUntil([&] { return !socket.isConnected(); }) || !socket.isRetryPending())
            return false;
        advanceClock(1100ms);
        return linked();
    };
    auto told = [&] { return states.of(SocketType::trade).back(); };
    using S = SocketState;

    socket.connectIfNeeded();
    ASSERT_TRUE(linked());
    EXPECT_EQ(told(), S::connected);
    for (int cut = 1; cut <= 4; ++cut) {
        ASSERT_TRUE(cutAndRelink()) << cut;
        EXPECT_EQ(told(), S::connecting) << cut;
    }
    EXPECT_EQ(states.count(SocketType::trade, S::connected), 1u);
    advanceClock(2500ms);
    settle();
    EXPECT_EQ(told(), S::connecting);
    advanceClock(600ms);
    EXPECT_TRUE(waitUntil([&] { return told() == S::connected; }));

    // Cut after it held: the next link is told at once.
    ASSERT_TRUE(cutAndRelink());
    EXPECT_EQ(told(), S::connected);

    // Cut early again, then disconnected by the user: the next link is told at once.
    ASSERT_TRUE(cutAndRelink());
    EXPECT_EQ(told(), S::connecting);
    socket.disconnect(true);
    socket.connectIfNeeded();
    ASSERT_TRUE(linked());
    const auto all = states.of(SocketType::trade);
    EXPECT_THAT(std::vector(all.end() - 3, all.end()),
                ElementsAre(S::disconnected, S::connecting, S::connected));
}

TEST_F(TradeSocketTest, TheURLIsLoggedWithItsTokenMasked) {
    Log::setupOnce();
    logIn(broker, "SECRET-TOKEN-42");
    socket.tryReconnect();
    ASSERT_TRUE(waitUntil([&] { return socket.isConnected(); }));
    Log::flush();
    std::string text;
    for (const auto& path : Log::fileManager()->logFilePaths()) {
        std::ifstream in(path);
        std::stringstream all;
        all << in.rdbuf();
        text += all.str();
    }
    EXPECT_THAT(text, HasSubstr("[WS]-trade createWebSocket " + broker->wsBase() +
                                "/webSocket?clientType=APP&token=***&safetyType=1"));
    EXPECT_THAT(text, HasSubstr("[WS]-trade connected: "));
    EXPECT_THAT(text, Not(HasSubstr("SECRET-TOKEN-42")));
}

}  // namespace
}  // namespace fc
