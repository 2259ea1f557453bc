#pragma once

#include <string>
#include <utility>

#include "base/json_codec.h"
#include "base/uuid.h"
#include "net/trade_code.h"

namespace fc {

// A request on the trade socket: {"code": wire value, "data": payload, "serialNum": UUID}.
// A query carries an empty payload record, which is written as {}.
template <class Payload>
struct ReqTrade {
    TradeCode code{};
    Payload data{};
    std::string serialNum;

    static constexpr auto jsonFields() {
        using namespace json;
        return fields(required("code", &ReqTrade::code), required("data", &ReqTrade::data),
                      required("serialNum", &ReqTrade::serialNum));
    }
};

// A request for `code` with `data` and a fresh serial number (makeUuid); answers carry it back in
// their "serialNum".
template <class Payload>
ReqTrade<Payload> makeTradeRequest(TradeCode code, Payload data = {}) {
    return ReqTrade<Payload>{code, std::move(data), makeUuid()};
}

}  // namespace fc
