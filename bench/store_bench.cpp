// The providers' hot paths: the price-warning check pass, applying position and order pushes,
// and the code-table update of 10,000 contracts with the longest main-loop stall it causes.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <boost/json/serialize.hpp>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "base/app_events.h"
#include "bench_broker.h"
#include "model/contract_model.h"
#include "model/data_cache.h"
#include "model/env.h"
#include "model/reference_tables.h"
#include "net/data_dispatcher.h"
#include "net/socket.h"
#include "platform/main_loop.h"
#include "platform/user_defaults.h"
#include "store/contracts_data_provider.h"
#include "store/position_details_provider.h"
#include "store/price_warning_provider.h"

namespace {

using Clock = std::chrono::steady_clock;

// ---- Price warnings: 1,000 warnings on 500 contracts against a batch of 500 quotes.

void BM_WarningCheckPass(benchmark::State& state) {
    fc::Socket market{[] { return std::string(); }, fc::SocketType::market,
                      platform::MainLoop::shared()};
    fc::Socket trade{[] { return std::string(); }, fc::SocketType::trade,
                     platform::MainLoop::shared()};
    fc::DataCache quoteCache;
    fc::DataDispatcher hub(market, trade, platform::MainLoop::shared(), quoteCache);
    // A database that did not open: the saves are dropped without a word, so the pass is timed
    // without disk writes.
    fc::DB noTable(std::filesystem::path("/nonexistent") / "db.sqlite3");
    fc::AppEvents events;
    auto provider =
        fc::PriceWarningProvider::create(hub, noTable, events, platform::UserDefaults::standard());
    for (int i = 0; i < 1000; ++i) {
        auto w = std::make_shared<fc::PriceWarningModel>();
        w->id = "w" + std::to_string(i);
        w->contractCode = "c" + std::to_string(i % 500);
        w->maxPrice = 4000 + i % 7;
        w->minPrice = 3000 - i % 5;
        w->maxGain = 5;
        w->minGain = -5;
        w->tickSize = i % 2 ? 0.5 : 1;
        provider->add(w);
    }
    std::vector<fc::RspQuote> quotes(500);
    for (int i = 0; i < 500; ++i) {
        quotes[static_cast<std::size_t>(i)].cd = "c" + std::to_string(i);
        quotes[static_cast<std::size_t>(i)].lp = 3500 + i % 13;
        quotes[static_cast<std::size_t>(i)].crt = 1.25;
        quotes[static_cast<std::size_t>(i)].py = 1;
    }
    for (auto _ : state) {
        for (const auto& q : quotes) provider->didReceiveQuote(q);
        const auto start = Clock::now();
        provider->checkAll();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    if (provider->priceWarnings().size() != 1000) state.SkipWithError("a warning fired");
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_WarningCheckPass)->UseManualTime()->Unit(benchmark::kMicrosecond);

// ---- Position and order pushes: 100,000 pushes on lists of 200 positions and 500 orders.

std::shared_ptr<const fc::RspTrade> tradeMessage(const char* code, boost::json::object data,
                                                 const std::string& serial = {}) {
    boost::json::object m{{"code", code}, {"data", std::move(data)}};
    if (!serial.empty()) m["serialNum"] = serial;
    return std::make_shared<const fc::RspTrade>(boost::json::serialize(m));
}

std::string timeText(int i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "2026-12-11 %02d:%02d:%02d", 9 + i / 3600 % 6, i / 60 % 60,
                  i % 60);
    return buf;
}

boost::json::object positionRecord(int i, int volume) {
    return {{"positionId", "p" + std::to_string(i % 200)},
            {"contractCode", "c" + std::to_string(i % 40)},
            {"direction", i % 3 ? "B" : "S"},
            {"volume", volume},
            {"tradePrice", std::to_string(3500 + i % 17)},
            {"systemMargin", "1250.5"},
            {"createTime", timeText(i % 200)},
            {"bLast", false}};
}

boost::json::object orderRecord(int i, int state) {
    return {{"delegateId", "o" + std::to_string(i % 500)},
            {"state", state},
            {"contractCode", "c" + std::to_string(i % 40)},
            {"createTime", timeText(i % 500)},
            {"bLast", false}};
}

// Under the sanitizers (the CTest run) a tenth of the pushes only shows that it still works.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kPushes = 10000;
#else
constexpr int kPushes = 100000;
#endif

void BM_PositionAndOrderPushes(benchmark::State& state) {
    std::vector<std::shared_ptr<const fc::RspTrade>> pushes;
    pushes.reserve(kPushes);
    for (int i = 0; i < kPushes; ++i) {
        pushes.push_back(i % 2 ? tradeMessage("3000", orderRecord(i / 2, i % 7 == 0 ? 3 : 1))
                               : tradeMessage("3001", positionRecord(i / 2, 1 + i % 5)));
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto provider = fc::PositionDetailsProvider::create(fc::TradeChannel{});
        fc::RspTradeList positions, orders;
        for (int i = 0; i < 200; ++i)
            positions.push_back(tradeMessage("3001", positionRecord(i, 2), "S1"));
        for (int i = 0; i < 500; ++i)
            orders.push_back(tradeMessage("3000", orderRecord(i, 1), "S2"));
        provider->handleFullList(fc::TradeCode::positions, "S1", positions);
        provider->handleFullList(fc::TradeCode::intradayOrders, "S2", orders);
        state.ResumeTiming();
        for (const auto& p : pushes) provider->handle(p);
        benchmark::DoNotOptimize(provider->positions().size());
    }
    state.SetItemsProcessed(state.iterations() * kPushes);
}
BENCHMARK(BM_PositionAndOrderPushes)->Unit(benchmark::kMillisecond);

// ---- The code-table update: 10,000 contracts of 10 exchanges from the loopback broker.

struct TempDB {
    TempDB()
        : dir(std::filesystem::temp_directory_path() /
              ("fc-store-bench-" + std::to_string(::getpid()))),
          db((std::filesystem::create_directories(dir), dir / "db.sqlite3")) {
        db.createTables(fc::referenceTables());
    }
    ~TempDB() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
    fc::DB db;
};

broker::RestAnswer answer(boost::json::value data) {
    broker::RestAnswer a;
    a.data = std::move(data);
    return a;
}

// How long the calling thread has waited, ready to run, for a core: the second figure of its
// schedule statistics. Zero where the kernel keeps none.
class ReadyWait {
public:
    ReadyWait() : fd_(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC)) {}
    ~ReadyWait() {
        if (fd_ >= 0) ::close(fd_);
    }
    ReadyWait(const ReadyWait&) = delete;
    ReadyWait& operator=(const ReadyWait&) = delete;

