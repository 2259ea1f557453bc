// Stop-loss / take-profit orders and condition orders of the demo broker: their states, the stops
// that opening orders leave behind, trailing stops, the control of closing condition orders,
// numbers that do not fit, and the wall between accounts.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/json/serialize.hpp>
#include <cmath>
#include <map>
#include <optional>

#include "broker/engine.h"
#include "support/captcha_reader.h"
#include "support/temp_dir.h"

namespace broker::stop_orders {
namespace {

namespace json = boost::json;
using namespace std::chrono;
using namespace std::chrono_literals;

// Tuesday 15 December 2026, 10:00 in the market's zone: the day session is open.
const TimePoint kOpen = marketTime(SysDays(year(2026) / December / 15), 10 * 60);
// Stops and condition orders are made and changed by REST through these paths. Plain orders and
// the lists go through trade() instead: 2500 places an order, 3004 lists the stops and 3003 the
// condition orders, and the last two codes also mark the pushes about them.
const char* const kAddStop = "/appAdmin/tradeStopProfitLossOrders/saveAppStopProfitLossOrders";
const char* const kModifyStop = "/appAdmin/tradeStopProfitLossOrders/updateAppStopProfitLossOrders";
const char* const kDeleteStop = "/appAdmin/tradeStopProfitLossOrders/deleteAppStopProfitLossOrders";
const char* const kAddCondition = "/appAdmin/tradeConditionOrders/saveTradeConditionOrders";
const char* const kModifyCondition = "/appAdmin/tradeConditionOrders/updateTradeConditionOrders";
const char* const kCancelCondition = "/appAdmin/tradeConditionOrders/cancelTradeConditionOrders";

// Drives one Engine directly, with no network and no real clock: post() and trade() hand it
// requests, and advanceTo() moves its time. What the engine sends unasked gathers in pushes, so a
// test clears pushes just before the step whose messages it wants to count.
class StopOrders : public ::testing::Test {
protected:
    void SetUp() override { restart(); }

    // Builds a new engine from the same seed and start time, so each case of a table begins with
    // the same market and an empty account. References taken earlier through ledger() or
    // contract() belong to the old engine and must be fetched again.
    void restart() {
        Engine::Options o;
        o.seed = 7;
        o.start = kOpen;
        o.passwordIterations = 1000;
        engine = std::make_unique<Engine>(o);
        serial = 0;
        pushes.clear();
        users = engine->demoAccounts();
        token = logIn(0);
        // Drops whatever the log-in itself pushed, so a test starts with no messages.
        pushes.clear();
    }

    // Logs in as a client would: fetch a captcha, read its image with the test reader, and send
    // the text back with the image's id. The argument is an index into users, which must be filled
    // first. The returned token is kept by the caller, so two accounts can be used side by side.
    std::string logIn(int account) {
        const auto captcha = post("/getCaptchaImageCode", {}).at("data");
        auto answer = post("/appLogin", {{"loginName", users[std::size_t(account)].loginName},
                                         {"loginSource", "APP"},
                                         {"password", users[std::size_t(account)].password},
                                         {"imageId", captcha.at("imageId")},
                                         {"imageCode", testing::readCaptcha(std::string(
                                                           captcha.at("imageCode").as_string()))}});
        EXPECT_EQ(answer.at("errorCode"), 0) << answer;
        return std::string(answer.at("data").at("token").as_string());
    }

    // A stop of one long lot of `code`, valid for the trading day, its loss at `loss`.
    static json::object longStop(const std::string& code, double last, double loss) {
        // std::to_string writes six decimals, so the engine may read a price that differs slightly
        // from the double; checks of such prices allow a tolerance. A profit price of "0" stands
        // for no take-profit.
        return {{"contractId", code},
                {"direction", "B"},
                {"latestPrice", last},
                {"timeConditionType", 0},
                {"volume", 1},
                {"triggerLossPrice", std::to_string(loss)},
                {"triggerProfitPrice", "0"}};
    }

    // Sends one REST request and folds the answer into a single object. With no token given, the
    // header is left out rather than sent empty. If the engine does not know the path, the
    // expectation fails and an empty object comes back, on which a caller's at() throws.
    json::object post(const std::string& path, json::object body, const std::string& as = {}) {
        RecordedRequest r;
        r.method = "POST";
        r.path = r.target = path;
        r.body = json::serialize(body);
        if (!as.empty()) r.headers.emplace_back("token", as);
        auto a = engine->rest(r, pushes);
        EXPECT_TRUE(a) << path;
        if (!a) return {};
        return {{"errorCode", a->errorCode}, {"message", a->message}, {"data", a->data}};
    }

    // Each request gets its own serial number, from SN-1 upwards after a restart. The return value
    // holds the direct answers; messages the engine sends on its own go to pushes.
    std::vector<TradeMessage> trade(const std::string& as, const std::string& code,
                                    json::value data) {
        TradeRequest r{code, std::move(data), "SN-" + std::to_string(++serial), as};
        return engine->trade(r, pushes);
    }

    // The records of a list answer.
    std::vector<json::object> list(const std::string& as, const std::string& code) {
        std::vector<json::object> records;
        for (const auto& m : trade(as, code, json::object{})) {
            // Messages without an orderId are no records and are passed over, so an account
            // without orders gives an empty vector.
            if (m.data.is_object() && m.data.as_object().contains("orderId"))
                records.push_back(m.data.as_object());
        }
        return records;
    }

    // Sends a market order that opens by default. Entries of extra overwrite the defaults, so
    // {"openOffset", 2} turns it into a close. The direction is that of the deal, not of the
    // position: a short is bought back with "B" and a long is sold with "S". A refusal is returned
    // like any other answer, for the caller to check.
    json::object open(const std::string& contract, const char* dir, std::int64_t volume,
                      const std::string& as, json::object extra = {}) {
        json::object data{{"contractId", contract}, {"direction", dir}, {"openOffset", 1},
                          {"price", "0"},           {"volume", volume}, {"priceType", "M"}};
        for (const auto& [k, v] : extra) data[k] = v;
        auto answer = trade(as, "2500", data);
        EXPECT_EQ(answer.size(), 1u);
        return answer.front().toJson();
    }

    // Moves the engine's time to t and appends what it sent on the way, so pushes stays in the
    // order of events. Times must be given in rising order.
    void advanceTo(TimePoint t) {
        for (auto& d : engine->advance(t)) pushes.push_back(std::move(d));
    }

    // The pushes of a trade code for one order, in order.
    std::vector<json::object> pushed(const std::string& code, const json::value& orderId) {
        std::vector<json::object> found;
        for (const auto& p : pushes) {
            // An empty serial number marks a message that answers no request. Without this test
            // the records of a list answer could be counted as pushes.
            if (p.message.code == code && p.message.serialNum.empty() &&
                p.message.data.is_object() && p.message.data.as_object().contains("orderId") &&
                p.message.data.at("orderId") == orderId)
                found.push_back(p.message.data.as_object());
        }
        return found;
    }

    // Dereferences the lookup without a test, so the code must be one the reference data knows.
    const Contract& contract(std::string_view code) { return *engine->reference().contract(code); }
    double tickSize(std::string_view code) {
        return engine->reference().commodityOf(contract(code)).tickSize;
    }
    // The market can be asked about a time the engine has not reached yet. The tests use this to
    // look ahead, for example for the lowest price of the next 20 minutes, and set a stop where it
    // is bound to fire.
    Tick tickAt(std::string_view code, TimePoint t) {
        return engine->market().tick(contract(code), floor<seconds>(t));
    }
    // The reference is live: after advanceTo() or a new order it shows the changed ledger without
    // being fetched again. The const_cast is there because ledger() is called on the const back
    // office that the engine hands out.
    const Ledger& ledger(int account = 0) {
        return *const_cast<BackOffice&>(engine->backOffice())
                    .ledger(*engine->userIdOf(users[std::size_t(account)].loginName));
    }
    // Adds up the lots, since one position can be made of several, for instance after an order
    // that filled at two prices.
    std::int64_t held(const std::string& code, Side side, int account = 0) {
        std::int64_t n = 0;
        for (const auto& lot : ledger(account).lots) {
            if (lot.contractCode == code && lot.side == side) n += lot.volume;
        }
        return n;
    }

