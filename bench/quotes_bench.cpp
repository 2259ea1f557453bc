// The quote board under a full market: the home list's main-loop time per refresh batch with
// 500 contracts quoting twice a second, the contract search per keystroke over 10,000
// contracts, and one line of the log as the app writes it.

#include <QtGui/qimage.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "bench_app.h"
#include "bench_scratch.h"
#include "log/base_log_formatter.h"
#include "model/contract_model.h"
#include "model/exchange_model.h"
#include "model/reference_tables.h"
#include "platform/main_loop.h"
#include "quotes/drawer_center_vc.h"
#include "shell/app_context.h"
#include "shell/toasts.h"
#include "store/search_data_provider.h"
#include "ui/window.h"

namespace {

std::filesystem::path scratch(const char* name) {
    return bench::scratchFile("fc_quotes_bench_", name);
}

void fill(fc::DB& db, int count) {
    db.createTables(fc::referenceTables());
    std::vector<fc::ContractModel> contracts;
    const char* names[] = {"螺纹钢", "黄金", "白银", "沪铜", "豆粕", "橡胶", "原油", "棉花"};
    for (int i = 0; i < count; ++i) {
        fc::ContractModel c;
        c.productCode = "p" + std::to_string(i / 4);
        c.productId = c.productCode;
        c.productName = names[i % 8] + std::to_string(i / 4);
        c.contractCode = c.productCode + std::to_string(2501 + i % 4);
        c.contractId = c.contractCode;
        c.contractName = c.productName + std::to_string(2501 + i % 4);
        c.exchangeId = "EX";
        c.isMain = i % 4 == 1;
        contracts.push_back(std::move(c));
    }
    std::vector<fc::ExchangeModel> exchanges{{"EX", "EX", "交易所"}};
    (void)db.transaction([&](fc::db::Connection& conn) {
        if (auto r = fc::ExchangeModel::replaceRows(conn, exchanges); !r) return r;
        return fc::ContractModel::replaceRows(conn, contracts);
    });
}

// One 0.25 s batch: 250 quotes (500 contracts, two a second) reach the screen, then the
// throttled refresh repaints the visible rows.
void BM_HomeListBatch(benchmark::State& state) {
    fc::DB db(scratch("home.sqlite3"));
    fill(db, 500);
    bench::OfflineLinks links;
    fc::Toasts toasts;
    fc::AppContext context(bench::appServices(db, links, toasts));
    ui::Window window;
    auto screen = ui::Screen::make<fc::DrawerCenterVC>(context);
    window.setRootScreen(screen);
    window.show();
    platform::MainLoop::shared().poll();
    screen->selectExchange(fc::ExchangeModel::find("EX", db));
    platform::MainLoop::shared().poll();
    std::vector<fc::RspQuote> quotes(500);
    for (std::size_t i = 0; i < quotes.size(); ++i) {
        quotes[i].cd = screen->ds()[i % screen->ds().size()]->contract->contractCode;
        quotes[i].py = 1;
        quotes[i].pslp = 3500;
    }
    std::size_t next = 0;
    double tick = 0;
    for (auto _ : state) {
        for (int n = 0; n < 250; ++n) {
            auto& q = quotes[next++ % quotes.size()];
            q.lp = 3500 + (tick += 0.5);
            screen->didReceiveQuote(q);
        }
        screen->refreshVisibleRows();
        platform::MainLoop::shared().poll();
    }
    window.setRootScreen(nullptr);
}
BENCHMARK(BM_HomeListBatch)->Unit(benchmark::kMillisecond);

void BM_SearchKeystroke(benchmark::State& state) {
    fc::DB db(scratch("search.sqlite3"));
    fill(db, 10000);
    fc::SearchDataProvidor provider(db);
    provider.filter(std::string("warm"), false, false);  // names, codes and initials folded once
    const std::string texts[] = {"l", "lw", "lwg", "p1", "p12", "黄金", "hj 25"};
    std::size_t i = 0;
    for (auto _ : state) {
        provider.filter(texts[i++ % std::size(texts)], false, false);
        benchmark::DoNotOptimize(provider.filteredContracts().data());
    }
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

// One info line laid out for the log file: its stamp, level and message.
void BM_LogLine(benchmark::State& state) {
    fc::BaseLogFormatter formatter;
    for (auto _ : state) {
        auto line = formatter.formatLogMessage(spdlog::level::info, "[QUOTE] 250 quotes merged");
        benchmark::DoNotOptimize(line.data());
    }
}
BENCHMARK(BM_LogLine);

}  // namespace
