/*
 * Simulates futures prices by hashing the seed with product or contract codes, dates and seconds,
 * so the same question gets the same answer in whatever order questions come. A query turns its
 * time into a trading day and a second of that day, then gets the day's tables. These are built
 * from a daily product walk, a contract close and a minute path. Ticks, quotes and bars read those
 * tables or the same per-second formulas, which keeps them in step. The two maps are caches shared
 * between threads, guarded by one mutex.
 */
#include "broker/market.h"

#include <algorithm>
#include <cmath>

namespace broker {

using namespace std::chrono;

namespace {

// The daily walk starts here: level() gives the base price for this date and earlier ones, and
// dailyBars() goes back no further than the day after it.
const SysDays kEpoch{year(2025) / January / 2};

// Scrambles 64 bits so that neighbouring inputs, such as successive seconds, give unrelated
// results. It keeps no state, and overflow wraps by design. Changing a constant changes the whole
// simulated history of a seed.
std::uint64_t mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// The cast to unsigned char keeps bytes above 127 from being sign-extended, so a code hashes alike
// whether or not char is signed.
std::uint64_t hashText(std::string_view s) {
    std::uint64_t h = 1469598103934665603ULL;
    for (char ch : s) h = (h ^ static_cast<unsigned char>(ch)) * 1099511628211ULL;
    return h;
}

// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53. The result is at
// least 0 and always below 1.
double uniform(std::uint64_t h) {
    return double(h >> 11) * (1.0 / 9007199254740992.0);
}

// Roughly normal, mean 0 and deviation 1.
double normal(std::uint64_t h) {
    // Four uniform draws sum to mean 2 and variance 4/12, so subtracting 2 and multiplying by the
    // root of 3 gives deviation 1. The result cannot leave about -3.46 to 3.46. Mixing h again
    // before each draw makes the four differ.
    double sum = 0;
    for (int i = 0; i < 4; ++i) sum += uniform(h = mix(h));
    return (sum - 2.0) * std::sqrt(3.0);
}

}  // namespace

// One contract's trading day, with its prices and totals worked out in advance. Once cached it is
// shared as const, so readers need no lock, and a holder's pointer stays good after the cache is
// emptied.
struct Market::Day {
    TradingDay td;
    double tick = 1;
    double previousClose = 0;
    double close = 0;
    double limitUp = 0, limitDown = 0;
    std::uint64_t key = 0;
    std::vector<double> path;  // minute prices, path[M] is the close
    // Per minute: open, high, low, close, volume, turnover, and prefixes before the minute.
    std::vector<double> mOpen, mHigh, mLow, mClose, mTurnover;
    std::vector<std::int64_t> mVolume;
    // Prefix tables have one entry more than there are minutes: entry j covers minutes 0 to j-1,
    // so the last entry covers the whole day and entry 0 is a mere placeholder.
    std::vector<std::int64_t> cumVolume;
    std::vector<double> cumTurnover, prefHigh, prefLow;
    std::int64_t baseOpenInterest = 0;
    double liquidity = 1;

