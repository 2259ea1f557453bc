#include "broker/back_office.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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
    if (v->is_string()) {
        const std::string s(v->get_string());
        char* end = nullptr;
        const double d = std::strtod(s.c_str(), &end);
        if (end && *end == 0 && !s.empty() && std::isfinite(d)) return d;
    }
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

double BackOffice::marginOf(const Contract& c, double price, std::int64_t volume) const {
    const Commodity& com = reference_.commodityOf(c);
    return price * com.multiple * double(volume) * com.marginRate;
}

double BackOffice::lastPrice(const Contract& c, SysSeconds now) const {
    return market_.tick(c, now).last;
}

BackOffice::Funds BackOffice::funds(const Ledger& l, SysSeconds now) const {
    Funds f;
    for (const auto& lot : l.lots) {
        const Contract* c = reference_.contract(lot.contractCode);
        if (!c || lot.volume == 0) continue;
        const Commodity& com = reference_.commodityOf(*c);
        f.margin += marginOf(*c, lot.price, lot.volume);
        const double sign = lot.side == Side::buy ? 1 : -1;
        f.floating += (lastPrice(*c, now) - lot.price) * com.multiple * double(lot.volume) * sign;
    }
    for (const auto& o : l.orders) {
        if (pending(o.state)) f.frozenMargin += o.frozenMargin;
    }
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
    l.orders.push_back(o);
    Order& placed = l.orders.back();
    out.push_back({l.userId, "3000", orderJson(l, placed)});
    match(l, placed, t, now, out);
    if (placed.market && pending(placed.state)) {
        // What the book could not fill of a market order is cancelled.
        std::vector<Push> ignored;
        cancel(l, {placed.delegateId}, now, out);
    }
    const Order* done = nullptr;
    for (const auto& x : l.orders) {
        if (x.delegateId == o.delegateId) done = &x;
    }
    out.push_back({l.userId, "2001", accountJson(l, now)});
    return {0, "委托成功", done ? orderJson(l, *done) : json::object{}};
}

