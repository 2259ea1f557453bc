#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/json_codec.h"
#include "log/log.h"
#include "net/data_dispatcher.h"
#include "net/rsp_trade.h"
#include "net/socket.h"
#include "net/trade_code.h"

namespace fc {

// The hub and the trade socket through which a provider registers for its trade codes and sends
// its queries. The app context's providers use the app's hub and trade socket; tests give their
// own.
struct TradeChannel {
    DataDispatcher* hub = nullptr;
    Socket* socket = nullptr;

    // Registers `listener` with the hub for `code` and sends one query for it with a fresh
    // serial number, which it returns; the query is dropped while the socket is not connected,
    // and the serial number is returned all the same.
    std::string query(const std::shared_ptr<ResponseHandler>& listener, TradeCode code) const;
};

// One record of type T from a trade message of `code`: nothing (and no log line) for a message
// of another code or without data; a record that does not decode is logged at error level and
// gives nothing.
template <class T>
std::optional<T> decodeTradeRecord(const RspTrade& message, TradeCode code) {
    if (message.code() != code) return std::nullopt;
    const auto& root = message.json();
    if (!root.is_object()) return std::nullopt;
    const auto* data = root.as_object().if_contains("data");
    if (!data || !(data->is_object() || data->is_array())) return std::nullopt;
    auto record = json::decode<T>(*data);
    if (!record) {
        Log::error(record.error().description());
        return std::nullopt;
    }
    return std::move(*record);
}

}  // namespace fc
