// The main of the benchmarks that need no application object.

#include "bench_run.h"

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv);
}
