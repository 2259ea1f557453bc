// Decoding one pushed market frame: Base64 text to JSON to RspMessage, beside its floor: the
// same frame through OpenSSL's Base64 and simdjson's on-demand reader, every field read as the
// type its text has and every key touched (a lower bound of what decoding the frame can cost: no
// checks of the record's rules, nothing stored). Compare frames/s of BM_DecodeQuoteFrame to
// BM_FloorOfFrame, run in the same process, for each frame: the plain one, and one with integer
// prices, numbers sent as texts and Chinese names. The decode counts the allocations it makes per
// frame (allocs/frame).

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <simdjson.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include "base/base64.h"
#include "base/json_codec.h"
#include "base/json_reader.h"
#include "model/quote.h"
#include "quote_frames.h"

namespace {
std::atomic<std::int64_t> allocations{0};
}  // namespace

// Every allocation of the process is counted. (The replacements pair malloc with free, which
// the compiler cannot see through the operators.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
// The other forms too, so that a library's nothrow or array allocation is freed as it was made.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

// The frames, by the benchmarks' argument.
std::string frameOf(const benchmark::State& state) {
    return state.range(0) == 0 ? bench::quoteFrame("ag2412", 7821)
                               : bench::textNumbersQuoteFrame("rb2505", 3521);
}
void nameFrame(benchmark::State& state) {
    state.SetLabel(state.range(0) == 0 ? "plain" : "text numbers, Chinese names");
}

// As the market stream does it: Base64 into a reused buffer, the JSON read straight into a
// reused message.
void BM_DecodeQuoteFrame(benchmark::State& state) {
    nameFrame(state);
    const std::string frame = frameOf(state);
    std::string decoded;
    fc::json::Reader reader;
    fc::RspMessage message;
    // The first read sizes the buffers that the later ones reuse.
    if (!fc::base64DecodeInto(frame, decoded) || !reader.read(decoded, message))
        state.SkipWithError("frame did not decode");
    const std::int64_t allocatedBefore = allocations.load();
    for (auto _ : state) {
        if (!fc::base64DecodeInto(frame, decoded)) state.SkipWithError("bad Base64");
        if (!reader.read(decoded, message)) state.SkipWithError("frame did not decode");
        benchmark::DoNotOptimize(message);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(frame.size()));
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["allocs/frame"] =
        static_cast<double>(allocations.load() - allocatedBefore) /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(BM_DecodeQuoteFrame)->Arg(0)->Arg(1);

void readEvery(simdjson::ondemand::object object, double& sink);

void readValue(simdjson::ondemand::value value, double& sink) {
    switch (value.type()) {
        case simdjson::ondemand::json_type::object:
            readEvery(value.get_object(), sink);
            break;
        case simdjson::ondemand::json_type::number:
            sink += static_cast<double>(value.get_double());
            break;
        case simdjson::ondemand::json_type::string:
            sink += static_cast<double>(std::string_view(value.get_string()).size());
            break;
        default:
            break;
    }
}

// Every key (as it stands in the text) and value of the object, nested objects included.
void readEvery(simdjson::ondemand::object object, double& sink) {
    for (auto field : object) {
        sink += static_cast<double>(field.key().raw()[0]);
        readValue(field.value(), sink);
    }
}

void BM_FloorOfFrame(benchmark::State& state) {
    nameFrame(state);
    const std::string frame = frameOf(state);
    // Room for the decoded bytes and the reader's padding.
    std::string decoded(frame.size() / 4 * 3 + simdjson::SIMDJSON_PADDING, '\0');
    simdjson::ondemand::parser parser;
    double sink = 0;
    for (auto _ : state) {
        auto* out = reinterpret_cast<unsigned char*>(decoded.data());
        const int n = EVP_DecodeBlock(out, reinterpret_cast<const unsigned char*>(frame.data()),
                                      static_cast<int>(frame.size()));
        if (n < 0) state.SkipWithError("bad Base64");
        // EVP_DecodeBlock counts the padding as zero bytes.
        auto size = static_cast<std::size_t>(n);
        while (size > 0 && decoded[size - 1] == '\0') --size;
        auto document = parser.iterate(decoded.data(), size, decoded.size());
        readEvery(document.get_object(), sink);
        benchmark::DoNotOptimize(sink);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(frame.size()));
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FloorOfFrame)->Arg(0)->Arg(1);

// The general way: the JSON parsed into a value, then the record decoded from it.
void BM_ParseThenDecodeQuoteFrame(benchmark::State& state) {
    nameFrame(state);
    const std::string frame = frameOf(state);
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
BENCHMARK(BM_ParseThenDecodeQuoteFrame)->Arg(0)->Arg(1);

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
    nameFrame(state);
    std::string decoded;
    fc::base64DecodeInto(frameOf(state), decoded);
    fc::json::Reader reader;
    fc::RspMessage message;
    for (auto _ : state) {
        if (!reader.read(decoded, message)) state.SkipWithError("frame did not decode");
        benchmark::DoNotOptimize(message);
    }
}
BENCHMARK(BM_JsonOfFrame)->Arg(0)->Arg(1);

struct NoFields {
    static constexpr auto jsonFields() { return fc::json::fields(); }
};

void BM_JsonTextOfFrame(benchmark::State& state) {
    nameFrame(state);
    std::string decoded;
    fc::base64DecodeInto(frameOf(state), decoded);
    fc::json::Reader reader;
    NoFields none;
    for (auto _ : state) {
        if (!reader.read(decoded, none)) state.SkipWithError("frame did not read");
        benchmark::DoNotOptimize(none);
    }
}
BENCHMARK(BM_JsonTextOfFrame)->Arg(0)->Arg(1);

}  // namespace
