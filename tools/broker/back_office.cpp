#include "broker/back_office.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "broker/wire.h"

namespace broker {

namespace json = boost::json;
using namespace std::chrono;

namespace {

std::string money(double v) {
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", std::round(v * 100) / 100 + 0.0);
    return text;
}

std::string priceText(const Commodity& c, double v) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", c.precision, v);
    return text;
}

// The average price of `lots` lots: as many decimals as keep lots × multiple × price within half
// a fen of its value (the contract's decimals at least, and no zeros at the end beyond them).
std::string averagePriceText(const Commodity& c, double v, std::int64_t lots) {
    const double weight = std::abs(double(lots) * c.multiple);
    int decimals = std::max(c.precision, 0);
    for (double step = std::pow(10.0, -decimals); decimals < 12 && weight * step > 0.01; step /= 10)
        ++decimals;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    std::string out = text;
    const auto point = out.find('.');
    if (point == std::string::npos) return out;
    std::size_t keep = out.size();
    const std::size_t least = c.precision > 0 ? point + 1 + std::size_t(c.precision) : point;
    while (keep > least && out[keep - 1] == '0') --keep;
    if (keep == point + 1) --keep;
    out.resize(keep);
    return out;
}

const char* sideLetter(Side s) {
    return s == Side::buy ? "B" : "S";
}
const char* sideName(Side s) {
    return s == Side::buy ? "买" : "卖";
}
const char* offsetName(Offset o) {
    switch (o) {
        case Offset::open:
            return "开仓";
        case Offset::close:
            return "平仓";
        case Offset::closeToday:
            return "平今";
    }
    return "";
}
const char* stateName(OrderState s) {
    switch (s) {
        case OrderState::waiting:
            return "未成交";
        case OrderState::filled:
            return "全部成交";
        case OrderState::partlyFilled:
            return "部分成交";
        case OrderState::cancelled:
            return "已撤单";
        case OrderState::partlyCancelled:
            return "部成部撤";
    }
    return "";
}
bool pending(OrderState s) {
    return s == OrderState::waiting || s == OrderState::partlyFilled;
}

double number(const json::value* v) {
    if (!v) return 0;
    if (v->is_double()) return v->get_double();
    if (v->is_int64()) return double(v->get_int64());
    if (v->is_uint64()) return double(v->get_uint64());
    if (v->is_string()) return decimalNumber(v->get_string()).value_or(std::nan(""));
    return std::nan("");
}

std::string officeText(const json::object& o, std::string_view key) {
    const auto* v = o.if_contains(key);
    if (!v) return {};
    if (v->is_string()) return std::string(v->get_string());
    if (v->is_int64()) return std::to_string(v->get_int64());
    return {};
}

bool onTick(double price, double tick) {
    const double n = price / tick;
    return std::abs(n - std::round(n)) < 1e-6;
}

constexpr std::int64_t kMaxLots = 1000;            // of one order, as `place` allows
constexpr std::ptrdiff_t kMaxWaitingOrders = 200;  // of one account
constexpr std::int64_t kMaxPoints = 100000;        // ticks of a stop distance
// Stops of one account: waiting ones, as many as condition orders, however they are made (saved,
// or left by an opening order or a condition order), and all those listed, so that the list
// always fits the trade socket's queue. Finished stops stay listed until the settlement, or until
// the list is full, when the oldest of them leave it to make room: they never stop a new one.
constexpr std::ptrdiff_t kMaxWaitingStops = 100;
constexpr std::ptrdiff_t kMaxListedStops = 1000;
constexpr const char* kStopsFull = "止盈止损单数量已达上限";
constexpr double kMaxPrice = 1e9;

// A whole number in [lo, hi] from a JSON integer, an integral double or a decimal text; a missing
// key or null gives `absent`. Fractions, NaN, texts that are no number and values out of range
// give nothing.
std::optional<std::int64_t> wholeNumber(const json::value* v, std::int64_t lo, std::int64_t hi,
                                        std::int64_t absent) {
    if (!v || v->is_null()) return absent;
    if (v->is_int64()) {
        const std::int64_t n = v->get_int64();
        if (n < lo || n > hi) return std::nullopt;
        return n;
    }
    if (v->is_uint64()) {
        const std::uint64_t n = v->get_uint64();
        if (hi < 0 || n > std::uint64_t(hi) || (lo > 0 && n < std::uint64_t(lo)))
            return std::nullopt;
        return std::int64_t(n);
    }
    if (!v->is_double() && !v->is_string()) return std::nullopt;
    const double d = number(v);
    if (!std::isfinite(d) || d != std::floor(d) || d < double(lo) || d > double(hi))
        return std::nullopt;
    return std::int64_t(d);
}

// A read price when it can be one: finite, not negative and within any price.
std::optional<double> withinPrices(double d) {
    if (!std::isfinite(d) || d < 0 || d > kMaxPrice) return std::nullopt;
    return d;
}

// A price that may be left unset: 0 when the key is missing or null, or when the text does not
// read as a number as a whole (empty, "0", "abc", "NaN", a leading blank), as the client reads
// these fields. Nothing when the value is negative, infinite or beyond any price.
std::optional<double> optionalPrice(const json::value* v) {
    if (!v || v->is_null()) return 0.0;
    double d = 0;
    if (v->is_string()) {
        // Decimal text over its whole length; a number too large for a double is refused.
        const auto text = v->get_string();
        const char* end = text.data() + text.size();
        const auto [ptr, ec] = std::from_chars(text.data(), end, d, std::chars_format::general);
        if (text.empty() || ptr != end || std::isnan(d)) return 0.0;
        if (ec == std::errc::result_out_of_range) return std::nullopt;
        if (ec != std::errc()) return 0.0;
    } else if (v->is_double() || v->is_int64() || v->is_uint64()) {
        d = number(v);
    } else {
        return std::nullopt;
    }
    return withinPrices(d);
}

// A price of a stop order: 0 when the key is missing or null or the text empty (the side or the
// trailing distance is not set); otherwise a JSON number or a plain decimal text ("3512",
// "3512.50") of at most kMaxPriceText characters, not negative and within any price. Nothing
// for anything else: texts that are no number, exponents, blanks, NaN.
constexpr std::size_t kMaxPriceText = 24;

std::optional<double> stopPrice(const json::value* v) {
    if (!v || v->is_null()) return 0.0;
    double d = 0;
    if (v->is_string()) {
        const auto text = v->get_string();
        if (text.empty()) return 0.0;
        if (text.size() > kMaxPriceText ||
            !std::all_of(text.begin(), text.end(),
                         [](char ch) { return (ch >= '0' && ch <= '9') || ch == '.'; }) ||
            std::count(text.begin(), text.end(), '.') > 1 || text.front() == '.' ||
            text.back() == '.')
            return std::nullopt;
        const auto [ptr, ec] =
            std::from_chars(text.data(), text.data() + text.size(), d, std::chars_format::fixed);
        if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    } else if (v->is_double() || v->is_int64() || v->is_uint64()) {
        d = number(v);
    } else {
        return std::nullopt;
    }
    return withinPrices(d);
}

// One of the given texts; a missing key or an empty text gives the first.
std::optional<std::string> choiceOf(const json::value* v,
                                    std::initializer_list<const char*> allowed) {
    if (!v || v->is_null()) return std::string(*allowed.begin());
    if (!v->is_string()) return std::nullopt;
    const std::string text(v->get_string());
    if (text.empty()) return std::string(*allowed.begin());
    for (const char* a : allowed) {
        if (text == a) return text;
    }
    return std::nullopt;
}

// The market price a stop or condition order watches: "B1" the best bid, "S1" the best ask,
// otherwise the last price.
double watchedPrice(const Tick& t, const std::string& kind) {
    return kind == "B1" ? t.bids[0] : kind == "S1" ? t.asks[0] : t.last;
}
const char* watchedName(const std::string& kind) {
    return kind == "B1" ? "买一价" : kind == "S1" ? "卖一价" : "最新价";
}

double toGrid(double price, double tick) {
    return tick > 0 ? std::round(price / tick) * tick : price;
}

// The terms of a condition order, read and range-checked from its body.
struct ConditionTerms {
    Side side = Side::buy;
    Offset offset = Offset::open;
    // No open/close named: the opposite position is closed first, and only what is left opened
    // (see `triggerConditions`).
    bool automatic = false;
    bool market = false;
    double orderPrice = 0;
    std::int64_t volume = 0;
    double triggerPrice = 0;
    bool greater = true;
    std::string kind = "N";
    int timeCondition = 0;
    int control = 2;  // 1 no order, 2 the lots held, 3 the lots of the order, when short of lots
    std::optional<FollowUp> followUp;
};

std::optional<ConditionTerms> conditionTerms(const json::object& p, std::string& error) {
    ConditionTerms t;
    error = "条件单参数无效";
    const auto direction = choiceOf(p.if_contains("direction"), {"", "B", "S"});
    const auto orderType = choiceOf(p.if_contains("orderType"), {"", "M", "L"});
    const auto kind = choiceOf(p.if_contains("triggerConditionType"), {"N", "B1", "S1"});
    const auto condition = wholeNumber(p.if_contains("triggerCondition"), 1, 2, 0);
    const auto time = wholeNumber(p.if_contains("timeConditionType"), 0, 2, 0);
    const auto offset = wholeNumber(p.if_contains("openOffset"), 1, 3, 1);
    const auto control = wholeNumber(p.if_contains("dealControlCondition"), 1, 3, 2);
    const auto lossPoint = wholeNumber(p.if_contains("dealLossPoint"), 0, kMaxPoints, 0);
    const auto profitPoint = wholeNumber(p.if_contains("dealProfitPoint"), 0, kMaxPoints, 0);
    const auto lossPrice = optionalPrice(p.if_contains("dealLossTriggerPrice"));
    const auto profitPrice = optionalPrice(p.if_contains("dealProfitTriggerPrice"));
    const auto dealType = choiceOf(p.if_contains("dealOrderType"), {"M", "L"});
    const auto dealVolume = wholeNumber(p.if_contains("dealOrderVolume"), 0, kMaxLots, 0);
    const auto dealTime = wholeNumber(p.if_contains("dealTimeConditionType"), 0, 2, 0);
    const auto dealKind = choiceOf(p.if_contains("dealTriggerConditionType"), {"N", "B1", "S1"});
    if (!direction || direction->empty() || !orderType || orderType->empty() || !kind ||
        !condition || *condition == 0 || !time || *time == 1 || !offset || !control || !lossPoint ||
        !profitPoint || !lossPrice || !profitPrice || !dealType || !dealVolume || !dealTime ||
        *dealTime == 1 || !dealKind)
        return std::nullopt;
    const auto trigger = optionalPrice(p.if_contains("triggerPrice"));
    if (!trigger || !(*trigger > 0)) {
        error = "触发价格无效";
        return std::nullopt;
    }
    const auto price = optionalPrice(p.if_contains("orderPrice"));
    if (!price || (*orderType == "L" && !(*price > 0))) {
        error = "委托价格无效";
        return std::nullopt;
    }
    const auto volume = wholeNumber(p.if_contains("volume"), 1, kMaxLots, 0);
    if (!volume || *volume < 1) {
        error = "委托数量无效";
        return std::nullopt;
    }
    error.clear();
    t.side = *direction == "S" ? Side::sell : Side::buy;
    t.offset = Offset(*offset);
    const auto* named = p.if_contains("openOffset");
    t.automatic = !named || named->is_null();
    t.market = *orderType == "M";
    t.orderPrice = *price;
    t.volume = *volume;
    t.triggerPrice = *trigger;
    t.greater = *condition == 1;
    t.kind = *kind;
    t.timeCondition = int(*time);
    t.control = int(*control);
    if (t.offset == Offset::open &&
        (*lossPrice > 0 || *profitPrice > 0 || *lossPoint > 0 || *profitPoint > 0)) {
        FollowUp f;
        f.lossPrice = *lossPrice;
        f.profitPrice = *profitPrice;
        f.lossPoints = *lossPoint;
        f.profitPoints = *profitPoint;
        f.volumeCap = *dealVolume;
        f.orderType = *dealType;
        f.triggerKind = *dealKind;
        f.timeCondition = int(*dealTime);
        t.followUp = f;
    }
    return t;
}

// The condition order's request body as kept: its known keys only, each text short; nothing
// when its terms do not hold (`error` says why).
constexpr std::size_t kMaxConditionText = 32;
constexpr std::ptrdiff_t kMaxWaitingConditions = 100;

std::optional<json::object> conditionPayload(const json::object& body, std::string& error) {
    static constexpr std::string_view kKeys[] = {"contractId",
                                                 "direction",
                                                 "openOffset",
                                                 "orderPrice",
                                                 "orderType",
                                                 "timeConditionType",
                                                 "triggerCondition",
                                                 "triggerConditionType",
                                                 "triggerPrice",
                                                 "volume",
                                                 "dealControlCondition",
                                                 "dealLossPoint",
                                                 "dealProfitPoint",
                                                 "dealLossTriggerPrice",
                                                 "dealProfitTriggerPrice",
                                                 "dealOrderType",
                                                 "dealOrderVolume",
                                                 "dealTimeConditionType",
                                                 "dealTriggerConditionType"};
    json::object kept;
    for (const auto key : kKeys) {
        const auto* v = body.if_contains(key);
        if (!v) continue;
        if (v->is_string() && v->get_string().size() > kMaxConditionText) {
            error = "条件单参数无效";
            return std::nullopt;
        }
        if (v->is_object() || v->is_array()) {
            error = "条件单参数无效";
            return std::nullopt;
        }
        kept[key] = *v;
    }
    if (!conditionTerms(kept, error)) return std::nullopt;
    // The codes and counts are kept as numbers, whichever way the client wrote them, so that the
    // records read the same whoever made the order.
    for (const std::string_view key :
         {"openOffset", "timeConditionType", "triggerCondition", "volume", "dealControlCondition",
          "dealLossPoint", "dealProfitPoint", "dealOrderVolume", "dealTimeConditionType"}) {
        auto* v = kept.if_contains(key);
        if (!v || v->is_null()) continue;
        if (const auto n = wholeNumber(v, std::numeric_limits<std::int64_t>::min(),
                                       std::numeric_limits<std::int64_t>::max(), 0))
            *v = *n;
    }
    return kept;
}

// An order that no longer waits leaves the ledger's list of waiting ones.
void stopWaiting(Ledger& l, const Order& o) {
    const auto at = std::size_t(&o - l.orders.data());
    if (auto it = std::find(l.waiting.begin(), l.waiting.end(), at); it != l.waiting.end())
        l.waiting.erase(it);
}

// Lots of one contract and side that no waiting close holds.
std::int64_t freeLots(const Ledger& l, const std::string& contract, Side side, bool todayOnly) {
    std::int64_t free = 0;
    for (const auto& lot : l.lots) {
        if (lot.contractCode == contract && lot.side == side && (!todayOnly || lot.today))
            free += lot.volume - lot.frozen;
    }
    return free;
}

std::ptrdiff_t waitingStops(const Ledger& l) {
    return std::count_if(l.stopLosses.begin(), l.stopLosses.end(),
                         [](const StopLoss& s) { return s.state == 0; });
}

// Whether any lot of a contract and side is held, free or held by a waiting close.
bool holds(const Ledger& l, const std::string& contract, Side side) {
    return std::any_of(l.lots.begin(), l.lots.end(), [&](const Lot& lot) {
        return lot.contractCode == contract && lot.side == side && lot.volume > 0;
    });
}

// The lots of a contract and side held, free or held by a waiting close.
std::int64_t heldLots(const Ledger& l, const std::string& contract, Side side) {
    std::int64_t held = 0;
    for (const auto& lot : l.lots) {
        if (lot.contractCode == contract && lot.side == side) held += lot.volume;
    }
    return held;
}

}  // namespace