Outcome BackOffice::cancel(Ledger& l, const std::vector<std::string>& ids, SysSeconds now,
                           std::vector<Push>& out) {
    int cancelled = 0;
    for (const auto& id : ids) {
        for (auto& o : l.orders) {
            if (o.delegateId != id || !pending(o.state)) continue;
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
    }
    o.filled += lots;
    o.fillValue += price * double(lots);
    o.state = o.filled == o.volume ? OrderState::filled : OrderState::partlyFilled;
    l.deals.push_back(d);
    out.push_back({l.userId, "3000", orderJson(l, o)});
    out.push_back({l.userId, "3002", dealJson(l, d)});
    addMessage(l, "成交通知",
               c->code + " " + sideName(o.side) + offsetName(o.offset) + " 成交 " +
                   std::to_string(lots) + " 手，成交价 " + priceText(com, price),
               now, out);
}

void BackOffice::advance(SysSeconds now, std::vector<Push>& out) {
    // The daily settlement after the last market closes (15:15), once per trading date.
    const SysDays today = marketDay(now);
    if (settled_ == SysDays{}) settled_ = ReferenceData::previousTradingDate(today);
    SysDays next = ReferenceData::nextTradingDate(settled_);
    while (next <= today && now >= marketTime(next, 15 * 60 + 30)) {
        settle(next, now, out);
        settled_ = next;
        next = ReferenceData::nextTradingDate(next);
    }
    for (auto& [id, l] : ledgers_) {
        bool changed = false;
        for (std::size_t i = 0; i < l.orders.size(); ++i) {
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
        StopLoss s = l.stopLosses[i];
        if (s.state != 1) continue;
        const Contract* c = reference_.contract(s.contractCode);
        if (!c) continue;
        const Tick t = market_.tick(*c, now);
        if (!t.trading) continue;
        const bool isLong = s.side == Side::buy;
        const bool loss =
            s.lossPrice > 0 && (isLong ? t.last <= s.lossPrice : t.last >= s.lossPrice);
        const bool profit =
            s.profitPrice > 0 && (isLong ? t.last >= s.profitPrice : t.last <= s.profitPrice);
        if (!loss && !profit) continue;
        std::int64_t held = 0;
        for (const auto& lot : l.lots) {
            if (lot.contractCode == s.contractCode && lot.side == s.side)
                held += lot.volume - lot.frozen;
        }
        OrderRequest r;
        r.contract = s.contractCode;
        r.side = isLong ? Side::sell : Side::buy;
        r.offset = Offset::close;
        r.market = true;
        r.volume = std::min(held, s.volume);
        l.stopLosses[i].state = 3;
        l.stopLosses[i].stateName = loss ? "止损已触发" : "止盈已触发";
        l.stopLosses[i].triggerTime = dateTimeText(now);
        const StopLoss fired = l.stopLosses[i];
        if (r.volume > 0) place(l, r, now, out);
        out.push_back({l.userId, "3004", stopLossJson(l, fired)});
        addMessage(l, "止盈止损触发",
                   fired.contractCode + " " + fired.stateName + "，成交 " +
                       std::to_string(r.volume) + " 手",
                   now, out);
    }
    std::erase_if(l.stopLosses, [](const StopLoss& s) { return s.state != 1; });
}

void BackOffice::triggerConditions(Ledger& l, SysSeconds now, std::vector<Push>& out) {
    for (std::size_t i = 0; i < l.conditions.size(); ++i) {
        ConditionOrder co = l.conditions[i];
        if (co.state != 1) continue;
        const Contract* c = reference_.contract(co.contractCode);
        if (!c) continue;
        const Tick t = market_.tick(*c, now);
        if (!t.trading) continue;
        const json::object& p = co.payload;
        const std::string kind = officeText(p, "triggerConditionType");
        const double observed = kind == "B1" ? t.bids[0] : kind == "S1" ? t.asks[0] : t.last;
        const double trigger = number(p.if_contains("triggerPrice"));
        const bool greater = number(p.if_contains("triggerCondition")) == 1;
        if (!(observed > 0) || !(greater ? observed >= trigger : observed <= trigger)) continue;
        OrderRequest r;
        r.contract = co.contractCode;
        r.side = officeText(p, "direction") == "S" ? Side::sell : Side::buy;
        r.offset = Offset::open;
        r.market = officeText(p, "orderType") == "M";
        r.price = number(p.if_contains("orderPrice"));
        r.volume = std::int64_t(number(p.if_contains("volume")));
        l.conditions[i].state = 3;
        l.conditions[i].stateName = "已触发";
        l.conditions[i].triggerTime = dateTimeText(now);
        const Outcome placed = place(l, r, now, out);
        out.push_back({l.userId, "3003", conditionJson(l, l.conditions[i])});
        const double loss = number(p.if_contains("dealLossTriggerPrice"));
        const double profit = number(p.if_contains("dealProfitTriggerPrice"));
        if (placed.errorCode == 0 && ((loss > 0) || (profit > 0))) {
            json::object sl{{"contractId", co.contractCode},
                            {"direction", officeText(p, "direction")},
                            {"latestPrice", t.last},
                            {"timeConditionType", number(p.if_contains("dealTimeConditionType"))},
                            {"triggerLossPrice", loss > 0 ? loss : 0.0},
                            {"triggerProfitPrice", profit > 0 ? profit : 0.0},
                            {"volume", r.volume}};
            addStopLoss(l, sl, now, out);
        }
        addMessage(l, "条件单触发",
                   co.contractCode + " 条件单已触发" +
                       (placed.errorCode == 0 ? "" : "，下单失败：" + placed.message),
                   now, out);
    }
    std::erase_if(l.conditions, [](const ConditionOrder& c) { return c.state != 1; });
}

void BackOffice::settle(SysDays date, SysSeconds now, std::vector<Push>& out) {
    for (auto& [id, l] : ledgers_) settle(l, date, now, out);
}

void BackOffice::settle(Ledger& l, SysDays date, SysSeconds now, std::vector<Push>& out) {
    // Day orders end with the day.
    std::vector<std::string> waiting;
    for (const auto& o : l.orders) {
        if (pending(o.state)) waiting.push_back(o.delegateId);
    }
    if (!waiting.empty()) cancel(l, waiting, now, out);
    const Funds f = funds(l, now);
    json::object bill;
    bill["createTime"] = dateTimeText(now);
    bill["settleTime"] = dateText(date);
    bill["userId"] = l.userId;
    bill["userLoginName"] = l.loginName;
    bill["userRealName"] = l.realName;
    bill["userFund"] = accountJson(l, now);
    json::array positions, summary, deals, offsets;
    for (const auto& lot : l.lots) positions.push_back(lotJson(l, lot, now));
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
    for (const auto& lot : collected) summary.push_back(lotJson(l, lot, now));
    for (const auto& d : l.deals) {
        deals.push_back(dealJson(l, d));
        if (d.offset != Offset::open) offsets.push_back(dealJson(l, d));
    }
    bill["positionRecordList"] = positions;
    bill["positionCollectList"] = summary;
    bill["dealRecordList"] = deals;
    bill["offsetDealRecordList"] = offsets;
    l.statements[dateText(date)] = std::move(bill);
    l.yesterdayEquity = f.equity;
    // The day's realised profit and fees join the balance carried to the next day.
    l.carried += l.closeProfit - l.fees;
    l.closeProfit = 0;
    l.fees = 0;
    l.orders.clear();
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
    l.lots = std::move(merged);
    std::erase_if(l.stopLosses, [](const StopLoss& s) { return s.timeCondition == 0; });
    std::erase_if(l.conditions, [](const ConditionOrder& c) {
        return number(c.payload.if_contains("timeConditionType")) == 0;
    });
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

namespace {

Side sideOf(const std::string& letter) {
    return letter == "S" ? Side::sell : Side::buy;
}

}  // namespace

Outcome BackOffice::addStopLoss(Ledger& l, const json::object& body, SysSeconds now,
                                std::vector<Push>& out) {
    const Contract* c = reference_.contract(officeText(body, "contractId"));
    if (!c) return {1, "合约不存在", {}};
    StopLoss s;
    s.contractCode = c->code;
    s.side = sideOf(officeText(body, "direction"));
    s.volume = std::int64_t(number(body.if_contains("volume")));
    s.lossPrice = number(body.if_contains("triggerLossPrice"));
    s.profitPrice = number(body.if_contains("triggerProfitPrice"));
    s.latestPrice = number(body.if_contains("latestPrice"));
    s.timeCondition = int(number(body.if_contains("timeConditionType")));
    if (body.contains("floatLoss")) s.floatLoss = officeText(body, "floatLoss");
    if (std::isnan(s.lossPrice)) s.lossPrice = 0;
    if (std::isnan(s.profitPrice)) s.profitPrice = 0;
    if (s.volume <= 0 || (s.lossPrice <= 0 && s.profitPrice <= 0) || s.lossPrice < 0 ||
        s.profitPrice < 0 || (s.timeCondition != 0 && s.timeCondition != 2))
        return {1, "止盈止损参数无效", {}};
    const double last = lastPrice(*c, now);
    const bool isLong = s.side == Side::buy;
    if (s.lossPrice > 0 && (isLong ? s.lossPrice >= last : s.lossPrice <= last))
        return {1, "止损价无效", {}};
    if (s.profitPrice > 0 && (isLong ? s.profitPrice <= last : s.profitPrice >= last))
        return {1, "止盈价无效", {}};
    s.orderId = nextId("S");
    s.createTime = dateTimeText(now);
    l.stopLosses.push_back(s);
    out.push_back({l.userId, "3004", stopLossJson(l, s)});
    return {0, "止盈止损设置成功", stopLossJson(l, s)};
}

Outcome BackOffice::modifyStopLoss(Ledger& l, const json::object& body, SysSeconds now,
                                   std::vector<Push>& out) {
    const std::string id = officeText(body, "orderId");
    for (auto& s : l.stopLosses) {
        if (s.orderId != id) continue;
        json::object created{
            {"contractId", s.contractCode},
            {"direction", sideLetter(s.side)},
            {"volume", body.contains("volume") ? body.at("volume") : json::value(s.volume)},
            {"triggerLossPrice", body.contains("triggerLossPrice") ? body.at("triggerLossPrice")
                                                                   : json::value(s.lossPrice)},
            {"triggerProfitPrice", body.contains("triggerProfitPrice")
                                       ? body.at("triggerProfitPrice")
                                       : json::value(s.profitPrice)},
            {"timeConditionType", body.contains("timeConditionType")
                                      ? body.at("timeConditionType")
                                      : json::value(s.timeCondition)}};
        if (body.contains("floatLoss")) created["floatLoss"] = body.at("floatLoss");
        // Validate as a new order would be, then keep the identity.
        std::vector<Push> ignored;
        Ledger scratch;
        scratch.userId = l.userId;
        Outcome check = addStopLoss(scratch, created, now, ignored);
        if (check.errorCode != 0) return check;
        StopLoss updated = scratch.stopLosses.front();
        updated.orderId = s.orderId;
        updated.createTime = s.createTime;
        s = updated;
        out.push_back({l.userId, "3004", stopLossJson(l, s)});
        return {0, "修改成功", stopLossJson(l, s)};
    }
    return {1, "止盈止损单不存在", {}};
}

Outcome BackOffice::deleteStopLoss(Ledger& l, const std::string& orderId, std::vector<Push>& out) {
    for (auto it = l.stopLosses.begin(); it != l.stopLosses.end(); ++it) {
        if (it->orderId != orderId) continue;
        it->state = 3;
        it->stateName = "已删除";
        out.push_back({l.userId, "3004", stopLossJson(l, *it)});
        l.stopLosses.erase(it);
        return {0, "删除成功", {}};
    }
    return {1, "止盈止损单不存在", {}};
}

Outcome BackOffice::addCondition(Ledger& l, const json::object& body, SysSeconds now,
                                 std::vector<Push>& out) {
    const Contract* c = reference_.contract(officeText(body, "contractId"));
    if (!c) return {1, "合约不存在", {}};
    const double trigger = number(body.if_contains("triggerPrice"));
    const double volume = number(body.if_contains("volume"));
    const std::string type = officeText(body, "orderType");
    const std::string dir = officeText(body, "direction");
    const double cond = number(body.if_contains("triggerCondition"));
    if (!(trigger > 0) || !(volume >= 1) || (type != "L" && type != "M") ||
        (dir != "B" && dir != "S") || (cond != 1 && cond != 2))
        return {1, "条件单参数无效", {}};
    if (type == "L" && !(number(body.if_contains("orderPrice")) > 0))
        return {1, "条件单参数无效", {}};
    ConditionOrder co;
    co.orderId = nextId("C");
    co.contractCode = c->code;
    co.payload = body;
    co.payload.erase("orderId");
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
        Ledger scratch;
        std::vector<Push> ignored;
        Outcome check = addCondition(scratch, body, now, ignored);
        if (check.errorCode != 0) return check;
        co.payload = scratch.conditions.front().payload;
        co.contractCode = scratch.conditions.front().contractCode;
        co.updateTime = dateTimeText(now);
        out.push_back({l.userId, "3003", conditionJson(l, co)});
        return {0, "修改成功", conditionJson(l, co)};
    }
    return {1, "条件单不存在", {}};
}

Outcome BackOffice::deleteCondition(Ledger& l, const std::string& orderId, std::vector<Push>& out) {
    for (auto it = l.conditions.begin(); it != l.conditions.end(); ++it) {
        if (it->orderId != orderId) continue;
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
    l.messages.insert(l.messages.begin(), m);
    out.push_back({l.userId, "4000", messageJson(l, m)});
}

json::object BackOffice::accountJson(const Ledger& l, SysSeconds now) const {
    const Funds f = funds(l, now);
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

json::object BackOffice::lotJson(const Ledger& l, const Lot& lot, SysSeconds now) const {
    const Contract* c = reference_.contract(lot.contractCode);
    const Commodity& com = reference_.commodityOf(*c);
    const Exchange* e = reference_.exchange(com.exchangeCode);
    const double sign = lot.side == Side::buy ? 1 : -1;
    const double last = lastPrice(*c, now);
    const double floating = (last - lot.price) * com.multiple * double(lot.volume) * sign;
    char multiple[32];
    std::snprintf(multiple, sizeof multiple, "%g", com.multiple);
    return {{"exchangeId", e->id},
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
            {"systemMargin", money(marginOf(*c, lot.price, lot.volume))},
            {"contractMargin", money(marginOf(*c, lot.price, lot.volume))},
            {"openOffset", 1},
            {"openOffsetName", "开仓"},
            {"createTime", lot.createTime},
            {"direction", sideLetter(lot.side)},
            {"directionName", sideName(lot.side)},
            {"tradePrice", priceText(com, std::round(lot.price * 1e4) / 1e4)},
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
            {"priceType", "M"},
            {"orderType", "M"},
            {"orderTypeName", "市价"},
            {"floatLoss", s.floatLoss},
            {"state", s.state},
            {"stateName", s.stateName},
            {"timeConditionType", s.timeCondition},
            {"timeConditionTypeName", s.timeCondition == 2 ? "永久有效" : "当日有效"},
            {"triggerPrice", priceText(com, s.latestPrice > 0 ? s.latestPrice : 0)},
            {"triggerLossPrice", s.lossPrice > 0 ? priceText(com, s.lossPrice) : "0"},
            {"triggerProfitPrice", s.profitPrice > 0 ? priceText(com, s.profitPrice) : "0"},
            {"triggerTime", s.triggerTime},
            {"triggerType", "N"},
            {"triggerTypeName", "最新价"},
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
    o["openOffset"] = 1;
    o["openOffsetName"] = "开仓";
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
