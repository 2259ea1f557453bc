#include "broker/demo_broker.h"

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "base/json_codec.h"

namespace broker {

namespace asio = boost::asio;
using namespace std::chrono;

std::optional<double> parseSpeed(std::string_view text) {
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto digits = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (text.size() > 32 || whole.empty() || !digits(whole) || !digits(fraction) ||
        (point != std::string_view::npos && fraction.empty()))
        return std::nullopt;
    double v = 0;
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (!(v >= kMinSpeed && v <= kMaxSpeed)) return std::nullopt;
    return v;
}

struct DemoBroker::Impl {
    Impl(asio::io_context& ioc, DemoOptions options)
        : ioc(ioc), options(std::move(options)), timer(ioc) {}
    asio::io_context& ioc;
    DemoOptions options;
    asio::steady_timer timer;
    steady_clock::time_point startedAt = steady_clock::now();
    steady_clock::time_point due = startedAt;  // of the next frame
    std::mutex mutex;
    bool stopped = false;
    // The quote frames of the next instant, worked out and encoded a slice at a time between
    // frames: codes still to do, and the frames made with their codes (in order), for market time
    // `preparedFor`.
    std::vector<std::string> toPrepare;
    QuoteFrames prepared;
    std::vector<std::string> preparedCodes;
    TimePoint preparedFor{};
    // The subscribed codes whose quote has gone out since they were subscribed, with the end of
    // the trading period their last quote went out in (none: it went out while closed).
    std::map<std::string, std::optional<SysSeconds>> quoted;