BackOffice::BackOffice(const ReferenceData& reference, const Market& market)
    : reference_(reference), market_(market) {}

std::string BackOffice::nextId(const char* prefix) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%08lld", prefix, static_cast<long long>(nextId_++));
    return text;
}

Ledger& BackOffice::open(const std::string& userId, const std::string& loginName,
                         const std::string& realName) {
    Ledger& l = ledgers_[userId];
    l.userId = userId;
    l.loginName = loginName;
    l.realName = realName;
    return l;
}

Ledger* BackOffice::ledger(const std::string& userId) {
    auto it = ledgers_.find(userId);
    return it == ledgers_.end() ? nullptr : &it->second;
}

void BackOffice::reindexWaiting(Ledger& l) {
    l.waiting.clear();
    for (std::size_t i = 0; i < l.orders.size(); ++i) {
        if (pending(l.orders[i].state)) l.waiting.push_back(i);
    }
}

void markMessagesRead(Ledger& l) {
    static std::atomic<std::uint64_t> marks{0};
    l.readMark = ++marks;
}

double BackOffice::marginOf(const Contract& c, double price, std::int64_t volume) const {
    const Commodity& com = reference_.commodityOf(c);
    return price * com.multiple * double(volume) * com.marginRate;
}

double BackOffice::lastPrice(const Contract& c, SysSeconds now) const {
    return market_.tick(c, now).last;
}

BackOffice::Funds BackOffice::funds(const Ledger& l, SysSeconds now, MarginAt at) const {
    Funds f;
    for (const auto& lot : l.lots) {
        const Contract* c = reference_.contract(lot.contractCode);
        if (!c || lot.volume == 0) continue;
        const Commodity& com = reference_.commodityOf(*c);
        const double last = lastPrice(*c, now);
        f.margin += marginOf(*c, at == MarginAt::settlement ? last : lot.price, lot.volume);
        const double sign = lot.side == Side::buy ? 1 : -1;
        f.floating += (last - lot.price) * com.multiple * double(lot.volume) * sign;
    }
    for (const std::size_t i : l.waiting) f.frozenMargin += l.orders[i].frozenMargin;
    const double balance = l.deposit + l.carried + l.closeProfit - l.fees;
    f.equity = balance + f.floating;
    f.available = f.equity - f.margin - f.frozenMargin;
    f.risk = f.equity > 0 ? f.margin / f.equity * 100 : 100;
    return f;
}

