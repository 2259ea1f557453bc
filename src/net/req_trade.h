#pragma once

#include <string>
#include <utility>

#include "base/json_codec.h"
#include "net/trade_code.h"

namespace fc {

// A fresh serial number for a trade request: a random UUID in its standard text form, upper case
// (8-4-4-4-12 hexadecimal digits). Answers carry it back in their "serialNum".
std::string makeSerialNum();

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

// A request for `code` with `data` and a fresh serial number.
template <class Payload>
ReqTrade<Payload> makeTradeRequest(TradeCode code, Payload data = {}) {
    return ReqTrade<Payload>{code, std::move(data), makeSerialNum()};
}

}  // namespace fc
