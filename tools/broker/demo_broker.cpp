#include "broker/demo_broker.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

namespace broker {

namespace asio = boost::asio;
using namespace std::chrono;

struct DemoBroker::Impl {
    Impl(asio::io_context& ioc, DemoOptions options)
        : ioc(ioc), options(std::move(options)), timer(ioc) {}
    asio::io_context& ioc;
    DemoOptions options;
    asio::steady_timer timer;
    steady_clock::time_point startedAt = steady_clock::now();
    std::mutex mutex;
    bool stopped = false;
};

// The next frame of a running clock: the market moves to the time of the frame, the pushes go
// out, and a quote frame of every subscribed contract.
void DemoBroker::scheduleTick(const std::shared_ptr<Impl>& impl, DemoBroker* self) {
    impl->timer.expires_after(impl->options.frameInterval);
    impl->timer.async_wait([impl, self](boost::system::error_code ec) {
        if (ec) return;
        // Held for the whole frame: the destructor waits for a frame under way.
        std::lock_guard lock(impl->mutex);
        if (impl->stopped) return;
        const auto elapsed = steady_clock::now() - impl->startedAt;
        const auto market =
            duration_cast<system_clock::duration>(duration<double>(elapsed) * impl->options.speed);
        self->deliver(self->engine_->advance(impl->options.start + market));
        self->publishQuotes();
        scheduleTick(impl, self);
    });
}

DemoBroker::DemoBroker(asio::io_context& ioc, DemoOptions options)
    : impl_(std::make_shared<Impl>(ioc, std::move(options))) {
    const DemoOptions& o = impl_->options;
    Engine::Options engineOptions;
    engineOptions.seed = o.seed;
    engineOptions.start = o.start;
    engineOptions.passwordIterations = o.passwordIterations;
    auto holder = std::make_shared<LoopbackBroker*>(nullptr);
    engineOptions.tokenChanged = [holder](const std::string& token, bool valid) {
        if (!*holder) return;
        if (valid)
            (*holder)->addToken(token);
        else
            (*holder)->removeToken(token);
    };
    engine_ = std::make_unique<Engine>(std::move(engineOptions));
    if (!o.statePath.empty()) engine_->loadState(o.statePath);
    BrokerOptions b;
    b.passPhrase = o.passPhrase;
    b.tls = o.tls;
    b.address = o.address;
    b.port = o.port;
    transport_ = std::make_unique<LoopbackBroker>(ioc, b);
    *holder = transport_.get();
    transport_->setConfigList({transport_->selfConfig("演示期货", ""),
                               transport_->selfConfig("演示期货（模拟）", "simulate")});
    Engine* engine = engine_.get();
    transport_->setRestHandler([this, engine](const RecordedRequest& r) {
        std::vector<Delivery> pushes;
        auto answer = engine->rest(r, pushes);
        deliver(pushes);
        if (!impl_->options.statePath.empty() && r.method == "POST") save();
        return answer;
    });
    transport_->onOtherTrade([this, engine](const TradeRequest& r) {
        std::vector<Delivery> pushes;
        auto answer = engine->trade(r, pushes);
        deliver(pushes);
        if (!impl_->options.statePath.empty() && !pushes.empty()) save();
        return answer;
    });
    if (!o.manualClock) {
        auto impl = impl_;
        asio::post(ioc, [impl, this] { scheduleTick(impl, this); });
    }
}

DemoBroker::~DemoBroker() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopped = true;
    }
    transport_->setRestHandler({});
    transport_->onOtherTrade({});
    auto impl = impl_;
    asio::post(impl->ioc, [impl] { impl->timer.cancel(); });
    if (!impl_->options.statePath.empty()) save();
    transport_.reset();
}

void DemoBroker::deliver(const std::vector<Delivery>& deliveries) {
    for (const auto& d : deliveries) transport_->pushTradeTo(d.token, d.message);
}

void DemoBroker::advance(system_clock::duration d) {
    deliver(engine_->advance(engine_->now() + d));
    publishQuotes();
}

void DemoBroker::publishQuotes() {
    for (const auto& code : transport_->subscriptions()) {
        auto q = engine_->quote(code);
        if (!q.empty()) transport_->pushQuoteFrame(code, q);
    }
}

void DemoBroker::requestReload() {
    deliver(engine_->reloadPush());
}

bool DemoBroker::save(std::string* error) {
    if (impl_->options.statePath.empty()) return true;
    return engine_->saveState(impl_->options.statePath, error);
}

}  // namespace broker