    std::chrono::nanoseconds total() const {
        char text[96];
        const auto n = fd_ >= 0 ? ::pread(fd_, text, sizeof text, 0) : -1;
        if (n <= 0) return {};
        const char* begin = text;
        const char* end = begin + n;
        const char* p = std::find(begin, end, ' ');  // past the time on a core
        std::int64_t waited = 0;
        if (p != end) std::from_chars(p + 1, end, waited);
        return std::chrono::nanoseconds(waited);
    }

private:
    int fd_;
};

// Arg 0: the main loop only keeps turning; arg 1: it also reads the exchanges table at every
// turn, so its statements meet the update's transaction; arg 2: it looks a contract up by code at
// every turn (as the trade lists and order notices do), and once more right after the update,
// which must find the new table.
//
// longest_stall_ms is the longest turn of the main loop less the time the main thread spent in it
// waiting for a core: what the loop itself did (its handlers, or waiting on a lock). The update's
// worker and the loopback broker's thread run in this process, and pinned to one core with the
// main thread (as figures are taken) they hold it until the scheduler's next tick (4 ms at
// 250 Hz), as other programs on that core do: that wait is the core's, not the loop's.
// longest_turn_ms is the longest turn by the clock alone, that wait included.
void BM_ReferenceUpdate(benchmark::State& state) {
    const bool mainLoopReads = state.range(0) == 1;
    const bool mainLoopLooksUp = state.range(0) == 2;
    bench::BrokerThread broker;
    auto config = fc::json::decode<fc::AppConfig>(boost::json::value(broker->selfConfig("本地")));
    auto account = std::make_shared<fc::AccountModel>();
    account->config = *config;
    fc::Env::setAccount(account);

    boost::json::array exchanges;
    for (int e = 0; e < 10; ++e)
        exchanges.push_back(boost::json::object{{"exchangeId", "E" + std::to_string(e)}});
    broker->setAnswer("/tradeExchanges/queryAllTradeExchangesList", answer(exchanges));
    broker->setAnswer("/tradeProductInfo/queryAllTradeProductInfoList",
                      answer(boost::json::array{boost::json::object{{"productId", "cu"}}}));
    boost::json::array contracts;
    for (int i = 0; i < 1000; ++i) {
        const auto n = std::to_string(i);
        contracts.push_back(
            boost::json::object{{"contractId", "id" + n},
                                {"contractCode", "cu" + n},
                                {"contractName", "沪铜" + n},
                                {"productId", "cu"},
                                {"multiple", 5},
                                {"tickSize", "10"},
                                {"timeList", "09:00-10:15,10:30-11:30,13:30-15:00,21:00-01:00"},
                                {"isMain", i % 12 == 0}});
    }
    broker->setRestHandler(
        [contracts](const broker::RecordedRequest& r) -> std::optional<broker::RestAnswer> {
            if (r.path != "/tradeContractInfo/queryAllTradeContractInfoAndProductList") {
                return std::nullopt;
            }
            auto list = contracts;
            const auto prefix = std::string(r.body.substr(r.body.find(":\"") + 2, 2));
            for (auto& c : list) {
                auto& o = c.as_object();
                o["contractId"] = prefix + std::string(o["contractId"].as_string());
            }
            return answer(list);
        });

    TempDB temp;
    auto provider = fc::ContractsDataProvider::create(temp.db, platform::MainLoop::shared());
    auto& loop = platform::MainLoop::shared();
    // The app has looked contracts up before the update.
    if (mainLoopLooksUp) benchmark::DoNotOptimize(fc::ContractModel::findByCode("cu1", temp.db));
    const ReadyWait readyWait;  // the main thread's
    double longestStall = 0;
    double longestTurn = 0;
    double total = 0;
    int lookUps = 0;
    for (auto _ : state) {
        bool done = false;
        bool failed = false;
        auto last = Clock::now();
        auto waitedBefore = readyWait.total();
        double stall = 0;
        double turn = 0;
        // A turn that began at `from` and ends now, the waiting then at `waited`.
        auto measure = [&](Clock::time_point from, std::chrono::nanoseconds waited) {
            const double wall =
                std::chrono::duration<double, std::milli>(Clock::now() - from).count();
            const double ready =
                std::chrono::duration<double, std::milli>(readyWait.total() - waited).count();
            turn = std::max(turn, wall);
            stall = std::max(stall, wall - ready);
        };
        std::function<void()> probe = [&] {
            measure(last, waitedBefore);
            if (mainLoopReads) benchmark::DoNotOptimize(fc::ExchangeModel::all(temp.db).size());
            if (mainLoopLooksUp) {
                benchmark::DoNotOptimize(fc::ContractModel::findByCode(
                    "cu" + std::to_string(++lookUps % 1000), temp.db));
            }
            waitedBefore = readyWait.total();
            last = Clock::now();
            if (!done) loop.post(probe);
        };
        const auto start = Clock::now();
        provider->updateAll({}, true, [&](fc::Result<void> r) {
            done = true;
            failed = !r;
        });
        loop.post(probe);
        loop.runFor(std::chrono::seconds(60), [&] { return done; });
        total += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (failed || !done) {
            state.SkipWithError("update failed");
            break;
        }
        if (mainLoopLooksUp) {
            // The first look-up after the update: the new table's contract.
            const auto waited = readyWait.total();
            const auto before = Clock::now();
            auto found = fc::ContractModel::findByCode("cu7", temp.db);
            measure(before, waited);
            if (!found || found->contractId != "E0id7") {
                state.SkipWithError("a look-up after the update missed the new table");
                break;
            }
        }
        longestStall = std::max(longestStall, stall);
        longestTurn = std::max(longestTurn, turn);
    }
    state.counters["longest_stall_ms"] = longestStall;
    state.counters["longest_turn_ms"] = longestTurn;
    state.counters["update_ms"] = total / static_cast<double>(state.iterations());
    fc::Env::reset();
}
BENCHMARK(BM_ReferenceUpdate)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
