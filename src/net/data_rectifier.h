#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/quote.h"
#include "platform/main_loop.h"
#include "platform/timer.h"

namespace fc {

class DataCache;

// The owner of a batcher: gets the latest quote of each code and the list of all its quotes.
class DataRectifierDelegate {
public:
    virtual ~DataRectifierDelegate() = default;
    // The latest quote of one code in this batch.
    virtual void didFlushQuote(const RspQuote& quote) = 0;
    // Every quote of one code in this batch, oldest first.
    virtual void didFlushQuotes(const std::vector<RspQuote>& quotes) = 0;
};

// Batches pushed quotes: writes each at once into the quote cache, collects them per contract
// code and hands them on at most every `interval` seconds. The timer runs only while quotes come
// and stops itself after `maxIdle` seconds worth of empty ticks; the first quote after a pause is
// handed on at once. Main loop only.
class DataRectifier {
public:
    DataRectifier(platform::MainLoop& loop, DataCache& cache);
    ~DataRectifier();
    DataRectifier(const DataRectifier&) = delete;
    // Where received quotes are kept.
    DataCache& cache() const { return cache_; }
    DataRectifier& operator=(const DataRectifier&) = delete;

    // The owner, which outlives the batcher or clears itself; none by default.
    void setDelegate(DataRectifierDelegate* delegate) { delegate_ = delegate; }

    // Takes one quote; dropped (and not cached) while stopped.
    void receive(RspQuote quote);
    // Hands on what was collected: first the latest quote of every code, then every code's list.
    // False when there was nothing.
    bool flush();

    // Off: drops later quotes, stops the timer and hands on what was already collected.
    void stop();
    // On again; the timer restarts with the next quote.
    void start() { shouldWorking_ = true; }

    bool shouldWorking() const { return shouldWorking_; }
    bool isTimerRunning() const { return timer_.isActive(); }
    double idleInterval() const { return idleInterval_; }

    double interval = 0.2;  // seconds between batches
    double maxIdle = 5.0;   // empty time, in ticks of `interval`, after which the timer stops

private:
    struct Pending {
        std::vector<RspQuote> quotes;  // oldest first; its capacity is kept between batches
        bool queued = false;
    };

    void tick();

    DataRectifierDelegate* delegate_ = nullptr;
    DataCache& cache_;
    platform::Timer timer_;
    double idleInterval_ = 0.0;
    bool shouldWorking_ = true;
    std::unordered_map<std::string, Pending> pending_;  // per code, kept for reuse
    std::vector<Pending*> order_;                       // codes with quotes, first arrival first
    std::vector<Pending*> spare_;                       // the other half of order_, for reuse
};

}  // namespace fc
