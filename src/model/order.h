#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/json_codec.h"
#include "model/trade_enums.h"

namespace fc {

// One order of the current trading day in the state the trade server reports (trade code 3000).
// Every field is lenient; unlike the other trade records the prices are numbers. Shared between
// the providers and the screens through std::shared_ptr.
//
// `state` is the server's code: 1 or 2 an order notice, 3 or 4 a deal notice, 5 to 10 a
// withdrawal notice; the day's order list offers actions for 1, 2, 4, 9 and 10.
struct RspOrder {
    double basePositionGainLoss = 0;
    std::string delegateCode;
    std::string delegateId;  // sent in delegateIdList to cancel the order
    std::string realSystemOrderId;
    std::string createTime;
    std::int64_t state = 0;
    std::string stateMessage;
    std::string stateName;
    std::optional<Direction> direction;
    std::string directionName;
    std::int64_t openOffset = 0;  // the wire values of OpenOffset, kept as the number
    std::string openOffsetName;
    std::optional<PriceType> priceType;
    std::int64_t volume = 0;
    double price = 0;
    std::int64_t effectVolume = 0;
    double tradePrice = 0;
    std::string orderFrom;
    std::string orderFromName;
    std::string ip;
    std::string exchangeId;
    std::string productId;
    std::string contractCode;
    std::string contractName;
    std::string contractShortCode;
    std::string contractId;
    std::string userId;
    std::string realName;
    std::string loginName;
    std::string mainUserId;
    std::string operatorId;
    std::string operatorLoginName;
    std::optional<double> lastPrice;

    static constexpr auto jsonFields() {
        using namespace json;
        using Z = CommonDefault::Zero;
        return fields(
            flex<Z>("basePositionGainLoss", &RspOrder::basePositionGainLoss),
            flex("delegateCode", &RspOrder::delegateCode),
            flex("delegateId", &RspOrder::delegateId),
            flex("realSystemOrderId", &RspOrder::realSystemOrderId),
            flex("createTime", &RspOrder::createTime), flex("state", &RspOrder::state),
            flex("stateMessage", &RspOrder::stateMessage), flex("stateName", &RspOrder::stateName),
            flexNull("direction", &RspOrder::direction),
            flex("directionName", &RspOrder::directionName),
            flex("openOffset", &RspOrder::openOffset),
            flex("openOffsetName", &RspOrder::openOffsetName),
            flexNull("priceType", &RspOrder::priceType), flex("volume", &RspOrder::volume),
            flex("price", &RspOrder::price), flex("effectVolume", &RspOrder::effectVolume),
            flex("tradePrice", &RspOrder::tradePrice), flex("orderFrom", &RspOrder::orderFrom),
            flex("orderFromName", &RspOrder::orderFromName), flex("ip", &RspOrder::ip),
            flex("exchangeId", &RspOrder::exchangeId), flex("productId", &RspOrder::productId),
            flex("contractCode", &RspOrder::contractCode),
            flex("contractName", &RspOrder::contractName),
            flex("contractShortCode", &RspOrder::contractShortCode),
            flex("contractId", &RspOrder::contractId), flex("userId", &RspOrder::userId),
            flex("realName", &RspOrder::realName), flex("loginName", &RspOrder::loginName),
            flex("mainUserId", &RspOrder::mainUserId), flex("operatorId", &RspOrder::operatorId),
            flex("operatorLoginName", &RspOrder::operatorLoginName),
            flexNull("lastPrice", &RspOrder::lastPrice));
    }
};

}  // namespace fc
