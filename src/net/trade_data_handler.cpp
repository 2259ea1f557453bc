/*
 * Sorts trade messages into those delivered at once and those gathered by serial number until a
 * closing part arrives. When the connection ends, the serial numbers move from buf_ to abandoned_,
 * and later parts carrying them are ignored.
 */
#include "net/trade_data_handler.h"

#include <algorithm>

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
        // The closing part is the last one expected, so the number is forgotten here and may be
        // used again.
        if (auto it = std::find(abandoned_.begin(), abandoned_.end(), serialNum);
            it != abandoned_.end()) {
            abandoned_.erase(it);
            return;
        }
        RspTradeList parts;
        if (auto it = buf_.find(serialNum); it != buf_.end()) {
            // Taken out before the callback runs, so a callback that leads back into this handler
            // finds the answer gone from buf_.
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
    if (std::find(abandoned_.begin(), abandoned_.end(), serialNum) != abandoned_.end()) return;
    buf_[serialNum].push_back(message);
}

void TradeDataHandler::tradeConnectionDidEnd() {
    // With 70 numbers remembered, the 6 oldest go.
    constexpr std::size_t kRemembered = 64;
    for (auto& entry : buf_) abandoned_.push_back(entry.first);
    while (abandoned_.size() > kRemembered) abandoned_.pop_front();
    buf_.clear();
}

}  // namespace fc
