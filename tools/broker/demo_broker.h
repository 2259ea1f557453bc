#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "broker/engine.h"
#include "broker/loopback_broker.h"

namespace boost::asio {
class io_context;
}

namespace broker {

// The market clock's rates: from a second an hour to an hour a second (the fastest clock the app
// follows).
inline constexpr double kMinSpeed = 1.0 / 3600;
inline constexpr double kMaxSpeed = 3600;
// What --speed takes, as the refusal of anything else says it.
inline constexpr std::string_view kSpeedTaken =
    "--speed takes a plain decimal from 0.000278 (1/3600) to 3600, such as 0.5 or 60";
// A clock rate as written on the command line: a plain decimal (digits, then a point and digits
// if need be) within the rates above; nothing for anything else (a sign, an exponent, hex,
// blanks, infinity).
std::optional<double> parseSpeed(std::string_view text);

struct DemoOptions {
    std::string address = "127.0.0.1";
    unsigned short port = 0;  // 0: ephemeral
    bool tls = false;
    std::uint64_t seed = 1;
    double speed = 1;  // market seconds per real second
    // The market starts at the first second at or after its start (the saved time with a state
    // file) at which the commodity futures trade: a moving market at any hour.
    bool startAtOpening = false;
    std::string statePath;  // empty: in memory only; else logins and uploads are kept too
    // With TLS: the folder that keeps the certificate and its key across starts. Empty: a fresh
    // certificate at every start.
    std::string folder = {};
    bool record = true;        // keep the newest requests and frames for tests (see LoopbackBroker)
    std::string passPhrase;    // of the configuration file
    bool manualClock = false;  // tests move the market with advance()
    TimePoint start = std::chrono::system_clock::now();
    // The machine's time, by which captchas and logins run out and a restarted market catches
    // up with the time it was down; empty: the system clock.
    std::function<TimePoint()> clock;
    int passwordIterations = 100000;
    std::chrono::milliseconds frameInterval{500};  // between two quote frames of a contract
};

// The demo broker: the engine behind the loopback transport. With a running clock it moves the
// market every frame interval and pushes a quote frame of every subscribed contract that is
// trading; with a manual clock the caller moves it. A closed market is quiet: a contract's
// standing quote goes out once each time it is subscribed, and no more until its market opens.
class DemoBroker {
public:
    DemoBroker(boost::asio::io_context& ioc, DemoOptions options);
    ~DemoBroker();
    DemoBroker(const DemoBroker&) = delete;
    DemoBroker& operator=(const DemoBroker&) = delete;

    LoopbackBroker& transport() { return *transport_; }
    Engine& engine() { return *engine_; }

    // Moves the market clock by `d`, then delivers the pushes and one quote frame of every
    // subscribed contract. Any thread.
    void advance(std::chrono::system_clock::duration d);
    void publishQuotes();
    // The 7000 push: the client reloads its code tables.
    void requestReload();
    // Sends a user a system message, as the back office does on its own. Any thread.
    void addMessage(const std::string& userId, std::string title, std::string content);
    // Saves the state file now. With a state file every change is saved before anything that
    // shows it (a push, an answer) leaves the broker. A state file that cannot be loaded makes
    // the constructor throw, and is never written.
    bool save(std::string* error = nullptr);

    struct Impl;

private:
    static void scheduleTick(const std::shared_ptr<Impl>& impl, DemoBroker* self);
    // The quote frames of every subscribed contract at market time `market`, due at `due`.
    void publishQuotes(TimePoint market, std::chrono::steady_clock::time_point due);
    static void prepareSlice(const std::shared_ptr<Impl>& impl, DemoBroker* self);
    void publishPrepared(TimePoint market, std::chrono::steady_clock::time_point due);
    void deliver(const std::vector<Delivery>& deliveries);
    void send(QuoteFrames frames, const std::set<std::string>& subscribed, TimePoint market,
              std::chrono::steady_clock::time_point due);
    // Delivers what the engine gave out (it saved what they show first).
    void commit(const std::vector<Delivery>& deliveries);
    std::shared_ptr<Impl> impl_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<LoopbackBroker> transport_;
};

}  // namespace broker