    // A valid buy of one lot at market that fires on the next step of time. It names no
    // openOffset, and its follow-up fields are all zero, so by itself it leaves no stop. Tests
    // overwrite single fields, above all triggerPrice when the order has to stay waiting.
    json::object conditionBody(const std::string& code) {
        return {{"contractId", contract(code).id},
                {"direction", "B"},
                {"orderPrice", "0"},
                {"orderType", "M"},
                {"timeConditionType", 0},
                {"triggerCondition", 1},
                {"triggerConditionType", "N"},
                {"triggerPrice", "1"},  // at or above 1: fires at once
                {"volume", 1},
                {"dealControlCondition", 2},
                {"dealLossPoint", 0},
                {"dealProfitPoint", 0},
                {"dealLossTriggerPrice", "0"},
                {"dealProfitTriggerPrice", "0"},
                {"dealOrderType", "M"},
                {"dealOrderVolume", 0},
                {"dealTimeConditionType", 0},
                {"dealTriggerConditionType", "N"}};
    }

    std::unique_ptr<Engine> engine;
    std::vector<DemoAccount> users;
    std::string token;
    std::vector<Delivery> pushes;
    int serial = 0;
};

// A stop that fires stays in the day's list as fired (1), and one withdrawn because its position
// was closed first as such (2); neither can be changed any more, both survive a restart, and the
// settlement takes them away together with the waiting orders valid for the day only.
TEST_F(StopOrders, FiredStopsStayListedUntilTheSettlement) {
    const std::string code = "ag2702";
    open(code, "B", 3, token);  // one lot stays for the stops that do not fire
    open(code, "S", 1, token);  // closed before its stop fires
    const Tick now = tickAt(code, kOpen);
    double low = now.last;
    // Finds the lowest last price of the coming 20 minutes. A long's stop-loss set there is
    // certain to fire within that time, and not at once.
    for (auto t = kOpen + 1s; t < kOpen + 20min; t += 1s) low = std::min(low, tickAt(code, t).last);
    // If the price did not fall in that time, low would equal the present price and the stop would
    // have nothing to wait for.
    ASSERT_LT(low, now.last);
    const double tick = tickSize(code);
    // Two lots of the long, the one lot of the short.
    auto stop = [&](const char* dir, double loss, double profit, int time) {
        // One helper for both sides: a price of 0 leaves that half of the stop unset, and the
        // volume follows the direction, 2 for the long and 1 for the short. A new stop is in state
        // 0, waiting.
        auto answer = post(kAddStop,
                           {{"contractId", code},
                            {"direction", dir},
                            {"latestPrice", std::to_string(now.last)},
                            {"timeConditionType", time},
                            {"volume", std::string_view(dir) == "B" ? 2 : 1},
                            {"triggerLossPrice", std::to_string(loss)},
                            {"triggerProfitPrice", std::to_string(profit)}},
                           token);
        EXPECT_EQ(answer.at("errorCode"), 0) << answer;
        EXPECT_EQ(answer.at("data").at("state"), 0);
        return answer.at("data").at("orderId");
    };
    const auto longStop = stop("B", low, 0, 0);
    // The take-profit of the short stands at the same price as the loss of the long. It would fire
    // in the same second if the short were not bought back first.
    const auto shortStop = stop("S", 0, low, 0);
    // Fifty ticks under the lowest price ahead, so neither this stop nor the next one fires. They
    // differ in validity alone: 0 ends with the day, 2 lasts.
    const auto dayStop = stop("B", low - 50 * tick, 0, 0);
    const auto lastingStop = stop("B", low - 50 * tick, 0, 2);
    auto condition = conditionBody(code);
    // The condition is "at or above", and ten times the present price is out of reach, so the
    // order is still waiting when the day is settled.
    condition["triggerPrice"] = std::to_string(now.last * 10);
    const auto dayCondition = post(kAddCondition, condition, token).at("data").at("orderId");
    pushes.clear();
    open(code, "B", 1, token, {{"openOffset", 2}});  // buys the short lot back

    // Goes second by second, as the look-ahead did, and ends with the first message about the
    // long's stop.
    for (auto t = kOpen + 1s; t < kOpen + 20min && pushed("3004", longStop).empty(); t += 1s)
        advanceTo(t);
    ASSERT_EQ(pushed("3004", longStop).size(), 1u);
    EXPECT_EQ(pushed("3004", longStop)[0].at("state"), 1);
    EXPECT_EQ(pushed("3004", longStop)[0].at("stateName"), "止损已触发");
    ASSERT_EQ(pushed("3004", shortStop).size(), 1u);
    EXPECT_EQ(pushed("3004", shortStop)[0].at("state"), 2);
    // Three lots were bought and the stop closed two of them.
    EXPECT_EQ(held(code, Side::buy), 1);

    auto states = [&] {
        // Keyed by order id, so the check does not depend on the order in which the list comes.
        std::map<std::string, std::int64_t> byId;
        for (const auto& r : list(token, "3004"))
            byId[std::string(r.at("orderId").as_string())] = r.at("state").as_int64();
        return byId;
    };
    const std::map<std::string, std::int64_t> expected{{std::string(longStop.as_string()), 1},
                                                       {std::string(shortStop.as_string()), 2},
                                                       {std::string(dayStop.as_string()), 0},
                                                       {std::string(lastingStop.as_string()), 0}};
    EXPECT_EQ(states(), expected);
    // The volume asked for is valid in itself, so the refusal comes from the state of the stop: a
    // fired one here, a withdrawn one below.
    EXPECT_EQ(post(kModifyStop, {{"orderId", longStop}, {"volume", 1}}, token).at("message"),
              "该损盈单不可修改");
    EXPECT_EQ(post(kDeleteStop, {{"orderId", shortStop}}, token).at("message"), "该损盈单不可删除");

    fc::testing::TempDir dir;
    const std::string path = (dir.path() / "state.sqlite3").string();
    ASSERT_TRUE(engine->saveState(path));
    Engine::Options o;
    o.seed = 7;
    // The clock has to be read before the next assignment destroys the old engine. The new one
    // goes on from the same moment with the same seed, so the loaded orders meet the market they
    // were made in.
    o.start = engine->now();
    o.passwordIterations = 1000;
    engine = std::make_unique<Engine>(o);
    ASSERT_TRUE(engine->loadState(path));
    // Logs in to the new engine, so that the calls after the restart carry a token of its own.
    token = logIn(0);
    const Ledger& restored = ledger();
    // All four stops come back, the two finished ones included.
    ASSERT_EQ(restored.stopLosses.size(), 4u);
    std::map<std::string, int> restoredStates;
    for (const auto& s : restored.stopLosses) restoredStates[s.orderId] = s.state;
    EXPECT_EQ(restoredStates.at(std::string(longStop.as_string())), 1);
    EXPECT_EQ(restoredStates.at(std::string(shortStop.as_string())), 2);

    // Clears the messages of the firing and the withdrawal, so that the counts below are those of
    // the settlement alone.
    pushes.clear();
    advanceTo(kOpen + 8h);  // the day is settled
    ASSERT_EQ(restored.stopLosses.size(), 1u);
    EXPECT_EQ(restored.stopLosses[0].orderId, lastingStop.as_string());
    EXPECT_TRUE(restored.conditions.empty());
    // State 3 says that the order left the list. It is sent once for each stop removed, whether
    // that stop had fired, been withdrawn or was still waiting.
    for (const auto& id : {longStop, shortStop, dayStop}) {
        ASSERT_EQ(pushed("3004", id).size(), 1u) << id;
        EXPECT_EQ(pushed("3004", id)[0].at("state"), 3);
    }
    ASSERT_EQ(pushed("3003", dayCondition).size(), 1u);
    EXPECT_EQ(pushed("3003", dayCondition)[0].at("state"), 3);
    // The lasting stop is untouched by the settlement, so no message about it goes out.
    EXPECT_TRUE(pushed("3004", lastingStop).empty());
}

// When a position is closed, its other stops can close nothing more: they are withdrawn, listed
// with the fired ones with the reason, and the user is told once, instead of firing into a
// refused close. Stops of other positions stay.
TEST_F(StopOrders, StopsOfAClosedPositionAreWithdrawnAndToldOnce) {
    const std::string code = "ag2702";
    open(code, "B", 2, token);
    // A second position, in another contract, whose stop must outlive the closing of the first.
    open("rb2702", "B", 1, token);
    const Tick now = tickAt(code, kOpen);
    double low = now.last;
    for (auto t = kOpen + 1s; t < kOpen + 20min; t += 1s) low = std::min(low, tickAt(code, t).last);
    ASSERT_LT(low, now.last);
    // The volume equals the whole position, 2 lots of the first contract and 1 of the other, so
    // one stop that fires leaves nothing for the rest to close.
    auto stop = [&](const std::string& contract, double loss, double profit) {
        auto answer = post(kAddStop,
                           {{"contractId", contract},
                            {"direction", "B"},
                            {"latestPrice", "0"},
                            {"timeConditionType", 2},
                            {"volume", contract == code ? 2 : 1},
                            {"triggerLossPrice", std::to_string(loss)},
                            {"triggerProfitPrice", std::to_string(profit)}},
                           token);
        EXPECT_EQ(answer.at("errorCode"), 0) << answer;
        return answer.at("data").at("orderId");
    };
    // Two stops at the same price would fire on the same tick. The first one takes both lots, and
    // the second must then be withdrawn rather than send a close with nothing behind it.
    const auto first = stop(code, low, 0);
    const auto second = stop(code, low, 0);
    // Twice the present price is not reached in the test, so this one can end by withdrawal alone.
    // The stop of the other contract stands at half its price for the same reason.
    const auto profit = stop(code, 0, now.last * 2);
    const auto other = stop("rb2702", tickAt("rb2702", kOpen).last / 2, 0);
    pushes.clear();
    for (auto t = kOpen + 1s; t < kOpen + 20min && pushed("3004", first).empty(); t += 1s)
        advanceTo(t);
    // Goes on for another 20 minutes after the firing, so a late second message or a late firing
    // would show in the counts below.
    for (auto t = kOpen + 20min; t < kOpen + 40min; t += 10s) advanceTo(t);
    EXPECT_EQ(held(code, Side::buy), 0);
    ASSERT_EQ(pushed("3004", first).size(), 1u);
    EXPECT_EQ(pushed("3004", first)[0].at("stateName"), "止损已触发");
    for (const auto& id : {second, profit}) {
        ASSERT_EQ(pushed("3004", id).size(), 1u) << id;
        EXPECT_EQ(pushed("3004", id)[0].at("state"), 2);
        EXPECT_EQ(pushed("3004", id)[0].at("stateName"), "持仓已平，已撤销");
    }
    EXPECT_TRUE(pushed("3004", other).empty());
    std::vector<std::string> notices;
    for (const auto& p : pushes) {
        if (p.message.code == "4000")
            notices.emplace_back(p.message.data.at("messageContent").as_string());
    }
    // Sorted because the two notices come from one event and their order is not what is tested.
    // One tells of the 2 lots closed, the other of the 2 stops withdrawn, which are second and
    // profit.
    std::sort(notices.begin(), notices.end());
    EXPECT_EQ(notices, (std::vector<std::string>{"沪银2702 持仓已全部平仓，2 个止盈止损单已撤销",
                                                 "沪银2702 止损已触发，平仓 2 手"}));
    std::map<std::string, std::int64_t> states;
    for (const auto& r : list(token, "3004"))
        states[std::string(r.at("orderId").as_string())] = r.at("state").as_int64();
    // The stop of the other contract still waits, and the withdrawn one stays in the list with its
    // state.
    EXPECT_EQ(states.at(std::string(other.as_string())), 0);
    EXPECT_EQ(states.at(std::string(second.as_string())), 2);
}

// A trailing stop moves with the best last price since it was made, by whole ticks and never back;
// each move is pushed, and it fires where it stands.
TEST_F(StopOrders, ATrailingStopFollowsTheBestPriceAndNeverBack) {
    const std::string code = "ag2702";
    const double tick = tickSize(code);
    for (const char* dir : {"B", "S"}) {
        SCOPED_TRACE(dir);
        restart();
        open(code, dir, 1, token);
        // Lets one formula serve both sides: a long's stop lies below the price and a short's
        // above it, so each distance is multiplied by +1 or -1.
        const double sign = std::string_view(dir) == "B" ? 1 : -1;
        const Tick start = tickAt(code, kOpen);
        // Six ticks of trailing distance, against a given loss price 3 * 6 = 18 ticks away, so the
        // starting point shows which of the two counts.
        const double distance = 6 * tick;
        auto answer = post(kAddStop,
                           {{"contractId", code},
                            {"direction", dir},
                            {"latestPrice", start.last},
                            {"timeConditionType", 0},
                            {"volume", 1},
                            {"triggerLossPrice", std::to_string(start.last - sign * 3 * distance)},
                            {"triggerProfitPrice", "0"},
                            {"floatLoss", std::to_string(distance)}},
                           token);
        ASSERT_EQ(answer.at("errorCode"), 0) << answer;
        // It starts at the distance from the market, nearer than the price given.
        double stop = start.last - sign * distance;
        EXPECT_NEAR(std::stod(std::string(answer.at("data").at("triggerLossPrice").as_string())),
                    stop, 1e-6);
        const auto id = answer.at("data").at("orderId");
        pushes.clear();
        double best = start.last;
        std::vector<double> moves;
        bool fired = false;
        for (auto t = kOpen + 1s; t < kOpen + 3h && !fired; t += 1s) {
            // The engine goes first, and the lines below then work out the same second from the
            // same tick. The model and the engine have to use equal steps, or a short-lived best
            // price would be seen by one of them alone.
            advanceTo(t);
            const Tick now = tickAt(code, t);
            // A second without trading neither raises the best price nor fires the stop.
            if (!now.trading) continue;
            best = sign > 0 ? std::max(best, now.last) : std::min(best, now.last);
            // Positive when the new place is better than the present one. With a distance of 6, a
            // long from 100 has its stop at 94; a best price of 103 gives 97 - 94 = 3 and moves it
            // to 97. When the price then falls to 99 the best stays 103, the difference is 0 and
            // the stop stays. The 1e-9 absorbs rounding.
            if (sign * (best - sign * distance - stop) > 1e-9) {
                stop = best - sign * distance;
                moves.push_back(stop);
            }
            // Tested after the move, against the stop's new place; touching the price is enough to
            // fire.
            fired = sign * (now.last - stop) <= 1e-9;
        }
        ASSERT_TRUE(fired);
        ASSERT_FALSE(moves.empty());
        const auto seen = pushed("3004", id);
        // One message for each move and one for the firing. A message for a second without a move
        // would make the count too large.
        ASSERT_EQ(seen.size(), moves.size() + 1);
        for (std::size_t i = 0; i < moves.size(); ++i) {
            EXPECT_EQ(seen[i].at("state"), 0);
            EXPECT_NEAR(std::stod(std::string(seen[i].at("triggerLossPrice").as_string())),
                        moves[i], 1e-6);
        }
        EXPECT_EQ(seen.back().at("state"), 1);
        // The one lot is gone, closed by the stop.
        EXPECT_EQ(held(code, sign > 0 ? Side::buy : Side::sell), 0);
    }
}

// An opening order sent with stop points leaves, for the lots of each fill, a stop that many ticks
// from that fill's price; without the flag, or on a close, the points mean nothing.
TEST_F(StopOrders, AnOpeningOrderWithStopPointsLeavesAStopForEachFill) {
    const std::string code = "rb2702";
    const double tick = tickSize(code);
    struct Case {
        const char* dir;
        int withStops;
    };
    // The third case sends the same points without the flag, and no stop may come of them.
    for (const Case c : {Case{"B", 1}, Case{"S", 1}, Case{"B", 0}}) {
        SCOPED_TRACE(std::string(c.dir) + std::to_string(c.withStops));
        restart();
        const Tick book = tickAt(code, kOpen);
        const bool buy = std::string_view(c.dir) == "B";
        const double sign = buy ? 1 : -1;
        // A buy takes from the ask side of the book and a sell from the bids. The limit is the
        // price of the second level, so both levels can fill at once at two different prices.
        const std::int64_t* sizes = buy ? book.askSizes : book.bidSizes;
        const double price = buy ? book.asks[1] : book.bids[1];
        ASSERT_LT(sizes[0] + sizes[1] + 3, 1000);
        // Two levels fill at once; three lots wait for the book.
        char text[32];
        std::snprintf(text, sizeof text, "%.4f", price);
        // All three cases send the points; the stopProfitLoss flag alone differs from case to
        // case.
        auto answer = trade(token, "2500",
                            json::object{{"contractId", code},
                                         {"direction", c.dir},
                                         {"openOffset", 1},
                                         {"price", text},
                                         {"volume", sizes[0] + sizes[1] + 3},
                                         {"priceType", "L"},
                                         {"stopProfitLoss", c.withStops},
                                         {"stopLossPoint", 5},
                                         {"stopProfitPoint", 8},
                                         {"userId", ""}});
        ASSERT_EQ(answer.at(0).errorCode, 0) << answer.at(0).message;
        // Gives the three lots left in the book time to fill. They may do so in one piece, in
        // several or not at all, so the number of fills is counted, not assumed.
        for (auto t = kOpen + 1s; t < kOpen + 30min; t += 10s) advanceTo(t);
        const Ledger& l = ledger();
        // The opening fills; a stop that fired meanwhile closed with deals of its own.
        std::vector<Deal> fills;
        for (const auto& d : l.deals)
            if (d.offset == Offset::open) fills.push_back(d);
        // The two book levels give at least two fills, at different prices, which is what makes a
        // stop for each fill visible.
        ASSERT_GE(fills.size(), 2u);
        if (c.withStops == 0) {
            EXPECT_TRUE(l.stopLosses.empty());
            continue;
        }
        // Pairs stop i with fill i. This holds also when a stop has fired by now, because fired
        // stops stay in the list until the settlement.
        ASSERT_EQ(l.stopLosses.size(), fills.size());
        for (std::size_t i = 0; i < fills.size(); ++i) {
            const StopLoss& s = l.stopLosses[i];
            EXPECT_EQ(s.volume, fills[i].volume);
            EXPECT_EQ(s.side, buy ? Side::buy : Side::sell);
            // Loss lies against the position and profit in its favour. With a tick of 1, a buy
            // filled at 3000 gets 2995 and 3008, and a sale filled at 3000 gets 3005 and 2992.
            EXPECT_NEAR(s.lossPrice, fills[i].price - sign * 5 * tick, 1e-6);
            EXPECT_NEAR(s.profitPrice, fills[i].price + sign * 8 * tick, 1e-6);
            // The first message about a stop is that of its making, so state 0 is expected there
            // whatever became of the stop later.
            const auto shown = pushed("3004", json::value(s.orderId));
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(shown[0].at("state"), 0);
            EXPECT_EQ(shown[0].at("lossPoint"), 5);
            EXPECT_EQ(shown[0].at("profitPoint"), 8);
        }
    }
}

// A closing condition order: what its control orders when fewer lots are held than it asks for.
TEST_F(StopOrders, AClosingConditionOrderFollowsItsControl) {
    // The control decides what happens when the position is too small: 1 orders nothing, 2 orders
    // the lots held, 3 orders the lots asked for. The field closed is the number of lots that must
    // be gone afterwards.
    struct Case {
        const char* name;
        int control;
        std::int64_t held, volume, closed;
    };
    // With 1 lot held and 2 asked for, control 2 closes the one lot. Control 3 sends the close for
    // 2, which is refused as a whole, so the lot stays. With 3 held all controls close 2 and leave
    // 1.
    const Case cases[] = {
        {"short of lots: no order", 1, 1, 2, 0},
        {"short of lots: the lots held", 2, 1, 2, 1},
        {"short of lots: the lots asked, refused", 3, 1, 2, 0},
        {"nothing held: nothing ordered", 2, 0, 2, 0},
        {"enough lots, no-order control", 1, 3, 2, 2},
        {"enough lots, lots-held control", 2, 3, 2, 2},
        {"enough lots, lots-asked control", 3, 3, 2, 2},
    };
    const std::string code = "rb2702";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // A case without a position places no order at all, since an order for 0 lots is no way to
        // hold nothing.
        if (c.held > 0) open(code, "B", c.held, token);
        auto body = conditionBody(code);
        // Selling with openOffset 2 closes a long; the base body would buy and name no open or
        // close.
        body["direction"] = "S";
        body["openOffset"] = 2;
        body["volume"] = c.volume;
        body["dealControlCondition"] = c.control;
        auto answer = post(kAddCondition, body, token);
        ASSERT_EQ(answer.at("errorCode"), 0) << answer;
        EXPECT_EQ(answer.at("data").at("openOffsetName"), "平仓");
        EXPECT_EQ(answer.at("data").at("directionName"), "卖");
        advanceTo(kOpen + 2s);
        const auto records = list(token, "3003");
        ASSERT_EQ(records.size(), 1u);
        // The order counts as fired in each case, also where nothing was ordered or the close was
        // refused.
        EXPECT_EQ(records[0].at("state"), 1);
        EXPECT_EQ(held(code, Side::buy), c.held - c.closed);
        EXPECT_EQ(held(code, Side::sell), 0);  // a close never opens
    }
}

// A condition order that names no open/close (as the app sends them all) closes the opposite
// position first, as many lots as its control orders, and opens only where none is held or where
// the control orders the lots asked for; its trigger message says what it ordered, and its record
// names no open/close but "自动", when saved and once triggered.
TEST_F(StopOrders, AConditionOrderWithoutOpenOrCloseClosesTheOppositePositionFirst) {
    struct Case {
        const char* name;
        int control;
        std::int64_t shorts;  // held before a buy of 2 lots
        bool frozen;          // the shorts held by a waiting close
        std::int64_t shortsLeft, longs;
        const char* told;
    };
    // In the sixth case 1 short is held and 2 lots are to be bought with control 3: one lot closes
    // the short and the other opens a long, which leaves 0 shorts and 1 long. Control 2 stops
    // after the close, and control 1 orders nothing because 1 is less than 2.
    const Case cases[] = {
        {"none held, no-order control", 1, 0, false, 0, 2, "委托开仓 2 手"},
        {"none held, lots-held control", 2, 0, false, 0, 2, "委托开仓 2 手"},
        {"none held, lots-asked control", 3, 0, false, 0, 2, "委托开仓 2 手"},
        {"fewer held, no-order control", 1, 1, false, 1, 0, "下单失败：持仓不足，未下单"},
        {"fewer held, lots-held control", 2, 1, false, 0, 0, "委托平仓 1 手"},
        {"fewer held, lots-asked control", 3, 1, false, 0, 1, "委托平仓 1 手，开仓 1 手"},
        {"enough held, no-order control", 1, 3, false, 1, 0, "委托平仓 2 手"},
        {"enough held, lots-held control", 2, 3, false, 1, 0, "委托平仓 2 手"},
        {"enough held, lots-asked control", 3, 3, false, 1, 0, "委托平仓 2 手"},
        {"held by a waiting close, lots-held control", 2, 2, true, 2, 0,
         "下单失败：持仓不足，未下单"},
    };
    const std::string code = "rb2702";
    // A copy, because restart() below destroys the engine that the contract belongs to.
    const std::string name = contract(code).name;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        if (c.shorts > 0) open(code, "S", c.shorts, token);
        if (c.frozen) {
            char price[32];
            // A buy at the day's lower limit price finds no seller in the two seconds of the test,
            // so the close waits and keeps both shorts bound. The condition order must then count
            // them as not available, yet not treat the account as holding none and open a long.
            std::snprintf(price, sizeof price, "%.4f", tickAt(code, kOpen).limitDown);
            ASSERT_EQ(trade(token, "2500",
                            json::object{{"contractId", code},
                                         {"direction", "B"},
                                         {"openOffset", 2},
                                         {"price", price},
                                         {"volume", c.shorts},
                                         {"priceType", "L"}})
                          .at(0)
                          .errorCode,
                      0);
        }
        // The body names no openOffset, which leaves the choice between closing and opening to the
        // engine.
        auto body = conditionBody(code);
        body["volume"] = 2;
        body["dealControlCondition"] = c.control;
        const auto saved = post(kAddCondition, body, token);
        ASSERT_EQ(saved.at("errorCode"), 0);
        // Leaves out the messages of the set-up orders and of the saving.
        pushes.clear();
        advanceTo(kOpen + 2s);
        const auto listed = list(token, "3003");
        ASSERT_EQ(listed.at(0).at("state"), 1);
        // The record is looked at twice, as answered on saving and as listed after the firing,
        // because the lots actually closed or opened must not show in it.
        for (const auto& record : {saved.at("data"), json::value(listed.at(0))}) {
            EXPECT_EQ(record.at("openOffset"), 0);
            EXPECT_EQ(record.at("openOffsetName"), "自动");
        }
        EXPECT_EQ(held(code, Side::sell), c.shortsLeft);
        EXPECT_EQ(held(code, Side::buy), c.longs);
        std::vector<std::string> told;
        for (const auto& p : pushes) {
            // The orders themselves may send notices under the same code; the title picks out
            // those of the trigger.
            if (p.message.code == "4000" &&
                p.message.data.at("messageTitle").as_string() == "条件单触发")
                told.emplace_back(p.message.data.at("messageContent").as_string());
        }
        // Comparing the whole list also proves that there was one message and not one for the
        // close and another for the opening.
        EXPECT_EQ(told, std::vector<std::string>{name + " 条件单已触发，" + c.told});
    }
}

