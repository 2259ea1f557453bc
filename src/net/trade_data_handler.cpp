#include "net/trade_data_handler.h"

namespace fc {

void TradeDataHandler::handle(const std::shared_ptr<const RspTrade>& message) {
    const auto code = message->code();
    if (!code) return;
    if (dataCode && *dataCode != *code) return;
    const bool orderAnswer = *code == TradeCode::placeOrder || *code == TradeCode::cancelOrder ||
                             *code == TradeCode::closeSpecifiedPosition;
    const std::string& serialNum = message->serialNum();
    if (orderAnswer || serialNum.empty()) {
        if (responseNotify) responseNotify(*code, message);
        return;
    }
    if (message->bLast()) {
        RspTradeList parts;
        if (auto it = buf_.find(serialNum); it != buf_.end()) {
            parts = std::move(it->second);
            buf_.erase(it);
        }
        if (responseCompleteWithSerialNum) {
            responseCompleteWithSerialNum(*code, serialNum, parts);
        } else if (responseComplete) {
            responseComplete(*code, parts);
        }
        return;
    }
    buf_[serialNum].push_back(message);
}

}  // namespace fc
