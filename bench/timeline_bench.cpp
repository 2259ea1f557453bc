// The time-line page under live quotes: one batch of three quotes from the hub through the page
// (quote box, overlays, live minute, cache) to the repainted time-line chart (five days shown,
// each a full day with a night session: 1,725 minutes), drawn at a phone's pixel size. The
// budget is 8 ms.

#include <QtCore/qcoreapplication.h>
#include <QtGui/qimage.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "bench_app.h"
#include "bench_run.h"
#include "bench_scratch.h"
#include "bench_trading_days.h"
#include "charts/time_line_view.h"
#include "chartscreens/timeline_model.h"
#include "chartscreens/timeline_vc.h"
#include "intl/date_text.h"
#include "model/reference_tables.h"
#include "net/history_operations.h"
#include "platform/main_loop.h"
#include "qtplatform/ui_runtime.h"
#include "shell/app_context.h"
#include "shell/toasts.h"
#include "shell/utils.h"
#include "store/global.h"
#include "store/settings_tables.h"
#include "ui/window.h"

namespace {

// In points; the image is 1170 by 2532 pixels, and its device pixel ratio lets painting keep using
// point coordinates.
constexpr int kWidth = 390, kHeight = 844, kScale = 3;
constexpr const char* kPattern = "yyyy-MM-dd HH:mm:ss";

std::filesystem::path scratch() {
    return bench::scratchDir("fc_timeline_bench_");
}

// The parse result is dereferenced unchecked, so the text must match kPattern in full, date and
// time.
fc::TimePoint at(const std::string& text) {
    return *fc::dateFromString(kPattern, text);
}

// The benchmark's own clock: the installed now source reads it on each call, so the app's time
// stands still at the value last assigned.
fc::TimePoint& benchNow() {
    static fc::TimePoint now;
    return now;
}

// The minutes of a day's periods as bars of a random walk.
std::vector<fc::TimeLineBody> dayBars(const fc::CalendarBody& day, bool minuteOnly) {
    std::vector<fc::TimeLineBody> bars;
    double price = 3500;
    // A fixed seed restarts the same walk on each call, so runs draw the same curve and can be
    // compared.
    std::uint32_t seed = 7;
    for (const auto& period : *day.frameList) {
        const double end = fc::secondsSince1970(at(*period.endDateTime));
        // The end minute is left out: a period from 09:00 to 10:15 gives 75 bars, 09:00 to 10:14.
        for (double t = fc::secondsSince1970(at(*period.startDateTime)); t < end; t += 60) {
            seed = seed * 1664525u + 1013904223u;
            // The upper 24 bits of the seed become a fraction from 0 up to but not including 1, so
            // each step moves the price by -3 to just under 3.
            price += (static_cast<double>(seed >> 8) / 16777216.0 - 0.5) * 6;
            fc::TimeLineBody b;
            b.openPrice = b.highPrice = b.lowPrice = b.closePrice = price;
            b.avgPrice = 3500;
            b.volume = 100 + (seed >> 20) % 900;
            const std::string full = fc::formatDate(fc::timeFromSeconds(t), kPattern);
            b.date = *day.nowDate;
            // Today's bars carry only the minute: "2026-05-13 10:00:00" becomes "10:00". Earlier
            // days keep the full text.
            b.time = minuteOnly ? full.substr(11, 5) : full;
            bars.push_back(std::move(b));
        }
    }
    return bars;
}

// Every history request answered at once from the calendar.
class InstantHistory : public fc::HistoryOperations {
public:
    void timeLineToday(const std::string&, Completion<fc::TimeLineRsp> done) override {
        fc::TimeLineRsp r;
        r.result = dayBars(bench::tradingDay(0), true);
        r.contractName = "ag2606";
        done(r);
    }
    // Finds the day by exact match of its end time among days 1 to 4. With no match it still
    // completes, with an empty list.
    void timeLineEarlierDay(const std::string&, const std::string& endDate, std::int64_t,
                            Completion<fc::TimeLineRsp> done) override {
        fc::TimeLineRsp r;
        for (int i = 1; i < 5; ++i) {
            if (*bench::tradingDay(i).endDateTime == endDate)
                r.dataList = dayBars(bench::tradingDay(i), false);
        }
        done(r);
    }
};

// The library may call this function several times to settle the iteration count, so each call
// builds its own setup, outside the timed loop, and undoes the global clock at the end.
void BM_TimeLineQuoteBatch(benchmark::State& state) {
    benchNow() = at("2026-05-13 10:00:00");
    fc::installAppNowSource([] { return benchNow(); });
    fc::DB db(scratch() / "timeline.sqlite3");
    auto tables = fc::referenceTables();
    for (auto* t : fc::settingsTables()) tables.push_back(t);
    db.createTables(tables);
    fc::Global::loadLineSettings();
    fc::TradingCalendar calendar;
    // Day 0 is the one timeLineToday answers with and days 1 to 4 are those timeLineEarlierDay can
    // find, so calendar and history agree.
    for (int i = 0; i < 5; ++i) calendar["ag"].push_back(bench::tradingDay(i));
    fc::Global::tradingCalendar() = calendar;

    bench::OfflineLinks links;
    auto contract = std::make_shared<fc::ContractModel>();
    contract->contractCode = contract->contractId = "ag2606";
    contract->productCode = contract->productId = "ag";
    contract->contractName = "白银2606";
    fc::ShellEnv::navigation().setCurrentContract(
        std::make_shared<fc::ContractCellModel>(contract, false));
    fc::Toasts toasts;
    fc::AppContext context(bench::appServices(db, links, toasts));
    ui::Window window;
    auto page = ui::Screen::make<fc::TimelineVC>(context, std::make_shared<InstantHistory>());
    window.setRootScreen(page);
    window.show();
    platform::MainLoop::shared().poll();
    // Four steps back, one for each earlier day, take the page from one day to five.
    for (int i = 0; i < 4; ++i) page->changeDayBack(true);
    platform::MainLoop::shared().poll();

    QImage image(kWidth * kScale, kHeight * kScale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kScale);
    fc::RspQuote q;
    // The same code as the current contract set above.
    q.cd = "ag2606";
    q.pslp = 3490;
    q.lp = 3500;
    q.ts = 100000;
    double step = 0.5;
    for (auto _ : state) {
        std::vector<fc::RspQuote> batch;
        for (int n = 0; n < 3; ++n) {
            q.lp += step;
            // Turns the price at the band's edges: from 3500 it climbs to 3600.5, the step flips,
            // and the next quote is 3600, inside the band again, so it cannot stick there.
            if (q.lp > 3600 || q.lp < 3400) step = -step;
            q.ts += 3;
            batch.push_back(q);
        }
        links.hub.dispatchRealtimeQuotes(batch);
        image.fill(Qt::white);
        // Rendering straight into the image puts the paint inside the timed iteration without
        // waiting for a paint event.
        page->timeLineView()->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["bars"] = static_cast<double>(page->timeLineView()->models().size());
    // The window lets go of the page before the last local reference is dropped, while the
    // context, links and database it was built on still exist.
    window.setRootScreen(nullptr);
    page.reset();
    fc::installAppNowSource(nullptr);
}
BENCHMARK(BM_TimeLineQuoteBatch)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The app's folders (preferences, line settings) go to a scratch folder.
    ::setenv("FC_HOME", scratch().c_str(), 1);
    platform::UiRuntime runtime(argc, argv, {.platform = "offscreen", .desktopServices = false});
    const int status = bench::runBenchmarks(argc, argv);
    std::filesystem::remove_all(scratch());
    return status;
}
