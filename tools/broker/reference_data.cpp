/*
 * Keeps fixed tables of futures exchanges and products, and derives from them the contracts listed
 * on a given day and the hours at which a product trades. The constructor fills the commodities
 * first, then the contracts, which point back to them by index, and last the key map used for
 * lookup. Instants are UTC while calendar days are the market's, so the market offset is applied
 * at each crossing between the two. The calendar methods build on each other: the trading-date
 * test drives the steps to the next and previous date, sessions become instants from those, and
 * the rest place a time among them.
 */
#include "broker/reference_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace broker {

using namespace std::chrono;

// Minutes past 1440 simply run into the next day: 1500 on 5 March is 01:00 on 6 March in the
// market, which is 17:00 UTC on 5 March.
SysSeconds marketTime(SysDays day, int minutes) {
    return SysSeconds(day) + std::chrono::minutes(minutes) - kMarketOffset;
}

// Adding the offset before rounding down gives the market's date, not the UTC one: 17:00 UTC on 5
// March is 01:00 on 6 March, so the 6th is returned.
SysDays marketDay(SysSeconds t) {
    return floor<days>(t + kMarketOffset);
}

std::string dateText(SysDays day) {
    const year_month_day ymd(day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(ymd.year()), unsigned(ymd.month()),
                  unsigned(ymd.day()));
    return text;
}

std::string dateTimeText(SysSeconds t) {
    const auto local = t + kMarketOffset;
    const auto day = floor<days>(local);
    const hh_mm_ss hms(local - day);
    char text[16];
    std::snprintf(text, sizeof text, " %02d:%02d:%02d", int(hms.hours().count()),
                  int(hms.minutes().count()), int(hms.seconds().count()));
    return dateText(day) + text;
}

std::string timeText(system_clock::time_point t) {
    // Milliseconds and seconds are both rounded down, so the fraction and the text before it
    // belong to the same second: 12:00:00.9996 ends in .999, not in the next second's .000.
    const auto ms = floor<milliseconds>(t);
    char text[8];
    std::snprintf(text, sizeof text, ".%03d", int((ms.time_since_epoch() % 1000ms).count()));
    return dateTimeText(floor<seconds>(t)) + text;
}

std::optional<SysDays> parseDate(std::string_view text) {
    int y = 0;
    unsigned m = 0, d = 0;
    // Exactly ten characters are required, so 2026-1-5 is refused for its length. The copy below
    // gives sscanf the terminating null that a string_view need not have.
    if (text.size() != 10) return std::nullopt;
    const std::string s(text);
    if (std::sscanf(s.c_str(), "%4d-%2u-%2u", &y, &m, &d) != 3) return std::nullopt;
    const year_month_day ymd{year(y), month(m), day(d)};
    // The pattern also matches dates that do not exist, such as 2026-02-30; ok() turns those down.
    if (!ymd.ok() || y < 1970 || y > 2200) return std::nullopt;
    return SysDays(ymd);
}

std::optional<SysSeconds> parseDateTime(std::string_view text) {
    auto day = parseDate(text.substr(0, std::min<std::size_t>(10, text.size())));
    if (!day) return std::nullopt;
    if (text.size() == 10) return marketTime(*day, 0);
    // Lengths 11 to 18 are refused. From 19 on, only the eight characters after the space are
    // read, so the milliseconds written by timeText are dropped.
    if (text.size() < 19 || text[10] != ' ') return std::nullopt;
    const std::string s(text.substr(11, 8));
    unsigned h = 0, mi = 0, se = 0;
    if (std::sscanf(s.c_str(), "%2u:%2u:%2u", &h, &mi, &se) != 3 || h > 23 || mi > 59 || se > 59)
        return std::nullopt;
    return marketTime(*day, int(h * 60 + mi)) + seconds(se);
}

bool Commodity::hasNight() const {
    return std::any_of(sessions.begin(), sessions.end(),
                       [](const Session& s) { return s.night(); });
}

std::string Commodity::tickText() const {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", precision, tickSize);
    return text;
}

