/*
 * Runs the benchmarks through a reporter that passes everything on to the console or JSON one and
 * counts failed runs on the way, because that count is what turns a benchmark's error into a
 * failing exit status. The reporter is built from the raw command line first, then the library
 * parses its flags, and only then do the benchmarks run. The count is read once they have
 * finished.
 */
#include "bench_run.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

namespace bench {
namespace {

// Shows the runs with the reporter the command line asks for and counts those that stopped on
// an error.
class CountingReporter : public benchmark::BenchmarkReporter {
public:
    explicit CountingReporter(std::unique_ptr<benchmark::BenchmarkReporter> shown)
        : shown_(std::move(shown)) {}

    bool ReportContext(const Context& context) override { return shown_->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.error_occurred) ++failures_;
        }
        shown_->ReportRuns(runs);
    }
    void Finalize() override { shown_->Finalize(); }

    int failures() const { return failures_; }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> shown_;
    int failures_ = 0;
};

// The reporter of --benchmark_format (console unless "json"), read before Google Benchmark takes
// its flags off the command line.
std::unique_ptr<benchmark::BenchmarkReporter> shownReporter(int argc, char** argv) {
    constexpr std::string_view kFormat = "--benchmark_format=";
    std::string_view format = "console";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // The loop goes on to the last argument, so the last such flag wins: json followed by
        // console gives console.
        if (arg.starts_with(kFormat)) format = arg.substr(kFormat.size());
    }
    if (format == "json") return std::make_unique<benchmark::JSONReporter>();
    // Colour is used only when standard output is a terminal, so output sent to a file or a pipe
    // stays plain text.
    return std::make_unique<benchmark::ConsoleReporter>(::isatty(STDOUT_FILENO)
                                                            ? benchmark::ConsoleReporter::OO_Color
                                                            : benchmark::ConsoleReporter::OO_None);
}

}  // namespace

int runBenchmarks(int& argc, char** argv) {
    CountingReporter reporter(shownReporter(argc, argv));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const std::size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A filter that matches nothing leaves the failure count at zero, so without this check it
    // would pass as success.
    if (ran == 0) {
        std::fputs("no benchmark ran\n", stderr);
        return 1;
    }
    if (reporter.failures() > 0) {
        std::fprintf(stderr, "%d benchmark(s) could not do their work\n", reporter.failures());
        return 1;
    }
    return 0;
}

}  // namespace bench
