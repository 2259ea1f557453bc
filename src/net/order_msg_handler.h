#pragma once

#include <memory>

#include "net/data_dispatcher.h"

namespace fc {

class TradeLog;

// The app-wide listener of the three order operations: shows a failed order's message in a
// toast and writes it to the trade log and the application log. The app context's providers keep
// one (store/providers.h), which the login success registers with their hub.
class OrderMsgHandler : public ResponseHandler,
                        public std::enable_shared_from_this<OrderMsgHandler> {
public:
    explicit OrderMsgHandler(TradeLog& tradeLog);

    // Registers this handler with `hub` for 2500, 2501 and 2502, the first time only (login
    // success calls it at every login). The handler must be owned by a shared_ptr.
    void once(DataDispatcher& hub);

    void handle(const std::shared_ptr<const RspTrade>& message) override;

private:
    TradeLog& tradeLog_;
    bool registered_ = false;
};

}  // namespace fc