    std::int64_t seconds() const { return td.totalSeconds(); }
    // Needs a filled path; on an empty one the unsigned subtraction would wrap round.
    std::size_t minutes() const { return path.size() - 1; }
};

Market::Market(const ReferenceData& reference, std::uint64_t seed)
    : reference_(reference), seed_(seed) {}

// Rounds to the nearest multiple of the tick: with a tick of 5, 3512.6 is 702.52 ticks, which
// becomes 703 and gives 3515.
double Market::roundToTick(const Contract& c, double price) const {
    const double tick = reference_.commodityOf(c).tickSize;
    return std::round(price / tick) * tick;
}

// The product's level: a seeded random walk of daily moves kept well inside the limits, so
// that each month's own small wobble around it cannot take a close past them.
double Market::level(const Commodity& com, SysDays date) const {
    const std::uint64_t key = mix(seed_ ^ hashText(com.code));
    // The remainder runs from 0 to 40, so the seed shifts the product's base price by -2% to +2%
    // in steps of 0.1%.
    const double base = com.basePrice * (1.0 + (double(key % 41) - 20.0) / 1000.0);
    if (date <= kEpoch) return base;
    std::lock_guard lock(mutex_);
    auto& known = closes_[com.code];
    SysDays d = kEpoch;
    double price = base;
    if (!known.empty()) {
        // Finds the latest cached close on or before the date, so the walk goes on from there
        // instead of starting again at the epoch.
        auto it = known.upper_bound(date.time_since_epoch().count());
        if (it != known.begin()) {
            --it;
            d = SysDays(days(it->first));
            price = it->second;
        }
    }
    // With a limit of 5% the daily deviation is 1% and the band below is 3.5%; with a limit of 10%
    // the deviation is capped at 1.2%.
    const double sigma = std::min(0.012, com.limitRate / 5);
    while (d < date) {
        d = ReferenceData::nextTradingDate(d);
        // The draw depends on the product and the date alone, not on where the loop started. That
        // is why resuming from a cached close gives the same prices as a full walk.
        const double z = normal(key ^ mix(std::uint64_t(d.time_since_epoch().count())));
        const double band = price * com.limitRate * 0.7;
        price = std::clamp(price * std::exp(sigma * z), price - band, price + band);
        known[d.time_since_epoch().count()] = price;
    }
    return price;
}

// A month's close: the product's level with a steady spread by month (the same carry per month
// for every month of a product) and a wobble of a few hundredths of a per cent.
double Market::close(const Contract& c, SysDays date) const {
    const Commodity& com = reference_.commodityOf(c);
    const std::uint64_t key = mix(seed_ ^ hashText(com.code));
    // Gives -0.3% to +0.3% per month. The key comes from the product code, so its contracts share
    // one carry: at 0.2%, a contract with months equal to 5 lies 1% above the level.
    const double carry = (double((key >> 17) % 7) - 3.0) / 1000.0;
    const double wobble = 0.0004 * normal(mix(seed_ ^ hashText(c.code)) ^
                                          mix(std::uint64_t(date.time_since_epoch().count())));
    return roundToTick(c, level(com, date) * (1.0 + carry * c.months + wobble));
}

// The share of the product's trading that goes to a month: most to the main contract, less the
// further a month lies from it.
double Market::liquidity(const Contract& c) const {
    if (c.fromMain == 0) return 1.0;
    // One step after the main contract gets 0.3 / 2 = 0.15, one step before it half of that,
    // 0.075.
    return 0.3 / double(1 + std::abs(c.fromMain)) / (c.fromMain < 0 ? 2.0 : 1.0);
}

// Settlement and close are the same price in this market; tick() likewise reports the previous
// close as the previous settlement.
double Market::settlement(const Contract& c, SysDays date) const {
    return close(c, date);
}

std::shared_ptr<const Market::Day> Market::day(const Contract& c, SysDays date) const {
    const auto mapKey = std::pair{c.code, std::int64_t(date.time_since_epoch().count())};
    {
        // The lock covers just the lookup. close() reaches level(), which takes the same
        // non-recursive mutex, so holding it through the build would deadlock.
        std::lock_guard lock(mutex_);
        if (auto it = days_.find(mapKey); it != days_.end()) return it->second;
    }
    const Commodity& com = reference_.commodityOf(c);
    auto d = std::make_shared<Day>();
    d->td = ReferenceData::tradingDay(com, date);
    d->tick = com.tickSize;
    d->previousClose = close(c, ReferenceData::previousTradingDate(date));
    d->close = close(c, date);
    // This key includes the contract code and drives jitter, volumes and book sizes; the walk key
    // below uses the product code instead.
    d->key = mix(seed_ ^ hashText(c.code) ^ mix(std::uint64_t(date.time_since_epoch().count())));
    d->liquidity = liquidity(c);
    // The months of a product move together within the day: one walk for all of them.
    const std::uint64_t walkKey =
        mix(seed_ ^ hashText(com.code) ^ mix(std::uint64_t(date.time_since_epoch().count())));
    // Rounding up-limit down and down-limit up keeps both on a tick and within the allowed move.
    // From 3515 at 5% with a tick of 5, 3690.75 becomes 3690 and 3339.25 becomes 3340.
    d->limitUp = std::floor(d->previousClose * (1 + com.limitRate) / d->tick) * d->tick;
    d->limitDown = std::ceil(d->previousClose * (1 - com.limitRate) / d->tick) * d->tick;
    const auto m = std::size_t(d->seconds() / 60);
    const double open =
        std::clamp(std::round(d->previousClose * (1 + 0.002 * normal(walkKey)) / d->tick) * d->tick,
                   d->limitDown, d->limitUp);
    std::vector<double> walk(m + 1, 0.0);
    for (std::size_t j = 1; j <= m; ++j) walk[j] = walk[j - 1] + normal(walkKey ^ mix(j));
    // Dividing by the root of the minute count gives the whole day's walk a deviation of 0.4% of
    // the previous close, however long the sessions are.
    const double sigma = d->previousClose * 0.004 / std::sqrt(double(std::max<std::size_t>(m, 1)));
    d->path.resize(m + 1);
    for (std::size_t j = 0; j <= m; ++j) {
        const double f = double(j) / double(m);
        // Taking off the share f of the walk's final value makes the noise zero at both ends, so
        // the path starts at the open and arrives at the close.
        const double p = open + (d->close - open) * f + sigma * (walk[j] - f * walk[m]);
        d->path[j] = std::clamp(std::round(p / d->tick) * d->tick, d->limitDown, d->limitUp);
    }
    d->path[m] = d->close;
    // The main contract gets 100000 to 199999; at a liquidity of 0.15 that is about 15000 to
    // 30000.
    d->baseOpenInterest =
        std::max<std::int64_t>(std::int64_t(double(100000 + d->key % 100000) * d->liquidity), 300);
    d->mOpen.resize(m);
    d->mHigh.resize(m);
    d->mLow.resize(m);
    d->mClose.resize(m);
    d->mTurnover.resize(m);
    d->mVolume.resize(m);
    d->cumVolume.assign(m + 1, 0);
    d->cumTurnover.assign(m + 1, 0);
    d->prefHigh.assign(m + 1, 0);
    d->prefLow.assign(m + 1, 0);
    // Sums up the per-second formulas by minute. It must come after the path, limits, key and
    // liquidity are set, because priceAt() and volumeAt() read them.
    for (std::size_t j = 0; j < m; ++j) {
        double hi = 0, lo = 0, turnover = 0;
        std::int64_t vol = 0;
        for (std::int64_t k = 0; k < 60; ++k) {
            const std::int64_t s = std::int64_t(j) * 60 + k;
            const double p = priceAt(c, *d, s);
            const std::int64_t v = volumeAt(c, *d, s);
            if (k == 0) hi = lo = d->mOpen[j] = p;
            hi = std::max(hi, p);
            lo = std::min(lo, p);
            vol += v;
            turnover += p * double(v);
            if (k == 59) d->mClose[j] = p;
        }
        d->mHigh[j] = hi;
        d->mLow[j] = lo;
        d->mVolume[j] = vol;
        d->mTurnover[j] = turnover;
        d->cumVolume[j + 1] = d->cumVolume[j] + vol;
        d->cumTurnover[j + 1] = d->cumTurnover[j] + turnover;
        // The first minute replaces the placeholder 0; taking a minimum with it would hold the
        // day's low at 0.
        d->prefHigh[j + 1] = j == 0 ? hi : std::max(d->prefHigh[j], hi);
        d->prefLow[j + 1] = j == 0 ? lo : std::min(d->prefLow[j], lo);
    }
    std::lock_guard lock(mutex_);
    if (days_.size() > 20000) days_.clear();
    // If another thread has stored this day meanwhile, emplace keeps that entry and returns it.
    // Both builds hold equal values, so it does not matter which one wins.
    return days_.emplace(mapKey, std::move(d)).first->second;
}

double Market::priceAt(const Contract&, const Day& d, std::int64_t second) const {
    const auto j = std::size_t(second / 60);
    const std::int64_t k = second % 60;
    if (j >= d.minutes()) return d.close;
    const double from = d.path[j], to = d.path[j + 1];
    // Using k + 1 makes second 59 land on the next minute's path price. Going from 100 to 106,
    // second 29 gives 103.
    double p = from + (to - from) * double(k + 1) / 60.0;
    // Other seconds stray by one tick down, none or one up. Second 59 is left out so that a minute
    // closes on its path price and the day on its close.
    if (k < 59) p += double(int(mix(d.key ^ std::uint64_t(second)) % 3) - 1) * d.tick;
    return std::clamp(std::round(p / d.tick) * d.tick, d.limitDown, d.limitUp);
}

// Every second of trading deals at least one lot; the main contract many more.
std::int64_t Market::volumeAt(const Contract&, const Day& d, std::int64_t second) const {
    // The main contract deals 1 to 24 lots a second; at a liquidity of 0.15, 24 × 0.15 = 3.6 is
    // cut to 3, so 1 to 3 lots.
    const auto most = std::uint64_t(std::max(1.0, 24.0 * d.liquidity));
    return 1 + std::int64_t(mix(d.key ^ 0x5555ULL ^ std::uint64_t(second)) % most);
}

namespace {

// The second of a trading day at `t`, and whether `t` lies inside a period.
std::pair<std::int64_t, bool> secondOfDay(const TradingDay& td, SysSeconds t) {
    // Counts traded seconds and skips the breaks. With periods of 100 s and 50 s, a time in the
    // break gives 99 and false, 10 s into the second period gives 110 and true, and after the end
    // it is 149 and false.
    std::int64_t acc = 0;
    for (const auto& [a, b] : td.periods) {
        if (t < a) return {std::max<std::int64_t>(acc - 1, 0), false};
        if (t < b) return {acc + (t - a).count(), true};
        acc += (b - a).count();
    }
    return {acc - 1, false};
}

// The reverse of secondOfDay() for seconds inside the day; a second past the last period gives the
// day's end.
SysSeconds timeOfSecond(const TradingDay& td, std::int64_t second) {
    for (const auto& [a, b] : td.periods) {
        const auto len = (b - a).count();
        if (second < len) return a + seconds(second);
        second -= len;
    }
    return td.end();
}

}  // namespace

Market::Place Market::place(const Contract& c, SysSeconds t) const {
    const Commodity& com = reference_.commodityOf(c);
    SysDays date = ReferenceData::tradingDateAt(com, t);
    Place p{day(c, date), 0, false};
    // Before the day's first period nothing has been dealt, so the state is the last second of the
    // previous trading day, with trading left false.
    if (t < p.day->td.start()) {
        p.day = day(c, ReferenceData::previousTradingDate(date));
        p.second = p.day->seconds() - 1;
    } else {
        std::tie(p.second, p.trading) = secondOfDay(p.day->td, t);
    }
    return p;
}

bool Market::trading(const Contract& c, SysSeconds t) const {
    return place(c, t).trading;
}

std::optional<SysSeconds> Market::periodEnd(const Contract& c, SysSeconds t) const {
    const Place p = place(c, t);
    if (!p.trading) return std::nullopt;
    for (const auto& [a, b] : p.day->td.periods) {
        if (a <= t && t < b) return b;
    }
    return std::nullopt;
}

double Market::lastPrice(const Contract& c, SysSeconds t) const {
    const Place p = place(c, t);
    return priceAt(c, *p.day, p.second);
}

Tick Market::tick(const Contract& c, SysSeconds t) const {
    const auto [d, s, trading] = place(c, t);
    Tick out;
    out.trading = trading;
    out.at = timeOfSecond(d->td, s);
    const auto j = std::size_t(s / 60);
    out.last = priceAt(c, *d, s);
    out.open = d->mOpen.empty() ? out.last : d->mOpen[0];
    out.previousClose = d->previousClose;
    out.previousSettlement = d->previousClose;
    out.limitUp = d->limitUp;
    out.limitDown = d->limitDown;
    double hi = d->prefHigh[j], lo = d->prefLow[j], turnover = d->cumTurnover[j];
    std::int64_t vol = d->cumVolume[j];
    // The prefixes cover the full minutes before j; this adds the running minute up to and
    // including second s, at most 60 steps.
    for (std::int64_t k = std::int64_t(j) * 60; k <= s; ++k) {
        const double p = priceAt(c, *d, k);
        const std::int64_t v = volumeAt(c, *d, k);
        // At the day's first second the prefixes are still placeholders, so the price replaces
        // them instead of being compared with 0.
        hi = (j == 0 && k == 0) ? p : std::max(hi, p);
        lo = (j == 0 && k == 0) ? p : std::min(lo, p);
        vol += v;
        turnover += p * double(v);
    }
    out.high = hi;
    out.low = lo;
    out.volume = vol;
    out.average = vol > 0 ? std::round(turnover / double(vol) * 100) / 100 : out.last;
    out.lastVolume = volumeAt(c, *d, s);
    out.previousOpenInterest = d->baseOpenInterest;
    // Open interest grows by one for each five lots dealt: a volume of 1000 adds 200.
    out.openInterest = d->baseOpenInterest + vol / 5;
    // The best bid is the last price and the best ask one tick above: at 3515 with a tick of 5,
    // bids run 3515, 3510 and asks 3520, 3525. Levels beyond a limit keep price and size 0.
    for (int i = 0; i < 10; ++i) {
        const double bid = out.last - i * d->tick;
        const double ask = out.last + (i + 1) * d->tick;
        const auto h =
            mix(d->key ^ std::uint64_t(s) ^ std::uint64_t(i + 1) * std::uint64_t{0x1234567});
        // The half tick of slack keeps a level that lies on the limit from being lost to
        // floating-point error.
        if (bid >= d->limitDown - d->tick / 2) {
            out.bids[i] = bid;
            out.bidSizes[i] = std::int64_t(h % 40 + 1);
        }
        if (ask <= d->limitUp + d->tick / 2) {
            out.asks[i] = ask;
            out.askSizes[i] = std::int64_t((h >> 20) % 40 + 1);
        }
    }
    return out;
}

boost::json::object Market::quote(const Contract& c, system_clock::time_point t) const {
    const Commodity& com = reference_.commodityOf(c);
    const Tick k = tick(c, floor<seconds>(t));
    // The price one second earlier sets the direction flag "rf": 2 for up, 1 for down, 0 for
    // unchanged. While the market is closed both times fall on the same last deal, so it is 0.
    const double before = lastPrice(c, floor<seconds>(t) - seconds(1));
    const double change = k.last - k.previousSettlement;
    auto r2 = [](double v) { return std::round(v * 100) / 100; };
    boost::json::object q{
        {"cd", c.code},
        {"pd", com.code},
        {"pn", c.name},
        {"ed", com.exchangeCode},
        {"lp", k.last},
        {"ls", k.lastVolume},
        {"op", k.open},
        {"clp", k.trading ? 0.0 : k.last},
        {"slp", 0.0},
        {"pclp", k.previousClose},
        {"pslp", k.previousSettlement},
        {"ts", k.volume},
        {"tct", std::round(k.average * double(k.volume) * com.multiple)},
        {"tr", k.openInterest},
        {"ptr", k.previousOpenInterest},
        {"avp", k.average},
        {"sw", r2((k.high - k.low) / k.previousSettlement * 100)},
        {"crt", r2(change / k.previousSettlement * 100)},
        {"cvl", change},
        {"lup", k.limitUp},
        {"ldp", k.limitDown},
        {"hp", k.high},
        {"lop", k.low},
        {"time", timeText(k.trading ? t : system_clock::time_point(k.at))},
        {"py", com.precision},
        {"mk",
         {{"rf", k.last > before ? 2 : (k.last < before ? 1 : 0)},
          {"rp", 0},
          {"rt", 1 + std::int64_t(k.volume % 9)}}},
    };
    for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(i + 1);
        q["bp" + n] = k.bids[i];
        q["bs" + n] = k.bidSizes[i];
        q["ap" + n] = k.asks[i];
        q["as" + n] = k.askSizes[i];
    }
    return q;
}

