// The main of the benchmarks that work on screens: an application object rendering off screen
// on the app's main loop, then the benchmarks.

#include "bench_run.h"
#include "qtplatform/ui_runtime.h"

int main(int argc, char** argv) {
    platform::UiRuntime runtime(argc, argv, {.platform = "offscreen", .desktopServices = false});
    return bench::runBenchmarks(argc, argv);
}
