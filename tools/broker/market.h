#pragma once

#include <boost/json/object.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "broker/reference_data.h"

namespace broker {

// One bar of history.
struct Bar {
    SysSeconds start;  // of its first second
    SysDays tradingDate;
    double open = 0, high = 0, low = 0, close = 0;
    std::int64_t volume = 0;
    double turnoverPrice = 0;  // sum of price × volume, for the average price
    std::int64_t openInterest = 0;
};

// The price, book and deals of one contract at one instant.
struct Tick {
    double last = 0;
    double open = 0, high = 0, low = 0;
    double previousClose = 0, previousSettlement = 0;
    double limitUp = 0, limitDown = 0;
    double average = 0;
    std::int64_t volume = 0;  // of the day so far
    std::int64_t lastVolume = 0;
    std::int64_t openInterest = 0, previousOpenInterest = 0;
    double bids[10] = {}, asks[10] = {};
    std::int64_t bidSizes[10] = {}, askSizes[10] = {};
    bool trading = false;  // inside a trading period
    SysSeconds at{};       // the second last traded at
};

// One deterministic price process per contract: a seeded random walk of daily closes kept inside
// the limits, and within each trading day a bridge of minute prices from the open to the close,
// refined to seconds. History of every period and the live quotes are all read from the same
// second-by-second path, so they agree. Safe to use from several threads.
class Market {
public:
    Market(const ReferenceData& reference, std::uint64_t seed);

    // The state of a contract at `t` (the last second traded at or before it).
    Tick tick(const Contract& c, SysSeconds t) const;
    // Whether `t` lies inside one of the contract's trading periods.
    bool trading(const Contract& c, SysSeconds t) const;
    // The end of the contract's trading period that holds `t` (its last second is the one
    // before); nothing when `t` lies outside them.
    std::optional<SysSeconds> periodEnd(const Contract& c, SysSeconds t) const;
    // The quote as the market socket pushes it; outside trading its time is that of the last
    // deal, so a closed market's quote stays the same.
    boost::json::object quote(const Contract& c, std::chrono::system_clock::time_point t) const;

    // Bars of `seconds` length (1 s up to one day) of the trading day `date`, up to `until`.
    std::vector<Bar> intradayBars(const Contract& c, SysDays date, int seconds,
                                  SysSeconds until) const;
    // Daily bars of the trading dates up to `last` (inclusive), at most `count`, oldest first.
    std::vector<Bar> dailyBars(const Contract& c, SysDays last, std::size_t count,
                               SysSeconds until) const;

    // The settlement (closing) price of a finished trading day.
    double settlement(const Contract& c, SysDays date) const;
    double roundToTick(const Contract& c, double price) const;

private:
    struct Day;
    // Where `t` falls: the trading day, its second, and whether inside a period.
    struct Place {
        std::shared_ptr<const Day> day;
        std::int64_t second = 0;
        bool trading = false;
    };
    Place place(const Contract& c, SysSeconds t) const;
    double lastPrice(const Contract& c, SysSeconds t) const;
    std::shared_ptr<const Day> day(const Contract& c, SysDays date) const;
    double close(const Contract& c, SysDays date) const;
    double level(const Commodity& com, SysDays date) const;
    double liquidity(const Contract& c) const;
    double priceAt(const Contract& c, const Day& d, std::int64_t second) const;
    std::int64_t volumeAt(const Contract& c, const Day& d, std::int64_t second) const;

    const ReferenceData& reference_;
    const std::uint64_t seed_;
    mutable std::mutex mutex_;
    mutable std::map<std::pair<std::string, std::int64_t>, std::shared_ptr<const Day>> days_;
    mutable std::map<std::string, std::map<std::int64_t, double>> closes_;
};

}  // namespace broker
