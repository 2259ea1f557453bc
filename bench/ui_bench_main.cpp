// The main of the benchmarks that work on screens: an application object rendering off screen
// on the app's main loop, then the benchmarks.

#include <benchmark/benchmark.h>

#include "qtplatform/ui_runtime.h"

int main(int argc, char** argv) {
    platform::UiRuntime runtime(argc, argv, {.platform = "offscreen", .desktopServices = false});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
