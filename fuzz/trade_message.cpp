// Trade socket messages as the trade stream reads them: each line of the input is one message,
// read through every accessor of RspTrade and handed to a TradeDataHandler that gathers
// multi-part answers; the connection then ends.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/json_codec.h"
#include "fuzz_support.h"
#include "net/rsp_trade.h"
#include "net/trade_data_handler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fc;
    fuzz::ByteReader in(data, size);
    TradeDataHandler handler;
    std::size_t delivered = 0;
    if (in.boolean()) handler.dataCode = TradeCode::intradayOrders;
    handler.responseComplete = [&](TradeCode, const RspTradeList& parts) {
        delivered += parts.size();
    };
    if (in.boolean()) {
        handler.responseCompleteWithSerialNum = [&](TradeCode, const std::string&,
                                                    const RspTradeList& parts) {
            delivered += parts.size();
        };
    }
    handler.responseNotify = [&](TradeCode, const std::shared_ptr<const RspTrade>& m) {
        delivered += m->string().size();
    };
    while (!in.empty()) {
        auto message = std::make_shared<const RspTrade>(in.line(1 << 16));
        (void)message->code();
        (void)message->serialNum();
        (void)message->bLast();
        // The data written back is JSON again.
        if (const auto& text = message->data(); text && !json::parse(*text)) __builtin_trap();
        (void)message->errorCode();
        (void)message->message();
        (void)message->isPong();
        handler.handle(message);
    }
    handler.tradeConnectionDidEnd();
    return delivered == SIZE_MAX ? 1 : 0;
}
