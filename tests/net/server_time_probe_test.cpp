/*
 * Checks how the app takes its clock from a server and how the launch uses that to choose a
 * broker. The tests talk to local brokers, run the main loop themselves and, where a time-out
 * matters, move the app clock rather than wait. A single sync sets the shared TimeServer; a probe
 * repeats it over a list of addresses until one gives a time; the launch loads the configuration
 * list and probes its entries in the same way. The last test is separate and checks the rule for
 * encrypted endpoints from a table.
 */
#include "net/server_time_probe.h"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/json/serialize.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/base64.h"
#include "broker_peer.h"
#include "intl/date_text.h"
#include "net/launch_configuration.h"
#include "support/frozen_clock.h"

using namespace std::chrono_literals;

namespace fc {
namespace {

using testing::BrokerPeer;
using testing::runMainLoopUntil;

class ServerTimeProbeTest : public ::testing::Test {
protected:
    // The server clock, the chosen configuration and the deployment settings belong to the
    // process, so they are reset on both sides of a test.
    void SetUp() override { testing::resetNetState(); }
    void TearDown() override { testing::resetNetState(); }

    // Three outcomes must be kept apart: an error means that no answer came, false that the answer
    // held no readable time, and true that the clock was set. An empty optional means the loop
    // gave up waiting.
    static std::optional<Result<bool>> sync(std::string url) {
        std::optional<Result<bool>> result;
        boost::asio::co_spawn(platform::MainLoop::shared().context(),
                              syncServerTime(std::move(url)),
                              [&](std::exception_ptr, Result<bool> r) { result = std::move(r); });
        runMainLoopUntil([&] { return result.has_value(); });
        return result;
    }
};

TEST_F(ServerTimeProbeTest, AReadableTimeSetsTheClockWhateverTheErrorCode) {
    BrokerPeer peer;
    broker::RestAnswer answer;
    // A refusal code on purpose: the time in the data counts all the same.
    answer.errorCode = 1;
    answer.data = "2024-05-06 09:30:00:123";
    peer.broker.setAnswer("/getServerTime", answer);
    auto result = sync(peer.broker.httpBase() + "/getServerTime");
    ASSERT_TRUE(result && *result) << (result ? result->error().description() : "");
    EXPECT_TRUE(**result);
    // 09:30 is read as UTC+8, which is 01:30 UTC, or 1714959000 seconds since 1970; the
    // milliseconds add 0.123. The tolerance allows for the time that passes before the reading.
    EXPECT_NEAR(secondsSince1970(TimeServer::shared().now()), 1714959000.123, 1.0);

    const auto r = peer.broker.requests("/getServerTime");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].method, "POST");
    EXPECT_EQ(r[0].header("safetyType"), "1");
    // The header is absent altogether, not empty; no user is logged in at this point.
    EXPECT_EQ(r[0].header("token"), std::nullopt);
    EXPECT_EQ(r[0].body, "");
}

