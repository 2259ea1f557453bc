// The back office keeps the day's waiting orders apart, and the state file looks only at the
// records that are new or may still change: both must agree, whatever the day brought, with a
// walk of everything.
#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>
#include <memory>
#include <optional>
#include <set>

#include "broker/back_office.h"
#include "broker/state_store.h"
#include "support/temp_dir.h"

namespace broker {
namespace {

namespace json = boost::json;
using namespace std::chrono;

// Tuesday 15 December 2026 in the market's zone: a trading day, as is the 16th.
const SysDays kDay = SysDays(year(2026) / December / 15);

enum class Step {
    open,       // a market buy of two lots, filled
    close,      // a market sell of one lot, closing
    wait,       // a limit buy far below the market, waiting
    partial,    // a limit buy at the best ask for one lot more than it offers: partly filled
    closeWait,  // a limit sell closing one lot far above the market, holding it
    cancel,     // the oldest waiting order cancelled
    later,      // ten minutes on: waiting orders meet the book
    settle,     // the daily settlement, then the next trading morning
    stop,       // a stop order far from the market for one lot held
    unstop,     // the newest stop order deleted
    read,       // the oldest unread message read
    readAll,    // every message read
    forget,     // a message from the middle of the list deleted
    restore,    // the ledgers read back from their saved form
};

struct Scenario {
    const char* name;
    std::vector<Step> steps;
};

const std::vector<Scenario>& scenarios() {
    using enum Step;
    static const std::vector<Scenario> kScenarios = {
        {"fills, waits and a cancel across a settlement",
         {open, wait, partial, later, cancel, close, settle, open, partial, cancel}},
        {"waiting orders read back and settled",
         {wait, wait, cancel, restore, partial, later, settle, wait, restore, cancel}},
        {"messages read and deleted between fills",
         {open, read, close, forget, open, readAll, settle, read, open, forget}},
        {"stops and held lots",
         {open, stop, later, unstop, closeWait, stop, cancel, settle, close}},
    };
    return kScenarios;
}

class DayBooks : public ::testing::Test {
protected:
    const Contract& rb() { return *reference.contract("rb2702"); }

    void place(Side side, Offset offset, bool atMarket, double price, std::int64_t volume) {
        OrderRequest r;
        r.contract = "rb2702";
        r.side = side;
        r.offset = offset;
        r.market = atMarket;
        r.price = price;
        r.volume = volume;
        office->place(ledger(), r, now, pushes);
    }

    Ledger& ledger() { return *office->ledger("8001"); }

    void apply(Step step) {
        using enum Step;
        Ledger& l = ledger();
        const Tick t = market.tick(rb(), now);
        switch (step) {
            case open:
                place(Side::buy, Offset::open, true, 0, 2);
                break;
            case close:
                place(Side::sell, Offset::close, true, 0, 1);
                break;
            case wait:
                place(Side::buy, Offset::open, false, t.limitDown, 1);
                break;
            case partial:
                place(Side::buy, Offset::open, false, t.asks[0], t.askSizes[0] + 1);
                break;
            case closeWait:
                place(Side::sell, Offset::close, false, t.limitUp, 1);
                break;
            case cancel:
                if (!l.waiting.empty())
                    office->cancel(l, {l.orders[l.waiting.front()].delegateId}, now, pushes);
                break;
            case later:
                now += minutes(10);
                office->advance(now, pushes);
                break;
            case settle:
                now = marketTime(floor<days>(now), 16 * 60);
                office->advance(now, pushes);
                now = marketTime(ReferenceData::nextTradingDate(floor<days>(now)), 10 * 60);
                office->advance(now, pushes);
                break;
            case stop:
                office->addStopLoss(l,
                                    json::object{{"contractId", "rb2702"},
                                                 {"direction", "B"},
                                                 {"volume", 1},
                                                 {"triggerLossPrice", t.limitDown},
                                                 {"timeConditionType", 2}},
                                    now, pushes);
                break;
            case unstop:
                if (!l.stopLosses.empty())
                    office->deleteStopLoss(l, l.stopLosses.back().orderId, pushes);
                break;
            case read:
                for (auto it = l.messages.rbegin(); it != l.messages.rend(); ++it) {
                    if (it->read) continue;
                    it->read = true;
                    markMessagesRead(l);
                    break;
                }
                break;
            case readAll:
                for (auto& m : l.messages) m.read = true;
                markMessagesRead(l);
                break;
            case forget:
                l.messages.erase(l.messages.begin() + std::ptrdiff_t(l.messages.size() / 2));
                break;
            case restore: {
                const json::value saved = office->save();
                office->restore(saved);
                break;
            }
        }
    }

