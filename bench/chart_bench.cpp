// Drawing the charts at a phone's pixel size (1170 × 2532, 3 pixels a point) with antialiasing:
// one K-line frame (150 visible candles, a trend indicator, volume and a MACD sub chart, legends
// and axes), one pan step of it (no indicator is computed again), and the price and volume
// charts of a full trading day. The budget of a frame at 120 Hz is 8 ms.

#include <QtCore/qcoreapplication.h>
#include <QtGui/qimage.h>
#include <QtGui/qpainter.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench_bars.h"
#include "charts/kline_view.h"
#include "charts/time_line_view.h"
#include "intl/date_text.h"
#include "platform/user_defaults.h"
#include "ui/chart/chart_renderer.h"
#include "ui/chart/combined_chart.h"

namespace {

constexpr int kWidth = 390, kHeight = 844, kScale = 3;

QImage frame() {
    QImage image(kWidth * kScale, kHeight * kScale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kScale);
    return image;
}

struct KLine {
    fc::KLineView view{fc::Preferences(platform::UserDefaults::standard()), fc::RspQuote{}};
    KLine() {
        view.resize(kWidth, kHeight);
        view.setIndicators(fc::IndicatorChoice{fc::IndicatorType::MA, {5, 10, 20}},
                           fc::IndicatorChoice{fc::IndicatorType::CJL, {}},
                           fc::IndicatorChoice{fc::IndicatorType::MACD, {12, 26, 9}});
        view.show();  // lays the charts out
        QCoreApplication::processEvents();
        view.reloadModels(bench::walkBars(1000), true);
    }
};

void BM_KLineFrame(benchmark::State& state) {
    KLine k;
    QImage image = frame();
    for (auto _ : state) {
        image.fill(Qt::white);
        k.view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["visible_bars"] =
        k.view.mainChart().highestVisibleX() - k.view.mainChart().lowestVisibleX();
}
BENCHMARK(BM_KLineFrame)->Unit(benchmark::kMillisecond);

// A pan step: the three charts move, the axes and legends follow the visible bars.
void BM_KLinePanStep(benchmark::State& state) {
    KLine k;
    auto& chart = k.view.mainChart();
    auto delegate = chart.delegate.lock();
    chart.moveViewToX(500);
    delegate->chartTranslated(chart, 0, 0);
    double step = 3;
    state.counters["visible_bars"] = chart.highestVisibleX() - chart.lowestVisibleX();
    for (auto _ : state) {
        if (chart.lowestVisibleX() < 10 || chart.highestVisibleX() > 990) step = -step;
        chart.applyTouchMatrix(chart.viewPortHandler().translate(step, 0));
        delegate->chartTranslated(chart, step, 0);
    }
}
BENCHMARK(BM_KLinePanStep)->Unit(benchmark::kMicrosecond);

// The time line of a day of 555 minutes (a day and a night session): price and average lines
// over 2/3 of the screen, volume bars under them.
void BM_TimeLineFrame(benchmark::State& state) {
    auto bars = bench::walkBars(555);
    std::vector<ui::chart::ChartEntry> price, average;
    std::vector<ui::chart::BarEntry> volume;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        price.emplace_back(static_cast<double>(i), *bars[i].closePrice);
        average.emplace_back(static_cast<double>(i), *bars[i].avgPrice);
        volume.emplace_back(static_cast<double>(i), static_cast<double>(*bars[i].volume));
    }
    ui::chart::CombinedChart top, bottom;
    auto data = std::make_shared<ui::chart::CombinedChartData>();
    data->lineData = std::make_shared<ui::chart::LineChartData>(
        std::vector{std::make_shared<ui::chart::LineDataSet>(price),
                    std::make_shared<ui::chart::LineDataSet>(average)});
    for (auto& set : data->lineData->dataSets()) set->drawCircles = false;
    top.setData(data);
    auto vdata = std::make_shared<ui::chart::CombinedChartData>();
    vdata->barData = std::make_shared<ui::chart::BarChartData>(
        std::vector{std::make_shared<ui::chart::BarDataSet>(volume)});
    bottom.setData(vdata);
    top.setFrameSize(kWidth, kHeight * 2.0 / 3);
    bottom.setFrameSize(kWidth, kHeight / 3.0);
    QImage image = frame();
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        ui::chart::drawChart(painter, top);
        painter.translate(0, kHeight * 2.0 / 3);
        ui::chart::drawChart(painter, bottom);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_TimeLineFrame)->Unit(benchmark::kMillisecond);

// The time-line view itself over a full day with a night session (21:00-02:30, then the day
// session; 555 minutes): both charts, the overlay's time labels and marker, a cross-hair with
// its read-out, drawn at the phone's pixel size.
struct TimeLine {
    std::vector<fc::CalendarBody> days;
    fc::TimeLineView view;
    TimeLine() : view(quote(), {}, sources()) {
        auto contract = std::make_shared<fc::ContractModel>();
        contract->contractCode = "ag2606";
        contract->productCode = "ag";
        view.model = std::make_shared<fc::ContractCellModel>(contract, false);
        view.resize(kWidth, kHeight);
        view.show();
        QCoreApplication::processEvents();
        fc::AllTimeLineModel day;
        day.tradeDate = "2026-05-13";
        day.timeList = periods();
        auto bars = bench::walkBars(555);
        const auto start = *fc::dateFromString("yyyy-MM-dd HH:mm:ss", "2026-05-12 21:00:00");
        for (std::size_t i = 0; i < bars.size(); ++i) {
            bars[i].time = fc::formatDate(start + std::chrono::minutes(i), "yyyy-MM-dd HH:mm:ss");
        }
        day.models = std::move(bars);
        view.reloadChart({{0, day}}, 0);
        view.handleLongPress({kWidth / 2.0, kHeight / 3.0});
    }
    static std::vector<fc::FrameListBody> periods() {
        return {{"2026-05-12 21:00:00", "2026-05-13 02:30:00"},
                {"2026-05-13 09:00:00", "2026-05-13 10:15:00"},
                {"2026-05-13 10:30:00", "2026-05-13 11:30:00"},
                {"2026-05-13 13:30:00", "2026-05-13 15:00:00"}};
    }
    static fc::RspQuote quote() {
        fc::RspQuote q;
        q.lp = 3500;
        q.pslp = 3490;
        return q;
    }
    // The trading calendar: this one day.
    struct Sources : fc::TimeLineSources {
        explicit Sources(std::vector<fc::CalendarBody>& days) : days(days) {}
        const std::vector<fc::CalendarBody>* calendar(const std::string&) override { return &days; }
        std::vector<fc::CalendarBody>& days;
    };
    std::shared_ptr<fc::TimeLineSources> sources() {
        days = {fc::CalendarBody{periods(), "2026-05-13", {}, {}}};
        return std::make_shared<Sources>(days);
    }
};

void BM_TimeLineViewFrame(benchmark::State& state) {
    TimeLine t;
    QImage image = frame();
    for (auto _ : state) {
        image.fill(Qt::white);
        t.view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["bars"] = static_cast<double>(t.view.models().size());
}
BENCHMARK(BM_TimeLineViewFrame)->Unit(benchmark::kMillisecond);

// A live quote on the same day: the last minute, the axes, the volume bars and the marker.
void BM_TimeLineQuote(benchmark::State& state) {
    TimeLine t;
    auto q = TimeLine::quote();
    double step = 0.5;
    for (auto _ : state) {
        q.lp += step;
        if (q.lp > 3600 || q.lp < 3400) step = -step;
        t.view.updateQuote(q, 3, 3501);
    }
}
BENCHMARK(BM_TimeLineQuote)->Unit(benchmark::kMicrosecond);

}  // namespace
