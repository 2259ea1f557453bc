#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/data_dispatcher.h"
#include "net/rsp_trade.h"
#include "net/trade_code.h"

namespace fc {

using RspTradeList = std::vector<std::shared_ptr<const RspTrade>>;

// Assembles the trade answers of one data provider. Order answers (2500, 2501, 2502) and pushes
// (no serial number) pass through at once; the parts of a list answer are collected per serial
// number until its closing part ("bLast" true), which delivers the parts before it. Parts of
// answers that never closed are dropped when the trade connection ends, and a closing part that
// still arrives for one of them is ignored: completing it would hand on an empty list in place
// of the real one. Its owner sets the code and the callbacks (each holding the owner weakly) and
// registers it with the hub.
class TradeDataHandler : public ResponseHandler {
public:
    // The only code handled; none: every code.
    std::optional<TradeCode> dataCode;
    // A list answer is complete.
    std::function<void(TradeCode, const RspTradeList&)> responseComplete;
    // The same with the serial number; takes precedence over responseComplete.
    std::function<void(TradeCode, const std::string& serialNum, const RspTradeList&)>
        responseCompleteWithSerialNum;
    // A single message: an order answer or a push.
    std::function<void(TradeCode, const std::shared_ptr<const RspTrade>&)> responseNotify;

    void handle(const std::shared_ptr<const RspTrade>& message) override;
    void tradeConnectionDidEnd() override;

    // Serial numbers of the answers still being collected.
    std::size_t pendingAnswers() const { return buf_.size(); }

private:
    std::map<std::string, RspTradeList> buf_;
    // Serial numbers of answers dropped at the end of a connection, oldest first (bounded).
    std::deque<std::string> abandoned_;
};

}  // namespace fc