    // Each scenario from a fresh day: `begin` before its first step, `check` after every step.
    template <class Begin, class Check>
    void each(Begin begin, Check check) {
        for (const auto& scenario : scenarios()) {
            SCOPED_TRACE(scenario.name);
            now = marketTime(kDay, 10 * 60);
            office.emplace(reference, market);
            office->open("8001", "demo1", "张三");
            office->addMessage(ledger(), "欢迎使用", "演示账户", now, pushes);
            begin();
            int n = 0;
            for (const Step step : scenario.steps) {
                SCOPED_TRACE("step " + std::to_string(n++));
                apply(step);
                check();
            }
        }
    }

    ReferenceData reference{kDay};
    Market market{reference, 7};
    std::optional<BackOffice> office;
    SysSeconds now{};
    std::vector<Push> pushes;
};

// The funds reserve for the waiting orders alone; those must be every waiting order of the day,
// in their order, and nothing else.
TEST_F(DayBooks, TheWaitingOrdersKeptAreThoseAWalkOfTheDayFinds) {
    std::set<OrderState> seen;
    each([] {},
         [&] {
             const Ledger& l = ledger();
             std::vector<std::size_t> waiting;
             double frozen = 0;
             for (std::size_t i = 0; i < l.orders.size(); ++i) {
                 const OrderState s = l.orders[i].state;
                 if (s != OrderState::waiting && s != OrderState::partlyFilled) continue;
                 waiting.push_back(i);
                 frozen += l.orders[i].frozenMargin;
             }
             EXPECT_EQ(l.waiting, waiting);
             EXPECT_EQ(office->funds(l, now).frozenMargin, frozen);
             for (const auto& o : l.orders) seen.insert(o.state);
         });
    // The scenarios do leave orders waiting, partly filled, and cancelled with and without fills.
    EXPECT_EQ(seen, (std::set<OrderState>{OrderState::waiting, OrderState::filled,
                                          OrderState::partlyFilled, OrderState::cancelled,
                                          OrderState::partlyCancelled}));
}

// A save writes what changed since the one before; the file read after a crash at any point
// holds the ledgers as they were.
TEST_F(DayBooks, AfterEverySaveTheFileHoldsTheLedgersAsTheyAre) {
    fc::testing::TempDir dir;
    Accounts accounts;
    User u;
    u.userId = "8001";
    u.loginName = "demo1";
    u.password = PasswordHash::make("secret", 1);
    accounts.addUser(u);
    std::unique_ptr<StateStore> store;
    std::string path;
    int files = 0;
    each(
        [&] {
            path = (dir.path() / ("state-" + std::to_string(files++) + ".sqlite3")).string();
            store = std::make_unique<StateStore>(path);
            store->save(accounts, *office, TimePoint(now), TimePoint(now), true);
        },
        [&] {
            store->save(accounts, *office, TimePoint(now), TimePoint(now));
            BackOffice read(reference, market);
            read.restore(StateStore(path).load().backOffice);
            EXPECT_EQ(json::serialize(read.save()), json::serialize(office->save()));
        });
}

}  // namespace
}  // namespace broker