Outcome BackOffice::place(Ledger& l, const OrderRequest& r, SysSeconds now,
                          std::vector<Push>& out) {
    const Contract* c = reference_.contract(r.contract);
    if (!c) return {1, "合约不存在", {}};
    const Commodity& com = reference_.commodityOf(*c);
    if (r.volume <= 0 || r.volume > 1000) return {1, "委托数量无效", {}};
    const Tick t = market_.tick(*c, now);
    if (!t.trading) return {1, "非交易时间", {}};
    if (!r.market) {
        if (!(r.price > 0) || !onTick(r.price, com.tickSize)) return {1, "委托价格无效", {}};
        if (r.price > t.limitUp + 1e-9 || r.price < t.limitDown - 1e-9)
            return {1, "委托价格超出涨跌停板", {}};
    }
    if (std::ssize(l.waiting) >= kMaxWaitingOrders) return {1, "未成交委托过多，请先撤单", {}};
    // An opening order whose fills are to be protected is not placed without room for its stop.
    if (r.offset == Offset::open && r.followUp && !roomForStop(l)) return {1, kStopsFull, {}};
    Order o;
    o.delegateId = nextId("D");
    o.contractCode = c->code;
    o.side = r.side;
    o.offset = r.offset;
    o.market = r.market;
    o.price = r.market ? (r.side == Side::buy ? t.limitUp : t.limitDown) : r.price;
    o.volume = r.volume;
    o.createTime = dateTimeText(now);
    o.serialNum = r.serialNum;
    if (r.offset == Offset::open) o.followUp = r.followUp;
    if (r.offset == Offset::open) {
        o.frozenMargin = marginOf(*c, o.price, o.volume);
        const double fee = com.feePerLot * double(o.volume);
        if (funds(l, now).available < o.frozenMargin + fee) return {1, "可用资金不足", {}};
    } else {
        // A close sells a long position or buys back a short one.
        const Side held = r.side == Side::buy ? Side::sell : Side::buy;
        std::int64_t free = 0;
        for (const auto& lot : l.lots) {
            if (lot.contractCode != c->code || lot.side != held) continue;
            if (!r.positionId.empty() && lot.positionId != r.positionId) continue;
            if (r.offset == Offset::closeToday && !lot.today) continue;
            free += lot.volume - lot.frozen;
        }
        if (free < o.volume) return {1, "可平仓位不足", {}};
        std::int64_t left = o.volume;
        // Earlier lots first, unless closing today's.
        for (int pass = 0; pass < 2 && left > 0; ++pass) {
            for (auto& lot : l.lots) {
                if (lot.contractCode != c->code || lot.side != held) continue;
                if (!r.positionId.empty() && lot.positionId != r.positionId) continue;
                if (lot.today != (pass == 1)) continue;
                if (r.offset == Offset::closeToday && !lot.today) continue;
                const std::int64_t take = std::min(left, lot.volume - lot.frozen);
                lot.frozen += take;
                left -= take;
            }
        }
        o.positionId = r.positionId;
        for (const auto& lot : l.lots) {
            if (lot.contractCode == c->code && lot.side == held)
                out.push_back({l.userId, "3001", lotJson(l, lot, now)});
        }
    }
    const std::size_t at = l.orders.size();
    l.orders.push_back(o);
    l.waiting.push_back(at);
    Order& placed = l.orders.back();
    out.push_back({l.userId, "3000", orderJson(l, placed)});
    match(l, placed, t, now, out);
    if (placed.market && pending(placed.state)) {
        // What the book could not fill of a market order is cancelled.
        std::vector<Push> ignored;
        cancel(l, {placed.delegateId}, now, out);
    }
    out.push_back({l.userId, "2001", accountJson(l, now)});
    return {0, "委托成功", orderJson(l, l.orders[at])};
}

Outcome BackOffice::cancel(Ledger& l, const std::vector<std::string>& ids, SysSeconds now,
                           std::vector<Push>& out) {
    int cancelled = 0;
    for (const auto& id : ids) {
        // Only a waiting order can be cancelled.
        const auto it = std::find_if(l.waiting.begin(), l.waiting.end(),
                                     [&](std::size_t i) { return l.orders[i].delegateId == id; });
        if (it != l.waiting.end()) {
            Order& o = l.orders[*it];
            l.waiting.erase(it);
            o.state = o.filled > 0 ? OrderState::partlyCancelled : OrderState::cancelled;
            if (o.offset != Offset::open) {
                // Release the lots this order held.
                std::int64_t left = o.volume - o.filled;
                const Side held = o.side == Side::buy ? Side::sell : Side::buy;
                for (int pass = 0; pass < 2 && left > 0; ++pass) {
                    for (auto& lot : l.lots) {
                        if (lot.contractCode != o.contractCode || lot.side != held) continue;
                        if (!o.positionId.empty() && lot.positionId != o.positionId) continue;
                        if (lot.today != (pass == 1)) continue;
                        const std::int64_t give = std::min(left, lot.frozen);
                        lot.frozen -= give;
                        left -= give;
                        out.push_back({l.userId, "3001", lotJson(l, lot, now)});
                    }
                }
            }
            o.frozenMargin = 0;
            ++cancelled;
            out.push_back({l.userId, "3000", orderJson(l, o)});
        }
    }
    if (cancelled == 0) return {1, "委托不存在或已成交", {}};
    out.push_back({l.userId, "2001", accountJson(l, now)});
    return {0, "撤单成功", {}};
}

void BackOffice::match(Ledger& l, Order& o, const Tick& t, SysSeconds now, std::vector<Push>& out) {
    if (!pending(o.state) || !t.trading) return;
    const double* prices = o.side == Side::buy ? t.asks : t.bids;
    const std::int64_t* sizes = o.side == Side::buy ? t.askSizes : t.bidSizes;
    for (int i = 0; i < 10 && pending(o.state); ++i) {
        if (sizes[i] <= 0 || prices[i] <= 0) break;
        const bool crosses =
            o.side == Side::buy ? prices[i] <= o.price + 1e-9 : prices[i] >= o.price - 1e-9;
        if (!crosses) break;
        const std::int64_t lots = std::min(sizes[i], o.volume - o.filled);
        fill(l, o, lots, prices[i], now, out);
    }
}

void BackOffice::fill(Ledger& l, Order& o, std::int64_t lots, double price, SysSeconds now,
                      std::vector<Push>& out) {
    const Contract* c = reference_.contract(o.contractCode);
    const Commodity& com = reference_.commodityOf(*c);
    const double fee = com.feePerLot * double(lots);
    Deal d;
    d.tradeId = nextId("T");
    d.delegateId = o.delegateId;
    d.contractCode = o.contractCode;
    d.side = o.side;
    d.offset = o.offset;
    d.market = o.market;
    d.volume = lots;
    d.price = price;
    d.fee = fee;
    d.createTime = dateTimeText(now);
    d.tradingDate = ReferenceData::tradingDateAt(com, now);
    l.fees += fee;
    if (o.offset == Offset::open) {
        auto it = std::find_if(l.lots.begin(), l.lots.end(), [&](const Lot& lot) {
            return lot.contractCode == o.contractCode && lot.side == o.side && lot.today;
        });
        if (it == l.lots.end()) {
            Lot lot;
            lot.positionId = nextId("P");
            lot.contractCode = o.contractCode;
            lot.side = o.side;
            lot.createTime = d.createTime;
            l.lots.push_back(lot);
            it = l.lots.end() - 1;
        }
        it->price =
            (it->price * double(it->volume) + price * double(lots)) / double(it->volume + lots);
        it->volume += lots;
        d.openPrice = it->price;
        o.frozenMargin = marginOf(*c, o.price, o.volume - o.filled - lots);
        out.push_back({l.userId, "3001", lotJson(l, *it, now)});
    } else {
        const Side held = o.side == Side::buy ? Side::sell : Side::buy;
        const double sign = held == Side::buy ? 1 : -1;
        std::int64_t left = lots;
        double openValue = 0;
        for (int pass = 0; pass < 2 && left > 0; ++pass) {
            for (auto& lot : l.lots) {
                if (left == 0) break;
                if (lot.contractCode != o.contractCode || lot.side != held) continue;
                if (!o.positionId.empty() && lot.positionId != o.positionId) continue;
                if (lot.today != (pass == 1) || lot.frozen == 0) continue;
                const std::int64_t take = std::min(left, lot.frozen);
                lot.frozen -= take;
                lot.volume -= take;
                left -= take;
                openValue += lot.price * double(take);
                const double profit = (price - lot.price) * com.multiple * double(take) * sign;
                d.closeProfit += profit;
                out.push_back({l.userId, "3001", lotJson(l, lot, now)});
            }
        }
        d.openPrice = openValue / double(lots);
        l.closeProfit += d.closeProfit;
        std::erase_if(l.lots, [](const Lot& lot) { return lot.volume == 0; });
        withdrawStops(l, o.contractCode, held, now, out);
    }
    o.filled += lots;
    o.fillValue += price * double(lots);
    o.state = o.filled == o.volume ? OrderState::filled : OrderState::partlyFilled;
    if (o.state == OrderState::filled) stopWaiting(l, o);
    l.deals.push_back(d);
    out.push_back({l.userId, "3000", orderJson(l, o)});
    out.push_back({l.userId, "3002", dealJson(l, d)});
    if (o.offset == Offset::open && o.followUp) followUpStop(l, o, lots, price, now, out);
    // Listed in the messages, not pushed: the fill reached the client as its order and deal.
    std::vector<Push> listed;
    addMessage(l, "成交通知",
               c->name + " " + sideName(o.side) + offsetName(o.offset) + " 成交 " +
                   std::to_string(lots) + " 手，成交价 " + priceText(com, price),
               now, listed);
}

