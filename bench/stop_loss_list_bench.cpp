// The untriggered stop-loss list under a "3004" push: the provider holds 1,000 orders (10,000 or
// 100,000), half of them two-sided (1,500 rows, 15,000 or 150,000), and one order changes. One
// iteration is the push reaching the provider, the list rewriting the order's rows and the window
// repainting the visible ones. The goal is under 1 ms of main loop per push at 10,000 orders, and a
// push that costs the same at every size (within 1.5x from 1,000 to 100,000).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "bench_app.h"
#include "bench_scratch.h"
#include "db/db.h"
#include "model/data_cache.h"
#include "model/reference_tables.h"
#include "net/data_dispatcher.h"
#include "net/rsp_trade.h"
#include "platform/main_loop.h"
#include "shell/app_context.h"
#include "stoploss/stop_loss_record_vc.h"
#include "store/order_list_providers.h"
#include "ui/window.h"

namespace {

std::filesystem::path scratch(const char* name) {
    return bench::scratchFile("fc_stoploss_bench_", name);
}

std::string orderText(int i, double loss) {
    char text[640];
    std::snprintf(text, sizeof text,
                  R"({"code":"3004","serialNum":"s","data":{"orderId":"S%d","contractId":"%d",)"
                  R"("contractCode":"rb27%02d","contractName":"螺纹27%02d","direction":"B",)"
                  R"("volume":1,"state":0,"stateName":"未触发","triggerLossPrice":"%.1f",)"
                  R"("triggerProfitPrice":"%s","floatLoss":"0","orderTypeName":"市价",)"
                  R"("timeConditionTypeName":"当日有效","createTime":"2026-12-15 09:%02d:%02d"}})",
                  i, 1000 + i % 50, i % 50, i % 50, loss, i % 2 == 0 ? "3900" : "0", i / 60 % 60,
                  i % 60);
    return text;
}

void BM_StopLossPush(benchmark::State& state) {
    const int orders = static_cast<int>(state.range(0));
    fc::DB db(scratch("stoploss.sqlite3"));
    db.createTables(fc::referenceTables());
    bench::OfflineLinks links;
    auto provider = fc::StopLossDataProvider::create(fc::stopLossConfig(),
                                                     fc::TradeChannel{&links.hub, &links.trade});
    fc::RspTradeList parts;
    for (int i = 0; i < orders; ++i) {
        parts.push_back(std::make_shared<const fc::RspTrade>(orderText(i, 3500 + i % 100)));
    }
    provider->handleFullList(parts);
    auto services = bench::linkServices(db, links);
    services.providers.stopLosses = provider.get();
    fc::AppContext context(services);

    ui::Window window;
    auto list = ui::Screen::make<fc::stoploss::StopLossRecordContentVC>(
        context, fc::stoploss::RecordSection::untriggered, nullptr, nullptr);
    window.setRootScreen(list);
    window.show();
    platform::MainLoop::shared().poll();
    if (list->model().rowCount() != orders * 3 / 2) {
        state.SkipWithError("the list does not hold every order's rows");
        return;
    }

    int n = 0;
    for (auto _ : state) {
        const fc::RspTrade push(orderText(n % orders, 3400 + (n % 7)));
        ++n;
        provider->handlePush(push);
        platform::MainLoop::shared().poll();
        window.widget()->repaint();
    }
    window.setRootScreen(nullptr);
    platform::MainLoop::shared().poll();
}
BENCHMARK(BM_StopLossPush)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
