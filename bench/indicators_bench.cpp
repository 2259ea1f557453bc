// Every indicator over a long bar series, as the K-line view recalculates it on each reload:
// each one with its records and chart series (calculate), and all of them together as values
// alone (into arrays kept between reloads) and with their chart series.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bench_run.h"
#include "indicator_charts/bbi_chart.h"
#include "indicator_charts/bias_chart.h"
#include "indicator_charts/boll_chart.h"
#include "indicator_charts/cci_chart.h"
#include "indicator_charts/cjl_chart.h"
#include "indicator_charts/cr_chart.h"
#include "indicator_charts/dma_chart.h"
#include "indicator_charts/expma_chart.h"
#include "indicator_charts/index_calculate_body.h"
#include "indicator_charts/kdj_chart.h"
#include "indicator_charts/ma_chart.h"
#include "indicator_charts/macd_chart.h"
#include "indicator_charts/obv_chart.h"
#include "indicator_charts/psy_chart.h"
#include "indicator_charts/pubu_chart.h"
#include "indicator_charts/rsi_chart.h"
#include "indicator_charts/sar_chart.h"
#include "indicator_charts/wr_chart.h"
#include "indicators/indicator_values.h"

namespace {

using fc::TimeLineBody;

constexpr std::size_t kBars = 100000;
std::size_t longBarCount = 1000000;  // --long_bars

// A random walk of full candles around 3500 on a 0.2 tick, the same on every run.
std::vector<TimeLineBody> makeBars(std::size_t count) {
    std::vector<TimeLineBody> out;
    out.reserve(count);
    std::uint32_t state = 1;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 16) % 21) - 10;
    };
    double close = 3500;
    for (std::size_t i = 0; i < count; ++i) {
        const double open = close;
        close = std::max(1.0, open + next() * 0.2);
        TimeLineBody bar;
        bar.openPrice = open;
        bar.closePrice = close;
        bar.highPrice = std::max(open, close) + std::abs(next()) * 0.2;
        bar.lowPrice = std::min(open, close) - std::abs(next()) * 0.2;
        bar.avgPrice = (*bar.highPrice + *bar.lowPrice) / 2;
        bar.volume = 1000 + 50 * next();
        bar.count = static_cast<std::int64_t>(i);
        out.push_back(bar);
    }
    return out;
}

const std::vector<TimeLineBody>& bars() {
    static const std::vector<TimeLineBody> series = makeBars(kBars);
    return series;
}

template <class Calculate>
void run(benchmark::State& state, Calculate calculate) {
    const auto& series = bars();
    for (auto _ : state) benchmark::DoNotOptimize(calculate(series));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(series.size()));
}

const std::vector<int> kMAPeriods{5, 10, 20, 40, 60};