void BackOffice::settleDue(SysSeconds now, std::vector<Push>& out) {
    // The daily settlement after the last market closes (15:15), once per trading date.
    const SysDays today = marketDay(now);
    if (settled_ == SysDays{}) settled_ = ReferenceData::previousTradingDate(today);
    SysDays next = ReferenceData::nextTradingDate(settled_);
    const auto due = [&](SysDays day) {
        return day <= today && now >= marketTime(day, 15 * 60 + 30);
    };
    // Days whose statements are out of reach: the first of them settles the books (its waiting
    // orders end, its lots stand on the price of `now`); the others would change nothing but
    // add a statement and a message each, and are passed over.
    const SysDays firstKept = today - days(kStatementDays - 1);
    if (next < firstKept && due(next)) {
        std::vector<Push> unseen;
        settle(next, now, unseen, false);
        settled_ = std::max(next, ReferenceData::previousTradingDate(firstKept));
        next = ReferenceData::nextTradingDate(settled_);
    }
    while (due(next)) {
        settle(next, now, out);
        settled_ = next;
        next = ReferenceData::nextTradingDate(next);
    }
}

void BackOffice::advance(SysSeconds now, std::vector<Push>& out) {
    settleDue(now, out);
    for (auto& [id, l] : ledgers_) {
        bool changed = false;
        // A fill takes its order off the list: the waiting ones as they were.
        const std::vector<std::size_t> waiting = l.waiting;
        for (const std::size_t i : waiting) {
            if (!pending(l.orders[i].state)) continue;
            const Contract* c = reference_.contract(l.orders[i].contractCode);
            if (!c) continue;
            const std::int64_t before = l.orders[i].filled;
            match(l, l.orders[i], market_.tick(*c, now), now, out);
            changed = changed || l.orders[i].filled != before;
        }
        const std::size_t pushes = out.size();
        triggerStops(l, now, out);
        triggerConditions(l, now, out);
        if (changed || out.size() != pushes) out.push_back({l.userId, "2001", accountJson(l, now)});
    }
}

void BackOffice::triggerStops(Ledger& l, SysSeconds now, std::vector<Push>& out) {
    for (std::size_t i = 0; i < l.stopLosses.size(); ++i) {
        if (l.stopLosses[i].state != 0) continue;
        const Contract* c = reference_.contract(l.stopLosses[i].contractCode);
        if (!c) continue;
        const Tick t = market_.tick(*c, now);
        if (!t.trading) continue;
        const double tick = reference_.commodityOf(*c).tickSize;
        StopLoss& waiting = l.stopLosses[i];
        const bool isLong = waiting.side == Side::buy;
        // A trailing stop follows the best last price since it was made, never back.
        if (waiting.floatDistance > 0 && t.last > 0) {
            waiting.bestPrice = waiting.bestPrice > 0
                                    ? (isLong ? std::max(waiting.bestPrice, t.last)
                                              : std::min(waiting.bestPrice, t.last))
                                    : t.last;
            double stop = isLong ? waiting.bestPrice - waiting.floatDistance
                                 : waiting.bestPrice + waiting.floatDistance;
            if (tick > 0)
                stop = (isLong ? std::floor(stop / tick + 1e-9) : std::ceil(stop / tick - 1e-9)) *
                       tick;
            const bool moves =
                stop > 0 && (waiting.lossPrice <= 0 || (isLong ? stop > waiting.lossPrice + 1e-9
                                                               : stop < waiting.lossPrice - 1e-9));
            if (moves) {
                waiting.lossPrice = stop;
                out.push_back({l.userId, "3004", stopLossJson(l, waiting)});
            }
        }
        const double observed = watchedPrice(t, waiting.triggerKind);
        if (!(observed > 0)) continue;
        const bool loss = waiting.lossPrice > 0 &&
                          (isLong ? observed <= waiting.lossPrice : observed >= waiting.lossPrice);
        const bool profit = waiting.profitPrice > 0 && (isLong ? observed >= waiting.profitPrice
                                                               : observed <= waiting.profitPrice);
        if (!loss && !profit) continue;
        OrderRequest r;
        r.contract = waiting.contractCode;
        r.side = isLong ? Side::sell : Side::buy;
        r.offset = Offset::close;
        r.market = waiting.orderType != "L";
        if (!r.market) {
            r.price = std::clamp(toGrid(loss ? waiting.lossPrice : waiting.profitPrice, tick),
                                 t.limitDown, t.limitUp);
        }
        const std::int64_t free = freeLots(l, waiting.contractCode, waiting.side, false);
        if (free <= 0) {
            // The lots are held by the user's waiting closes: the stop waits for them, and is
            // withdrawn with the others once they are closed. With no lot left at all it can
            // close nothing and goes at once.
            const std::string contract = waiting.contractCode;
            if (!holds(l, contract, waiting.side))
                withdrawStops(l, contract, waiting.side, now, out);
            continue;
        }
        r.volume = std::min(free, waiting.volume);
        waiting.triggerTime = dateTimeText(now);
        // Fired from here on: a close that empties the position withdraws the others only.
        waiting.state = 1;
        // `place` may add records to the ledger: the order is found by its index from here on.
        const Outcome placed =
            r.volume > 0 ? place(l, r, now, out) : Outcome{1, "可平仓位不足", {}};
        StopLoss& s = l.stopLosses[i];
        s.state = placed.errorCode == 0 ? 1 : 2;
        s.stateName = placed.errorCode != 0 ? "触发失败" : loss ? "止损已触发" : "止盈已触发";
        out.push_back({l.userId, "3004", stopLossJson(l, s)});
        // The message names the contract as the lists do, by its name.
        addMessage(l, "止盈止损触发",
                   c->name + " " + (loss ? "止损已触发" : "止盈已触发") +
                       (placed.errorCode == 0 ? "，平仓 " + std::to_string(r.volume) + " 手"
                                              : "，平仓失败：" + placed.message),
                   now, out);
    }
}

void BackOffice::withdrawStops(Ledger& l, const std::string& contract, Side side, SysSeconds now,
                               std::vector<Push>& out) {
    for (const auto& lot : l.lots) {
        if (lot.contractCode == contract && lot.side == side && lot.volume > 0) return;
    }
    int withdrawn = 0;
    for (auto& s : l.stopLosses) {
        if (s.state != 0 || s.contractCode != contract || s.side != side) continue;
        // Listed with the fired ones, so that its record says what became of it.
        s.state = 2;
        s.stateName = "持仓已平，已撤销";
        s.triggerTime = dateTimeText(now);
        out.push_back({l.userId, "3004", stopLossJson(l, s)});
        ++withdrawn;
    }
    if (withdrawn == 0) return;
    // Named as the trigger messages name it.
    const Contract* c = reference_.contract(contract);
    addMessage(l, "止盈止损撤销",
               (c ? c->name : contract) + " 持仓已全部平仓，" + std::to_string(withdrawn) +
                   " 个止盈止损单已撤销",
               now, out);
}

