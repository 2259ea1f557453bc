#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace broker {

using SysSeconds = std::chrono::sys_seconds;
using SysDays = std::chrono::sys_days;

// The market's zone is China Standard Time, UTC+8 all year.
inline constexpr std::chrono::hours kMarketOffset{8};

// The time of `minutes` after midnight of `day` in the market's zone (minutes may pass 24 h).
SysSeconds marketTime(SysDays day, int minutes);
// The market's calendar day of a time, and the text forms in the market's zone.
SysDays marketDay(SysSeconds t);
std::string dateText(SysDays day);                               // "yyyy-MM-dd"
std::string dateTimeText(SysSeconds t);                          // "yyyy-MM-dd HH:mm:ss"
std::string timeText(std::chrono::system_clock::time_point t);   // "yyyy-MM-dd HH:mm:ss.SSS"
std::optional<SysSeconds> parseDateTime(std::string_view text);  // either form above, or a date
std::optional<SysDays> parseDate(std::string_view text);         // "yyyy-MM-dd"

// A trading period as minutes after midnight of its calendar day; night periods start at or
// after 21:00 and may end after midnight (end > 1440).
struct Session {
    int start = 0;
    int end = 0;
    bool night() const { return start >= 21 * 60; }
};

struct Exchange {
    std::string id;  // "1"...
    std::string code;
    std::string name;
};

struct Commodity {
    std::string productId;
    std::string code;  // "rb", "SR", "IF"
    std::string name;
    std::string exchangeCode;
    double tickSize = 1;
    int precision = 0;
    double multiple = 10;
    double basePrice = 1000;
    double marginRate = 0.1;
    double limitRate = 0.06;
    double feePerLot = 3;
    std::vector<Session> sessions;  // in day order: night periods first
    bool hasNight() const;
    std::string tickText() const;
    std::string timeListText() const;  // "21:00-23:00,09:00-10:15,..."
};

struct Contract {
    std::string id;    // the record id
    std::string code;  // "rb2605": the quote code
    std::string name;
    std::size_t commodity = 0;  // index into ReferenceData::commodities
    std::string deliveryDate;
    bool isMain = false;
    int months = 0;    // calendar months from the listing month to the delivery month
    int fromMain = 0;  // place in the product's list relative to its main contract
};

// A trading day and its periods as absolute times, night first.
struct TradingDay {
    SysDays date;
    std::vector<std::pair<SysSeconds, SysSeconds>> periods;
    std::int64_t totalSeconds() const;
    SysSeconds start() const { return periods.front().first; }
    SysSeconds end() const { return periods.back().second; }
};

// The exchanges, commodities and contracts of the Chinese futures market, and its trading
// calendar (weekends and public holidays closed; no night session before a holiday).
class ReferenceData {
public:
    // The contracts listed on `today`: for commodities the twelve months following it, the
    // second of them the main contract; for stock index futures the current and next months and
    // the next two quarterly months; for bond futures the next three quarterly months.
    explicit ReferenceData(SysDays today);

    std::vector<Exchange> exchanges;
    std::vector<Commodity> commodities;
    std::vector<Contract> contracts;

    const Contract* contract(std::string_view codeOrId) const;  // by code, id or product code
    const Commodity& commodityOf(const Contract& c) const { return commodities[c.commodity]; }
    const Exchange* exchange(std::string_view code) const;

    static bool isTradingDate(SysDays day);
    static SysDays nextTradingDate(SysDays day);
    static SysDays previousTradingDate(SysDays day);
    // The trading day of a commodity on a trading date.
    static TradingDay tradingDay(const Commodity& c, SysDays date);
    // The trading date a time belongs to: the day whose first period starts at or before it and
    // whose last period ends after it; between days, the next one. Night trading belongs to the
    // next trading date.
    static SysDays tradingDateAt(const Commodity& c, SysSeconds t);
    // The trading date a time-line shows at `t`: today's (the last before it on a closed day),
    // kept after its close until the next date's first period begins.
    static SysDays shownTradingDate(const Commodity& c, SysSeconds t);
    // The first second at or after `t` at which the commodity futures trade (not the stock
    // index and bond futures, whose hours differ): `t` itself while one does, else the start of
    // the next period of any of them.
    SysSeconds nextOpening(SysSeconds t) const;

private:
    std::map<std::string, std::size_t, std::less<>> byKey_;
};

}  // namespace broker
