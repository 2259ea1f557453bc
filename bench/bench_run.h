#pragma once

// The run of every benchmark program: Google Benchmark set up from the command line, the
// benchmarks it names run and shown as usual, and an exit status that tells whether they did
// their work.

namespace bench {

// Runs the benchmarks the command line names (taking Google Benchmark's flags off argc/argv)
// and gives the program's exit status: 1 when an argument is not understood, when no benchmark
// matched, or when any benchmark stopped on an error (State::SkipWithError): a benchmark that
// cannot do its work fails, under CTest too. 0 otherwise.
int runBenchmarks(int& argc, char** argv);

}  // namespace bench