void BackOffice::triggerConditions(Ledger& l, SysSeconds now, std::vector<Push>& out) {
    for (std::size_t i = 0; i < l.conditions.size(); ++i) {
        if (l.conditions[i].state != 0) continue;
        const ConditionOrder co = l.conditions[i];
        const Contract* c = reference_.contract(co.contractCode);
        if (!c) continue;
        std::string error;
        const auto terms = conditionTerms(co.payload, error);
        if (!terms) continue;
        const Tick t = market_.tick(*c, now);
        if (!t.trading) continue;
        const double observed = watchedPrice(t, terms->kind);
        if (!(observed > 0) ||
            !(terms->greater ? observed >= terms->triggerPrice : observed <= terms->triggerPrice))
            continue;
        OrderRequest r;
        r.contract = co.contractCode;
        r.side = terms->side;
        r.market = terms->market;
        r.price = terms->market ? 0 : terms->orderPrice;
        // The orders to place, in turn: one that names its open/close is ordered as it says; one
        // that does not closes the opposite position first, and opens only where none is held
        // or where the control orders the lots asked for. The control decides what happens when
        // fewer lots are held than the order asks for.
        const Side opposite = r.side == Side::buy ? Side::sell : Side::buy;
        std::vector<std::pair<Offset, std::int64_t>> legs;
        std::string skipped;
        if (terms->automatic) {
            std::int64_t held = 0;
            for (const auto& lot : l.lots) {
                if (lot.contractCode == co.contractCode && lot.side == opposite) held += lot.volume;
            }
            const std::int64_t free = freeLots(l, co.contractCode, opposite, false);
            if (held == 0) {
                legs = {{Offset::open, terms->volume}};
            } else if (free >= terms->volume) {
                legs = {{Offset::close, terms->volume}};
            } else if (terms->control == 3) {
                if (free > 0) legs.emplace_back(Offset::close, free);
                legs.emplace_back(Offset::open, terms->volume - free);
            } else if (terms->control == 2 && free > 0) {
                legs = {{Offset::close, free}};
            } else {
                skipped = "持仓不足，未下单";
            }
        } else {
            std::int64_t volume = terms->volume;
            if (terms->offset != Offset::open) {
                const std::int64_t free =
                    freeLots(l, co.contractCode, opposite, terms->offset == Offset::closeToday);
                if (free < volume && terms->control == 1) {
                    skipped = "持仓不足，未下单";
                } else if (free < volume && terms->control == 2) {
                    volume = free;
                    if (free <= 0) skipped = "持仓不足，未下单";
                }
            }
            if (skipped.empty()) legs = {{terms->offset, volume}};
        }
        l.conditions[i].state = 1;
        l.conditions[i].stateName = "已触发";
        l.conditions[i].triggerTime = dateTimeText(now);
        // What was ordered, as the trigger's message tells it: the lots of an order that named
        // its open/close, the lots closed and opened of one that left it to the broker.
        std::string told = skipped.empty() ? "" : "，下单失败：" + skipped;
        for (std::size_t leg = 0; leg < legs.size(); ++leg) {
            r.offset = legs[leg].first;
            r.volume = legs[leg].second;
            r.followUp = r.offset == Offset::open ? terms->followUp : std::nullopt;
            const Outcome placed = place(l, r, now, out);
            const std::string what = terms->automatic ? offsetName(r.offset) : "";
            if (placed.errorCode != 0) {
                told += (leg == 0 ? "，下单失败：" : "，" + what + "失败：") + placed.message;
                break;
            }
            told += (leg == 0 ? "，委托" : "，") + what + " " + std::to_string(r.volume) + " 手";
        }
        out.push_back({l.userId, "3003", conditionJson(l, l.conditions[i])});
        addMessage(l, "条件单触发", c->name + " 条件单已触发" + told, now, out);
    }
}

bool BackOffice::roomForStop(const Ledger& l) {
    const std::ptrdiff_t waiting = waitingStops(l);
    return waiting < kMaxWaitingStops &&
           (std::ssize(l.stopLosses) < kMaxListedStops || std::ssize(l.stopLosses) > waiting);
}

bool BackOffice::makeRoomForStop(Ledger& l, std::vector<Push>& out) {
    if (!roomForStop(l)) return false;
    // The oldest finished stops leave a full list first, told as the settlement tells them.
    std::ptrdiff_t excess = std::ssize(l.stopLosses) - kMaxListedStops + 1;
    for (auto& s : l.stopLosses) {
        if (excess <= 0) break;
        if (s.state == 0) continue;
        s.state = 3;
        out.push_back({l.userId, "3004", stopLossJson(l, s)});
        --excess;
    }
    std::erase_if(l.stopLosses, [](const StopLoss& s) { return s.state == 3; });
    return true;
}

void BackOffice::followUpStop(Ledger& l, Order& o, std::int64_t lots, double price, SysSeconds now,
                              std::vector<Push>& out) {
    FollowUp& f = *o.followUp;
    std::int64_t cover = lots;
    if (f.volumeCap > 0) cover = std::min(cover, f.volumeCap - f.covered);
    if (cover <= 0) return;
    const Contract* c = reference_.contract(o.contractCode);
    if (!c) return;
    const double tick = reference_.commodityOf(*c).tickSize;
    const double sign = o.side == Side::buy ? 1 : -1;
    StopLoss s;
    s.contractCode = o.contractCode;
    s.side = o.side;
    s.volume = cover;
    s.lossPrice = f.lossPrice > 0    ? f.lossPrice
                  : f.lossPoints > 0 ? toGrid(price - sign * double(f.lossPoints) * tick, tick)
                                     : 0;
    s.profitPrice = f.profitPrice > 0 ? f.profitPrice
                    : f.profitPoints > 0
                        ? toGrid(price + sign * double(f.profitPoints) * tick, tick)
                        : 0;
    if (s.lossPrice < 0) s.lossPrice = 0;
    if (s.lossPrice <= 0 && s.profitPrice <= 0) return;
    if (!makeRoomForStop(l, out)) {
        // The lots stay without a stop: the user is told at once, not left believing them
        // protected.
        addMessage(l, "止盈止损未设置",
                   c->name + " 开仓成交 " + std::to_string(cover) + " 手，" + kStopsFull +
                       "，未设置止盈止损",
                   now, out);
        return;
    }
    s.lossPoint = f.lossPrice > 0 ? 0 : f.lossPoints;
    s.profitPoint = f.profitPrice > 0 ? 0 : f.profitPoints;
    s.latestPrice = price;
    s.orderType = f.orderType;
    s.triggerKind = f.triggerKind;
    s.timeCondition = f.timeCondition;
    s.orderId = nextId("S");
    s.createTime = dateTimeText(now);
    f.covered += cover;
    l.stopLosses.push_back(s);
    out.push_back({l.userId, "3004", stopLossJson(l, s)});
}

void BackOffice::settle(SysDays date, SysSeconds now, std::vector<Push>& out, bool statement) {
    for (auto& [id, l] : ledgers_) settle(l, date, now, out, statement);
}

void BackOffice::settle(Ledger& l, SysDays date, SysSeconds now, std::vector<Push>& out,
                        bool statement) {
    // Day orders end with the day.
    std::vector<std::string> waiting;
    for (const std::size_t i : l.waiting) waiting.push_back(l.orders[i].delegateId);
    if (!waiting.empty()) cancel(l, waiting, now, out);
    const Funds f = funds(l, now);
    json::object bill;
    bill["createTime"] = dateTimeText(now);
    bill["settleTime"] = dateText(date);
    bill["userId"] = l.userId;
    bill["userLoginName"] = l.loginName;
    bill["userRealName"] = l.realName;
    // The margin as the settlement leaves it: on the settlement price.
    bill["userFund"] = accountJson(l, now, MarginAt::settlement);
    json::array positions, summary, deals, offsets;
    for (const auto& lot : l.lots) positions.push_back(lotJson(l, lot, now, MarginAt::settlement));
    // The summary: one row per contract and side, its lots added up at their average price.
    std::vector<Lot> collected;
    for (const auto& lot : l.lots) {
        auto it = std::find_if(collected.begin(), collected.end(), [&](const Lot& m) {
            return m.contractCode == lot.contractCode && m.side == lot.side;
        });
        if (it == collected.end()) {
            collected.push_back(lot);
            continue;
        }
        const std::int64_t volume = it->volume + lot.volume;
        if (volume > 0)
            it->price =
                (it->price * double(it->volume) + lot.price * double(lot.volume)) / double(volume);
        it->volume = volume;
        it->frozen += lot.frozen;
        it->today = it->today && lot.today;
    }
    for (const auto& lot : collected) summary.push_back(lotJson(l, lot, now, MarginAt::settlement));
    for (const auto& d : l.deals) {
        deals.push_back(dealJson(l, d));
        if (d.offset != Offset::open) offsets.push_back(dealJson(l, d));
    }
    bill["positionRecordList"] = positions;
    bill["positionCollectList"] = summary;
    bill["dealRecordList"] = deals;
    bill["offsetDealRecordList"] = offsets;
    if (statement) l.statements[dateText(date)] = std::move(bill);
    l.yesterdayEquity = f.equity;
    // The day's realised profit and fees join the balance carried to the next day, and so does
    // the floating profit of the lots held: they are marked to the settlement price, from which
    // the next day's floating and realised profit count.
    l.carried += l.closeProfit - l.fees + f.floating;
    for (auto& lot : l.lots) {
        if (const Contract* c = reference_.contract(lot.contractCode); c && lot.volume != 0)
            lot.price = lastPrice(*c, now);
    }
    l.closeProfit = 0;
    l.fees = 0;
    l.orders.clear();
    l.waiting.clear();
    l.deals.clear();
    for (auto& lot : l.lots) lot.today = false;
    // Merge the earlier lots of each contract and side into one.
    std::vector<Lot> merged;
    for (const auto& lot : l.lots) {
        auto it = std::find_if(merged.begin(), merged.end(), [&](const Lot& m) {
            return m.contractCode == lot.contractCode && m.side == lot.side;
        });
        if (it == merged.end()) {
            merged.push_back(lot);
        } else {
            it->price = (it->price * double(it->volume) + lot.price * double(lot.volume)) /
                        double(it->volume + lot.volume);
            it->volume += lot.volume;
        }
    }
    // The lots held now stand on the settlement price, merged: the clients are told, and a lot
    // merged into another one goes as a closed lot goes (no lots left).
    for (auto& lot : l.lots) {
        const bool kept = std::any_of(merged.begin(), merged.end(),
                                      [&](const Lot& m) { return m.positionId == lot.positionId; });
        if (kept) continue;
        lot.volume = 0;
        lot.frozen = 0;
        out.push_back({l.userId, "3001", lotJson(l, lot, now)});
    }
    l.lots = std::move(merged);
    for (const auto& lot : l.lots) out.push_back({l.userId, "3001", lotJson(l, lot, now)});
    // Fired orders leave the lists with their trading day, and so do waiting orders valid for
    // the day only; the clients are told.
    for (auto& s : l.stopLosses) {
        if (s.state == 0 && s.timeCondition != 0) continue;
        if (s.state == 0) s.stateName = "已失效";
        s.state = 3;
        out.push_back({l.userId, "3004", stopLossJson(l, s)});
    }
    std::erase_if(l.stopLosses, [](const StopLoss& s) { return s.state == 3; });
    for (auto& co : l.conditions) {
        std::string error;
        const auto terms = conditionTerms(co.payload, error);
        if (co.state == 0 && terms && terms->timeCondition != 0) continue;
        if (co.state == 0) co.stateName = "已失效";
        co.state = 3;
        out.push_back({l.userId, "3003", conditionJson(l, co)});
    }
    std::erase_if(l.conditions, [](const ConditionOrder& c) { return c.state == 3; });
    if (statement)
        addMessage(l, "结算通知", dateText(date) + " 的结算单已生成，请查看并确认。", now, out);
}

