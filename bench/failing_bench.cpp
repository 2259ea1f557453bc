// A benchmark that cannot do its work: its program must fail (CTest expects it to).

#include <benchmark/benchmark.h>

namespace {

void BM_CannotWork(benchmark::State& state) {
    state.SkipWithError("nothing to measure");
    for (auto _ : state) {
    }
}
BENCHMARK(BM_CannotWork);

void BM_Works(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(state.iterations());
}
BENCHMARK(BM_Works);

}  // namespace