std::string Commodity::timeListText() const {
    std::string out;
    for (const auto& s : sessions) {
        char text[40];
        // Only an end can pass midnight, so only its hour is taken modulo 24: 1590 minutes is
        // 26:30 and prints as 02:30.
        std::snprintf(text, sizeof text, "%02d:%02d-%02d:%02d", s.start / 60, s.start % 60,
                      (s.end / 60) % 24, s.end % 60);
        if (!out.empty()) out += ',';
        out += text;
    }
    return out;
}

// Sums the periods alone, leaving out the pauses. With a night session to 23:00 a product has 7200
// s at night and 4500, 3600 and 5400 s by day, 20700 in all; on a date without its night, 13500.
std::int64_t TradingDay::totalSeconds() const {
    std::int64_t total = 0;
    for (const auto& [a, b] : periods) total += (b - a).count();
    return total;
}

namespace {

const std::vector<Session> kDay{
    {9 * 60, 10 * 60 + 15}, {10 * 60 + 30, 11 * 60 + 30}, {13 * 60 + 30, 15 * 60}};
const std::vector<Session> kIndex{{9 * 60 + 30, 11 * 60 + 30}, {13 * 60, 15 * 60}};
const std::vector<Session> kBond{{9 * 60 + 30, 11 * 60 + 30}, {13 * 60, 15 * 60 + 15}};

// The night session goes in front because it falls on the evening before, and TradingDay::start()
// takes the first period. The end counts from the midnight before that evening, so 25 * 60 is
// 01:00.
std::vector<Session> withNight(int endMinutes) {
    std::vector<Session> s{{21 * 60, endMinutes}};
    s.insert(s.end(), kDay.begin(), kDay.end());
    return s;
}

struct Row {
    const char* exchange;
    const char* code;
    const char* name;
    double tick;
    int precision;
    double multiple;
    double price;
    int nightEnd;  // 0: no night session
    double margin;
    double limit;
};

// Tick sizes and multipliers as the exchanges list them.
const Row kRows[] = {
    {"SHFE", "cu", "沪铜", 10, 0, 5, 72000, 25 * 60, 0.1, 0.07},
    {"SHFE", "al", "沪铝", 5, 0, 5, 19500, 25 * 60, 0.1, 0.07},
    {"SHFE", "zn", "沪锌", 5, 0, 5, 23000, 25 * 60, 0.1, 0.07},
    {"SHFE", "pb", "沪铅", 5, 0, 5, 16800, 25 * 60, 0.1, 0.07},
    {"SHFE", "ni", "沪镍", 10, 0, 1, 128000, 25 * 60, 0.12, 0.08},
    {"SHFE", "sn", "沪锡", 10, 0, 1, 245000, 25 * 60, 0.12, 0.08},
    {"SHFE", "au", "沪金", 0.02, 2, 1000, 560.0, 26 * 60 + 30, 0.1, 0.06},
    {"SHFE", "ag", "沪银", 1, 0, 15, 7600, 26 * 60 + 30, 0.1, 0.07},
    {"SHFE", "rb", "螺纹钢", 1, 0, 10, 3500, 23 * 60, 0.09, 0.06},
    {"SHFE", "hc", "热轧卷板", 1, 0, 10, 3600, 23 * 60, 0.09, 0.06},
    {"SHFE", "ss", "不锈钢", 5, 0, 5, 13500, 25 * 60, 0.09, 0.06},
    {"SHFE", "bu", "沥青", 1, 0, 10, 3600, 23 * 60, 0.1, 0.07},
    {"SHFE", "ru", "橡胶", 5, 0, 10, 15000, 23 * 60, 0.1, 0.07},
    {"SHFE", "fu", "燃料油", 1, 0, 10, 3100, 23 * 60, 0.1, 0.08},
    {"SHFE", "sp", "纸浆", 2, 0, 10, 5800, 23 * 60, 0.09, 0.06},
    {"INE", "sc", "原油", 0.1, 1, 1000, 560.0, 26 * 60 + 30, 0.1, 0.08},
    {"INE", "lu", "低硫燃油", 1, 0, 10, 4000, 23 * 60, 0.1, 0.08},
    {"INE", "nr", "20号胶", 5, 0, 10, 12500, 23 * 60, 0.1, 0.07},
    {"INE", "bc", "国际铜", 10, 0, 5, 64000, 25 * 60, 0.1, 0.07},
    {"DCE", "m", "豆粕", 1, 0, 10, 3100, 23 * 60, 0.08, 0.06},
    {"DCE", "y", "豆油", 2, 0, 10, 7800, 23 * 60, 0.08, 0.06},
    {"DCE", "a", "豆一", 1, 0, 10, 4200, 23 * 60, 0.08, 0.06},
    {"DCE", "c", "玉米", 1, 0, 10, 2300, 23 * 60, 0.08, 0.05},
    {"DCE", "p", "棕榈油", 2, 0, 10, 8200, 23 * 60, 0.08, 0.06},
    {"DCE", "i", "铁矿石", 0.5, 1, 100, 800, 23 * 60, 0.12, 0.1},
    {"DCE", "j", "焦炭", 0.5, 1, 100, 2000, 23 * 60, 0.12, 0.1},
    {"DCE", "jm", "焦煤", 0.5, 1, 60, 1300, 23 * 60, 0.12, 0.1},
    {"DCE", "l", "塑料", 1, 0, 5, 7600, 23 * 60, 0.08, 0.06},
    {"DCE", "pp", "聚丙烯", 1, 0, 5, 7300, 23 * 60, 0.08, 0.06},
    {"DCE", "v", "PVC", 1, 0, 5, 5500, 23 * 60, 0.08, 0.06},
    {"DCE", "eg", "乙二醇", 1, 0, 10, 4500, 23 * 60, 0.08, 0.06},
    {"DCE", "eb", "苯乙烯", 1, 0, 5, 8000, 23 * 60, 0.08, 0.06},
    {"DCE", "pg", "液化气", 1, 0, 20, 4600, 23 * 60, 0.08, 0.06},
    {"DCE", "jd", "鸡蛋", 1, 0, 10, 3500, 0, 0.08, 0.06},
    {"DCE", "lh", "生猪", 5, 0, 16, 14000, 0, 0.12, 0.08},
    {"CZCE", "SR", "白糖", 1, 0, 10, 5900, 23 * 60, 0.07, 0.05},
    {"CZCE", "CF", "棉花", 5, 0, 5, 14500, 23 * 60, 0.07, 0.05},
    {"CZCE", "TA", "PTA", 2, 0, 5, 5000, 23 * 60, 0.07, 0.05},
    {"CZCE", "MA", "甲醇", 1, 0, 10, 2500, 23 * 60, 0.07, 0.05},
    {"CZCE", "FG", "玻璃", 1, 0, 20, 1300, 23 * 60, 0.09, 0.06},
    {"CZCE", "SA", "纯碱", 1, 0, 20, 1600, 23 * 60, 0.09, 0.06},
    {"CZCE", "RM", "菜粕", 1, 0, 10, 2500, 23 * 60, 0.07, 0.05},
    {"CZCE", "OI", "菜油", 1, 0, 10, 9000, 23 * 60, 0.07, 0.05},
    {"CZCE", "AP", "苹果", 1, 0, 10, 7500, 0, 0.1, 0.06},
    {"CZCE", "UR", "尿素", 1, 0, 20, 1800, 0, 0.08, 0.05},
    {"CZCE", "SF", "硅铁", 2, 0, 5, 6000, 0, 0.08, 0.06},
    {"CZCE", "SM", "锰硅", 2, 0, 5, 6200, 0, 0.08, 0.06},
    {"CFFEX", "IF", "沪深300", 0.2, 1, 300, 3900, 0, 0.12, 0.1},
    {"CFFEX", "IH", "上证50", 0.2, 1, 300, 2700, 0, 0.12, 0.1},
    {"CFFEX", "IC", "中证500", 0.2, 1, 200, 5800, 0, 0.14, 0.1},
    {"CFFEX", "IM", "中证1000", 0.2, 1, 200, 6200, 0, 0.15, 0.1},
    {"CFFEX", "T", "十年国债", 0.005, 3, 10000, 108.5, 0, 0.02, 0.02},
    {"CFFEX", "TF", "五年国债", 0.005, 3, 10000, 106.0, 0, 0.012, 0.012},
    {"GFEX", "si", "工业硅", 5, 0, 5, 9000, 0, 0.09, 0.07},
    {"GFEX", "lc", "碳酸锂", 50, 0, 1, 75000, 0, 0.12, 0.09},
};

const Exchange kExchanges[] = {
    {"1", "SHFE", "上海期货交易所"},      {"2", "DCE", "大连商品交易所"},
    {"3", "CZCE", "郑州商品交易所"},      {"4", "CFFEX", "中国金融期货交易所"},
    {"5", "INE", "上海国际能源交易中心"}, {"6", "GFEX", "广州期货交易所"},
};

// Public holidays on weekdays, when the exchanges are closed.
const std::set<SysDays>& holidays() {
    static const std::set<SysDays> all = [] {
        std::set<SysDays> out;
        // Adds n days in a row: 28 January 2025 with 8 runs to 4 February. Weekends inside a run
        // do no harm, as isTradingDate closes them anyway. The ranges cover 2025 to 2027; in other
        // years only weekends are closed.
        auto range = [&](int y, unsigned m, unsigned d, int n) {
            const SysDays first{year(y) / month(m) / day(d)};
            for (int i = 0; i < n; ++i) out.insert(first + days(i));
        };
        range(2025, 1, 1, 1);
        range(2025, 1, 28, 8);
        range(2025, 4, 4, 1);
        range(2025, 5, 1, 5);
        range(2025, 6, 2, 1);
        range(2025, 10, 1, 8);
        range(2026, 1, 1, 3);
        range(2026, 2, 16, 8);
        range(2026, 4, 6, 1);
        range(2026, 5, 1, 5);
        range(2026, 6, 19, 1);
        range(2026, 9, 25, 1);
        range(2026, 10, 1, 7);
        range(2027, 1, 1, 1);
        range(2027, 2, 5, 8);
        range(2027, 4, 5, 1);
        range(2027, 5, 3, 3);
        range(2027, 6, 9, 1);
        range(2027, 9, 15, 1);
        range(2027, 10, 1, 7);
        return out;
    }();
    return all;
}

// One listed month of a product: the month, its last trading day, and whether it is the main one.
struct Listing {
    year_month month;
    SysDays lastDay;
    // Each list marks exactly one entry; the constructor counts fromMain from it.
    bool main = false;
};

// The n-th Friday of a month.
SysDays nthFriday(year_month ym, unsigned n) {
    // January 2026 starts on a Thursday, so n = 3 gives the 16th. Not every month has a fifth
    // Friday, so n must stay at 4 or below.
    return SysDays(ym.year() / ym.month() / weekday_indexed(Friday, n));
}

bool quarterly(year_month ym) {
    return unsigned(ym.month()) % 3 == 0;
}

// The twelve months after the current one; the second is where the trading is.
std::vector<Listing> commodityMonths(SysDays today) {
    const year_month_day ymd(today);
    const year_month now = ymd.year() / ymd.month();
    std::vector<Listing> out;
    for (int k = 1; k <= 12; ++k) {
        // Month arithmetic carries into the year: from November 2026, k = 2 gives January 2027,
        // the main month, with the 15th as its last day.
        const year_month ym = now + months(k);
        out.push_back({ym, SysDays(ym.year() / ym.month() / 15), k == 2});
    }
    return out;
}

// Stock index futures expire on the third Friday: the current month (the next once it has
// expired), the month after it, and the next two quarterly months. The nearest month is the main
// one until its last week, when the trading has moved to the next.
std::vector<Listing> indexMonths(SysDays today) {
    const year_month_day ymd(today);
    year_month first = ymd.year() / ymd.month();
    // The test is strict, so a month stays listed on its expiry day. On 20 January 2026 the third
    // Friday, the 16th, has passed, and the list becomes February, March, June and September.
    if (nthFriday(first, 3) < today) first += months(1);
    std::vector<Listing> out;
    for (year_month ym = first; out.size() < 4; ym += months(1)) {
        if (out.size() < 2 || quarterly(ym)) out.push_back({ym, nthFriday(ym, 3), false});
    }
    // With five days or fewer left, expiry day included, the mark goes to the second entry.
    out[out[0].lastDay - today <= days(5) ? 1 : 0].main = true;
    return out;
}

// Bond futures expire on the second Friday of the quarterly months: the next three of them. The
// trading moves to the next contract a month before the nearest one expires.
std::vector<Listing> bondMonths(SysDays today) {
    const year_month_day ymd(today);
    year_month ym = ymd.year() / ymd.month();
    std::vector<Listing> out;
    for (; out.size() < 3; ym += months(1)) {
        // A quarterly month past its second Friday is skipped, so the first entry has not expired.
        if (quarterly(ym) && nthFriday(ym, 2) >= today)
            out.push_back({ym, nthFriday(ym, 2), false});
    }
    // The March 2026 contract ends on the 13th: on 10 February, 31 days ahead, it is still the
    // main one; on 11 February, at 30 days, June takes over.
    out[out[0].lastDay - today <= days(30) ? 1 : 0].main = true;
    return out;
}

}  // namespace

