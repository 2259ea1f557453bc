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

#include "base/app_events.h"
#include "bench_scratch.h"
#include "charts/kline_view.h"
#include "chartscreens/kline_vc.h"
#include "intl/date_text.h"
#include "model/contract_cell_model.h"
#include "model/data_cache.h"
#include "model/env.h"
#include "net/data_dispatcher.h"
#include "net/socket.h"
#include "platform/main_loop.h"
#include "platform/user_defaults.h"
#include "shell/app_context.h"
#include "shell/navigation_state.h"
#include "shell/toasts.h"
#include "shell/utils.h"
#include "store/global.h"
#include "ui/window.h"

namespace {

constexpr int kWidth = 390, kHeight = 844, kScale = 3;

std::filesystem::path scratch(const char* name) {
    return bench::scratchFile("fc_kline_page_bench_", name);
}

// 1,000 one-minute bars of a random walk, the newest at 10:00.
std::vector<fc::TimeLineBody> walk(int count) {
    std::vector<fc::TimeLineBody> bars;
    double price = 3500;
    std::uint32_t seed = 7;
    const auto start = *fc::dateFromString("yyyy-MM-dd HH:mm:ss", "2026-12-14 17:21:00");
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double move = (static_cast<double>(seed >> 8) / 16777216.0 - 0.5) * 20;
        fc::TimeLineBody b;
        b.openPrice = price;
        b.closePrice = price + move;
        b.highPrice = std::max(price, price + move) + 3;
        b.lowPrice = std::min(price, price + move) - 3;
        b.volume = 100 + (seed >> 20) % 900;
        b.time = fc::formatDate(start + std::chrono::minutes(i), "yyyy-MM-dd HH:mm:ss");
        bars.push_back(b);
        price += move;
    }
    return bars;
}

// Answers every page at once with the same bars.
struct History : fc::KLineHistoryOperations {
    void page(const fc::KLinePageRequest&,
              Completion<std::vector<fc::TimeLineBody>> completion) override {
        completion(walk(1000));
    }
};

void BM_KLinePageQuoteBatch(benchmark::State& state) {
    fc::DB db(scratch("kline.sqlite3"));
    fc::Socket market([] { return std::string("ws://127.0.0.1:1/"); }, fc::SocketType::market,
                      platform::MainLoop::shared());
    fc::Socket trade([] { return std::string("ws://127.0.0.1:1/"); }, fc::SocketType::trade,
                     platform::MainLoop::shared());
    fc::DataDispatcher hub(market, trade, platform::MainLoop::shared(), fc::DataCache::shared());
    auto contract = std::make_shared<fc::ContractModel>();
    contract->contractCode = "rb2705";
    contract->contractName = "螺纹钢2705";
    contract->productCode = "rb";
    fc::ShellEnv::navigation().setCurrentContract(
        std::make_shared<fc::ContractCellModel>(contract, false));

    fc::Toasts toasts;
    fc::AppContext context(fc::AppContext::Services{
        .loop = &platform::MainLoop::shared(),
        .db = &db,
        .quoteCache = &fc::DataCache::shared(),
        .marketSocket = &market,
        .tradeSocket = &trade,
        .hub = &hub,
        .defaults = &platform::UserDefaults::standard(),
        .events = &fc::AppEvents::shared(),
        .shell = &fc::ShellEnv::installed(),
        .env = &fc::Env::installed(),
        .charts = &fc::Global::installed(),
        .toasts = &toasts,
    });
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
    for (auto _ : state) {
        for (auto& q : batch) {
            q.ts = ts += 3;
            q.lp = lp += 0.5;
        }
        if (lp > 3600) lp = 3400;
        hub.dispatchRealtimeQuotes(batch);
        image.fill(Qt::white);
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["bars"] = static_cast<double>(view.models().size());
    window.setRootScreen(nullptr);
}
BENCHMARK(BM_KLinePageQuoteBatch)->Unit(benchmark::kMillisecond);

}  // namespace