// An opening condition order leaves, once filled, the stop its follow-up fields describe, and its
// record names its direction, condition and validity.
TEST_F(StopOrders, AnOpeningConditionOrderLeavesTheStopItDescribes) {
    const std::string code = "rb2702";
    const double tick = tickSize(code);
    const Tick now = tickAt(code, kOpen);
    auto body = conditionBody(code);
    body["volume"] = 3;
    body["timeConditionType"] = 2;
    // The loss is given as points from the fill and the profit as a fixed price, so both ways of
    // describing a stop are tried in one order.
    body["dealLossPoint"] = 10;
    body["dealProfitTriggerPrice"] = std::to_string(now.last + 100 * tick);
    // Two of the three lots are to be covered, so a stop that simply took the filled volume would
    // show.
    body["dealOrderVolume"] = 2;
    body["dealOrderType"] = "L";
    body["dealTriggerConditionType"] = "B1";
    body["dealTimeConditionType"] = 2;
    auto answer = post(kAddCondition, body, token);
    ASSERT_EQ(answer.at("errorCode"), 0) << answer;
    const auto& record = answer.at("data");
    EXPECT_EQ(record.at("state"), 0);
    EXPECT_EQ(record.at("directionName"), "买");
    EXPECT_EQ(record.at("triggerConditionName"), "最新价>=");
    EXPECT_EQ(record.at("timeConditionTypeName"), "永久有效");
    EXPECT_EQ(record.at("openOffsetName"), "自动");  // it names no open/close
    // The trigger of the base body is 1, which the market is above, so the order fires in these
    // two seconds and buys at market.
    advanceTo(kOpen + 2s);
    EXPECT_EQ(held(code, Side::buy), 3);
    const Ledger& l = ledger();
    ASSERT_FALSE(l.stopLosses.empty());
    ASSERT_FALSE(l.deals.empty());
    std::int64_t covered = 0;
    // The market order may fill in several parts, each leaving its own stop, so the sum is
    // compared and not the volume of one stop.
    for (const auto& s : l.stopLosses) covered += s.volume;
    EXPECT_EQ(covered, 2);
    const auto stops = list(token, "3004");
    ASSERT_EQ(stops.size(), l.stopLosses.size());
    const auto& first = stops.front();  // the stop of the first fill
    // The loss is counted from the price of the first fill, 10 ticks below it, while the profit
    // stays at the fixed price whatever the fill was.
    EXPECT_NEAR(std::stod(std::string(first.at("triggerLossPrice").as_string())),
                l.deals[0].price - 10 * tick, 1e-6);
    EXPECT_NEAR(std::stod(std::string(first.at("triggerProfitPrice").as_string())),
                now.last + 100 * tick, 1e-6);
    EXPECT_EQ(first.at("orderType"), "L");
    EXPECT_EQ(first.at("timeConditionType"), 2);
    EXPECT_EQ(first.at("triggerTypeName"), "买一价");
    EXPECT_EQ(first.at("state"), 0);
}