ReferenceData::ReferenceData(SysDays today) {
    exchanges.assign(std::begin(kExchanges), std::end(kExchanges));
    // A record's id is its code, as the client's watchlist expects: it adds a contract by its
    // code (a main series by its product's code) and finds it again by the record's id.
    for (const Row& r : kRows) {
        Commodity c;
        c.code = r.code;
        c.productId = c.code;
        c.name = r.name;
        c.exchangeCode = r.exchange;
        c.tickSize = r.tick;
        c.precision = r.precision;
        c.multiple = r.multiple;
        c.basePrice = r.price;
        c.marginRate = r.margin;
        c.limitRate = r.limit;
        c.feePerLot = c.exchangeCode == "CFFEX" ? 20 : 3;
        // The two bond products are tested before the exchange, since they are CFFEX products too
        // and would otherwise get the stock index hours. The choice of listing below keeps the
        // same order.
        if (c.code == "T" || c.code == "TF")
            c.sessions = kBond;
        else if (c.exchangeCode == "CFFEX")
            c.sessions = kIndex;
        else
            c.sessions = r.nightEnd ? withNight(r.nightEnd) : kDay;
        commodities.push_back(std::move(c));
    }
    const year_month now(year_month_day(today).year() / year_month_day(today).month());
    // All commodities are in place by now, so the reference stays valid through the loop and the
    // index can be stored in each contract. Reordering commodities later would make those indexes
    // name the wrong product.
    for (std::size_t ci = 0; ci < commodities.size(); ++ci) {
        const Commodity& c = commodities[ci];
        std::vector<Listing> listed;
        if (c.code == "T" || c.code == "TF")
            listed = bondMonths(today);
        else if (c.exchangeCode == "CFFEX")
            listed = indexMonths(today);
        else
            listed = commodityMonths(today);
        for (std::size_t i = 0; i < listed.size(); ++i) {
            const year_month ym = listed[i].month;
            const int yy = int(ym.year()) % 100;
            const unsigned mm = unsigned(ym.month());
            char code[16];
            // CZCE codes carry one year digit, the others two: May 2026 gives SR605 but rb2605.
            // One digit is enough to keep codes apart, because these lists span only twelve
            // months.
            if (c.exchangeCode == "CZCE")
                std::snprintf(code, sizeof code, "%s%d%02u", c.code.c_str(), yy % 10, mm);
            else
                std::snprintf(code, sizeof code, "%s%02d%02u", c.code.c_str(), yy, mm);
            Contract contract;
            contract.code = code;
            contract.id = contract.code;
            // The pointer sum skips the product letters, so rb2605 adds just 2605 to the product's
            // name.
            contract.name = c.name + (code + c.code.size());
            contract.commodity = ci;
            contract.deliveryDate = dateText(listed[i].lastDay);
            contract.isMain = listed[i].main;
            contract.months = int((ym - now).count());
            contracts.push_back(std::move(contract));
        }
        // The contracts just added are the last listed.size() of the vector. Places are counted
        // from the main one, so a commodity's twelve run from -1 through 0 to 10.
        std::size_t main = contracts.size();
        for (std::size_t i = contracts.size() - listed.size(); i < contracts.size(); ++i)
            if (contracts[i].isMain) main = i;
        for (std::size_t i = contracts.size() - listed.size(); i < contracts.size(); ++i)
            contracts[i].fromMain = int(i) - int(main);
    }
    for (std::size_t i = 0; i < contracts.size(); ++i) {
        // Contract codes end in digits and product codes have none, so a product's code can stand
        // for its main contract without hiding another key. The stored positions hold only while
        // the vector keeps its order.
        byKey_[contracts[i].code] = i;
        byKey_[contracts[i].id] = i;
        if (contracts[i].isMain) byKey_[commodities[contracts[i].commodity].code] = i;
    }
}

