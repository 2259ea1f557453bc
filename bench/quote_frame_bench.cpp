// Decoding one pushed market frame: Base64 text to JSON to RspMessage.

#include <benchmark/benchmark.h>

#include <string>

#include "base/base64.h"
#include "base/json_codec.h"
#include "base/json_reader.h"
#include "model/quote.h"
#include "quote_frames.h"

namespace {

// As the market stream does it: Base64 into a reused buffer, the JSON read straight into a
// reused message.
void BM_DecodeQuoteFrame(benchmark::State& state) {
    const std::string frame = bench::quoteFrame("ag2412", 7821);
    std::string decoded;
    fc::json::Reader reader;
    fc::RspMessage message;
    for (auto _ : state) {
        if (!fc::base64DecodeInto(frame, decoded)) state.SkipWithError("bad Base64");
        if (!reader.read(decoded, message)) state.SkipWithError("frame did not decode");
        benchmark::DoNotOptimize(message);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(frame.size()));
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeQuoteFrame);

// The general way: the JSON parsed into a value, then the record decoded from it.
void BM_ParseThenDecodeQuoteFrame(benchmark::State& state) {
    const std::string frame = bench::quoteFrame("ag2412", 7821);
    std::string decoded;
    for (auto _ : state) {
        if (!fc::base64DecodeInto(frame, decoded)) state.SkipWithError("bad Base64");
        auto value = fc::json::parse(decoded);
        auto message = fc::json::decode<fc::RspMessage>(*value);
        if (!message) state.SkipWithError("frame did not decode");
        benchmark::DoNotOptimize(message);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(frame.size()));
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseThenDecodeQuoteFrame);

// The parts of the first: the Base64 alone, the JSON into the message alone, and the JSON read
// into a record that lists none of its keys (the reading of the text itself).
void BM_Base64OfFrame(benchmark::State& state) {
    const std::string frame = bench::quoteFrame("ag2412", 7821);
    std::string decoded;
    for (auto _ : state) {
        if (!fc::base64DecodeInto(frame, decoded)) state.SkipWithError("bad Base64");
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(BM_Base64OfFrame);

void BM_JsonOfFrame(benchmark::State& state) {
    std::string decoded;
    fc::base64DecodeInto(bench::quoteFrame("ag2412", 7821), decoded);
    fc::json::Reader reader;
    fc::RspMessage message;
    for (auto _ : state) {
        if (!reader.read(decoded, message)) state.SkipWithError("frame did not decode");
        benchmark::DoNotOptimize(message);
    }
}
BENCHMARK(BM_JsonOfFrame);

struct NoFields {
    static constexpr auto jsonFields() { return fc::json::fields(); }
};

void BM_JsonTextOfFrame(benchmark::State& state) {
    std::string decoded;
    fc::base64DecodeInto(bench::quoteFrame("ag2412", 7821), decoded);
    fc::json::Reader reader;
    NoFields none;
    for (auto _ : state) {
        if (!reader.read(decoded, none)) state.SkipWithError("frame did not read");
        benchmark::DoNotOptimize(none);
    }
}
BENCHMARK(BM_JsonTextOfFrame);

}  // namespace
