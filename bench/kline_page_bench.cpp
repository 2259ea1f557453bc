// The K-line page under live quotes: one quote batch from the hub (five quotes of the page's
// contract, as one 0.2 s batch brings) merged into the newest of 1,000 bars, the indicators
// computed again (MA 5/10/20 on the main chart, the volume bars, MACD), and the page's chart
// repainted at a phone's pixel size (1170 × 2532). The budget is 8 ms.

#include <QtGui/qimage.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_app.h"
#include "bench_bars.h"
#include "bench_scratch.h"
#include "charts/kline_view.h"
#include "chartscreens/kline_vc.h"
#include "model/contract_cell_model.h"
#include "platform/main_loop.h"
#include "shell/app_context.h"
#include "shell/navigation_state.h"
#include "shell/toasts.h"
#include "shell/utils.h"
#include "ui/window.h"

namespace {

constexpr int kWidth = 390, kHeight = 844, kScale = 3;

std::filesystem::path scratch(const char* name) {
    return bench::scratchFile("fc_kline_page_bench_", name);
}

// Answers every page at once with the same bars.
struct History : fc::KLineHistoryOperations {
    void page(const fc::KLinePageRequest&,
              Completion<std::vector<fc::TimeLineBody>> completion) override {
        completion(bench::walkBars(1000, "2026-12-14 17:21:00"));  // the newest at 10:00
    }
};

void BM_KLinePageQuoteBatch(benchmark::State& state) {
    fc::DB db(scratch("kline.sqlite3"));
    bench::OfflineLinks links;
    auto contract = std::make_shared<fc::ContractModel>();
    contract->contractCode = "rb2705";
    contract->contractName = "螺纹钢2705";
    contract->productCode = "rb";
    fc::ShellEnv::navigation().setCurrentContract(
        std::make_shared<fc::ContractCellModel>(contract, false));

    fc::Toasts toasts;
    fc::AppContext context(bench::appServices(db, links, toasts));
    ui::Window window;
    auto page = ui::Screen::make<fc::KlineVC>(context, std::make_shared<History>());
    window.setRootScreen(page);
    window.show();
    platform::MainLoop::shared().poll();
    page->selectCycle(false);
    platform::MainLoop::shared().poll();
    fc::KLineView& view = *page->kLineView();
    view.setIndicators(fc::IndicatorChoice{fc::IndicatorType::MA, {5, 10, 20}},
                       fc::IndicatorChoice{fc::IndicatorType::CJL, {}},
                       fc::IndicatorChoice{fc::IndicatorType::MACD, {12, 26, 9}});
    page->bars().barsShown();

    QImage image(view.width() * kScale, view.height() * kScale,
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kScale);
    std::vector<fc::RspQuote> batch(5);
    std::int64_t ts = 100000;
    double lp = 3500;
    for (auto& q : batch) {
        q.cd = "rb2705";
        q.py = 0;
        q.pslp = 3500;
        q.time = "2026-12-15 10:00:30.000";
    }
    if (view.models().empty()) {
        state.SkipWithError("the page shows no bars");
        return;
    }
    for (auto _ : state) {
        for (auto& q : batch) {
            q.ts = ts += 3;
            q.lp = lp += 0.5;
        }
        if (lp > 3600) lp = 3400;
        links.hub.dispatchRealtimeQuotes(batch);
        image.fill(Qt::white);
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    if (view.models().back().closePrice != batch.back().lp) {
        state.SkipWithError("the quotes did not reach the newest bar");
    }
    state.counters["bars"] = static_cast<double>(view.models().size());
    window.setRootScreen(nullptr);
}
BENCHMARK(BM_KLinePageQuoteBatch)->Unit(benchmark::kMillisecond);

}  // namespace