// Returns null for an unknown key. The pointer leads into the contracts vector and lasts only
// while that vector is not resized. The map's transparent comparison takes the view without
// building a string.
const Contract* ReferenceData::contract(std::string_view key) const {
    auto it = byKey_.find(key);
    return it == byKey_.end() ? nullptr : &contracts[it->second];
}

// Accepts the code or the id, so SHFE and 1 find the same entry; null if neither matches.
const Exchange* ReferenceData::exchange(std::string_view code) const {
    for (const auto& e : exchanges) {
        if (e.code == code || e.id == code) return &e;
    }
    return nullptr;
}

bool ReferenceData::isTradingDate(SysDays day) {
    const weekday wd(day);
    return wd != Saturday && wd != Sunday && !holidays().contains(day);
}

// The step comes before the test, so the result is later than the given day even if that day
// trades. From Wednesday 30 September 2026 it passes the closed days of 1 to 7 October and gives
// Thursday the 8th.
SysDays ReferenceData::nextTradingDate(SysDays day) {
    do day += days(1);
    while (!isTradingDate(day));
    return day;
}

SysDays ReferenceData::previousTradingDate(SysDays day) {
    do day -= days(1);
    while (!isTradingDate(day));
    return day;
}

// Day sessions hang on the date itself, night ones on the trading date before it: for a Monday
// after an ordinary Friday, 21:00 to 25:00 becomes Friday 21:00 to Saturday 01:00. Periods keep
// the order of the sessions, so they run forward in time.
TradingDay ReferenceData::tradingDay(const Commodity& c, SysDays date) {
    TradingDay t{date, {}};
    const SysDays before = previousTradingDate(date);
    // A night session opens on the evening before, unless a holiday lies between.
    const bool night = (date - before) <= days(3);
    for (const auto& s : c.sessions) {
        if (s.night()) {
            if (night)
                t.periods.emplace_back(marketTime(before, s.start), marketTime(before, s.end));
        } else {
            t.periods.emplace_back(marketTime(date, s.start), marketTime(date, s.end));
        }
    }
    return t;
}

