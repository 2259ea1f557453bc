#pragma once

// The loopback broker on a thread of its own, and helpers that run the app's main loop until a
// REST answer arrives.

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "broker/loopback_broker.h"
#include "model/env.h"
#include "net/deployment_settings.h"
#include "net/http.h"
#include "net/network_monitor.h"
#include "net/service_links.h"
#include "net/time_server.h"
#include "platform/main_loop.h"

namespace fc::testing {

class BrokerPeer {
public:
    explicit BrokerPeer(broker::BrokerOptions options = {})
        : broker(ioc, std::move(options)),
          work_(boost::asio::make_work_guard(ioc)),
          thread_([this] { ioc.run(); }) {}
    ~BrokerPeer() {
        work_.reset();
        ioc.stop();
        thread_.join();
    }

    // A broker configuration whose servers are this broker.
    AppConfig config() const {
        AppConfig c;
        c.app = {"app", broker.httpBase(), broker.wsBase()};
        c.quote = {"quote", broker.httpBase(), broker.wsBase()};
        return c;
    }

    boost::asio::io_context ioc;
    broker::LoopbackBroker broker;

private:
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    std::thread thread_;
};

// Runs the main loop until `done` (at most `limit` of real time); true when done.
inline bool runMainLoopUntil(const std::function<bool()>& done,
                             std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    bool held = false;  // asked once more only if it never held
    platform::MainLoop::shared().runFor(limit, [&] { return held = done(); });
    return held || done();
}

// Sends a request and runs the main loop until its completion ran.
inline std::optional<HttpResponse> sendAndWait(const HttpRequest& request) {
    std::optional<HttpResponse> answer;
    Http::send(request, [&](HttpResponse r) { answer = std::move(r); });
    runMainLoopUntil([&] { return answer.has_value(); });
    return answer;
}

// Every shared state the tests touch, back to a fresh start before and after each test.
inline void resetNetState() {
    platform::MainLoop::shared().poll();
    Http::resetSession();
    Env::reset();
    DeploymentSettings::shared().reset();
    installServiceLinks({});
    TimeServer::shared().reset();
}

}  // namespace fc::testing
