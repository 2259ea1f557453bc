// Opening the contract detail from a row of the quote list: the tap's work on the main loop (the
// detail and its pages made: the real time-line page shown with the cached days, the K-line page
// prepared from 1,000 cached bars of its cycle) up to the first frame of the time-line tab,
// painted at a phone's pixel size; and one quote batch into the detail while its 交易 tab is in
// view. The caches are warm: five days of time line (one full day a
// night session and three periods, today up to now) and the K-line bars, stored within the
// minute. The argument is the number of earlier days the time line shows (0 or 4). The goal is
// under 33 ms (two frames at 60 Hz).

#include <QtGui/qimage.h>
#include <QtWidgets/qwidget.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/app_clock.h"
#include "bench_app.h"
#include "bench_run.h"
#include "bench_scratch.h"
#include "bench_trading_days.h"
#include "charts/kline_minute_type_manager.h"
#include "charts/kline_view.h"
#include "charts/time_line_view.h"
#include "chartscreens/chartscreens_feature.h"
#include "chartscreens/kline_vc.h"
#include "chartscreens/timeline_model.h"
#include "chartscreens/timeline_vc.h"
#include "detail/detail_feature.h"
#include "detail/details_tab_bar_controller.h"
#include "intl/date_text.h"
#include "model/contract_model.h"
#include "model/exchange_model.h"
#include "model/reference_tables.h"
#include "net/trade_log.h"
#include "platform/main_loop.h"
#include "qtplatform/ui_runtime.h"
#include "quotes/drawer_center_vc.h"
#include "shell/app_context.h"
#include "shell/router.h"
#include "shell/toasts.h"
#include "shell/utils.h"
#include "store/global.h"
#include "store/position_details_provider.h"
#include "store/pref.h"
#include "store/settings_tables.h"
#include "ui/navigation_controller.h"
#include "ui/window.h"

