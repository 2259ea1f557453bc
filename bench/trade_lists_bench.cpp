// The position list under a busy market: 200 positions of 100 contracts (a long and a short of
// each), every contract quoting twice a second. One iteration is one 0.25 s profit refresh: the
// interval's 50 quotes reach the list, the throttled refresh recomputes the floating profits and
// the visible rows repaint. The goal is under 2 ms of main loop per refresh.
//
// And one pushed record into a list of 1,000, 10,000 or 100,000: the day's orders ("3000"), the
// positions one per row ("3001") or the deals one per row ("3002"). One iteration is the push
// reaching the provider, the list taking the changed record and the window repainting the visible
// rows. The goal is under 1 ms per push at 10,000 records, and a push that costs the same at every
// size (within 1.5x from 1,000 to 100,000).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>

#include "bench_app.h"
#include "bench_scratch.h"
#include "model/commodity_model.h"
#include "model/contract_model.h"
#include "model/data_cache.h"
#include "model/reference_tables.h"
#include "net/data_dispatcher.h"
#include "net/rsp_trade.h"
#include "platform/main_loop.h"
#include "shell/router.h"
#include "shell/utils.h"
#include "store/position_details_provider.h"
#include "trade/trade_child_vc.h"
#include "ui/window.h"

namespace {

constexpr int kContracts = 100;

std::filesystem::path scratch(const char* name) {
    return bench::scratchFile("fc_trade_bench_", name);
}

std::string code(int i) {
    return "c" + std::to_string(i) + "2701";
}

void fillContracts(fc::DB& db) {
    db.createTables(fc::referenceTables());
    std::vector<fc::ContractModel> contracts;
    for (int i = 0; i < kContracts; ++i) {
        fc::ContractModel c;
        c.contractId = std::to_string(1000 + i);
        c.contractCode = code(i);
        c.contractName = "合约" + std::to_string(i);
        c.productId = "p" + std::to_string(i);
        c.exchangeId = "EX";
        c.precisions = 1;
        contracts.push_back(std::move(c));
    }
    (void)db.transaction(
        [&](fc::db::Connection& conn) { return fc::ContractModel::replaceRows(conn, contracts); });
}

// The records of the answer to the positions query (its closing part aside): two positions of every
// contract, one of each side.
fc::RspTradeList positionsAnswer() {
    fc::RspTradeList parts;
    for (int i = 0; i < 2 * kContracts; ++i) {
        const int c = i % kContracts;
        char text[512];
        std::snprintf(text, sizeof text,
                      R"({"code":"3001","serialNum":"s","data":{"positionId":"P%d",)"
                      R"("contractCode":"%s","contractName":"合约%d","direction":"%s",)"
                      R"("volume":%d,"tradePrice":"%d.5","contractMultiple":"10",)"
                      R"("contractPrecisions":1,"tradeExchangeRate":"1","systemMargin":"1000",)"
                      R"("contractMargin":"1000","createTime":"2026-12-15 09:%02d:00"}})",
                      i, code(c).c_str(), c, i < kContracts ? "B" : "S", 1 + i % 3, 3000 + c,
                      i % 60);
        parts.push_back(std::make_shared<const fc::RspTrade>(text));
    }
    return parts;
}

void BM_PositionListProfitRefresh(benchmark::State& state) {
    fc::DB db(scratch("positions.sqlite3"));
    fillContracts(db);
    bench::OfflineLinks links;
    auto provider = fc::PositionDetailsProvider::create(fc::TradeChannel{&links.hub, &links.trade});
    provider->handleFullList(fc::TradeCode::positions, "s", positionsAnswer());

    ui::Window window;
    fc::Router router;
    auto list =
        ui::Screen::make<fc::TradeChildVC>(fc::TradeListType::position, fc::RecordShowStyle::merge,
                                           fc::TradeListSources{*provider, links.quoteCache, db},
                                           links.hub, router, fc::ShellEnv::window());
    window.setRootScreen(list);
    window.show();
    platform::MainLoop::shared().poll();
    if (list->model().rowCount() != 2 * kContracts + 1) {
        state.SkipWithError("the list does not hold 200 positions");
        return;
    }

    std::vector<fc::RspQuote> quotes(kContracts);
    for (int i = 0; i < kContracts; ++i) quotes[std::size_t(i)].cd = code(i);
    std::size_t next = 0;
    double tick = 0;
    for (auto _ : state) {
        // Half of the contracts quote in one 0.25 s interval (each twice a second).
        for (int n = 0; n < kContracts / 2; ++n) {
            auto& q = quotes[next++ % quotes.size()];
            q.lp = 3000 + double(next % kContracts) + (tick += 0.5);
            list->didReceiveQuote(q);
        }
        platform::MainLoop::shared().advance(fc::TradeChildVC::kProfitRefreshInterval,
                                             fc::TradeChildVC::kProfitRefreshInterval);
        platform::MainLoop::shared().poll();
    }
    window.setRootScreen(nullptr);
    platform::MainLoop::shared().poll();
}
BENCHMARK(BM_PositionListProfitRefresh)->Unit(benchmark::kMillisecond);

// The record `i` of a list of `type`, its figures moved by `step`, made `second` seconds after
// 09:00:00.
std::string recordText(fc::TradeListType type, int i, int step, int second) {
    const int c = i % kContracts;
    const int hour = 9 + second / 3600;
    const int minute = second / 60 % 60;
    second %= 60;
    char text[640];
    switch (type) {
        case fc::TradeListType::position:
            std::snprintf(text, sizeof text,
                          R"({"code":"3001","serialNum":"s","data":{"positionId":"P%d",)"
                          R"("contractCode":"%s","contractName":"合约%d","direction":"B",)"
                          R"("volume":%d,"tradePrice":"%d.5","contractMultiple":"10",)"
                          R"("contractPrecisions":1,"tradeExchangeRate":"1",)"
                          R"("systemMargin":"1000","contractMargin":"1000",)"
                          R"("createTime":"2026-12-15 %02d:%02d:%02d"}})",
                          i, code(c).c_str(), c, 1 + step % 5, 3000 + c, hour, minute, second);
            break;
        case fc::TradeListType::deal:
            std::snprintf(text, sizeof text,
                          R"({"code":"3002","serialNum":"s","data":{"tradeId":"T%d",)"
                          R"("contractCode":"%s","contractName":"合约%d","productId":"p%d",)"
                          R"("exchangeId":"EX","direction":"B","openOffset":1,"volume":%d,)"
                          R"("tradePrice":"%d.5","systemFee":"2","closeProfit":"0",)"
                          R"("createTime":"2026-12-15 %02d:%02d:%02d"}})",
                          i, code(c).c_str(), c, c, 1 + step % 5, 3000 + c, hour, minute, second);
            break;
        default:
            std::snprintf(text, sizeof text,
                          R"({"code":"3000","serialNum":"s","data":{"delegateId":"D%d",)"
                          R"("contractCode":"%s","contractName":"合约%d","productId":"p%d",)"
                          R"("exchangeId":"EX","direction":"B","openOffset":1,"volume":5,)"
                          R"("effectVolume":%d,"state":%d,"price":"%d.5",)"
                          R"("createTime":"2026-12-15 %02d:%02d:%02d"}})",
                          i, code(c).c_str(), c, c, step % 5, step % 5 == 4 ? 3 : 2, 3000 + c, hour,
                          minute, second);
            break;
    }
    return text;
}

fc::TradeCode codeOf(fc::TradeListType type) {
    switch (type) {
        case fc::TradeListType::position:
            return fc::TradeCode::positions;
        case fc::TradeListType::deal:
            return fc::TradeCode::dealsInfo;
        default:
            return fc::TradeCode::intradayOrders;
    }
}

// A push of a record the list holds, or (`fresh`) of a new record, newer than all, as every deal
// and every order placed is.
void tradeListPush(benchmark::State& state, bool fresh) {
    const auto type = static_cast<fc::TradeListType>(state.range(0));
    const int records = static_cast<int>(state.range(1));
    fc::DB db(scratch("push.sqlite3"));
    fillContracts(db);
    bench::OfflineLinks links;
    auto provider = fc::PositionDetailsProvider::create(fc::TradeChannel{&links.hub, &links.trade});
    fc::RspTradeList parts;
    for (int i = 0; i < records; ++i) {
        parts.push_back(std::make_shared<const fc::RspTrade>(recordText(type, i, 0, i % 3600)));
    }
    provider->handleFullList(codeOf(type), "s", parts);

    ui::Window window;
    fc::Router router;
    auto list = ui::Screen::make<fc::TradeChildVC>(
        type, fc::RecordShowStyle::detail, fc::TradeListSources{*provider, links.quoteCache, db},
        links.hub, router, fc::ShellEnv::window());
    window.setRootScreen(list);
    window.show();
    platform::MainLoop::shared().poll();
    if (list->model().recordCount() != std::size_t(records)) {
        state.SkipWithError("the list does not hold every record");
        return;
    }

    int n = 0;
    int added = 0;
    for (auto _ : state) {
        ++n;
        if (fresh && added == std::max(records / 10, 1)) {  // the list back to its length
            state.PauseTiming();
            provider->handleFullList(codeOf(type), "s", parts);
            platform::MainLoop::shared().poll();
            added = 0;
            state.ResumeTiming();
        }
        const int i =
            fresh ? records + ++added : static_cast<int>(std::int64_t{n} * 7919 % records);
        const fc::RspTrade push(
            recordText(type, i, fresh ? 0 : n, fresh ? 3600 + added : i % 3600));
        provider->handlePush(codeOf(type), push);
        platform::MainLoop::shared().poll();
        window.widget()->repaint();
    }
    window.setRootScreen(nullptr);
    platform::MainLoop::shared().poll();
}
void BM_TradeListPush(benchmark::State& state) {
    tradeListPush(state, false);
}
BENCHMARK(BM_TradeListPush)
    ->ArgsProduct({{int(fc::TradeListType::entrust), int(fc::TradeListType::position),
                    int(fc::TradeListType::deal)},
                   {1000, 10000, 100000}})
    ->Unit(benchmark::kMillisecond);

// Each push adds a record; the list is given back its length when it has grown by a tenth.
void BM_TradeListNewRecordPush(benchmark::State& state) {
    tradeListPush(state, true);
}
BENCHMARK(BM_TradeListNewRecordPush)
    ->ArgsProduct({{int(fc::TradeListType::entrust), int(fc::TradeListType::position),
                    int(fc::TradeListType::deal)},
                   {1000, 10000, 100000}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
