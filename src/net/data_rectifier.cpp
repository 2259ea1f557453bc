/*
 * Collects pushed quotes per code and hands them on in batches from a repeating timer. A quote
 * that finds the timer idle is flushed at once and starts it; ticks then flush again until enough
 * of them came up empty. The queue holds pointers into the map, whose elements stay put on a
 * rehash, so an entry must not be erased while it is queued.
 */
#include "net/data_rectifier.h"

#include <chrono>

#include "model/data_cache.h"

namespace fc {

DataRectifier::DataRectifier(platform::MainLoop& loop, DataCache& cache)
    : cache_(cache), timer_(loop) {}

DataRectifier::~DataRectifier() = default;

void DataRectifier::receive(RspQuote quote) {
    if (!shouldWorking_) return;
    cache_.quotes[quote.cd] = quote;
    cache_.quoteArrived(quote.cd);
    auto it = pending_.find(quote.cd);
    if (it == pending_.end()) it = pending_.emplace(quote.cd, Pending{}).first;
    Pending& p = it->second;
    p.quotes.push_back(std::move(quote));
    if (!p.queued) {
        p.queued = true;
        order_.push_back(&p);
    }
    if (!timer_.isActive()) {
        flush();
        const auto period = std::chrono::duration_cast<platform::Clock::duration>(
            std::chrono::duration<double>(interval));
        timer_.startRepeating(period, [this] { tick(); });
    }
}

void DataRectifier::tick() {
    if (flush()) return;
    idleInterval_ += interval;
    // With the defaults each empty tick adds 0.2 s, so the timer stops after about 25 of them.
    if (maxIdle <= idleInterval_) {
        timer_.cancel();
        idleInterval_ = 0;
    }
}

bool DataRectifier::flush() {
    if (order_.empty()) return false;
    // Swap the batch out first, so that anything the receivers set off starts a new one.
    std::vector<Pending*> batch;
    batch.swap(spare_);
    batch.swap(order_);
    for (Pending* p : batch) {
        if (delegate_) delegate_->didFlushQuote(p->quotes.back());
    }
    for (Pending* p : batch) {
        if (delegate_) delegate_->didFlushQuotes(p->quotes);
    }
    for (Pending* p : batch) {
        p->quotes.clear();
        p->queued = false;
    }
    batch.clear();
    // The emptied vector goes back with its capacity, for the next flush to swap in.
    spare_.swap(batch);
    return true;
}

void DataRectifier::stop() {
    // Cleared before the flush, so a quote the delegate feeds back meanwhile is dropped and cannot
    // restart the timer.
    shouldWorking_ = false;
    timer_.cancel();
    idleInterval_ = 0;
    flush();
}

}  // namespace fc