namespace {

constexpr int kScale = 3;
constexpr int kContracts = 10;  // the rows tapped in turn, each with warm caches
constexpr const char* kPattern = "yyyy-MM-dd HH:mm:ss";
constexpr const char* kNow = "2026-05-13 10:00:00";

std::filesystem::path scratchDir() {
    return bench::scratchDir("fc_detail_bench_");
}

std::filesystem::path scratch(const char* name) {
    return bench::scratchFile("fc_detail_bench_", name);
}

fc::TimePoint at(const std::string& text) {
    return *fc::dateFromString(kPattern, text);
}

fc::TimeLineBody walkBar(double& price, std::uint32_t& seed, fc::TimePoint time) {
    seed = seed * 1664525u + 1013904223u;
    const double move = (static_cast<double>(seed >> 8) / 16777216.0 - 0.5) * 6;
    fc::TimeLineBody b;
    b.openPrice = price;
    b.closePrice = price + move;
    b.highPrice = std::max(price, price + move) + 1;
    b.lowPrice = std::min(price, price + move) - 1;
    b.avgPrice = 3500;
    b.volume = 100 + (seed >> 20) % 900;
    b.time = fc::formatDate(time, kPattern);
    price += move;
    return b;
}

// A day's minutes as bars of a random walk, up to `end` (exclusive).
fc::AllTimeLineModel cachedDay(int i, fc::TimePoint end, const std::string& code) {
    const fc::CalendarBody day = bench::tradingDay(i);
    std::vector<fc::TimeLineBody> bars;
    double price = 3500;
    std::uint32_t seed = 7 + static_cast<std::uint32_t>(i);
    for (const auto& period : *day.frameList) {
        const fc::TimePoint stop = std::min(at(*period.endDateTime), end);
        for (fc::TimePoint t = at(*period.startDateTime); t < stop; t += std::chrono::minutes(1)) {
            bars.push_back(walkBar(price, seed, t));
            bars.back().date = day.nowDate;
        }
    }
    fc::AllTimeLineModel model;
    model.timeList = day.frameList;
    model.tradeDate = day.nowDate;
    model.contractCode = code;
    model.models = std::move(bars);
    return model;
}

// 1,000 bars of `cycleSeconds`, the newest starting before now.
std::vector<fc::TimeLineBody> klineBars(std::int64_t cycleSeconds) {
    std::vector<fc::TimeLineBody> bars;
    double price = 3500;
    std::uint32_t seed = 11;
    const fc::TimePoint newest = at(kNow) - std::chrono::seconds(cycleSeconds);
    for (int i = 999; i >= 0; --i) {
        bars.push_back(walkBar(price, seed, newest - std::chrono::seconds(cycleSeconds * i)));
    }
    return bars;
}

// The calendar, and the time line of five days and the K-line bars of the first enabled cycle
// of each contract, stored now, as a page that closed a moment ago leaves them.
void warmCaches(const std::vector<fc::ContractModel>& contracts, int dayBack) {
    fc::TradingCalendar calendar;
    for (int i = 0; i < 5; ++i) calendar["rb"].push_back(bench::tradingDay(i));
    fc::Global::tradingCalendar() = calendar;
    fc::Global::loadLineSettings();
    auto& settings = *fc::Global::lineSettings();
    const double now = fc::secondsSince1970(at(kNow));
    const auto cycle = fc::Pref::enabledKlineCycles(platform::UserDefaults::standard()).front();
    settings.cycle = cycle;
    settings.timeLineDayBack = dayBack;
    fc::Pref::setTradeDate(bench::kTradingDates[0], platform::UserDefaults::standard());
    for (const auto& contract : contracts) {
        const std::string timeKey = fc::timeLineCacheKey(contract);
        for (int d = 0; d < 5; ++d) {
            settings.timeLineMap[timeKey][d] =
                cachedDay(d, d == 0 ? at(kNow) : at("2100-01-01 00:00:00"), contract.contractCode);
        }
        settings.timeLineUpdateTimeMap[timeKey] = now;
        const std::string barKey = fc::kLineBarCacheKey(contract, false);
        settings.kLineMap[barKey][cycle.description()] =
            klineBars(fc::KLineMinuteTypeManager::seconds(cycle));
        settings.klineUpdateTimeMap[barKey + "/" + cycle.description()] = now;
    }
}

std::vector<fc::ContractModel> fill(fc::DB& db) {
    auto tables = fc::referenceTables();
    for (auto* t : fc::settingsTables()) tables.push_back(t);
    db.createTables(tables);
    std::vector<fc::ContractModel> contracts;
    for (int i = 0; i < 40; ++i) {
        fc::ContractModel c;
        c.productCode = "rb";
        c.productId = "rb";
        c.productName = "螺纹钢";
        c.contractCode = "rb" + std::to_string(2701 + i);
        c.contractId = c.contractCode;
        c.contractName = "螺纹钢" + std::to_string(2701 + i);
        c.exchangeId = "SHFE";
        c.precisions = 0;
        c.tickSize = "1";
        contracts.push_back(std::move(c));
    }
    std::vector<fc::ExchangeModel> exchanges{{"SHFE", "SHFE", "上期所"}};
    (void)db.transaction([&](fc::db::Connection& conn) {
        if (auto r = fc::ExchangeModel::replaceRows(conn, exchanges); !r) return r;
        return fc::ContractModel::replaceRows(conn, contracts);
    });
    contracts.resize(kContracts);
    return contracts;
}

// The app as far as the detail needs it: the database of `fill`, the warm caches, a hub on
// sockets that never connect, the detail and chart features, and the quote list on a window.
struct DetailApp {
    fc::DB db{scratch("detail.sqlite3")};
    bench::OfflineLinks links;
    fc::Toasts toasts;
    std::shared_ptr<fc::PositionDetailsProvider> positions =
        fc::PositionDetailsProvider::create({&links.hub, &links.trade});
    std::unique_ptr<fc::AppContext> context;
    ui::Window window;
    std::shared_ptr<fc::DrawerCenterVC> home;
    std::shared_ptr<ui::NavigationController> nav;