// Every number of a stop or condition order is read range-checked: NaN, huge, fractional or
// negative values are refused and leave nothing behind, on creation and on change alike.
TEST_F(StopOrders, NumbersThatDoNotFitAreRefused) {
    const std::string code = "rb2702";
    const double tick = tickSize(code);
    // Holds the lot that the stops ask for; without it they would be refused for the missing
    // position and the numbers would not be tried.
    open(code, "B", 1, token);
    const Tick now = tickAt(code, kOpen);
    const json::object stop = longStop(code, now.last, now.last - 10 * tick);
    struct Case {
        const char* key;
        json::value value;
    };
    // Each entry spoils one field of a stop that is otherwise accepted, so the refusal is due to
    // that field. std::uint64_t(-1) is 18446744073709551615, more than a signed 64-bit number
    // holds, and "1e400" is more than a double holds. The two very long texts try the length of a
    // number and not just its size.
    const Case badStops[] = {
        {"volume", "NaN"},
        {"volume", 1e300},
        {"volume", 1.5},
        {"volume", -1},
        {"volume", 0},
        {"volume", std::uint64_t(-1)},
        {"volume", "abc"},
        {"volume", true},
        {"timeConditionType", "NaN"},
        {"timeConditionType", 1e300},
        {"timeConditionType", 1},
        {"triggerLossPrice", 1e300},
        {"triggerLossPrice", -5},
        {"triggerLossPrice", "1e400"},
        {"floatLoss", -1},
        {"floatLoss", "1e300"},
        {"floatLoss", "abc"},
        {"floatLoss", " 8"},
        {"floatLoss", json::string(std::string(100001, '1'))},
        {"floatLoss", json::string("0." + std::string(100000, '0') + "1")},
        {"floatLoss", tick / 4},                                // less than a tick
        {"floatLoss", json::string(std::to_string(now.last))},  // as far as the price itself
        {"triggerLossPrice", "abc"},
        {"triggerProfitPrice", "1,5"},
        {"latestPrice", "-1"},
        {"latestPrice", "x"},
        {"direction", "X"},
    };
    // Starts from the valid stop each time, so one bad value cannot hide behind the one before it.
    for (const auto& c : badStops) {
        json::object body = stop;
        body[c.key] = c.value;
        EXPECT_NE(post(kAddStop, body, token).at("errorCode"), 0) << c.key << " " << c.value;
    }
    EXPECT_TRUE(ledger().stopLosses.empty());
    // The message has to name the field that was wrong, not just refuse the request.
    const struct {
        const char* key;
        const char* text;
        const char* message;
    } named[] = {{"floatLoss", "abc", "浮动止损无效"},
                 {"triggerLossPrice", "abc", "止损价无效"},
                 {"triggerProfitPrice", "9 9", "止盈价无效"}};
    for (const auto& c : named) {
        json::object body = stop;
        body[c.key] = c.text;
        EXPECT_EQ(post(kAddStop, body, token).at("message"), c.message) << c.key;
    }
    EXPECT_EQ(post(
                  kAddStop,
                  [&] {
                      json::object body = stop;
                      body["volume"] = 1e300;
                      return body;
                  }(),
                  token)
                  .at("message"),
              "委托数量无效");
    // The same stop without a bad value is taken. This shows that the refusals above were not
    // caused by the rest of the body.
    const auto made = post(kAddStop, stop, token);
    ASSERT_EQ(made.at("errorCode"), 0) << made;
    for (const auto& c : badStops) {
        if (std::string_view(c.key) == "direction") continue;  // a change keeps the direction
        // A change carries the id and the one bad field alone, so nothing else in it can be the
        // reason for the refusal.
        json::object body{{"orderId", made.at("data").at("orderId")}};
        body[c.key] = c.value;
        EXPECT_NE(post(kModifyStop, body, token).at("errorCode"), 0) << c.key << " " << c.value;
    }
    // After all the refused changes the stop has its first volume and loss price: a refused change
    // leaves no part of itself behind.
    ASSERT_EQ(ledger().stopLosses.size(), 1u);
    EXPECT_EQ(ledger().stopLosses[0].volume, 1);
    EXPECT_NEAR(ledger().stopLosses[0].lossPrice, now.last - 10 * tick, 1e-9);

    const Case badConditions[] = {
        {"volume", "NaN"},
        {"volume", 1e300},
        {"volume", 0},
        {"volume", 2.5},
        {"volume", 1001},
        {"triggerCondition", 1e300},
        {"triggerCondition", 3},
        {"triggerPrice", "NaN"},
        {"triggerPrice", -1},
        {"triggerPrice", 1e300},
        {"timeConditionType", 1},
        {"openOffset", 4},
        {"dealControlCondition", 1e300},
        {"dealControlCondition", 4},
        {"dealLossPoint", -1},
        {"dealProfitPoint", 1e20},
        {"dealOrderVolume", "NaN"},
        {"dealLossTriggerPrice", -3},
        {"dealProfitTriggerPrice", 1e300},
        {"dealTimeConditionType", 1},
        {"dealTriggerConditionType", "X"},
        {"orderType", "X"},
        {"direction", "N"},
    };
    // The fields that describe the later stop are checked when the condition order is saved, long
    // before they are used.
    for (const auto& c : badConditions) {
        json::object body = conditionBody(code);
        body[c.key] = c.value;
        EXPECT_NE(post(kAddCondition, body, token).at("errorCode"), 0) << c.key << " " << c.value;
    }
    EXPECT_TRUE(ledger().conditions.empty());
    auto waiting = conditionBody(code);
    // A trigger at ten times the price keeps this order waiting, so it can still be changed and a
    // refusal is due to the value.
    waiting["triggerPrice"] = std::to_string(now.last * 10);
    const auto condition = post(kAddCondition, waiting, token);
    ASSERT_EQ(condition.at("errorCode"), 0) << condition;
    for (const auto& c : badConditions) {
        json::object body{{"orderId", condition.at("data").at("orderId")}};
        body[c.key] = c.value;
        EXPECT_NE(post(kModifyCondition, body, token).at("errorCode"), 0)
            << c.key << " " << c.value;
    }
    ASSERT_EQ(ledger().conditions.size(), 1u);
    // The payload still holds the volume that was saved first.
    EXPECT_EQ(ledger().conditions[0].payload.at("volume"), 1);

    // The stop points of an opening order likewise.
    const Case badOpenings[] = {{"stopProfitLoss", 2},
                                {"stopLossPoint", -1},
                                {"stopProfitPoint", "x"},
                                {"stopLossPoint", 1e300},
                                {"stopProfitPoint", 100001}};
    // Counted before the attempts, so the check after the loop shows that a refused opening leaves
    // no order in the ledger, not even a refused one.
    const auto orders = ledger().orders.size();
    for (const auto& c : badOpenings) {
        // All three fields are valid here, and each case spoils one of them.
        json::object extra{{"stopProfitLoss", 1}, {"stopLossPoint", 5}, {"stopProfitPoint", 5}};
        extra[c.key] = c.value;
        EXPECT_NE(open(code, "B", 1, token, extra).at("errorCode"), 0) << c.key << " " << c.value;
    }
    EXPECT_EQ(ledger().orders.size(), orders);
}