void BM_MA(benchmark::State& s) {
    run(s, [](const auto& b) { return fc::MAChart::calculate(b, kMAPeriods); });
}
void BM_EXPMA(benchmark::State& s) {
    run(s, [](const auto& b) { return fc::EXPMAChart::calculate(b, kMAPeriods); });
}
void BM_SAR(benchmark::State& s) {
    run(s, [](const auto& b) { return fc::SARChart::calculate(b, 0.04, 0.02, 0.2); });
}
void BM_BOLL(benchmark::State& s) {
    run(s, [](const auto& b) { return fc::BOLLChart::calculate(b, 26, 26, 2); });
}
void BM_PUBU(benchmark::State& s) {
    run(s, [](const auto& b) {
        return fc::PUBUChart::calculate(b, std::vector{4, 6, 9, 13, 18, 24});
    });
}
void BM_BBI(benchmark::State& s) {
    run(s, [](const auto& b) { return fc::BBIChart::calculate(b, fc::BBI::kDefaultPeriods); });
}
void BM_MACD(benchmark::State& s) {
    run(s, [](const auto& b) { return fc::MACDChart::calculate(b, fc::MACD::kDefaultParams); });
}
void BM_KDJ(benchmark::State& s) {
    run(s, [](const auto& b) { return fc::KDJChart::calculate(b, std::vector{9, 3, 3}); });
}
void BM_KD(benchmark::State& s) {
    run(s, [](const auto& b) { return fc::KDChart::calculate(b, std::vector{9, 3, 3}); });
}
void BM_RSI(benchmark::State& s) {
    run(s, [](const auto& b) { return fc::RSIChart::calculate(b, std::vector{7, 14}); });
}
void BM_WR(benchmark::State& s) {
    run(s, [](const auto& b) { return fc::WRChart::calculate(b, 14); });
}
void BM_BIAS(benchmark::State& s) {
    run(s, [](const auto& b) { return fc::BIASChart::calculate(b, std::vector{6, 12, 24}); });
}
void BM_CCI(benchmark::State& s) {
    run(s, [](const auto& b) { return fc::CCIChart::calculate(b, 14); });
}
void BM_PSY(benchmark::State& s) {
    run(s, [](const auto& b) { return fc::PSYChart::calculate(b, std::vector{12, 6}); });
}
void BM_CR(benchmark::State& s) {
    run(s, [](const auto& b) { return fc::CRChart::calculate(b, fc::CR::kDefaultParams); });
}
void BM_DMA(benchmark::State& s) {
    run(s, [](const auto& b) { return fc::DMAChart::calculate(b, 10, 50, 10); });
}
void BM_CJL(benchmark::State& s) {
    run(s, [](const auto& b) { return fc::CJLChart::calculate(b); });
}
void BM_CJLIntraday(benchmark::State& s) {
    run(s, [](const auto& b) { return fc::CJLChart::calculateIntraday(b); });
}
void BM_OBV(benchmark::State& s) {
    run(s, [](const auto& b) { return fc::OBVChart::calculate(b); });
}

// Long periods: the cost per bar must not grow with the window.
void BM_MALongPeriods(benchmark::State& s) {
    run(s, [](const auto& b) {
        return fc::MAChart::calculate(b, std::vector{250, 500, 1000, 2000});
    });
}
void BM_CCILongPeriod(benchmark::State& s) {
    run(s, [](const auto& b) { return fc::CCIChart::calculate(b, 1000); });
}

// The values of every indicator, each computed into arrays that the caller keeps between reloads.
using ValuesOf = void (*)(const fc::BarColumns&, fc::IndicatorValues&);
struct NamedValues {
    const char* name;
    ValuesOf values;
};
const std::vector<int> kPUBUPeriods{4, 6, 9, 13, 18, 24};
const std::vector<int> kKDJParams{9, 3, 3};
const std::vector<int> kRSIPeriods{7, 14};
const std::vector<int> kBIASPeriods{6, 12, 24};
const std::vector<int> kPSYParams{12, 6};
const std::vector<int> kCRPeriods{5, 10, 20};
const NamedValues kAllValues[] = {
    {"MA", [](const auto& b, auto& v) { fc::MA::values(b, kMAPeriods, v); }},
    {"EXPMA", [](const auto& b, auto& v) { fc::EXPMA::values(b, kMAPeriods, v); }},
    {"SAR", [](const auto& b, auto& v) { fc::SAR::values(b, 0.04, 0.02, 0.2, v); }},
    {"BOLL", [](const auto& b, auto& v) { fc::BOLL::values(b, 26, 26, 2, v); }},
    {"PUBU", [](const auto& b, auto& v) { fc::PUBU::values(b, kPUBUPeriods, v); }},
    {"BBI", [](const auto& b, auto& v) { fc::BBI::values(b, fc::BBI::kDefaultPeriods, v); }},
    {"MACD", [](const auto& b, auto& v) { fc::MACD::values(b, fc::MACD::kDefaultParams, v); }},
    {"KDJ", [](const auto& b, auto& v) { fc::KDJ::values(b, kKDJParams, v); }},
    {"KD", [](const auto& b, auto& v) { fc::KD::values(b, kKDJParams, v); }},
    {"RSI", [](const auto& b, auto& v) { fc::RSI::values(b, kRSIPeriods, v); }},
    {"WR", [](const auto& b, auto& v) { fc::WR::values(b, 14, v); }},
    {"BIAS", [](const auto& b, auto& v) { fc::BIAS::values(b, kBIASPeriods, v); }},
    {"CCI", [](const auto& b, auto& v) { fc::CCI::values(b, 14, v); }},
    {"PSY", [](const auto& b, auto& v) { fc::PSY::values(b, kPSYParams, v); }},
    {"CR", [](const auto& b, auto& v) { fc::CR::values(b, 26, kCRPeriods, v); }},
    {"DMA", [](const auto& b, auto& v) { fc::DMA::values(b, 10, 50, 10, v); }},
    {"CJL", [](const auto& b, auto& v) { fc::CJL::values(b, v); }},
    {"CJLIntraday", [](const auto& b, auto& v) { fc::CJL::valuesIntraday(b, v); }},
    {"OBV", [](const auto& b, auto& v) { fc::OBV::values(b, v); }},
};