    explicit DetailApp(int dayBack) {
        static fc::TimePoint now = at(kNow);
        fc::installAppNowSource([] { return now; });
        warmCaches(fill(db), dayBack);
        auto services = bench::appServices(db, links, toasts);
        services.providers.positions = positions.get();
        services.tradeLog = &fc::TradeLog::shared();
        context = std::make_unique<fc::AppContext>(services);
        fc::registerDetailFeature(*context);
        fc::registerChartScreensFeature(*context);

        home = ui::Screen::make<fc::DrawerCenterVC>(*context);
        nav = ui::Screen::make<ui::NavigationController>(home);
        fc::ShellEnv::setNavigationController(nav);
        window.setRootScreen(nav);
        window.show();
        platform::MainLoop::shared().poll();
        home->selectExchange(fc::ExchangeModel::find("SHFE", db));
        platform::MainLoop::shared().poll();
    }
    ~DetailApp() {
        window.setRootScreen(nullptr);
        nav.reset();
        home.reset();
        fc::ShellEnv::reset();
        fc::ShellEnv::router().clear();
        fc::installAppNowSource(nullptr);
    }
    fc::DetailsTabBarController* detail() const {
        return dynamic_cast<fc::DetailsTabBarController*>(nav->top());
    }
};

void BM_RowTapToFirstFrame(benchmark::State& state) {
    DetailApp app(static_cast<int>(state.range(0)));
    auto& window = app.window;
    auto& home = app.home;
    auto& nav = app.nav;
    QImage frame(window.widget()->width() * kScale, window.widget()->height() * kScale,
                 QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(kScale);
    int row = 0;
    std::size_t timeLineBars = 0, klineBars = 0;
    for (auto _ : state) {
        home->openContract(row++ % kContracts);
        platform::MainLoop::shared().poll();
        window.widget()->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());

        state.PauseTiming();
        // What the detail showed: the cached bars, no request waited for.
        if (auto* detail = app.detail()) {
            auto* timeline = dynamic_cast<fc::TimelineVC*>(detail->screens()[1].get());
            auto* kline = dynamic_cast<fc::KlineVC*>(detail->screens()[2].get());
            timeLineBars = timeline ? timeline->timeLineView()->models().size() : 0;
            klineBars = kline ? kline->kLineView()->models().size() : 0;
        }
        nav->popToRoot(false);
        platform::MainLoop::shared().poll();
        state.ResumeTiming();
    }
    state.counters["timeLineBars"] = static_cast<double>(timeLineBars);
    state.counters["klineBars"] = static_cast<double>(klineBars);
}
BENCHMARK(BM_RowTapToFirstFrame)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

// One quote batch into an open detail whose 交易 tab is in view (the 分时 and K 线 pages shown
// once before, out of view now but subscribed): five quotes of the contract from the hub, and the
// main loop run until idle. The pages out of view keep their data current and draw nothing.
void BM_QuoteBatchTradeTabInView(benchmark::State& state) {
    DetailApp app(0);
    app.home->openContract(0);
    platform::MainLoop::shared().poll();
    auto* detail = app.detail();
    if (!detail) {
        state.SkipWithError("no detail");
        return;
    }
    detail->setSelectedIndex(2);  // the K-line page shows its bars once
    platform::MainLoop::shared().poll();
    detail->selectTradeTab();
    platform::MainLoop::shared().poll();

    const std::string code = "rb2701";
    std::vector<fc::RspQuote> batch(5);
    std::int64_t ts = 100000;
    double lp = 3500;
    for (auto& q : batch) {
        q.cd = code;
        q.py = 0;
        q.pslp = 3500;
        q.time = "2026-05-13 09:59:30.000";
    }
    for (auto _ : state) {
        for (auto& q : batch) {
            q.ts = ts += 3;
            q.lp = lp += 1;
        }
        if (lp > 3600) lp = 3400;
        app.links.hub.dispatchRealtimeQuotes(batch);
        platform::MainLoop::shared().poll();
    }
    auto* timeline = dynamic_cast<fc::TimelineVC*>(detail->screens()[1].get());
    state.counters["timeLineBars"] =
        timeline && timeline->data().days().contains(0)
            ? static_cast<double>(timeline->data().days().at(0).models->size())
            : 0;
}
BENCHMARK(BM_QuoteBatchTradeTabInView)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The app's folders (preferences, chart settings) go to a scratch folder.
    ::setenv("FC_HOME", scratchDir().c_str(), 1);
    platform::UiRuntime runtime(argc, argv, {.platform = "offscreen", .desktopServices = false});
    const int status = bench::runBenchmarks(argc, argv);
    std::filesystem::remove_all(scratchDir());
    return status;
}