// An account keeps at most 100 waiting stops, as it keeps condition orders; a trailing distance
// is kept as the number it is, so the whole list stays small.
TEST_F(StopOrders, AnAccountHasABoundedNumberOfWaitingStops) {
    const std::string code = "rb2702";
    const double tick = tickSize(code);
    open(code, "B", 1, token);
    const Tick now = tickAt(code, kOpen);
    // The distance is written with many leading zeros and a decimal part. Kept as sent it would
    // take that room in each record; kept as a number it reads "8".
    const json::object stop{{"contractId", code},
                            {"direction", "B"},
                            {"latestPrice", now.last},
                            {"timeConditionType", 2},
                            {"volume", 1},
                            {"triggerLossPrice", std::to_string(now.last - 500 * tick)},
                            {"triggerProfitPrice", "0"},
                            {"floatLoss", "0000000000000000000008.0"}};
    // All hundred stops cover the same single lot, which is allowed because each is measured
    // against the position by itself. Time stands still in this test, so none of them fires.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(post(kAddStop, stop, token).at("errorCode"), 0) << i;
    EXPECT_EQ(post(kAddStop, stop, token).at("message"), "止盈止损单数量已达上限");
    ASSERT_EQ(ledger().stopLosses.size(), 100u);
    EXPECT_EQ(ledger().stopLosses[0].floatLoss, "8");
    std::size_t bytes = 0;
    for (const auto& r : list(token, "3004")) bytes += json::serialize(r).size();
    // 100 * 1024 bytes over 100 records leaves about 1 KiB for each.
    EXPECT_LT(bytes, 100u * 1024);
    // A deleted one makes room.
    EXPECT_EQ(
        post(kDeleteStop, {{"orderId", ledger().stopLosses[0].orderId}}, token).at("errorCode"), 0);
    // After the deletion 99 are waiting, so this one is the hundredth again.
    EXPECT_EQ(post(kAddStop, stop, token).at("errorCode"), 0);
}