SysDays ReferenceData::tradingDateAt(const Commodity& c, SysSeconds t) {
    SysDays d = marketDay(t);
    if (!isTradingDate(d)) return nextTradingDate(d);
    // The end is exclusive: at 15:00:00 a product closing then already belongs to the next date.
    // With ordinary days around, Friday 22:00 gives Monday, and Tuesday 00:30 gives Tuesday, whose
    // night session is still running or just over.
    if (t >= tradingDay(c, d).end()) return nextTradingDate(d);
    return d;
}

SysDays ReferenceData::shownTradingDate(const Commodity& c, SysSeconds t) {
    const SysDays today = marketDay(t);
    const SysDays date = isTradingDate(today) ? today : previousTradingDate(today);
    // Before and during today's trading, this date stands. After the close the next date replaces
    // it only once its first period has begun: with a night session, Monday 16:00 still shows
    // Monday, and 21:00 shows Tuesday.
    if (tradingDay(c, date).end() >= t) return date;
    const SysDays next = nextTradingDate(date);
    return tradingDay(c, next).start() <= t ? next : date;
}

SysSeconds ReferenceData::nextOpening(SysSeconds t) const {
    std::optional<SysSeconds> first;
    for (const auto& c : commodities) {
        if (c.exchangeCode == "CFFEX") continue;  // the financial futures keep hours of their own
        // The trading date at `t` holds the commodity's next period, or the one under way.
        const TradingDay day = tradingDay(c, tradingDateAt(c, t));
        // Periods run in time order, so the first one ending after t is the one under way or the
        // next to open. At 10:20, in the morning pause, that is the one from 10:30.
        const auto open = std::find_if(day.periods.begin(), day.periods.end(),
                                       [&](const auto& p) { return p.second > t; });
        if (open == day.periods.end()) continue;
        // A period already under way counts as opening at t itself, which no other product can
        // beat; otherwise the earliest start among the products wins.
        const SysSeconds at = std::max(open->first, t);
        if (!first || at < *first) first = at;
    }
    return first.value_or(t);
}

}  // namespace broker