    TimePoint marketTimeAt(steady_clock::time_point at) const {
        return options.start + duration_cast<system_clock::duration>(
                                   duration<double>(at - startedAt) * options.speed);
    }
};

// The next frame of a running clock. Frames are due on a fixed schedule (start + n intervals),
// so that a slow frame does not push the later ones back; a broker that fell more than two
// frames behind starts the schedule again from now. At its due time the market moves to the
// frame's time, the pushes go out, and a quote frame of every subscribed contract.
void DemoBroker::scheduleTick(const std::shared_ptr<Impl>& impl, DemoBroker* self) {
    const auto interval = impl->options.frameInterval;
    impl->due += interval;
    if (const auto now = steady_clock::now(); now - impl->due > 2 * interval) impl->due = now;
    impl->timer.expires_at(impl->due);
    impl->timer.async_wait([impl, self](boost::system::error_code ec) {
        if (ec) return;
        // Held for the whole frame: the destructor waits for a frame under way.
        std::lock_guard lock(impl->mutex);
        if (impl->stopped) return;
        self->commit(self->engine_->advance(impl->marketTimeAt(impl->due)));
        // Where the engine has the market: it waits at the last second saved while its time
        // cannot be saved.
        self->publishPrepared(self->engine_->now(), impl->due);
        scheduleTick(impl, self);
        impl->preparedFor = impl->marketTimeAt(impl->due);
        const auto subscribed = self->transport_->subscriptions();
        impl->toPrepare.assign(subscribed.rbegin(), subscribed.rend());
        impl->prepared = {};
        impl->preparedCodes.clear();
        prepareSlice(impl, self);
    });
}

// Works out and encodes the quotes of a few codes for the next frame, then lets other work run
// before the next slice: a frame's quotes are ready to go at its due time, and the orders
// meanwhile wait for one slice at most.
void DemoBroker::prepareSlice(const std::shared_ptr<Impl>& impl, DemoBroker* self) {
    asio::post(impl->ioc, [impl, self] {
        std::lock_guard lock(impl->mutex);
        if (impl->stopped || impl->toPrepare.empty()) return;
        std::vector<std::string> codes;
        for (int i = 0; i < 25 && !impl->toPrepare.empty(); ++i) {
            codes.push_back(std::move(impl->toPrepare.back()));
            impl->toPrepare.pop_back();
        }
        for (auto& [code, quote] : self->engine_->quotes(codes, impl->preparedFor)) {
            impl->preparedCodes.push_back(code);
            impl->prepared.add(std::move(code), quote);
        }
        if (!impl->toPrepare.empty()) prepareSlice(impl, self);
    });
}

// The quote frames of every subscribed contract, from what was prepared where it is ready.
void DemoBroker::publishPrepared(TimePoint market, steady_clock::time_point due) {
    Impl& impl = *impl_;
    const auto subscribed = transport_->subscriptions();
    QuoteFrames frames = std::exchange(impl.prepared, {});
    std::vector<std::string> ready = std::exchange(impl.preparedCodes, {});
    if (impl.preparedFor != market) {
        frames = {};
        ready.clear();
    }
    impl.toPrepare.clear();
    std::vector<std::string> missing;
    std::set_difference(subscribed.begin(), subscribed.end(), ready.begin(), ready.end(),
                        std::back_inserter(missing));
    for (auto& [code, quote] : engine_->quotes(missing, market)) frames.add(std::move(code), quote);
    frames.dropIf([&](const std::string& code) { return !subscribed.contains(code); });
    send(std::move(frames), subscribed, market, due);
}

// The quotes of the trading contracts, and of those not quoted since they were last subscribed.
void DemoBroker::send(QuoteFrames frames, const std::set<std::string>& subscribed, TimePoint market,
                      steady_clock::time_point due) {
    Impl& impl = *impl_;
    // A code subscribed again gets its standing quote again, as the first time.
    for (const auto& code : transport_->takeAskedCodes()) impl.quoted.erase(code);
    std::erase_if(impl.quoted, [&](const auto& q) { return !subscribed.contains(q.first); });
    // A closed market is quiet, but the last quote of a trading period carries its last second:
    // the first frame after a period ended quotes its close (the standing quote), ahead of the
    // next period's quote where the market opened again meanwhile.
    const SysSeconds second = floor<seconds>(market);
    std::vector<std::pair<std::string, SysSeconds>> closedMeanwhile;
    frames.dropIf([&](const std::string& code) {
        const auto until = engine_->periodEnd(code, market);
        const auto it = impl.quoted.find(code);
        const bool quotedBefore = it != impl.quoted.end();
        const bool ended = quotedBefore && it->second && *it->second <= second;
        if (ended && until) closedMeanwhile.emplace_back(code, *it->second);
        if (quotedBefore && !until && !ended) return true;
        impl.quoted[code] = until;
        return false;
    });
    if (!closedMeanwhile.empty()) {
        QuoteFrames closes;
        for (const auto& [code, end] : closedMeanwhile) {
            for (auto& [c, quote] : engine_->quotes({code}, end)) closes.add(std::move(c), quote);
        }
        transport_->pushQuoteFrames(std::move(closes), due);
    }
    if (!frames.empty()) transport_->pushQuoteFrames(std::move(frames), due);
}

DemoBroker::DemoBroker(asio::io_context& ioc, DemoOptions options)
    : impl_(std::make_shared<Impl>(ioc, std::move(options))) {
    DemoOptions& o = impl_->options;
    // With a state file the market goes on at the time it would have reached at its speed while
    // the broker was down, never before the time it saved.
    if (!o.statePath.empty()) {
        const TimePoint machine = o.clock ? o.clock() : system_clock::now();
        if (const auto resumed = Engine::resumedMarketTime(o.statePath, machine, o.speed))
            o.start = *resumed;
    }
    if (o.startAtOpening) {
        const auto at = floor<seconds>(o.start);
        if (const auto opening = ReferenceData(marketDay(at)).nextOpening(at); opening > at)
            o.start = opening;
    }
    Engine::Options engineOptions;
    engineOptions.seed = o.seed;
    engineOptions.start = o.start;
    engineOptions.passwordIterations = o.passwordIterations;
    engineOptions.clock = o.clock;
    auto holder = std::make_shared<LoopbackBroker*>(nullptr);
    engineOptions.tokenChanged = [holder](const std::string& token, bool valid) {
        if (!*holder) return;
        if (valid)
            (*holder)->addToken(token);
        else
            (*holder)->removeToken(token);
    };
    engine_ = std::make_unique<Engine>(std::move(engineOptions));
    if (!o.statePath.empty()) {
        // A file that cannot be read is left as it is, and the broker does not start on it.
        // A new file holds the fresh accounts from the start.
        std::string error;
        if (!engine_->openState(o.statePath, &error))
            throw std::runtime_error("state file " + o.statePath + " not opened: " + error);
    }
    BrokerOptions b;
    b.passPhrase = o.passPhrase;
    b.tls = o.tls;
    b.address = o.address;
    b.port = o.port;
    b.record = o.record;
    b.identityFolder = o.folder;
    b.boundConnections = true;
    if (!o.statePath.empty()) b.uploadFolder = o.statePath + ".uploads";
    transport_ = std::make_unique<LoopbackBroker>(ioc, b);
    *holder = transport_.get();
    // The logins kept in the state (by their tokens' hashes) are still logged in.
    transport_->setTokenCheck(
        [engine = engine_.get()](std::string_view token) { return engine->acceptToken(token); });
    transport_->setConfigList({transport_->selfConfig("演示期货", ""),
                               transport_->selfConfig("演示期货（模拟）", "simulate")});
    Engine* engine = engine_.get();
    transport_->setRestHandler([this, engine, speed = o.speed](const RecordedRequest& r) {
        std::vector<Delivery> pushes;
        auto answer = engine->rest(r, pushes);
        commit(pushes);
        // The server time of a market running faster than the machine's clock says its rate,
        // so that the app's clock keeps the market's pace; at 1x the answer is a real server's.
        if (answer && speed != 1 && r.path == "/getServerTime")
            answer->extra["clockRate"] = fc::json::wholeOrDecimal(speed);
        return answer;
    });
    // A run log is taken for a user who is logged in, from where that login was made or used:
    // the upload carries no token, only the name.
    transport_->setUploadCheck([engine](const UploadedLog& log) -> std::optional<std::string> {
        const bool loggedIn = engine->inspect([&](const Engine& e) {
            const auto userId = e.userIdOf(log.loginName);
            return userId && e.accounts().loggedIn(*userId) && e.usedFrom(*userId, log.peer);
        });
        if (loggedIn) return std::nullopt;
        return std::string("登录已失效，请重新登录");
    });
    transport_->onOtherTrade([this, engine](const TradeRequest& r) {
        std::vector<Delivery> pushes;
        auto answer = engine->trade(r, pushes);
        commit(pushes);
        return answer;
    });
    // The market starts at `start` when the broker is ready, not while it was being built.
    impl_->startedAt = impl_->due = steady_clock::now();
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
    transport_->setUploadCheck({});
    transport_->setTokenCheck({});
    auto impl = impl_;
    asio::post(impl->ioc, [impl] { impl->timer.cancel(); });
    if (!impl_->options.statePath.empty()) save();
    transport_.reset();
}

void DemoBroker::deliver(const std::vector<Delivery>& deliveries) {
    for (const auto& d : deliveries) transport_->pushTradeTo(d.token, d.message);
}

void DemoBroker::commit(const std::vector<Delivery>& deliveries) {
    // The engine saved what they show before it gave them out.
    deliver(deliveries);
}

void DemoBroker::addMessage(const std::string& userId, std::string title, std::string content) {
    commit(engine_->addMessage(userId, std::move(title), std::move(content)));
}

void DemoBroker::advance(system_clock::duration d) {
    commit(engine_->advance(engine_->now() + d));
    publishQuotes();
}

void DemoBroker::publishQuotes() {
    publishQuotes(engine_->now(), steady_clock::now());
}

void DemoBroker::publishQuotes(TimePoint market, steady_clock::time_point due) {
    std::lock_guard lock(impl_->mutex);
    const auto subscribed = transport_->subscriptions();
    const std::vector<std::string> codes(subscribed.begin(), subscribed.end());
    QuoteFrames frames;
    for (auto& [code, quote] : engine_->quotes(codes, market)) frames.add(std::move(code), quote);
    send(std::move(frames), subscribed, market, due);
}

void DemoBroker::requestReload() {
    deliver(engine_->reloadPush());
}

bool DemoBroker::save(std::string* error) {
    return engine_->flushState(error);
}

}  // namespace broker