// Stops that finished (fired or withdrawn) never stop a new one: an account that filled its list
// with them still gets the stop of an opening order with stop points, and may save one; the
// oldest finished one leaves the list for it, and the clients are told.
TEST_F(StopOrders, FinishedStopsNeverStopANewOne) {
    const std::string code = "rb2702";
    // 500 ticks to each side, and the time does not move, so these stops end by the closing of the
    // position and not by firing.
    const json::object points{
        {"stopProfitLoss", 1}, {"stopLossPoint", 500}, {"stopProfitPoint", 500}};
    // Each open and close with stop points leaves one withdrawn stop.
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(open(code, "B", 1, token, points).at("errorCode"), 0) << i;
        ASSERT_EQ(open(code, "S", 1, token, {{"openOffset", 2}}).at("errorCode"), 0) << i;
        // Thrown away each round, so the thousand rounds do not pile up messages and the counts
        // below start from nothing.
        pushes.clear();
    }
    // The list is now at its full length with finished stops alone, and none is waiting.
    ASSERT_EQ(ledger().stopLosses.size(), 1000u);
    // The id is copied before the next order, because that order removes this stop from the front
    // of the list.
    const json::value oldest(ledger().stopLosses.front().orderId);
    const auto waiting = [&] {
        return std::count_if(ledger().stopLosses.begin(), ledger().stopLosses.end(),
                             [](const StopLoss& s) { return s.state == 0; });
    };

    // The cap on waiting stops is not touched here, since there are none; what has to give way is
    // a finished entry.
    const auto answer = open(code, "B", 1, token, points);
    ASSERT_EQ(answer.at("errorCode"), 0) << answer;
    EXPECT_EQ(waiting(), 1);
    ASSERT_EQ(pushed("3004", oldest).size(), 1u);
    // State 3 tells the clients to take the oldest one off their lists.
    EXPECT_EQ(pushed("3004", oldest)[0].at("state"), 3);
    const Tick now = tickAt(code, kOpen);
    const auto saved =
        post(kAddStop, longStop(code, now.last, now.last - 100 * tickSize(code)), token);
    EXPECT_EQ(saved.at("errorCode"), 0) << saved;
    EXPECT_EQ(waiting(), 2);
    // Two new stops came in and two finished ones went, so the length stays at 1000.
    EXPECT_EQ(ledger().stopLosses.size(), 1000u);
    EXPECT_EQ(list(token, "3004").size(), 1000u);
}