// The demo broker's market at a raised speed says the rate of its clock beside the time; the
// app's clock keeps it. Any other answer, or a rate no clock runs at, leaves the machine's rate.
TEST_F(ServerTimeProbeTest, AServerThatNamesItsClocksRateIsFollowedAtIt) {
    // Frozen, so that a loaded machine cannot move the clock between a sync and its reading.
    const fc::testing::FrozenClock frozen;
    BrokerPeer peer;
    // Pairs the rate in the answer with the rate the clock should then run at. A number in text
    // form, zero, a negative one and extreme values fall back to 1, while 1/3600 is still
    // accepted. Absent and null are separate cases, because null is sent as a key of its own.
    const struct {
        std::optional<boost::json::value> rate;
        double followed;
    } cases[] = {
        {std::nullopt, 1},
        {boost::json::value(60), 60},
        {boost::json::value(2.5), 2.5},
        {boost::json::value("60"), 1},
        {boost::json::value(0), 1},
        {boost::json::value(-60), 1},
        {boost::json::value(1e9), 1},
        {boost::json::value(1e-300), 1},
        {boost::json::value(1.0 / 3600), 1.0 / 3600},
        {boost::json::value(nullptr), 1},
    };
    for (const auto& c : cases) {
        const std::string label = c.rate ? boost::json::serialize(*c.rate) : "absent";
        broker::RestAnswer answer;
        answer.data = "2024-05-06 09:30:00:123";
        // Added only when the case has a rate, so that the first case really sends no such key.
        if (c.rate) answer.extra["clockRate"] = *c.rate;
        peer.broker.setAnswer("/getServerTime", answer);
        auto result = sync(peer.broker.httpBase() + "/getServerTime");
        ASSERT_TRUE(result && *result && **result) << label;
        // Taken before the clock moves, so the second check measures the rate alone and not an
        // error in the time itself.
        const double synced = secondsSince1970(TimeServer::shared().now());
        EXPECT_NEAR(synced, 1714959000.123, 0.05) << label;
        platform::Clock::advance(10s);
        // Ten seconds of app time become 600 at rate 60 and 25 at rate 2.5, but 10 where the rate
        // is not followed, far outside the tolerance.
        EXPECT_NEAR(secondsSince1970(TimeServer::shared().now()), synced + 10 * c.followed, 0.05)
            << label;
    }
}

TEST_F(ServerTimeProbeTest, AMissingOrUnreadableTimeStoresNothing) {
    BrokerPeer peer;
    // Has no data at all, which is a valid answer without a time and therefore gives false, not an
    // error.
    broker::RestAnswer none;
    peer.broker.setAnswer("/getServerTime", none);
    auto result = sync(peer.broker.httpBase() + "/getServerTime");
    ASSERT_TRUE(result && *result);
    EXPECT_FALSE(**result);
    // A dot before the milliseconds; a fraction of 35 digits, which once ended the app.
    for (const std::string& text : std::vector<std::string>{
             "2024-05-06 09:30:00.123", "2024-05-06 09:30:01:" + std::string(35, '3')}) {
        broker::RestAnswer unreadable;
        unreadable.data = text;
        peer.broker.setAnswer("/getServerTime", unreadable);
        result = sync(peer.broker.httpBase() + "/getServerTime");
        ASSERT_TRUE(result && *result) << text;
        EXPECT_FALSE(**result) << text;
    }
    // Checked after all three answers, so none of them may have set the clock even in part.
    EXPECT_FALSE(TimeServer::shared().isSynchronised());
}

TEST_F(ServerTimeProbeTest, AStalledServerFailsAfterFiveSeconds) {
    const fc::testing::FrozenClock frozen;  // checked a second before the time-out
    BrokerPeer peer;
    peer.broker.setStalled(true);
    std::optional<Result<bool>> result;
    // Started by hand because sync() would wait for the end, and this test has to look in between.
    boost::asio::co_spawn(platform::MainLoop::shared().context(),
                          syncServerTime(peer.broker.httpBase() + "/getServerTime"),
                          [&](std::exception_ptr, Result<bool> r) { result = std::move(r); });
    // The request must have reached the broker before the clock moves, or the time-out might not
    // be running yet.
    ASSERT_TRUE(runMainLoopUntil([&] { return !peer.broker.requests().empty(); }));
    // Four seconds are within the five-second limit, so there is no result yet; two more make six
    // and pass it.
    platform::MainLoop::shared().advance(4s, 1s);
    EXPECT_FALSE(result);
    platform::MainLoop::shared().advance(2s, 1s);
    ASSERT_TRUE(runMainLoopUntil([&] { return result.has_value(); }));
    ASSERT_FALSE(*result);
    EXPECT_TRUE(isError(result->error(), HttpErrorCode::timedOut));
    EXPECT_FALSE(TimeServer::shared().isSynchronised());
    peer.broker.setStalled(false);
}