// All of them together after a quote on the newest bar, as a reload does: the columns kept as
// the bars' store, the newest row written again.
void BM_AllValues(benchmark::State& state) {
    // Kept across the runs the library makes of this function, as a chart view keeps them.
    static std::vector<fc::IndicatorValues> v(std::size(kAllValues));
    static std::vector<TimeLineBody> quoted = bars();
    static fc::BarColumns b(quoted);
    TimeLineBody& newest = quoted.back();
    const double close = *bars().back().closePrice;
    bool up = false;
    for (auto _ : state) {
        // The latest price moves the close, and the high with it, as the K-line view does.
        up = !up;
        newest.closePrice = close + (up ? 0.2 : 0);
        newest.highPrice = std::max(*newest.highPrice, *newest.closePrice);
        b.assignNewest(quoted);
        for (std::size_t i = 0; i < std::size(kAllValues); ++i) kAllValues[i].values(b, v[i]);
        benchmark::DoNotOptimize(v.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bars().size()));
}

// Reading the bars into columns alone, as when new bars come.
void BM_BarColumns(benchmark::State& state) {
    fc::BarColumns b;
    for (auto _ : state) {
        b.assign(bars());
        benchmark::DoNotOptimize(b.close.data());
        benchmark::ClobberMemory();
    }
}

// One indicator's values alone, from columns read once.
void BM_Values(benchmark::State& state) {
    const auto& named = kAllValues[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(named.name);
    const fc::BarColumns b(bars());
    fc::IndicatorValues v;
    for (auto _ : state) {
        named.values(b, v);
        benchmark::DoNotOptimize(v.lines.data());
        benchmark::ClobberMemory();
    }
}

// The results of every indicator and the workspace they are calculated in, kept between reloads
// as the chart views keep them.
struct AllResults {
    fc::IndicatorWorkspace work;
    fc::IndexKLineCalculateBody trend;
    fc::IndexMinorCalculateBody wave;
    fc::IndexLiangCangCalculateBody volume;
    std::shared_ptr<const fc::KDBody> kd;
    std::shared_ptr<const fc::CJLBody> intraday;
};

// Every indicator with its records and chart series for all the bars, written over the kept
// results; the columns kept with them are read afresh only when they hold other bars.
void calculateAll(std::span<const TimeLineBody> b, AllResults& r) {
    auto& w = r.work;
    auto& t = r.trend;
    auto& m = r.wave;
    w.bars.assignNewest(b);
    fc::MAChart::calculate(w, kMAPeriods, t.MA, t.MA_LINE);
    fc::EXPMAChart::calculate(w, kMAPeriods, t.EMA, t.EMA_LINE);
    fc::SARChart::calculate(w, 0.04, 0.02, 0.2, t.SAR, t.SAR_LINE);
    fc::BOLLChart::calculate(w, 26, 26, 2, t.BOLL, t.BOLL_LINE);
    fc::PUBUChart::calculate(w, kPUBUPeriods, t.PUBU, t.PUBU_LINE);
    fc::BBIChart::calculate(w, fc::BBI::kDefaultPeriods, t.BBI, t.BBI_LINE);
    fc::MACDChart::calculate(w, fc::MACD::kDefaultParams, m.MACD);
    fc::KDJChart::calculate(w, kKDJParams, m.KDJ);
    fc::KDChart::calculate(w, kKDJParams, r.kd);
    fc::RSIChart::calculate(w, kRSIPeriods, m.RSI);
    fc::WRChart::calculate(w, 14, m.WR, m.WR_LINE);
    fc::BIASChart::calculate(w, kBIASPeriods, m.BIAS, m.BIAS_LINE);
    fc::CCIChart::calculate(w, 14, m.CCI, m.CCI_LINE);
    fc::PSYChart::calculate(w, kPSYParams, m.PSY, m.PSY_LINE);
    fc::CRChart::calculate(w, fc::CR::kDefaultParams, m.CR, m.CR_LINE);
    fc::DMAChart::calculate(w, 10, 50, 10, m.DMA, m.DMA_LINE);
    fc::CJLChart::calculate(w, r.volume.CJL);
    fc::CJLChart::calculateIntraday(w, r.intraday);
    fc::OBVChart::calculate(w, r.volume.OBV);
}

// Every indicator with its records and chart series for all the bars, reload after reload.
// Compare to BM_AllValues, run in the same process.
void BM_AllWithSeries(benchmark::State& state) {
    const auto& b = bars();
    static AllResults results;  // kept across the runs the library makes of this function
    for (auto _ : state) {
        calculateAll(b, results);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(b.size()));
}

const std::vector<TimeLineBody>& longBars() {
    static const std::vector<TimeLineBody> series = makeBars(longBarCount);
    return series;
}

// A million bars, reload after reload (warm: run with --benchmark_min_warmup_time=1).
void BM_AllWithSeriesLong(benchmark::State& state) {
    const auto& b = longBars();
    static AllResults results;  // kept across the runs the library makes of this function
    for (auto _ : state) {
        calculateAll(b, results);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(b.size()));
}

// A million bars, the first reload: into results never used, in memory the process has not
// touched since the allocator gave it back (the kept results of a chart view opened anew).
// Compare to BM_AllWithSeriesLong.
void BM_AllWithSeriesLongFirstPass(benchmark::State& state) {
    const auto& b = longBars();
    for (auto _ : state) {
        state.PauseTiming();
        auto results = std::make_unique<AllResults>();
        ::malloc_trim(0);
        state.ResumeTiming();
        calculateAll(b, *results);
        benchmark::ClobberMemory();
        state.PauseTiming();
        results.reset();
        ::malloc_trim(0);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(b.size()));
}

}  // namespace