// The cap of waiting stops counts wherever a stop is made. An opening order with stop points, or
// an opening condition order with follow-up points, is not placed when no stop can be made, and
// says why; a fill that finds the cap reached meanwhile stays without a stop, and the user is
// told at once.
TEST_F(StopOrders, StopsLeftByOrdersKeepToTheCapAndOneNotMadeIsTold) {
    const std::string code = "rb2702";
    const double tick = tickSize(code);
    open(code, "B", 1, token);
    const Tick book = tickAt(code, kOpen);
    const json::object stop = longStop(code, book.last, book.last - 500 * tick);
    // Fills the list to one below the cap of 100. The stops lie 500 ticks away, so they do not
    // fire in the short time the test runs.
    for (int i = 0; i < 99; ++i) ASSERT_EQ(post(kAddStop, stop, token).at("errorCode"), 0) << i;
    const auto waiting = [&] {
        return std::count_if(ledger().stopLosses.begin(), ledger().stopLosses.end(),
                             [](const StopLoss& s) { return s.state == 0; });
    };
    const auto notices = [&] {
        std::vector<std::string> texts;
        for (const auto& p : pushes) {
            if (p.message.code == "4000")
                texts.emplace_back(p.message.data.at("messageContent").as_string());
        }
        return texts;
    };
    const std::string name = contract(code).name;

    // Room for one stop: the order goes, filling at two prices; the second fill finds no room.
    pushes.clear();
    char price[32];
    // A limit at the second ask level, for the lots of both levels together, fills at once in two
    // parts at two prices.
    std::snprintf(price, sizeof price, "%.4f", book.asks[1]);
    const json::object points{{"stopProfitLoss", 1}, {"stopLossPoint", 5}, {"stopProfitPoint", 8}};
    json::object twoLevels{{"contractId", code}, {"direction", "B"},
                           {"openOffset", 1},    {"price", price},
                           {"priceType", "L"},   {"volume", book.askSizes[0] + book.askSizes[1]}};
    for (const auto& [k, v] : points) twoLevels[k] = v;
    ASSERT_EQ(trade(token, "2500", twoLevels).at(0).errorCode, 0);
    // All lots are bought, although the second part finds no room for its stop: a missing stop
    // does not undo a fill. The 1 is the lot opened first.
    EXPECT_EQ(held(code, Side::buy), 1 + book.askSizes[0] + book.askSizes[1]);
    // 99 and the stop of the first fill.
    EXPECT_EQ(waiting(), 100);
    // The notice names the lots of the second fill alone, because the first one did get its stop.
    const std::string untold = name + " 开仓成交 " + std::to_string(book.askSizes[1]) +
                               " 手，止盈止损单数量已达上限，未设置止盈止损";
    const auto told = notices();
    // Counted rather than compared as a whole, since other notices may have come with the fills.
    EXPECT_EQ(std::count(told.begin(), told.end(), untold), 1) << untold;

    // Full: an opening order with stop points is refused before it is placed; one without goes.
    const auto orders = ledger().orders.size();
    const auto refused = open(code, "B", 1, token, points);
    EXPECT_EQ(refused.at("errorCode"), 1);
    EXPECT_EQ(refused.at("message"), "止盈止损单数量已达上限");
    // The refusal comes before the order is recorded, so the number of orders is unchanged.
    EXPECT_EQ(ledger().orders.size(), orders);
    // The cap concerns stops and not orders: the same order without points is taken.
    EXPECT_EQ(open(code, "B", 1, token).at("errorCode"), 0);

    // A condition order that would leave a stop fires without ordering, and says why.
    auto body = conditionBody(code);
    body["dealLossPoint"] = 10;
    // Saving is accepted even though the cap is reached. Room for the stop matters when the order
    // fires, and by then another stop may have gone.
    ASSERT_EQ(post(kAddCondition, body, token).at("errorCode"), 0);
    const auto before = held(code, Side::buy);
    pushes.clear();
    advanceTo(kOpen + 2s);
    // The order has fired and is finished, although it placed nothing.
    ASSERT_EQ(list(token, "3003").at(0).at("state"), 1);
    EXPECT_EQ(held(code, Side::buy), before);
    EXPECT_EQ(notices(),
              std::vector<std::string>{name + " 条件单已触发，下单失败：止盈止损单数量已达上限"});
    EXPECT_EQ(waiting(), 100);
}

