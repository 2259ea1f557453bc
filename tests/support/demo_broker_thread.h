#pragma once

// The demo broker of the end-to-end and screen tests: a whole broker with a clock the test moves,
// serving on an io_context of its own thread.

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/json/value.hpp>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "base/json_codec.h"
#include "broker/demo_broker.h"
#include "model/account.h"
#include "model/app_config.h"
#include "model/env.h"

namespace fc::testing {

// Tuesday 15 December 2026, 10:00 in the market's zone: the day session is open (until 10:15).
inline const broker::TimePoint kDemoStart = broker::marketTime(
    broker::SysDays(std::chrono::year(2026) / std::chrono::December / 15), 10 * 60);
// The Saturday after it, 10:00: the market is closed and its quotes stand still.
inline const broker::TimePoint kDemoClosedMarket = broker::marketTime(
    broker::SysDays(std::chrono::year(2026) / std::chrono::December / 19), 10 * 60);
inline constexpr const char* kDemoPassPhrase = "demo-pass-phrase";

class DemoBrokerThread {
public:
    explicit DemoBrokerThread(broker::DemoOptions options = defaults(kDemoStart))
        : options_(options),
          guard_(boost::asio::make_work_guard(ioc_)),
          broker_(std::make_unique<broker::DemoBroker>(ioc_, std::move(options))),
          thread_([this] { ioc_.run(); }) {}

    ~DemoBrokerThread() {
        broker_.reset();
        guard_.reset();
        auto done = std::async(std::launch::async, [this] { thread_.join(); });
        if (done.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
            ioc_.stop();
            done.wait();
        }
    }
    DemoBrokerThread(const DemoBrokerThread&) = delete;
    DemoBrokerThread& operator=(const DemoBrokerThread&) = delete;

    // A manual clock starting at `start`, a fixed seed and pass phrase, quick password checks.
    static broker::DemoOptions defaults(broker::TimePoint start = kDemoStart) {
        broker::DemoOptions o;
        o.manualClock = true;
        o.start = start;
        o.seed = 11;
        o.passPhrase = kDemoPassPhrase;
        o.passwordIterations = 1000;
        return o;
    }

    // What it was started with (the port and start of its last stop, once stopped).
    const broker::DemoOptions& options() const { return options_; }
    // Whether it runs (not stopped).
    bool running() const { return broker_ != nullptr; }

    broker::DemoBroker& operator*() { return *broker_; }
    broker::DemoBroker* operator->() { return broker_.get(); }
    broker::LoopbackBroker& transport() { return broker_->transport(); }
    broker::Engine& engine() { return broker_->engine(); }

    // The broker goes away: its port refuses every connection from now on.
    void stop() {
        if (broker_) {
            options_.port = broker_->transport().port();
            options_.start = broker_->engine().now();
        }
        broker_.reset();
    }
    // A stopped broker comes back on the port it had, with the accounts it started with and its
    // market at the moment it stopped (a broker's market never steps back over a restart).
    void restart() {
        if (!broker_) broker_ = std::make_unique<broker::DemoBroker>(ioc_, options_);
    }

    // Env's chosen account on this broker (its real, not simulated, entry).
    void chooseAccount(const std::string& username = "demo1") {
        auto config =
            json::decode<AppConfig>(boost::json::value(transport().selfConfig("演示期货")));
        auto account = std::make_shared<AccountModel>();
        account->config = *config;
        account->username = username;
        Env::setAccount(account);
    }

private:
    broker::DemoOptions options_;
    boost::asio::io_context ioc_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> guard_;
    std::unique_ptr<broker::DemoBroker> broker_;
    std::thread thread_;
};

}  // namespace fc::testing