std::vector<Bar> Market::intradayBars(const Contract& c, SysDays date, int length,
                                      SysSeconds until) const {
    std::vector<Bar> out;
    // A length of 0 or less would keep the loop below from moving forward.
    if (length <= 0) return out;
    const auto d = day(c, date);
    const std::int64_t total = d->seconds();
    // Bars are cut by traded seconds, not clock time, so one bar can span a break. The day's last
    // bar is shorter when the length does not divide the total.
    for (std::int64_t s0 = 0; s0 < total; s0 += length) {
        const SysSeconds start = timeOfSecond(d->td, s0);
        if (start >= until) break;
        Bar b;
        b.start = start;
        b.tradingDate = date;
        const std::int64_t s1 = std::min<std::int64_t>(s0 + length, total);
        bool first = true;
        for (std::int64_t s = s0; s < s1;) {
            // The limit is exclusive, and a bar it cuts short is still returned with the seconds
            // dealt so far.
            if (timeOfSecond(d->td, s) >= until) break;
            double o, h, l, cl, turnover;
            std::int64_t v;
            std::int64_t step = 1;
            // A whole minute is taken from the tables when it lies inside the bar and ends before
            // the limit. With a length of 90, the first bar takes minute 0 from the table and
            // seconds 60 to 89 singly; the result is the same either way.
            if (s % 60 == 0 && s + 60 <= s1 && timeOfSecond(d->td, s + 59) < until) {
                const auto j = std::size_t(s / 60);
                o = d->mOpen[j];
                h = d->mHigh[j];
                l = d->mLow[j];
                cl = d->mClose[j];
                v = d->mVolume[j];
                turnover = d->mTurnover[j];
                step = 60;
            } else {
                o = h = l = cl = priceAt(c, *d, s);
                v = volumeAt(c, *d, s);
                turnover = cl * double(v);
            }
            if (first) {
                // The first piece must set high and low, since a low starting at 0 would never
                // rise.
                b.open = o;
                b.high = h;
                b.low = l;
                first = false;
            }
            b.high = std::max(b.high, h);
            b.low = std::min(b.low, l);
            b.close = cl;
            b.volume += v;
            b.turnoverPrice += turnover;
            s += step;
        }
        b.openInterest = d->baseOpenInterest + (d->cumVolume[std::size_t(std::min<std::int64_t>(
                                                   s1 / 60, std::int64_t(d->minutes())))]) /
                                                   5;
        out.push_back(b);
    }
    return out;
}