// A stop protects lots held: with no lot of its contract and side it is refused when saved.
TEST_F(StopOrders, AStopWithNothingToCloseIsRefused) {
    const std::string code = "rb2702";
    const double tick = tickSize(code);
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> orders;  // direction, offset
        bool accepted;
    };
    const Case cases[] = {
        {"nothing held", {}, false},
        {"a short position only", {{"S", 1}}, false},
        {"another contract's long", {}, false},
        {"the long closed", {{"B", 1}, {"S", 2}}, false},
        {"a long held", {{"B", 1}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // The table's orders are all for one contract, so this case is picked out by its name. If
        // the name is changed here or in the table alone, the case tests the same as "nothing
        // held".
        if (std::string_view(c.name) == "another contract's long") open("ag2702", "B", 1, token);
        // An offset of 1 opens and 2 closes, so {"S", 2} after {"B", 1} sells the long again.
        for (const auto& [dir, offset] : c.orders)
            ASSERT_EQ(open(code, dir, 1, token, {{"openOffset", offset}}).at("errorCode"), 0);
        const Tick now = tickAt(code, kOpen);
        const auto answer = post(kAddStop, longStop(code, now.last, now.last - 10 * tick), token);
        EXPECT_EQ(answer.at("errorCode"), c.accepted ? 0 : 1) << answer;
        if (!c.accepted) {
            EXPECT_EQ(answer.at("message"), "持仓不存在");
        }
        // Besides the answer, the ledger must hold no trace of a refused stop.
        EXPECT_EQ(ledger().stopLosses.size(), c.accepted ? 1u : 0u);
    }
}

// A stop closes no more than the lots of its contract and side: one for more is refused, when
// saved or changed; several stops may each cover the position.
TEST_F(StopOrders, AStopForMoreLotsThanHeldIsRefused) {
    const std::string code = "rb2702";
    const double tick = tickSize(code);
    ASSERT_EQ(open(code, "B", 1, token).at("errorCode"), 0);
    // Three short lots are held as well. If the sides were added up, 4 lots would be there and a
    // stop for 2 would pass.
    ASSERT_EQ(open(code, "S", 3, token).at("errorCode"), 0);  // the other side's lots count not
    const Tick now = tickAt(code, kOpen);
    const auto stopOf = [&](std::int64_t lots) {
        json::object body = longStop(code, now.last, now.last - 10 * tick);
        body["volume"] = lots;
        return post(kAddStop, body, token);
    };
    // The last two are both taken on a position of one lot: the volumes of several stops are not
    // added up against it.
    const struct {
        std::int64_t lots;
        bool taken;
    } cases[] = {{2, false}, {25, false}, {1, true}, {1, true}};
    for (const auto& c : cases) {
        const auto answer = stopOf(c.lots);
        EXPECT_EQ(answer.at("errorCode"), c.taken ? 0 : 1) << c.lots << " " << answer;
        if (!c.taken) {
            EXPECT_EQ(answer.at("message"), "可平仓位不足") << c.lots;
        }
    }
    ASSERT_EQ(ledger().stopLosses.size(), 2u);

    const std::string id = ledger().stopLosses.front().orderId;
    // The limit holds for a change as well, and the stop keeps its old volume.
    auto change = post(kModifyStop, {{"orderId", id}, {"volume", 2}}, token);
    EXPECT_EQ(change.at("message"), "可平仓位不足") << change;
    EXPECT_EQ(ledger().stopLosses.front().volume, 1);
    // The stop's own lot does not count against it, so a change to the volume it already has goes
    // through.
    change = post(kModifyStop, {{"orderId", id}, {"volume", 1}}, token);
    EXPECT_EQ(change.at("errorCode"), 0) << change;
}

// The stops of lots that the user's own waiting close holds do not fire into a refused close:
// they wait, and once the close has taken the lots they are withdrawn with one message.
TEST_F(StopOrders, StopsOfLotsHeldByAWaitingCloseWaitForIt) {
    const std::string code = "ag2702";
    open(code, "B", 2, token);
    // The market ahead: its highest bid of the session, and its lowest price before that.
    const Tick now = tickAt(code, kOpen);
    TimePoint highAt = kOpen;
    // Looks ahead for the highest bid of the next 15 minutes and the first second at which it
    // stands. A sell at that price waits until then.
    double high = now.bids[0];
    for (auto t = kOpen + 1s; t < kOpen + 15min; t += 1s) {
        const Tick k = tickAt(code, t);
        if (k.trading && k.bids[0] > high) {
            high = k.bids[0];
            highAt = t;
        }
    }
    TimePoint lowAt = kOpen;
    double low = now.last;
    // Searches before that second alone, because the stop's price has to be touched while the
    // close is still waiting.
    for (auto t = kOpen + 1s; t < highAt; t += 1s) {
        if (tickAt(code, t).last < low) {
            low = tickAt(code, t).last;
            lowAt = t;
        }
    }
    // Both are needed for the test to mean anything: the price first falls to the stop, and later
    // rises to the waiting close.
    ASSERT_GT(highAt, lowAt);
    ASSERT_GT(lowAt, kOpen);
    auto stop = [&] {
        // The loss price is the low found above, so with free lots both stops would fire at lowAt.
        auto answer = post(kAddStop, longStop(code, now.last, low), token);
        EXPECT_EQ(answer.at("errorCode"), 0) << answer;
        return answer.at("data").at("orderId");
    };
    const auto before = stop();  // saved before the close holds the lots, and one after
    char price[32];
    // The highest bid of the stretch ahead, so the sell order binds both lots for the whole time
    // in which the stops are touched.
    std::snprintf(price, sizeof price, "%.4f", high);
    const auto close = trade(token, "2500",
                             json::object{{"contractId", code},
                                          {"direction", "S"},
                                          {"openOffset", 2},
                                          {"price", price},
                                          {"volume", 2},
                                          {"priceType", "L"}});
    ASSERT_EQ(close.at(0).errorCode, 0) << close.at(0).message;
    // Accepted though the lots are already bound by the close: a stop is measured against the lots
    // held, not against those free to close.
    const auto after = stop();
    pushes.clear();

    // Five seconds past the low, so the price has touched the stops by now. Neither a firing nor a
    // refusal may have been pushed.
    for (auto t = kOpen + 1s; t <= lowAt + 5s; t += 1s) advanceTo(t);
    for (const auto& id : {before, after}) EXPECT_TRUE(pushed("3004", id).empty()) << id;
    // Runs on until the waiting close has sold the lots, at the latest to the end of the stretch
    // looked at above.
    for (auto t = lowAt + 6s; t < kOpen + 15min && held(code, Side::buy) > 0; t += 1s) advanceTo(t);
    ASSERT_EQ(held(code, Side::buy), 0);
    for (const auto& id : {before, after}) {
        ASSERT_EQ(pushed("3004", id).size(), 1u) << id;
        EXPECT_EQ(pushed("3004", id)[0].at("state"), 2);
        EXPECT_EQ(pushed("3004", id)[0].at("stateName"), "持仓已平，已撤销");
    }
    std::vector<std::string> notices;
    for (const auto& p : pushes) {
        // The title leaves out the notices about the closing order itself.
        if (p.message.code == "4000" &&
            p.message.data.at("messageTitle").as_string().starts_with("止盈止损"))
            notices.emplace_back(p.message.data.at("messageContent").as_string());
    }
    // One message for both stops, with their number in it, instead of one each.
    EXPECT_EQ(notices, std::vector<std::string>{contract(code).name +
                                                " 持仓已全部平仓，2 个止盈止损单已撤销"});
}

// A change names what it changes: the rest, the market price the stop was set at included, stays.
// A condition order is changed without its contract (or with an empty one), as the chart lines
// send it.
TEST_F(StopOrders, AChangeKeepsWhatItDoesNotName) {
    const std::string code = "rb2702";
    const double tick = tickSize(code);
    open(code, "B", 2, token);
    const Tick now = tickAt(code, kOpen);
    const auto made = post(kAddStop,
                           {{"contractId", code},
                            {"direction", "B"},
                            {"latestPrice", std::to_string(now.last)},
                            {"timeConditionType", 0},
                            {"volume", 2},
                            {"triggerLossPrice", std::to_string(now.last - 10 * tick)},
                            {"triggerProfitPrice", "0"}},
                           token);
    ASSERT_EQ(made.at("errorCode"), 0) << made;
    const auto id = made.at("data").at("orderId");
    // What the engine kept from the latestPrice of the saving. The check that it is not "0" makes
    // sure there is something to lose in the changes below.
    const auto trigger = made.at("data").at("triggerPrice");
    EXPECT_NE(trigger, "0");
    // A null here means that the key is not sent at all; the empty text is sent as it is. Both
    // have to leave the stored price alone.
    for (const json::value& latest : {json::value(""), json::value(nullptr)}) {
        // The validity is sent as the text "2" and must come back as the number 2.
        json::object change{{"orderId", id},
                            {"timeConditionType", "2"},
                            {"volume", 1},
                            {"triggerLossPrice", std::to_string(now.last - 12 * tick)},
                            {"triggerProfitPrice", "0"}};
        if (!latest.is_null()) change["latestPrice"] = latest;
        const auto changed = post(kModifyStop, change, token);
        ASSERT_EQ(changed.at("errorCode"), 0) << changed;
        EXPECT_EQ(changed.at("data").at("triggerPrice"), trigger);
        EXPECT_EQ(changed.at("data").at("timeConditionType"), 2);
        EXPECT_EQ(changed.at("data").at("volume"), 1);
    }

    // Without a contract, or with an empty one, the change keeps the order's; codes written as
    // texts are kept as the numbers they stand for.
    auto body = conditionBody(code);
    body["triggerPrice"] = std::to_string(now.last * 10);
    // Here nullopt stands for a key left out, while an empty text and a null are really sent.
    const std::optional<json::value> contracts[] = {std::nullopt, json::value(""),
                                                    json::value(nullptr)};
    for (const auto& sent : contracts) {
        // Each way of sending the contract gets an order of its own, so a change made by one round
        // cannot help the next.
        const auto condition = post(kAddCondition, body, token);
        ASSERT_EQ(condition.at("errorCode"), 0);
        json::object change{{"orderId", condition.at("data").at("orderId")},
                            {"triggerPrice", std::to_string(now.last * 9)},
                            {"triggerCondition", "2"},
                            {"timeConditionType", "0"},
                            {"dealTimeConditionType", "0"},
                            {"volume", 2}};
        // Added only when there is something to send; otherwise the change has no contractId.
        if (sent) change["contractId"] = *sent;
        const auto changed = post(kModifyCondition, change, token);
        ASSERT_EQ(changed.at("errorCode"), 0) << (sent ? *sent : json::value("absent")) << changed;
        // The contract and the direction come from the saved order, while the volume and the codes
        // are those of the change.
        EXPECT_EQ(changed.at("data").at("contractCode"), code.c_str());
        EXPECT_EQ(changed.at("data").at("contractId"), contract(code).id.c_str());
        EXPECT_EQ(changed.at("data").at("volume"), 2);
        EXPECT_EQ(changed.at("data").at("direction"), "B");
        EXPECT_EQ(changed.at("data").at("triggerCondition"), 2);
        EXPECT_EQ(changed.at("data").at("timeConditionType"), 0);
        EXPECT_EQ(changed.at("data").at("dealTimeConditionType"), 0);
    }
}

// One account never sees, changes or deletes the orders of another, whatever ids it sends.
TEST_F(StopOrders, OneAccountCannotTouchAnothersStops) {
    const std::string code = "rb2702";
    const double tick = tickSize(code);
    open(code, "B", 1, token);
    const Tick now = tickAt(code, kOpen);
    const auto made = post(kAddStop, longStop(code, now.last, now.last - 10 * tick), token);
    ASSERT_EQ(made.at("errorCode"), 0);
    const auto id = made.at("data").at("orderId");
    // The second account's log-in leaves the first one's token valid, so both can be used below.
    const std::string other = logIn(1);
    pushes.clear();
    EXPECT_TRUE(list(other, "3004").empty());
    EXPECT_NE(
        post(kModifyStop,
             {{"orderId", id}, {"volume", 1}, {"triggerLossPrice", now.last - 20 * tick}}, other)
            .at("errorCode"),
        0);
    // The id is a real one, so the refusal is due to the account and not to an unknown order.
    EXPECT_NE(post(kDeleteStop, {{"orderId", id}}, other).at("errorCode"), 0);
    // A refused attempt tells nobody, neither the one who tried nor the owner.
    EXPECT_TRUE(pushes.empty());
    // Read back as the owner: the loss price is the one first saved and the stop is still waiting.
    const auto mine = list(token, "3004");
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0].at("triggerLossPrice"), made.at("data").at("triggerLossPrice"));
    EXPECT_EQ(mine[0].at("state"), 0);
}

// The same separation for condition orders. The trigger lies at ten times the price, so the order
// waits throughout and a change of it can be due to the other account alone.
TEST_F(StopOrders, OneAccountCannotTouchAnothersConditionOrders) {
    const std::string code = "rb2702";
    const Tick now = tickAt(code, kOpen);
    auto body = conditionBody(code);
    body["triggerPrice"] = std::to_string(now.last * 10);
    const auto made = post(kAddCondition, body, token);
    ASSERT_EQ(made.at("errorCode"), 0);
    const auto id = made.at("data").at("orderId");
    const std::string other = logIn(1);
    pushes.clear();
    EXPECT_TRUE(list(other, "3003").empty());
    // A complete body with the owner's id, so that nothing is missing which could be the reason
    // for the refusal.
    auto change = body;
    change["orderId"] = id;
    // With this trigger the order would fire on the next step of time, so a change let through
    // would cost the owner a deal.
    change["triggerPrice"] = "1";
    EXPECT_NE(post(kModifyCondition, change, other).at("errorCode"), 0);
    EXPECT_NE(post(kCancelCondition, {{"orderId", id}}, other).at("errorCode"), 0);
    EXPECT_TRUE(pushes.empty());
    const auto mine = list(token, "3003");
    ASSERT_EQ(mine.size(), 1u);
    // The trigger price is still the text the owner sent.
    EXPECT_EQ(mine[0].at("triggerPrice"), body.at("triggerPrice"));
    EXPECT_EQ(mine[0].at("state"), 0);
}

}  // namespace
}  // namespace broker::stop_orders
