// Quote frames through the stream handling, the hub and the batcher to many receivers: Base64 and
// JSON decoding, the batch of each code, and the hand-out to the receivers of each mode.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "model/data_cache.h"
#include "net/data_dispatcher.h"
#include "net/socket.h"
#include "quote_frames.h"

namespace {

struct Screen : fc::DataReceiver {
    double seen = 0;
    void didReceiveQuote(const fc::RspQuote& q) override { seen += q.lp; }
    void didReceiveQuotes(const std::vector<fc::RspQuote>& quotes) override {
        seen += static_cast<double>(quotes.size());
    }
};

// range(0): contract codes pushed; range(1): latest-quote receivers per code (and a tenth as
// many chart receivers in batch mode). Each iteration is one batch: one frame per code, flushed.
void BM_DispatchQuoteFrames(benchmark::State& state) {
    const int codes = static_cast<int>(state.range(0));
    const int receiversPerCode = static_cast<int>(state.range(1));
    fc::Socket market([] { return std::string(); }, fc::SocketType::market,
                      platform::MainLoop::shared());
    fc::Socket trade([] { return std::string(); }, fc::SocketType::trade,
                     platform::MainLoop::shared());
    fc::DataCache quoteCache;
    fc::DataDispatcher hub(market, trade, platform::MainLoop::shared(), quoteCache);

    std::vector<std::string> frames;
    std::vector<std::shared_ptr<Screen>> screens;
    for (int c = 0; c < codes; ++c) {
        const std::string code = "ag" + std::to_string(2400 + c);
        frames.push_back(bench::quoteFrame(code, 7800 + c));
        for (int r = 0; r < receiversPerCode; ++r) {
            auto screen = std::make_shared<Screen>();
            hub.subscribe(screen, {code}, r % 10 == 9);
            screens.push_back(std::move(screen));
        }
    }
    for (auto _ : state) {
        for (const auto& frame : frames) market.handleText(frame);
        hub.rectifier().flush();
    }
    double total = 0;
    for (const auto& s : screens) total += s->seen;
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * codes);
    // Time per quote handed to one receiver (every receiver of a code gets each of its quotes).
    state.counters["per quote per receiver"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * codes * receiversPerCode,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DispatchQuoteFrames)->Args({1, 1})->Args({10, 10})->Args({50, 100});

// The same hand-out of quotes that are already decoded: the hub and the batcher alone.
void BM_DispatchDecodedQuotes(benchmark::State& state) {
    const int codes = static_cast<int>(state.range(0));
    const int receiversPerCode = static_cast<int>(state.range(1));
    fc::Socket market([] { return std::string(); }, fc::SocketType::market,
                      platform::MainLoop::shared());
    fc::Socket trade([] { return std::string(); }, fc::SocketType::trade,
                     platform::MainLoop::shared());
    fc::DataCache quoteCache;
    fc::DataDispatcher hub(market, trade, platform::MainLoop::shared(), quoteCache);

    std::vector<fc::RspMessage> decoded;
    std::vector<std::shared_ptr<Screen>> screens;
    for (int c = 0; c < codes; ++c) {
        const std::string code = "ag" + std::to_string(2400 + c);
        fc::RspMessage message;
        message.data.cd = code;
        message.data.lp = 7800 + c;
        message.data.time = "2024-05-06 09:30:01.500";
        decoded.push_back(message);
        for (int r = 0; r < receiversPerCode; ++r) {
            auto screen = std::make_shared<Screen>();
            hub.subscribe(screen, {code}, r % 10 == 9);
            screens.push_back(std::move(screen));
        }
    }
    // The hub may take the messages over, so each batch is a fresh copy. The copies are made
    // many batches at a time outside the timing: pausing the clock around every batch would
    // cost more than the hand-out it measures.
    constexpr std::size_t kCopies = 256;
    std::vector<std::vector<fc::RspMessage>> batches(kCopies, decoded);
    std::size_t next = 0;
    for (auto _ : state) {
        if (next == kCopies) {
            state.PauseTiming();
            for (auto& batch : batches) {
                for (std::size_t i = 0; i < batch.size(); ++i) batch[i] = decoded[i];
            }
            next = 0;
            state.ResumeTiming();
        }
        for (auto& message : batches[next++]) hub.socketDidReceive(market, message);
        hub.rectifier().flush();
    }
    double total = 0;
    for (const auto& s : screens) total += s->seen;
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * codes);
    state.counters["per quote per receiver"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * codes * receiversPerCode,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DispatchDecodedQuotes)->Args({1, 1})->Args({10, 10})->Args({50, 100});

}  // namespace
