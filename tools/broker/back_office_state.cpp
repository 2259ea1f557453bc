// The ledgers as JSON and back, for the saved state.
#include <algorithm>
#include <boost/json/value_to.hpp>

#include "broker/back_office.h"

namespace broker {

namespace json = boost::json;

namespace {

// Reads leniently: a missing key or a value that is not a string comes back as an empty string.
// Callers that need a different default test for empty, as followUpOf does for triggerKind.
std::string s(const json::object& o, std::string_view k) {
    const auto* v = o.if_contains(k);
    return v && v->is_string() ? std::string(v->get_string()) : std::string();
}
// Accepts both number kinds because JSON text without a fraction or exponent parses as an int64: 5
// arrives as an integer and 5.5 as a double. Anything else, a uint64 included, reads as 0.
double d(const json::object& o, std::string_view k) {
    const auto* v = o.if_contains(k);
    if (!v) return 0;
    if (v->is_double()) return v->get_double();
    if (v->is_int64()) return double(v->get_int64());
    return 0;
}
std::int64_t i(const json::object& o, std::string_view k) {
    const auto* v = o.if_contains(k);
    if (!v) return 0;
    if (v->is_int64()) return v->get_int64();
    if (v->is_double()) return std::int64_t(v->get_double());
    return 0;
}
// A missing or mistyped list reads as empty, so the loops in restore simply run zero times. The
// fallback is static because a reference is returned; in the other case the reference points into
// o and must not outlive it.
const json::array& arr(const json::object& o, std::string_view k) {
    static const json::array empty;
    const auto* v = o.if_contains(k);
    return v && v->is_array() ? v->get_array() : empty;
}

// An order without a follow-up is written as null rather than left out. followUpOf takes null, a
// missing key and any other non-object alike as no follow-up, so absence survives a save and
// restore.
json::value followUpJson(const std::optional<FollowUp>& f) {
    if (!f) return nullptr;
    return json::object{{"lossPoints", f->lossPoints},      {"profitPoints", f->profitPoints},
                        {"lossPrice", f->lossPrice},        {"profitPrice", f->profitPrice},
                        {"volumeCap", f->volumeCap},        {"covered", f->covered},
                        {"orderType", f->orderType},        {"triggerKind", f->triggerKind},
                        {"timeCondition", f->timeCondition}};
}
std::optional<FollowUp> followUpOf(const json::object& o) {
    const auto* v = o.if_contains("followUp");
    if (!v || !v->is_object()) return std::nullopt;
    const json::object& r = v->as_object();
    FollowUp f;
    f.lossPoints = i(r, "lossPoints");
    f.profitPoints = i(r, "profitPoints");
    f.lossPrice = d(r, "lossPrice");
    f.profitPrice = d(r, "profitPrice");
    f.volumeCap = i(r, "volumeCap");
    f.covered = i(r, "covered");
    // Only an exact "L" is kept; a missing or unknown order type falls back to "M". The trigger
    // kind below is looser: any non-empty text passes and only an empty one becomes "N".
    f.orderType = s(r, "orderType") == "L" ? "L" : "M";
    f.triggerKind = s(r, "triggerKind").empty() ? "N" : s(r, "triggerKind");
    f.timeCondition = int(i(r, "timeCondition"));
    return f;
}

// The number of an id made by nextId: its letter (D, T, P, S, C or M), then digits; 0 for any
// other text (a watchlist entry's id, say).
std::int64_t idNumber(std::string_view id) {
    // At most 19 characters means one letter and up to 18 digits, and the largest such number,
    // 10^18 - 1, fits in an int64, so the loop below needs no overflow check. Fewer than two
    // characters cannot hold a letter and a digit.
    if (id.size() < 2 || id.size() > 19 ||
        std::string_view("DTPSCM").find(id[0]) == std::string_view::npos)
        return 0;
    std::int64_t n = 0;
    for (char c : id.substr(1)) {
        // One character that is not a digit rejects the whole id instead of ending the number
        // there: "T207" builds up 2, 20, 207, while "T20x" gives 0.
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

// The largest id number under the id keys anywhere in a saved value (statements included).
std::int64_t largestId(const json::value& v) {
    // Walks the value depth first, starting from 0, which is also the result for a plain string,
    // number or null. For {"tradeId": "T7", "list": [{"id": "M12"}]} the answer is 12.
    std::int64_t most = 0;
    if (v.is_array()) {
        for (const auto& x : v.get_array()) most = std::max(most, largestId(x));
    } else if (v.is_object()) {
        for (const auto& [key, x] : v.get_object()) {
            // Only a string under one of these keys is read as an id. Everything else is descended
            // into, so an id key that holds an object or array is still searched. A new kind of
            // record that keeps its nextId number under another key has to be added here, or
            // restore will not count it.
            if (x.is_string() && (key == "positionId" || key == "delegateId" || key == "tradeId" ||
                                  key == "orderId" || key == "id"))
                most = std::max(most, idNumber(x.get_string()));
            else
                most = std::max(most, largestId(x));
        }
    }
    return most;
}

}  // namespace

// The saved functions below and restore share their key names only by spelling, and a key that
// differs reads back as empty or zero without an error. Several keys are shorter than the field,
// such as "contract" for contractCode, so change both sides together.
json::object savedLot(const Lot& x) {
    return {{"positionId", x.positionId}, {"contract", x.contractCode}, {"side", int(x.side)},
            {"today", x.today},           {"volume", x.volume},         {"frozen", x.frozen},
            {"price", x.price},           {"createTime", x.createTime}};
}
// Side, offset and state are stored as the integer values of their enums. Renumbering the
// enumerators would change the meaning of states already saved, because restore casts the integers
// straight back.
json::object savedOrder(const Order& x) {
    return {{"delegateId", x.delegateId},
            {"contract", x.contractCode},
            {"side", int(x.side)},
            {"offset", int(x.offset)},
            {"market", x.market},
            {"price", x.price},
            {"volume", x.volume},
            {"filled", x.filled},
            {"fillValue", x.fillValue},
            {"state", int(x.state)},
            {"positionId", x.positionId},
            {"frozenMargin", x.frozenMargin},
            {"createTime", x.createTime},
            {"serialNum", x.serialNum},
            {"followUp", followUpJson(x.followUp)}};
}
// The trading date is stored as a count of days since the epoch of the system clock, not as text;
// restore rebuilds it from the same count.
json::object savedDeal(const Deal& x) {
    return {{"tradeId", x.tradeId},
            {"delegateId", x.delegateId},
            {"contract", x.contractCode},
            {"side", int(x.side)},
            {"offset", int(x.offset)},
            {"market", x.market},
            {"volume", x.volume},
            {"price", x.price},
            {"openPrice", x.openPrice},
            {"fee", x.fee},
            {"closeProfit", x.closeProfit},
            {"createTime", x.createTime},
            {"tradingDate", x.tradingDate.time_since_epoch().count()}};
}
// Here floatLoss is text and floatDistance a number, and restore reads them with s and d
// accordingly. Reading either with the other helper would give an empty string or 0 without an
// error.
json::object savedStopLoss(const StopLoss& x) {
    return {{"orderId", x.orderId},
            {"contract", x.contractCode},
            {"side", int(x.side)},
            {"volume", x.volume},
            {"loss", x.lossPrice},
            {"profit", x.profitPrice},
            {"latest", x.latestPrice},
            {"floatLoss", x.floatLoss},
            {"floatDistance", x.floatDistance},
            {"best", x.bestPrice},
            {"lossPoint", x.lossPoint},
            {"profitPoint", x.profitPoint},
            {"orderType", x.orderType},
            {"triggerKind", x.triggerKind},
            {"time", x.timeCondition},
            {"state", x.state},
            {"stateName", x.stateName},
            {"createTime", x.createTime},
            {"triggerTime", x.triggerTime}};
}
json::object savedCondition(const ConditionOrder& x) {
    return {{"orderId", x.orderId},         {"contract", x.contractCode},
            {"payload", x.payload},         {"state", x.state},
            {"stateName", x.stateName},     {"createTime", x.createTime},
            {"triggerTime", x.triggerTime}, {"updateTime", x.updateTime}};
}
json::object savedMessage(const UserMessage& x) {
    return {{"id", x.id},
            {"title", x.title},
            {"content", x.content},
            {"read", x.read},
            {"createTime", x.createTime}};
}
// Holds only the plain fields and the watchlist. The user id is missing on purpose of the layout,
// since save uses it as the key of the ledger, and the record lists are added there too.
json::object savedLedgerFields(const Ledger& l) {
    return {{"loginName", l.loginName},
            {"realName", l.realName},
            {"deposit", l.deposit},
            {"carried", l.carried},
            {"closeProfit", l.closeProfit},
            {"fees", l.fees},
            {"yesterdayEquity", l.yesterdayEquity},
            {"watchlist", l.watchlist}};
}

// These two values sit at the root of the saved state, beside "ledgers", because they belong to
// the whole back office and not to one user. The settled day is a day count, like a deal's trading
// date.
json::object BackOffice::savedCounters() const {
    return {{"nextId", nextId_}, {"settled", settled_.time_since_epoch().count()}};
}

// Builds one object per ledger, keyed by user id, then places them all under "ledgers" next to the
// counters. Records are pushed in the order the ledger holds them, and restore appends them in
// that same order.
json::value BackOffice::save() const {
    json::object ledgers;
    for (const auto& [id, l] : ledgers_) {
        json::object o = savedLedgerFields(l);
        json::array lots, orders, deals, stops, conditions, messages;
        for (const auto& x : l.lots) lots.push_back(savedLot(x));
        for (const auto& x : l.orders) orders.push_back(savedOrder(x));
        for (const auto& x : l.deals) deals.push_back(savedDeal(x));
        for (const auto& x : l.stopLosses) stops.push_back(savedStopLoss(x));
        for (const auto& x : l.conditions) conditions.push_back(savedCondition(x));
        for (const auto& x : l.messages) messages.push_back(savedMessage(x));
        json::object statements;
        for (const auto& [day, bill] : l.statements) statements[day] = bill;
        // The arrays are complete by now and are not used again in this pass, so they are moved
        // into the object rather than copied. The same holds for o when it is stored under the
        // user id.
        o["lots"] = std::move(lots);
        o["orders"] = std::move(orders);
        o["deals"] = std::move(deals);
        o["stopLosses"] = std::move(stops);
        o["conditions"] = std::move(conditions);
        o["messages"] = std::move(messages);
        o["statements"] = std::move(statements);
        ledgers[id] = std::move(o);
    }
    json::object out = savedCounters();
    out["ledgers"] = std::move(ledgers);
    return out;
}

// Replaces the current state with the saved one. A value that is not an object changes nothing,
// but an object without usable ledgers still sets the counters and leaves no ledgers, because the
// clearing comes before that check.
void BackOffice::restore(const json::value& saved) {
    if (!saved.is_object()) return;
    const json::object& root = saved.as_object();
    // A missing or non-positive counter starts at 1. The scan further down can only raise it: a
    // saved 5 with D41 as the highest id found in the ledgers ends as 42, while a saved 90 stays
    // 90.
    nextId_ = std::max<std::int64_t>(i(root, "nextId"), 1);
    settled_ = SysDays(std::chrono::days(i(root, "settled")));
    ledgers_.clear();
    const auto* all = root.if_contains("ledgers");
    if (!all || !all->is_object()) return;
    // Ids are never handed out twice, whatever the saved counter says.
    nextId_ = std::max(nextId_, largestId(*all) + 1);
    for (const auto& [id, v] : all->as_object()) {
        if (!v.is_object()) continue;
        const json::object& o = v.as_object();
        // The reference goes to the entry inside ledgers_, so everything read below lands there
        // directly and needs no storing at the end. The key supplies userId, which is not among
        // the saved fields.
        Ledger& l = ledgers_[std::string(id)];
        l.userId = std::string(id);
        l.loginName = s(o, "loginName");
        l.realName = s(o, "realName");
        l.deposit = d(o, "deposit");
        l.carried = d(o, "carried");
        l.closeProfit = d(o, "closeProfit");
        l.fees = d(o, "fees");
        l.yesterdayEquity = d(o, "yesterdayEquity");
        for (const auto& x : arr(o, "lots")) {
            const auto& r = x.as_object();
            // The values are given by position, so their order must match the members of Lot. The
            // flag counts as set only if it is a real JSON true; a missing key, or a number such
            // as 1, reads as false.
            l.lots.push_back(
                {s(r, "positionId"), s(r, "contract"), Side(i(r, "side")),
                 r.contains("today") && r.at("today").is_bool() && r.at("today").get_bool(),
                 i(r, "volume"), i(r, "frozen"), d(r, "price"), s(r, "createTime")});
        }
        for (const auto& x : arr(o, "orders")) {
            const auto& r = x.as_object();
            Order ord;
            ord.delegateId = s(r, "delegateId");
            ord.contractCode = s(r, "contract");
            ord.side = Side(i(r, "side"));
            ord.offset = Offset(i(r, "offset"));
            ord.market =
                r.contains("market") && r.at("market").is_bool() && r.at("market").get_bool();
            ord.price = d(r, "price");
            ord.volume = i(r, "volume");
            ord.filled = i(r, "filled");
            ord.fillValue = d(r, "fillValue");
            ord.state = OrderState(i(r, "state"));
            ord.positionId = s(r, "positionId");
            ord.frozenMargin = d(r, "frozenMargin");
            ord.createTime = s(r, "createTime");
            ord.serialNum = s(r, "serialNum");
            ord.followUp = followUpOf(r);
            l.orders.push_back(ord);
        }
        // Called once the whole order list is in place, since the saved form has no separate
        // record of waiting orders. Orders pushed after this call would not be seen by it.
        reindexWaiting(l);
        for (const auto& x : arr(o, "deals")) {
            const auto& r = x.as_object();
            Deal dl;
            dl.tradeId = s(r, "tradeId");
            dl.delegateId = s(r, "delegateId");
            dl.contractCode = s(r, "contract");
            dl.side = Side(i(r, "side"));
            dl.offset = Offset(i(r, "offset"));
            dl.market =
                r.contains("market") && r.at("market").is_bool() && r.at("market").get_bool();
            dl.volume = i(r, "volume");
            dl.price = d(r, "price");
            dl.openPrice = d(r, "openPrice");
            dl.fee = d(r, "fee");
            dl.closeProfit = d(r, "closeProfit");
            dl.createTime = s(r, "createTime");
            dl.tradingDate = SysDays(std::chrono::days(i(r, "tradingDate")));
            l.deals.push_back(dl);
        }
        for (const auto& x : arr(o, "stopLosses")) {
            const auto& r = x.as_object();
            StopLoss st;
            st.orderId = s(r, "orderId");
            st.contractCode = s(r, "contract");
            st.side = Side(i(r, "side"));
            st.volume = i(r, "volume");
            st.lossPrice = d(r, "loss");
            st.profitPrice = d(r, "profit");
            st.latestPrice = d(r, "latest");
            st.floatLoss = s(r, "floatLoss");
            st.timeCondition = int(i(r, "time"));
            st.floatDistance = d(r, "floatDistance");
            st.bestPrice = d(r, "best");
            st.lossPoint = i(r, "lossPoint");
            st.profitPoint = i(r, "profitPoint");
            st.orderType = s(r, "orderType") == "L" ? "L" : "M";
            // An empty or missing text leaves the value a new StopLoss starts with, and stateName
            // below is treated the same way. Assigning without the test would overwrite those
            // defaults with an empty string.
            if (!s(r, "triggerKind").empty()) st.triggerKind = s(r, "triggerKind");
            st.state = int(i(r, "state"));
            if (!s(r, "stateName").empty()) st.stateName = s(r, "stateName");
            st.createTime = s(r, "createTime");
            st.triggerTime = s(r, "triggerTime");
            l.stopLosses.push_back(st);
        }
        for (const auto& x : arr(o, "conditions")) {
            const auto& r = x.as_object();
            ConditionOrder c;
            c.orderId = s(r, "orderId");
            c.contractCode = s(r, "contract");
            // The payload is copied whole, without looking at its keys. If it is missing or not an
            // object, the condition keeps the payload it was constructed with.
            if (const auto* p = r.if_contains("payload"); p && p->is_object())
                c.payload = p->as_object();
            c.state = int(i(r, "state"));
            if (!s(r, "stateName").empty()) c.stateName = s(r, "stateName");
            c.createTime = s(r, "createTime");
            c.triggerTime = s(r, "triggerTime");
            c.updateTime = s(r, "updateTime");
            l.conditions.push_back(c);
        }
        for (const auto& x : arr(o, "messages")) {
            const auto& r = x.as_object();
            l.messages.push_back(
                {s(r, "id"), s(r, "title"), s(r, "content"),
                 r.contains("read") && r.at("read").is_bool() && r.at("read").get_bool(),
                 s(r, "createTime")});
        }
        if (const auto* st = o.if_contains("statements"); st && st->is_object()) {
            for (const auto& [day, bill] : st->as_object()) {
                if (!bill.is_object()) continue;
                // The bill is copied into the ledger first and kept refers to that copy, so the
                // additions below change the restored statement and not the const input.
                auto& kept = l.statements[std::string(day)] = bill.as_object();
                // Statements kept before their lots named the settlement price have it as the
                // price their profit was reckoned on.
                for (const char* list : {"positionRecordList", "positionCollectList"}) {
                    auto* lots = kept.if_contains(list);
                    if (!lots || !lots->is_array()) continue;
                    for (auto& lot : lots->as_array()) {
                        auto* o = lot.if_object();
                        // A settlement price already present is left alone, so restoring an
                        // upgraded state again changes nothing. A lot with gainLossCalculatePrice
                        // 3500 and no settlementPrice gains settlementPrice 3500; a lot with
                        // neither stays as it is.
                        if (!o || o->contains("settlementPrice")) continue;
                        // A copy: the insertion may move the object's values.
                        if (const auto* price = o->if_contains("gainLossCalculatePrice"))
                            o->emplace("settlementPrice", json::value(*price));
                    }
                }
            }
        }
        // The array is taken as it stands, with no check of its entries; a missing watchlist
        // becomes an empty one.
        l.watchlist = arr(o, "watchlist");
    }
}

}  // namespace broker