TEST_F(ServerTimeProbeTest, ServersAreAskedInOrderAndAStalledOneOnlyDelaysTheNext) {
    BrokerPeer stalled;
    BrokerPeer answering;
    stalled.broker.setStalled(true);
    broker::RestAnswer time;
    time.data = "2024-05-06 09:30:00:000";
    answering.broker.setAnswer("/getServerTime", time);

    // The outer optional tells whether the callback ran, the inner one which server won, if any
    // did.
    std::optional<std::optional<std::size_t>> winner;
    probeServers({stalled.broker.httpBase() + "/getServerTime",
                  answering.broker.httpBase() + "/getServerTime"},
                 [&](std::optional<std::size_t> w) { winner = w; });
    // The second server is not asked while the first may still answer.
    runMainLoopUntil([&] { return !stalled.broker.requests("/getServerTime").empty(); });
    EXPECT_TRUE(answering.broker.requests("/getServerTime").empty());
    EXPECT_FALSE(winner);

    // Moves the app clock past the first server's limit, so the walk goes on to the second without
    // a real wait of that length.
    platform::MainLoop::shared().advance(kServerTimeTimeout, 1s);
    ASSERT_TRUE(runMainLoopUntil([&] { return winner.has_value(); }, 3s));
    // The index counts from zero in the order of the list given.
    EXPECT_EQ(*winner, 1u);
    EXPECT_NEAR(secondsSince1970(TimeServer::shared().now()), 1714959000.0, 1.0);
    stalled.broker.setStalled(false);
}

TEST_F(ServerTimeProbeTest, ASlowFirstServerStillWinsOverAFasterSecond) {
    BrokerPeer slow;
    BrokerPeer fast;
    broker::RestAnswer slowTime;
    slowTime.data = "2024-05-06 09:30:00:000";
    // A real delay, well below the time-out, so the first server is slow but not given up.
    slowTime.delay = 1500ms;
    slow.broker.setAnswer("/getServerTime", slowTime);
    broker::RestAnswer fastTime;
    // A time years away from the first server's, so the clock itself would show if the second
    // answer had been used.
    fastTime.data = "2030-01-01 00:00:00:000";
    fast.broker.setAnswer("/getServerTime", fastTime);

    std::optional<std::optional<std::size_t>> winner;
    probeServers(
        {slow.broker.httpBase() + "/getServerTime", fast.broker.httpBase() + "/getServerTime"},
        [&](std::optional<std::size_t> w) { winner = w; });
    ASSERT_TRUE(runMainLoopUntil([&] { return winner.has_value(); }, 5s));
    EXPECT_EQ(*winner, 0u);
    EXPECT_NEAR(secondsSince1970(TimeServer::shared().now()), 1714959000.0, 2.0);
    // The second server was not even asked, so the order of the list decides and not the speed.
    EXPECT_TRUE(fast.broker.requests("/getServerTime").empty());
}

TEST_F(ServerTimeProbeTest, NoServerAnswering) {
    BrokerPeer peer;
    broker::RestAnswer dropped;
    dropped.drop = true;
    peer.broker.setAnswer("/getServerTime", dropped);
    std::optional<std::optional<std::size_t>> winner;
    // A dropped connection and a text that is no address both count as a server that did not
    // answer, and the walk ends normally.
    probeServers({peer.broker.httpBase() + "/getServerTime", "not a url"},
                 [&](std::optional<std::size_t> w) { winner = w; });
    ASSERT_TRUE(runMainLoopUntil([&] { return winner.has_value(); }));
    // The callback did run, as the wait above shows; what is empty is the winner inside.
    EXPECT_EQ(*winner, std::nullopt);
}