BENCHMARK(BM_AllValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllWithSeries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllWithSeriesLong)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllWithSeriesLongFirstPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarColumns)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Values)
    ->DenseRange(0, static_cast<int>(std::size(kAllValues)) - 1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MA);
BENCHMARK(BM_EXPMA);
BENCHMARK(BM_SAR);
BENCHMARK(BM_BOLL);
BENCHMARK(BM_PUBU);
BENCHMARK(BM_BBI);
BENCHMARK(BM_MACD);
BENCHMARK(BM_KDJ);
BENCHMARK(BM_KD);
BENCHMARK(BM_RSI);
BENCHMARK(BM_WR);
BENCHMARK(BM_BIAS);
BENCHMARK(BM_CCI);
BENCHMARK(BM_PSY);
BENCHMARK(BM_CR);
BENCHMARK(BM_DMA);
BENCHMARK(BM_CJL);
BENCHMARK(BM_CJLIntraday);
BENCHMARK(BM_OBV);
BENCHMARK(BM_MALongPeriods);
BENCHMARK(BM_CCILongPeriod);

namespace {

constexpr const char* kHelp = R"(indicators_bench: every indicator over a long bar series.

  --long_bars=N   bars of the *Long* benchmarks (1000000)

Figures are ratios to an anchor in the same run (pin the program to one core, e.g. taskset -c 3):
  BM_AllWithSeries / BM_AllValues                   records and series against the values alone
  BM_AllWithSeriesLongFirstPass / BM_AllWithSeriesLong   a first pass against a warm one
Run with --benchmark_min_warmup_time=1 so that the warm benchmarks have reloaded before they are
timed (BM_AllWithSeriesLong keeps its results across the warm-up), and read the first pass as the
median of --benchmark_repetitions=5: one pass varies with how quickly the kernel finds huge pages.
)";

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--long_bars=")) {
            longBarCount =
                std::stoul(std::string(arg.substr(std::string_view("--long_bars=").size())));
            continue;
        }
        if (arg == "--help") std::fputs(kHelp, stdout);
        args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    return bench::runBenchmarks(count, args.data());
}
