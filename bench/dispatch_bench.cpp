// Quote frames through the stream handling, the hub and the batcher to many receivers: Base64 and
// JSON decoding, the batch of each code, and the hand-out to the receivers of each mode.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "base/base64.h"
#include "net/data_dispatcher.h"
#include "net/socket.h"

namespace {

std::string frameText(const std::string& code, int tick) {
    std::string json = R"({"dataType":"quote","type":"push","data":{"cd":")" + code +
                       R"(","pd":"ag","pn":"白银","ed":"SHFE","lp":)" + std::to_string(7800 + tick) +
                       R"(.0,"ls":12,"op":7790.0,"clp":7801.0,"slp":7805.0,"pclp":7788.0,)"
                       R"("pslp":7792.0,"ts":402113,"tct":4.7e9,"tr":612345,"ptr":609876,)"
                       R"("avp":7810.5,"sw":0.8,"crt":0.37,"cvl":29.0,"lup":8416.0,"ldp":7168.0,)"
                       R"("hp":7840.0,"lop":7777.0,"time":"2024-05-06 09:30:01.500","py":0,"ft":1,)"
                       R"("mk":{"rf":2,"rp":1,"rt":5})";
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
    fc::Socket market([] { return std::string(); }, fc::SocketType::market);
    fc::Socket trade([] { return std::string(); }, fc::SocketType::trade);
    fc::DataDispatcher hub(market, trade);

    std::vector<std::string> frames;
    std::vector<std::shared_ptr<Screen>> screens;
    for (int c = 0; c < codes; ++c) {
        const std::string code = "ag" + std::to_string(2400 + c);
        frames.push_back(frameText(code, c));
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
}
BENCHMARK(BM_DispatchQuoteFrames)->Args({1, 1})->Args({10, 10})->Args({50, 100});

}  // namespace