SysDays BackOffice::lastSettlementDue(SysSeconds now) {
    const SysDays today = marketDay(now);
    SysDays settled = ReferenceData::previousTradingDate(today);
    for (SysDays next = ReferenceData::nextTradingDate(settled);
         next <= today && now >= marketTime(next, 15 * 60 + 30);
         next = ReferenceData::nextTradingDate(next))
        settled = next;
    return settled;
}

void BackOffice::replayHistory(Ledger& l, int variant, SysDays through) {
    static const char* const kFirst[] = {"rb", "m", "cu"};
    static const char* const kSecond[] = {"au", "SR", "ag"};
    const Contract* a = reference_.contract(kFirst[variant % 3]);
    const Contract* b = reference_.contract(kSecond[variant % 3]);
    if (!a || !b) return;
    std::vector<Push> ignored;
    auto held = [&](const Contract& c, Side side) {
        std::int64_t n = 0;
        for (const auto& lot : l.lots) {
            if (lot.contractCode == c.code && lot.side == side) n += lot.volume - lot.frozen;
        }
        return n;
    };
    auto trade = [&](SysDays day, int minutes, const Contract& c, Side side, Offset offset,
                     std::int64_t volume) {
        if (volume <= 0) return;
        OrderRequest r;
        r.contract = c.code;
        r.side = side;
        r.offset = offset;
        r.market = true;
        r.volume = volume;
        place(l, r, marketTime(day, minutes), ignored);
    };
    const SysDays second = ReferenceData::previousTradingDate(through);
    const SysDays first = ReferenceData::previousTradingDate(second);
    // Opens a long of the first contract and a short of the second.
    trade(first, 10 * 60 + 5, *a, Side::buy, Offset::open, 2);
    trade(first, 10 * 60 + 40, *b, Side::sell, Offset::open, 1);
    settle(l, first, marketTime(first, 15 * 60 + 30), ignored);
    // Adds to the long, then closes one lot of it (the earlier lot goes first).
    trade(second, 10 * 60 + 5, *a, Side::buy, Offset::open, 1);
    trade(second, 13 * 60 + 45, *a, Side::sell, Offset::close, 1);
    settle(l, second, marketTime(second, 15 * 60 + 30), ignored);
    // Closes everything.
    trade(through, 10 * 60 + 5, *a, Side::sell, Offset::close, held(*a, Side::buy));
    trade(through, 10 * 60 + 40, *b, Side::buy, Offset::close, held(*b, Side::sell));
    settle(l, through, marketTime(through, 15 * 60 + 30), ignored);
}

void BackOffice::seedHistory(Ledger& l, int variant, SysSeconds now) {
    const SysDays through = lastSettlementDue(now);
    const SysDays first =
        ReferenceData::previousTradingDate(ReferenceData::previousTradingDate(through));
    std::vector<Push> ignored;
    // Notices of an earlier year and of this one, all read but the last two.
    const auto earlier = year_month_day(first).year() - years(1);
    const char* const kNotices[][2] = {
        {"系统维护通知", "系统将于本周六 08:00 至 12:00 进行维护，届时暂停服务。"},
        {"风险提示", "近期市场波动加大，请合理控制仓位，注意风险。"},
        {"交割提醒", "您关注的合约即将进入交割月，请及时处理持仓。"},
        {"保证金调整通知", "部分品种的交易保证金比例将于下一交易日起调整。"}};
    std::vector<SysSeconds> times;
    for (unsigned month = 1; month <= 12; ++month)
        times.push_back(marketTime(SysDays(earlier / std::chrono::month(month) / 10), 9 * 60));
    for (int n = 40; n >= 1; --n) times.push_back(marketTime(first - days(4 * n), 16 * 60));
    // Oldest first, so that the list (newest at the front) stays in time order in any month.
    std::sort(times.begin(), times.end());
    for (std::size_t i = 0; i < times.size(); ++i) {
        const auto& notice = kNotices[i % 4];
        addMessage(l, notice[0], notice[1], times[i], ignored);
        l.messages.front().read = i + 2 < times.size();
    }
    // The money paid in that leaves the account at 1,000,000 after its trades.
    Ledger trial = l;
    replayHistory(trial, variant, through);
    l.deposit = 1000000 - trial.carried;
    l.yesterdayEquity = l.deposit;  // no position before the first day
    const std::size_t before = l.messages.size();
    replayHistory(l, variant, through);
    // What the trades and settlements told before the last settlement has been read.
    for (std::size_t i = 1; i < l.messages.size() - before; ++i) l.messages[i].read = true;
    addMessage(l, "欢迎使用", "这是演示账户，行情与成交均为模拟。", now, ignored);
    if (settled_ < through) settled_ = through;
}

std::optional<StopLoss> BackOffice::readStopLoss(const json::object& body, SysSeconds now,
                                                 std::string& error) const {
    const Contract* c = reference_.contract(officeText(body, "contractId"));
    if (!c) {
        error = "合约不存在";
        return std::nullopt;
    }
    error = "止盈止损参数无效";
    const auto direction = choiceOf(body.if_contains("direction"), {"", "B", "S"});
    const auto time = wholeNumber(body.if_contains("timeConditionType"), 0, 2, 0);
    if (!direction || direction->empty() || !time || *time == 1) return std::nullopt;
    const auto volume = wholeNumber(body.if_contains("volume"), 1, kMaxLots, 0);
    if (!volume || *volume < 1) {
        error = "委托数量无效";
        return std::nullopt;
    }
    // Each price a number or unset; the refusal names the first that is neither.
    static constexpr std::pair<const char*, const char*> kPrices[] = {
        {"triggerLossPrice", "止损价无效"},
        {"triggerProfitPrice", "止盈价无效"},
        {"latestPrice", "最新价无效"},
        {"floatLoss", "浮动止损无效"}};
    double prices[4] = {};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto price = stopPrice(body.if_contains(kPrices[i].first));
        if (!price) {
            error = kPrices[i].second;
            return std::nullopt;
        }
        prices[i] = *price;
    }
    const Commodity& com = reference_.commodityOf(*c);
    const double last = lastPrice(*c, now);
    // A trailing distance is at least a tick and less than the price it trails.
    if (prices[3] > 0 && (prices[3] < com.tickSize - 1e-9 || (last > 0 && prices[3] >= last))) {
        error = "浮动止损无效";
        return std::nullopt;
    }
    StopLoss s;
    s.contractCode = c->code;
    s.side = *direction == "S" ? Side::sell : Side::buy;
    s.volume = *volume;
    s.lossPrice = prices[0];
    s.profitPrice = prices[1];
    s.latestPrice = prices[2];
    s.timeCondition = int(*time);
    s.floatDistance = prices[3];
    // Kept as the number it is, written as the contract writes its prices.
    if (s.floatDistance > 0) s.floatLoss = priceText(com, s.floatDistance);
    const bool isLong = s.side == Side::buy;
    // A trailing stop starts at the distance from the market, or at the loss price given when
    // that is nearer.
    s.bestPrice = last;
    if (s.floatDistance > 0 && last > 0) {
        const double tick = reference_.commodityOf(*c).tickSize;
        double stop = isLong ? last - s.floatDistance : last + s.floatDistance;
        if (tick > 0)
            stop = (isLong ? std::floor(stop / tick + 1e-9) : std::ceil(stop / tick - 1e-9)) * tick;
        if (stop > 0 && (s.lossPrice <= 0 || (isLong ? stop > s.lossPrice : stop < s.lossPrice)))
            s.lossPrice = stop;
    }
    if (s.lossPrice <= 0 && s.profitPrice <= 0) return std::nullopt;
    if (s.lossPrice > 0 && (isLong ? s.lossPrice >= last : s.lossPrice <= last)) {
        error = "止损价无效";
        return std::nullopt;
    }
    if (s.profitPrice > 0 && (isLong ? s.profitPrice <= last : s.profitPrice >= last)) {
        error = "止盈价无效";
        return std::nullopt;
    }
    error.clear();
    return s;
}

