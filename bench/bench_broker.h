#pragma once

// The loopback broker on a thread of its own, for the benchmarks that need a server to answer.

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <memory>
#include <thread>

#include "broker/loopback_broker.h"

namespace bench {

class BrokerThread {
public:
    BrokerThread()
        : guard_(boost::asio::make_work_guard(ioc_)),
          broker_(std::make_unique<broker::LoopbackBroker>(ioc_, broker::BrokerOptions{})),
          thread_([this] { ioc_.run(); }) {}
    ~BrokerThread() {
        broker_.reset();
        guard_.reset();
        thread_.join();
    }
    BrokerThread(const BrokerThread&) = delete;
    BrokerThread& operator=(const BrokerThread&) = delete;

    broker::LoopbackBroker* operator->() { return broker_.get(); }

private:
    boost::asio::io_context ioc_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> guard_;
    std::unique_ptr<broker::LoopbackBroker> broker_;
    std::thread thread_;
};

}  // namespace bench
