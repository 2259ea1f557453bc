#pragma once

// Shared pieces of the connection tests: the loopback broker on a thread of its own, waits on
// the app's main loop bounded in real time, and a broker account in Env.

#include <gtest/gtest.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/json/serialize.hpp>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/app_events.h"
#include "base/json_codec.h"
#include "broker/loopback_broker.h"
#include "model/env.h"
#include "net/deployment_settings.h"
#include "net/network_monitor.h"
#include "net/service_links.h"
#include "net/socket.h"
#include "platform/main_loop.h"

namespace fc::testing {

using namespace std::chrono_literals;

inline platform::MainLoop& mainLoop() {
    return platform::MainLoop::shared();
}

// Runs the main loop until `done` holds or `limit` of real time has passed; the result of `done`.
// `done` may move things on (a step of the market each call): once it has held it is not asked
// again, so what it saw is what the caller goes on with.
inline bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
    bool held = false;
    mainLoop().runFor(limit, [&] { return held = done(); });
    return held || done();
}

// Runs the main loop for a short while of real time (to see that nothing more happens).
inline void settle(std::chrono::milliseconds time = 150ms) {
    mainLoop().runFor(time);
}

// Moves the app clock by `d`, running whatever becomes due on the way.
inline void advanceClock(platform::Clock::duration d) {
    mainLoop().advance(d, 100ms);
}

// Makes the broker's entry `name` of its configuration file Env's chosen account, for `username`.
inline void chooseAccountOn(const broker::LoopbackBroker& broker, std::string_view name,
                            const std::string& username) {
    auto config = json::decode<AppConfig>(boost::json::value(broker.selfConfig(name)));
    auto account = std::make_shared<AccountModel>();
    account->config = *config;
    account->username = username;
    Env::setAccount(account);
}

// The loopback broker, serving on an io_context of its own thread.
class BrokerThread {
public:
    explicit BrokerThread(broker::BrokerOptions options = {})
        : guard_(boost::asio::make_work_guard(ioc_)),
          broker_(std::make_unique<broker::LoopbackBroker>(ioc_, std::move(options))),
          thread_([this] { ioc_.run(); }) {}

    ~BrokerThread() {
        broker_.reset();  // queues its shutdown on its thread
        guard_.reset();
        auto done = std::async(std::launch::async, [this] { thread_.join(); });
        if (done.wait_for(3s) != std::future_status::ready) {
            ioc_.stop();
            done.wait();
        }
    }

    broker::LoopbackBroker& operator*() { return *broker_; }
    broker::LoopbackBroker* operator->() { return broker_.get(); }

    std::string marketURL() const {
        return broker_->wsBase() + "/socket/futures?clientType=APP&safetyType=1";
    }

    // Env's chosen account on this broker.
    void chooseAccount(const std::string& username = "trader") const {
        chooseAccountOn(*broker_, "本地经纪", username);
    }

private:
    boost::asio::io_context ioc_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> guard_;
    std::unique_ptr<broker::LoopbackBroker> broker_;
    std::thread thread_;
};

// A port on 127.0.0.1 where nothing listens.
inline unsigned short closedPort() {
    boost::asio::io_context ioc;
    boost::asio::ip::tcp::acceptor acceptor(ioc, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return acceptor.local_endpoint().port();
}

// Logs Env in with `token` (which the broker then accepts).
inline void logIn(BrokerThread& broker, const std::string& token = "T0KEN-1") {
    auto user = std::make_shared<UserInfo>();
    user->token = token;
    user->loginName = "trader";
    Env::setUserInfo(user);
    broker->addToken(token);
}

// Records the states a socket posts, with the app clock's time of each.
class StateRecorder {
public:
    struct Entry {
        SocketStateNoti noti;
        platform::Clock::time_point at;
    };

    StateRecorder()
        : observation_(Socket::stateChanges().connect([this](const SocketStateNoti& s) {
              entries_.push_back({s, platform::Clock::now()});
          })) {}

    std::vector<SocketState> of(SocketType type) const {
        std::vector<SocketState> out;
        for (const auto& e : entries_) {
            if (e.noti.socket == type) out.push_back(e.noti.state);
        }
        return out;
    }
    std::size_t count(SocketType type, SocketState state) const {
        return times(type, state).size();
    }
    std::vector<platform::Clock::time_point> times(SocketType type, SocketState state) const {
        std::vector<platform::Clock::time_point> out;
        for (const auto& e : entries_) {
            if (e.noti.socket == type && e.noti.state == state) out.push_back(e.at);
        }
        return out;
    }

private:
    std::vector<Entry> entries_;
    Connection observation_;
};

// Moves the app clock to `t` (nothing when it is already there).
inline void advanceTo(platform::Clock::time_point t) {
    const auto now = platform::Clock::now();
    if (t > now) advanceClock(t - now);
}

// Resets the process-wide state the connection layer reads, before and after each test.
class NetTest : public ::testing::Test {
protected:
    void SetUp() override { resetAll(); }
    void TearDown() override {
        resetAll();
        settle(20ms);  // lets closed connections finish on the main loop
    }

    static void resetAll() {
        Env::reset();
        installServiceLinks({});
        DeploymentSettings::shared().reset();
    }
};

}  // namespace fc::testing
