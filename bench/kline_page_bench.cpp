// The K-line page under live quotes: one quote batch from the hub (five quotes of the page's
// contract, as one 0.2 s batch brings) merged into the newest of 1,000 bars, the indicators
// computed again (MA 5/10/20 on the main chart, the volume bars, MACD), and the page's chart
// repainted at a phone's pixel size (1170 × 2532). The budget is 8 ms. The page's once-a-second
// tick over a year of trading days, in a session and with the market closed. And a chart choice
// (a cycle, say) stored at once on the main loop with a full bar cache beside it.

#include <QtGui/qimage.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/app_clock.h"
#include "bench_app.h"
#include "bench_bars.h"
#include "bench_scratch.h"
#include "charts/kline_view.h"
#include "chartscreens/kline_vc.h"
#include "intl/date_text.h"
#include "model/contract_cell_model.h"
#include "platform/main_loop.h"
#include "platform/user_defaults.h"
#include "shell/app_context.h"
#include "shell/navigation_state.h"
#include "shell/toasts.h"
#include "shell/utils.h"
#include "store/chart_stores.h"
#include "store/global.h"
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

// The K-line page of rb2705 in one-minute bars, shown in a window.
struct Page {
    Page() {
        auto contract = std::make_shared<fc::ContractModel>();
        contract->contractCode = "rb2705";
        contract->contractName = "螺纹钢2705";
        contract->productCode = "rb";
        fc::ShellEnv::navigation().setCurrentContract(
            std::make_shared<fc::ContractCellModel>(contract, false));
        window.setRootScreen(page);
        window.show();
        platform::MainLoop::shared().poll();
        page->selectCycle(false);
        platform::MainLoop::shared().poll();
    }
    ~Page() { window.setRootScreen(nullptr); }

    fc::DB db{scratch("kline.sqlite3")};
    bench::OfflineLinks links;
    fc::Toasts toasts;
    fc::AppContext context{bench::appServices(db, links, toasts)};
    ui::Window window;
    std::shared_ptr<fc::KlineVC> page =
        ui::Screen::make<fc::KlineVC>(context, std::make_shared<History>());
};

void BM_KLinePageQuoteBatch(benchmark::State& state) {
    Page shown;
    auto& page = shown.page;
    auto& links = shown.links;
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
}
BENCHMARK(BM_KLinePageQuoteBatch)->Unit(benchmark::kMillisecond);

// A chart choice (here the cycle, as a tap on the K-line tab makes it) is stored at once, on the
// main loop, while the bar cache holds 10 series of 8 cycles of 1,000 bars each (the series seen
// through a day): the choice alone (1), and the whole settings with the bars (0), as a logout or
// the app's end stores them.
void BM_KLinePageChartChoice(benchmark::State& state) {
    platform::UserDefaults defaults(scratch("defaults.json"));
    fc::ChartState charts(defaults);
    charts.lineSettings() = std::make_shared<fc::KLineLocalSettings>();
    fc::KLineLocalSettings& settings = *charts.lineSettings();
    const auto bars = bench::walkBars(1000, "2026-12-14 17:21:00");
    std::vector<fc::KlineCycleModel> cycles;
    for (const auto& [number, unit] :
         std::initializer_list<std::pair<std::int64_t, fc::KlineCycleUnit>>{
             {1, fc::KlineCycleUnit::minute},
             {5, fc::KlineCycleUnit::minute},
             {15, fc::KlineCycleUnit::minute},
             {30, fc::KlineCycleUnit::minute},
             {1, fc::KlineCycleUnit::hour},
             {1, fc::KlineCycleUnit::day},
             {1, fc::KlineCycleUnit::week},
             {1, fc::KlineCycleUnit::month}}) {
        cycles.push_back({number, unit, true});
    }
    for (int series = 0; series < 10; ++series) {
        auto& cached = settings.kLineMap["rb27" + std::to_string(10 + series)];
        for (const auto& cycle : cycles) cached[cycle.description()] = bars;
    }
    // What a page's choice calls: the page's chart stores.
    const fc::ChartStores stores = fc::chartStoresOf(charts, defaults);
    const bool whole = state.range(0) == 0;
    std::size_t choice = 0;
    for (auto _ : state) {
        settings.cycle = cycles[choice++ % cycles.size()];
        if (whole) {
            charts.saveLineSettings();
        } else {
            stores.saveLineSettings();
        }
    }
    defaults.flush();
    state.counters["bars"] = 10.0 * static_cast<double>(cycles.size() * bars.size());
}
BENCHMARK(BM_KLinePageChartChoice)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The weekdays of 2026 as trading days of rb, newest first, each with a night session the
// evening before, two morning sessions and an afternoon one.
fc::TradingCalendar yearOfTradingDays() {
    using namespace std::chrono;
    std::vector<fc::CalendarBody> list;
    std::string eve = "2025-12-31";
    for (sys_days d = 2026y / January / 1; d <= sys_days{2026y / December / 31}; d += days{1}) {
        const weekday w{d};
        if (w == Saturday || w == Sunday) continue;
        const year_month_day date{d};
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(date.year()), unsigned(date.month()),
                      unsigned(date.day()));
        const std::string day = text;
        fc::CalendarBody body;
        body.nowDate = day;
        body.frameList = std::vector<fc::FrameListBody>{{eve + " 21:00:00", eve + " 23:00:00"},
                                                        {day + " 09:00:00", day + " 10:15:00"},
                                                        {day + " 10:30:00", day + " 11:30:00"},
                                                        {day + " 13:30:00", day + " 15:00:00"}};
        body.startDateTime = eve + " 21:00:00";
        body.endDateTime = day + " 15:00:00";
        list.push_back(std::move(body));
        eve = day;
    }
    std::reverse(list.begin(), list.end());
    return {{"rb", list}};
}

// One tick of the page's once-a-second ticker at 10:00:30 in the morning session (0) or at 19:00
// with the market closed (1).
void BM_KLinePageTick(benchmark::State& state) {
    const char* now = state.range(0) == 0 ? "2026-12-15 10:00:30" : "2026-12-15 19:00:00";
    static fc::TimePoint clock;
    clock = *fc::dateFromString("yyyy-MM-dd HH:mm:ss", now);
    fc::installAppNowSource([] { return clock; });
    fc::Global::tradingCalendar() = yearOfTradingDays();
    {
        Page shown;
        if (shown.page->kLineView()->models().empty()) {
            state.SkipWithError("the page shows no bars");
        } else {
            for (auto _ : state) shown.page->fire();
        }
    }
    fc::Global::tradingCalendar().reset();
    fc::installAppNowSource(nullptr);
}
BENCHMARK(BM_KLinePageTick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