Outcome BackOffice::addStopLoss(Ledger& l, const json::object& body, SysSeconds now,
                                std::vector<Push>& out) {
    std::string error;
    auto s = readStopLoss(body, now, error);
    if (!s) return {1, error, {}};
    // A stop protects lots held (a waiting close may hold them): with none it could close nothing.
    if (!holds(l, s->contractCode, s->side)) return {1, "持仓不存在", {}};
    // Nor can it close more than is held; several stops may each cover the position.
    if (s->volume > heldLots(l, s->contractCode, s->side)) return {1, "可平仓位不足", {}};
    if (!makeRoomForStop(l, out)) return {1, kStopsFull, {}};
    s->orderId = nextId("S");
    s->createTime = dateTimeText(now);
    l.stopLosses.push_back(*s);
    out.push_back({l.userId, "3004", stopLossJson(l, *s)});
    return {0, "止盈止损设置成功", stopLossJson(l, *s)};
}

Outcome BackOffice::modifyStopLoss(Ledger& l, const json::object& body, SysSeconds now,
                                   std::vector<Push>& out) {
    const std::string id = officeText(body, "orderId");
    for (auto& s : l.stopLosses) {
        if (s.orderId != id) continue;
        if (s.state != 0) return {1, "该损盈单不可修改", {}};
        // What the change leaves out stays as it was; a trailing distance is kept only when sent.
        json::object changed = body;
        changed["contractId"] = s.contractCode;
        changed["direction"] = sideLetter(s.side);
        if (!body.contains("volume")) changed["volume"] = s.volume;
        if (!body.contains("triggerLossPrice")) changed["triggerLossPrice"] = s.lossPrice;
        if (!body.contains("triggerProfitPrice")) changed["triggerProfitPrice"] = s.profitPrice;
        if (!body.contains("timeConditionType")) changed["timeConditionType"] = s.timeCondition;
        std::string error;
        auto updated = readStopLoss(changed, now, error);
        if (!updated) return {1, error, {}};
        if (body.contains("volume") && updated->volume != s.volume &&
            updated->volume > heldLots(l, s.contractCode, s.side))
            return {1, "可平仓位不足", {}};
        if (!(updated->latestPrice > 0)) updated->latestPrice = s.latestPrice;
        updated->orderId = s.orderId;
        updated->createTime = s.createTime;
        updated->orderType = s.orderType;
        updated->triggerKind = s.triggerKind;
        s = *updated;
        out.push_back({l.userId, "3004", stopLossJson(l, s)});
        return {0, "修改成功", stopLossJson(l, s)};
    }
    return {1, "止盈止损单不存在", {}};
}

Outcome BackOffice::deleteStopLoss(Ledger& l, const std::string& orderId, std::vector<Push>& out) {
    for (auto it = l.stopLosses.begin(); it != l.stopLosses.end(); ++it) {
        if (it->orderId != orderId) continue;
        if (it->state != 0) return {1, "该损盈单不可删除", {}};
        it->state = 3;
        it->stateName = "已删除";
        out.push_back({l.userId, "3004", stopLossJson(l, *it)});
        l.stopLosses.erase(it);
        return {0, "删除成功", {}};
    }
    return {1, "止盈止损单不存在", {}};
}

// A limit price of a condition order is checked when the order is made, as an order's is: on
// the contract's tick and within the day's limits.
bool BackOffice::checkConditionPrice(const Contract& c, const json::object& payload, SysSeconds now,
                                     std::string& error) const {
    std::string ignored;
    const auto terms = conditionTerms(payload, ignored);
    if (!terms || terms->market) return true;
    const Commodity& com = reference_.commodityOf(c);
    if (!onTick(terms->orderPrice, com.tickSize)) {
        error = "委托价格无效";
        return false;
    }
    const Tick t = market_.tick(c, now);
    if (t.limitUp > 0 &&
        (terms->orderPrice > t.limitUp + 1e-9 || terms->orderPrice < t.limitDown - 1e-9)) {
        error = "委托价格超出涨跌停板";
        return false;
    }
    return true;
}

Outcome BackOffice::addCondition(Ledger& l, const json::object& body, SysSeconds now,
                                 std::vector<Push>& out) {
    const Contract* c = reference_.contract(officeText(body, "contractId"));
    if (!c) return {1, "合约不存在", {}};
    std::string error;
    auto payload = conditionPayload(body, error);
    if (!payload || !checkConditionPrice(*c, *payload, now, error)) return {1, error, {}};
    const auto waiting = std::count_if(l.conditions.begin(), l.conditions.end(),
                                       [](const ConditionOrder& x) { return x.state == 0; });
    if (waiting >= kMaxWaitingConditions) return {1, "条件单数量已达上限", {}};
    ConditionOrder co;
    co.orderId = nextId("C");
    co.contractCode = c->code;
    co.payload = std::move(*payload);
    co.createTime = co.updateTime = dateTimeText(now);
    l.conditions.push_back(co);
    out.push_back({l.userId, "3003", conditionJson(l, co)});
    return {0, "条件单设置成功", conditionJson(l, co)};
}

Outcome BackOffice::modifyCondition(Ledger& l, const json::object& body, SysSeconds now,
                                    std::vector<Push>& out) {
    const std::string id = officeText(body, "orderId");
    for (auto& co : l.conditions) {
        if (co.orderId != id) continue;
        if (co.state != 0) return {1, "该条件单不可修改", {}};
        // A change names only what it changes: the chart lines send no contract, and an empty
        // one leaves it as it is.
        json::object merged = co.payload;
        for (const auto& [key, value] : body) {
            const bool noContract =
                key == "contractId" &&
                (value.is_null() || (value.is_string() && value.get_string().empty()));
            if (!noContract) merged[key] = value;
        }
        const Contract* c = reference_.contract(officeText(merged, "contractId"));
        if (!c) return {1, "合约不存在", {}};
        std::string error;
        auto changed = conditionPayload(merged, error);
        if (!changed || !checkConditionPrice(*c, *changed, now, error)) return {1, error, {}};
        co.payload = std::move(*changed);
        co.contractCode = c->code;
        co.updateTime = dateTimeText(now);
        out.push_back({l.userId, "3003", conditionJson(l, co)});
        return {0, "修改成功", conditionJson(l, co)};
    }
    return {1, "条件单不存在", {}};
}

Outcome BackOffice::deleteCondition(Ledger& l, const std::string& orderId, std::vector<Push>& out) {
    for (auto it = l.conditions.begin(); it != l.conditions.end(); ++it) {
        if (it->orderId != orderId) continue;
        if (it->state != 0) return {1, "该条件单不可撤销", {}};
        it->state = 3;
        it->stateName = "已撤销";
        out.push_back({l.userId, "3003", conditionJson(l, *it)});
        l.conditions.erase(it);
        return {0, "撤销成功", {}};
    }
    return {1, "条件单不存在", {}};
}

void BackOffice::addMessage(Ledger& l, std::string title, std::string content, SysSeconds now,
                            std::vector<Push>& out) {
    UserMessage m;
    m.id = nextId("M");
    m.title = std::move(title);
    m.content = std::move(content);
    m.createTime = dateTimeText(now);
    l.messages.push_front(m);
    out.push_back({l.userId, "4000", messageJson(l, m)});
}

json::object BackOffice::accountJson(const Ledger& l, SysSeconds now, MarginAt at) const {
    const Funds f = funds(l, now, at);
    return {{"userId", l.userId},
            {"loginName", l.loginName},
            {"realName", l.realName},
            {"mainUserId", l.userId},
            {"baseCurrency", "CNY"},
            {"baseCurrencyId", "1"},
            {"baseCurrencyName", "人民币"},
            {"availableFund", money(f.available)},
            {"dynamicEquity", money(f.equity)},
            {"yesterdayEquity", money(l.yesterdayEquity)},
            {"positionGainLoss", money(f.floating)},
            {"basePositionGainLoss", money(f.floating)},
            {"offsetGainLoss", money(l.closeProfit)},
            {"systemMargin", money(f.margin)},
            {"totalFrozenMargin", money(f.frozenMargin)},
            {"systemFee", money(l.fees)},
            {"serviceCharge", money(l.fees)},
            {"riskDegree", money(f.risk)},
            {"riskStrongLine", "100"},
            {"totalInMoney", money(l.deposit)},
            {"totalOutMoney", "0.00"},
            {"todayInMoney", "0.00"},
            {"todayOutMoney", "0.00"},
            {"priorityFund", "0.00"},
            {"inferiorFund", "0.00"}};
}