std::vector<Bar> Market::dailyBars(const Contract& c, SysDays last, std::size_t count,
                                   SysSeconds until) const {
    const Commodity& com = reference_.commodityOf(c);
    std::vector<Bar> out;
    SysDays date =
        ReferenceData::isTradingDate(last) ? last : ReferenceData::previousTradingDate(last);
    while (out.size() < count && date > kEpoch) {
        const TradingDay td = ReferenceData::tradingDay(com, date);
        // Days that have not begun by the limit are passed over without using up the count.
        if (td.start() <= until) {
            Bar b;
            // Midnight of the trading date in market time, not the moment its first period opens.
            b.start = SysSeconds(date) - kMarketOffset;
            b.tradingDate = date;
            if (td.end() <= until) {
                const auto d = day(c, date);
                const std::size_t m = d->minutes();
                b.open = d->mOpen.empty() ? d->close : d->mOpen[0];
                b.high = d->prefHigh[m];
                b.low = d->prefLow[m];
                b.close = d->close;
                b.volume = d->cumVolume[m];
                b.turnoverPrice = d->cumTurnover[m];
                b.openInterest = d->baseOpenInterest + b.volume / 5;
            } else {
                // The limit is exclusive, so a day still running is read at the second before it.
                const Tick k = tick(c, until - seconds(1));
                b.open = k.open;
                b.high = k.high;
                b.low = k.low;
                b.close = k.last;
                b.volume = k.volume;
                // The average was rounded to two decimals, so this turnover is close to the exact
                // sum used for finished days, but not identical.
                b.turnoverPrice = k.average * double(k.volume);
                b.openInterest = k.openInterest;
            }
            out.push_back(b);
        }
        date = ReferenceData::previousTradingDate(date);
    }
    // The days were gathered going backwards; callers get them oldest first.
    std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace broker
