// The position list under a busy market: 200 positions of 100 contracts (a long and a short of
// each), every contract quoting twice a second. One iteration is one 0.25 s profit refresh: the
// interval's 50 quotes reach the list, the throttled refresh recomputes the floating profits and
// the visible rows repaint. The goal is under 2 ms of main loop per refresh.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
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

}  // namespace