json::object BackOffice::orderJson(const Ledger& l, const Order& o) const {
    const Contract* c = reference_.contract(o.contractCode);
    const Commodity& com = reference_.commodityOf(*c);
    return {
        {"delegateId", o.delegateId},
        {"delegateCode", o.delegateId},
        {"realSystemOrderId", o.delegateId},
        {"createTime", o.createTime},
        {"state", int(o.state)},
        {"stateName", stateName(o.state)},
        {"stateMessage", stateName(o.state)},
        {"direction", sideLetter(o.side)},
        {"directionName", sideName(o.side)},
        {"openOffset", int(o.offset)},
        {"openOffsetName", offsetName(o.offset)},
        {"priceType", o.market ? "M" : "L"},
        {"volume", o.volume},
        {"price", o.market ? 0.0 : o.price},
        {"effectVolume", o.filled},
        {"tradePrice",
         o.filled ? std::round(o.fillValue / double(o.filled) / com.tickSize) * com.tickSize : 0.0},
        {"orderFrom", o.from},
        {"orderFromName", "手机"},
        {"exchangeId", reference_.exchange(com.exchangeCode)->id},
        {"productId", com.productId},
        {"contractCode", c->code},
        {"contractName", c->name},
        {"contractShortCode", c->code},
        {"contractId", c->id},
        {"userId", l.userId},
        {"realName", l.realName},
        {"loginName", l.loginName},
        {"mainUserId", l.userId}};
}

json::object BackOffice::lotJson(const Ledger& l, const Lot& lot, SysSeconds now,
                                 MarginAt at) const {
    const Contract* c = reference_.contract(lot.contractCode);
    const Commodity& com = reference_.commodityOf(*c);
    const Exchange* e = reference_.exchange(com.exchangeCode);
    const double sign = lot.side == Side::buy ? 1 : -1;
    const double last = lastPrice(*c, now);
    const double floating = (last - lot.price) * com.multiple * double(lot.volume) * sign;
    const double margin = marginOf(*c, at == MarginAt::settlement ? last : lot.price, lot.volume);
    char multiple[32];
    std::snprintf(multiple, sizeof multiple, "%g", com.multiple);
    json::object o{{"exchangeId", e->id},
                   {"exchangeName", e->name},
                   {"productId", com.productId},
                   {"contractCode", c->code},
                   {"contractName", c->name},
                   {"contractShortCode", c->code},
                   {"contractId", c->id},
                   {"contractMultiple", multiple},
                   {"contractPrecisions", com.precision},
                   {"contractTickSize", com.tickText()},
                   {"positionId", lot.positionId},
                   {"positionCode", lot.positionId},
                   {"tradeExchangeRate", "1"},
                   {"systemMargin", money(margin)},
                   {"contractMargin", money(margin)},
                   {"openOffset", 1},
                   {"openOffsetName", "开仓"},
                   {"createTime", lot.createTime},
                   {"direction", sideLetter(lot.side)},
                   {"directionName", sideName(lot.side)},
                   {"tradePrice", averagePriceText(com, lot.price, lot.volume)},
                   {"volume", lot.volume},
                   {"frozenVolume", lot.frozen},
                   {"basePositionGainLoss", money(floating)},
                   {"positionGainLoss", money(floating)},
                   {"gainLossCalculatePrice", priceText(com, last)},
                   {"userId", l.userId},
                   {"yesterdayFlag", lot.today ? 0 : 1},
                   {"loginName", l.loginName},
                   {"mainUserId", l.userId},
                   {"realName", l.realName}};
    // A statement's lots stand on the day's settlement price: their profit and margin are
    // reckoned on it.
    if (at == MarginAt::settlement) o["settlementPrice"] = priceText(com, last);
    return o;
}

json::object BackOffice::dealJson(const Ledger& l, const Deal& d) const {
    const Contract* c = reference_.contract(d.contractCode);
    const Commodity& com = reference_.commodityOf(*c);
    return {{"exchangeId", reference_.exchange(com.exchangeCode)->id},
            {"productId", com.productId},
            {"contractCode", c->code},
            {"contractName", c->name},
            {"contractShortCode", c->code},
            {"contractId", c->id},
            {"direction", sideLetter(d.side)},
            {"directionName", sideName(d.side)},
            {"openOffset", int(d.offset)},
            {"openOffsetName", offsetName(d.offset)},
            {"priceType", d.market ? "M" : "L"},
            {"volume", d.volume},
            {"tradePrice", priceText(com, d.price)},
            {"openPrice", priceText(com, d.openPrice)},
            {"systemFee", money(d.fee)},
            {"contractFee", money(d.fee)},
            {"closeProfit", money(d.closeProfit)},
            {"createTime", d.createTime},
            {"tradeId", d.tradeId},
            {"tradeCode", d.tradeId},
            {"delegateCode", d.delegateId},
            {"delegateId", d.delegateId},
            {"userId", l.userId},
            {"realName", l.realName},
            {"loginName", l.loginName},
            {"mainUserId", l.userId}};
}

json::object BackOffice::stopLossJson(const Ledger& l, const StopLoss& s) const {
    const Contract* c = reference_.contract(s.contractCode);
    const Commodity& com = reference_.commodityOf(*c);
    const Exchange* e = reference_.exchange(com.exchangeCode);
    return {{"exchangeId", e->id},
            {"exchangeName", e->name},
            {"contractId", c->id},
            {"contractCode", c->code},
            {"contractName", c->name},
            {"contractShortCode", c->code},
            {"orderId", s.orderId},
            {"orderCode", s.orderId},
            {"userId", l.userId},
            {"createTime", s.createTime},
            {"volume", s.volume},
            {"direction", sideLetter(s.side)},
            {"directionName", sideName(s.side)},
            {"openOffset", 2},
            {"openOffsetName", "平仓"},
            {"priceType", s.orderType},
            {"orderType", s.orderType},
            {"orderTypeName", s.orderType == "L" ? "限价" : "市价"},
            {"floatLoss", s.floatLoss},
            {"lossPoint", s.lossPoint},
            {"profitPoint", s.profitPoint},
            {"state", s.state},
            {"stateName", s.stateName},
            {"timeConditionType", s.timeCondition},
            {"timeConditionTypeName", s.timeCondition == 2 ? "永久有效" : "当日有效"},
            {"triggerPrice", priceText(com, s.latestPrice > 0 ? s.latestPrice : 0)},
            {"triggerLossPrice", s.lossPrice > 0 ? priceText(com, s.lossPrice) : "0"},
            {"triggerProfitPrice", s.profitPrice > 0 ? priceText(com, s.profitPrice) : "0"},
            {"triggerTime", s.triggerTime},
            {"triggerType", "N"},
            {"triggerTypeName", watchedName(s.triggerKind)},
            {"orderFrom", "APP"}};
}

json::object BackOffice::conditionJson(const Ledger& l, const ConditionOrder& co) const {
    const Contract* c = reference_.contract(co.contractCode);
    const Commodity& com = reference_.commodityOf(*c);
    const Exchange* e = reference_.exchange(com.exchangeCode);
    json::object o = co.payload;
    o["orderId"] = co.orderId;
    o["orderCode"] = co.orderId;
    o["exchangeId"] = e->id;
    o["exchangeName"] = e->name;
    o["exchangeCode"] = e->code;
    o["contractId"] = c->id;
    o["contractCode"] = c->code;
    o["contractName"] = c->name;
    o["contractShortCode"] = c->code;
    std::string error;
    if (const auto terms = conditionTerms(co.payload, error)) {
        // One that names no open/close is the broker's to decide when it triggers (the
        // opposite position is closed first): it is listed as that, with no open/close.
        o["openOffset"] = terms->automatic ? 0 : int(terms->offset);
        o["openOffsetName"] = terms->automatic ? "自动" : offsetName(terms->offset);
        o["directionName"] = sideName(terms->side);
        o["triggerConditionName"] =
            std::string(watchedName(terms->kind)) + (terms->greater ? ">=" : "<=");
        o["timeConditionTypeName"] = terms->timeCondition == 2 ? "永久有效" : "当日有效";
    }
    o["priceType"] = o.contains("orderType") ? o["orderType"] : json::value("L");
    o["state"] = co.state;
    o["stateName"] = co.stateName;
    o["createTime"] = co.createTime;
    o["updateTime"] = co.updateTime;
    o["triggerTime"] = co.triggerTime;
    o["userId"] = l.userId;
    o["orderFrom"] = "APP";
    return o;
}

json::object BackOffice::messageJson(const Ledger& l, const UserMessage& m) const {
    return {{"id", m.id},
            {"userId", l.userId},
            {"createTime", m.createTime},
            {"updateTime", m.createTime},
            {"messageTitle", m.title},
            {"messageContent", m.content},
            {"messageStatus", m.read ? 1 : 0},
            {"messageStatusName", m.read ? "已读" : "未读"},
            {"messageType", "1"},
            {"messageTypeName", "交易通知"}};
}

}  // namespace broker