TEST_F(ServerTimeProbeTest, TheLaunchLoadsTheConfigurationOverHttpsAndPicksTheAnsweringServer) {
    // The broker and the settings must hold the same phrase, or the list cannot be read, as the
    // next test shows.
    const std::string passPhrase = "1234567890123456";
    BrokerPeer peer({.passPhrase = passPhrase, .tls = true});
    BrokerPeer stalled;
    stalled.broker.setStalled(true);
    auto first = peer.broker.selfConfig("停了");
    // Just the REST address is changed, and that is the one the probe asks, so this entry leads to
    // the stalled broker.
    first["app"].as_object()["restful"] = stalled.broker.httpBase();
    auto second = peer.broker.selfConfig("本地经纪", "simulate");
    // The order matters: with the working entry first, the stalled broker would not be asked.
    peer.broker.setConfigList({first, second});

    auto& settings = DeploymentSettings::shared();
    settings.setConfigUrl(peer.broker.configUrl());
    settings.setConfigPassPhrase(passPhrase);
    // The test broker's certificate has to be trusted before the load starts, since the list
    // itself is fetched over TLS.
    settings.setTrustedCaPem(peer.broker.certificatePem());
    settings.setAllowPlainLoopback(true);  // the stalled broker has no TLS

    std::optional<Result<AppConfig>> result;
    loadRemoteConfiguration([&](Result<AppConfig> r) { result = std::move(r); });
    // The first broker of the file is asked first and holds the walk up to its time-out.
    ASSERT_TRUE(
        runMainLoopUntil([&] { return !stalled.broker.requests("/getServerTime").empty(); }));
    platform::MainLoop::shared().advance(kServerTimeTimeout, 1s);
    ASSERT_TRUE(runMainLoopUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(*result) << result->error().description();
    EXPECT_EQ((*result)->type, "simulate");
    EXPECT_EQ((*result)->app.restful, peer.broker.httpBase());
    // Both entries are kept in the file's order although only the second was chosen.
    ASSERT_EQ(Env::configList().size(), 2u);
    EXPECT_EQ(Env::configList()[0].app.restful, stalled.broker.httpBase());
    EXPECT_EQ(Env::currentConfig(), **result);
    EXPECT_EQ(Env::apiBaseURL(), peer.broker.httpBase());
    // The probe that picks the broker also sets the clock, so no separate sync is needed after a
    // launch.
    EXPECT_TRUE(TimeServer::shared().isSynchronised());
    stalled.broker.setStalled(false);
}

TEST_F(ServerTimeProbeTest, TheLaunchReportsAWrongPassPhrase) {
    BrokerPeer peer({.passPhrase = "1234567890123456"});
    DeploymentSettings::shared().setConfigUrl(peer.broker.configUrl());
    DeploymentSettings::shared().setConfigPassPhrase("0000000000000000");
    std::optional<Result<AppConfig>> result;
    loadRemoteConfiguration([&](Result<AppConfig> r) { result = std::move(r); });
    ASSERT_TRUE(runMainLoopUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
    // A failed load leaves no broker chosen.
    EXPECT_FALSE(Env::currentConfig());
}

}  // namespace
}  // namespace fc

namespace fc {
namespace {

TEST(LaunchConfigurationTest, OnlyEncryptedServersUnlessPlainLoopbackIsAllowed) {
    // A REST and a socket address, whether plain loopback is allowed, and the verdict expected for
    // the pair.
    struct Case {
        const char* rest;
        const char* socket;
        bool allowLoopback;
        bool accepted;
    };
    // One plain address is enough to refuse a pair. With the permission, loopback passes as a
    // name, in IPv4 or in IPv6, but a private network address does not count as loopback. Two
    // empty addresses are accepted.
    const Case cases[] = {
        {"https://broker.example:8443", "wss://broker.example/ws", false, true},
        {"http://broker.example", "wss://broker.example/ws", false, false},
        {"https://broker.example", "ws://broker.example/ws", false, false},
        {"http://127.0.0.1:9000", "ws://127.0.0.1:9001", false, false},
        {"http://127.0.0.1:9000", "ws://[::1]:9001", true, true},
        {"http://localhost:9000", "ws://localhost:9001", true, true},
        {"http://10.0.0.5:9000", "ws://127.0.0.1:9001", true, false},
        {"ftp://broker.example", "wss://broker.example", false, false},
        {"", "", false, true},
    };
    for (const auto& c : cases) {
        AppConfig config;
        config.app = {"app", c.rest, c.socket};
        // Encrypted in every case, so the verdict depends on the app pair alone.
        config.quote = {"quote", "https://quote.example", "wss://quote.example"};
        EXPECT_EQ(hasSecureEndpoints(config, c.allowLoopback), c.accepted)
            << c.rest << " " << c.socket << " " << c.allowLoopback;
    }
}

}  // namespace
}  // namespace fc
