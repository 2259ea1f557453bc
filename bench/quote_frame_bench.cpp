// Decoding one pushed market frame: Base64 text to JSON to RspMessage.

#include <benchmark/benchmark.h>

#include <string>

#include "base/base64.h"
#include "base/json_codec.h"
#include "model/quote.h"

namespace {

std::string frameText() {
    std::string json = R"({"dataType":"quote","type":"push","data":{)"
                       R"("cd":"ag2412","pd":"ag","pn":"白银","ed":"SHFE","lp":7821.0,"ls":12,)"
                       R"("op":7790.0,"clp":7801.0,"slp":7805.0,"pclp":7788.0,"pslp":7792.0,)"
                       R"("ts":402113,"tct":4.7e9,"tr":612345,"ptr":609876,"avp":7810.5,"sw":0.8,)"
                       R"("crt":0.37,"cvl":29.0,"lup":8416.0,"ldp":7168.0,"hp":7840.0,"lop":7777.0,)"
                       R"("time":"2024-05-06 09:30:01.500","py":0,"ft":1,"mk":{"rf":2,"rp":1,"rt":5})";
    for (int i = 1; i <= 10; ++i) {
        auto n = std::to_string(i);
        json += ",\"bp" + n + "\":" + std::to_string(7821 - i) + ".0";
        json += ",\"bs" + n + "\":" + std::to_string(10 * i + 3);
        json += ",\"ap" + n + "\":" + std::to_string(7821 + i) + ".0";
        json += ",\"as" + n + "\":" + std::to_string(11 * i + 1);
    }
    json += "}}";
    return fc::base64Encode(json);
}

void BM_DecodeQuoteFrame(benchmark::State& state) {
    const std::string frame = frameText();
    std::string decoded;
    for (auto _ : state) {
        if (!fc::base64DecodeInto(frame, decoded)) state.SkipWithError("bad Base64");
        auto value = fc::json::parse(decoded);
        auto message = fc::json::decode<fc::RspMessage>(*value);
        if (!message) state.SkipWithError("frame did not decode");
        benchmark::DoNotOptimize(message);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frame.size()));
}
BENCHMARK(BM_DecodeQuoteFrame);

}  // namespace
