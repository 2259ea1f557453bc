/*
 * Tells the user of failed trade operations. `once` signs the handler up with a dispatcher for
 * three codes; in `handle` an error code of 0 ends the matter, and any other sends the server's
 * text to the toast and the log.
 */
#include "net/order_msg_handler.h"

#include "log/log.h"
#include "net/rsp_trade.h"
#include "net/service_links.h"
#include "net/trade_log.h"
#include "net/trade_log_entries.h"

namespace fc {

OrderMsgHandler::OrderMsgHandler(TradeLog& tradeLog) : tradeLog_(tradeLog) {}

void OrderMsgHandler::once(DataDispatcher& hub) {
    // The flag belongs to the handler, not the hub: a later call with another hub registers
    // nothing there.
    if (registered_) return;
    registered_ = true;
    const auto self = shared_from_this();
    for (auto code :
         {TradeCode::placeOrder, TradeCode::cancelOrder, TradeCode::closeSpecifiedPosition}) {
        hub.addResponseHandler(code, self);
    }
}

void OrderMsgHandler::handle(const std::shared_ptr<const RspTrade>& message) {
    if (message->errorCode() == 0) return;
    const std::string& text = message->message();
    presenter().imageToast(text, "i.hud.error");
    trade_log::writeEntry(text, tradeLog_);  // the server's text, escaped onto one line
}

}  // namespace fc
