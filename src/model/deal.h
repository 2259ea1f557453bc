#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "base/json_codec.h"
#include "model/list_row.h"
#include "model/trade_enums.h"

namespace fc {

// One deal (fill) of the logged-in account (trade code 3002 and the statements). Every field is
// lenient. A value record: lists hold copies.
struct RspDeal {
    std::string exchangeId;
    std::string productId;
    std::string contractCode;
    std::string contractName;
    std::string contractShortCode;
    std::string contractId;
    std::optional<Direction> direction;
    std::string directionName;
    std::int64_t openOffset = 0;  // the wire values of OpenOffset, kept as the number
    std::string openOffsetName;
    std::optional<PriceType> priceType;
    std::int64_t volume = 0;
    std::string tradePrice;
    std::string systemFee;
    std::string contractFee;
    std::string closeProfit;
    std::string createTime;
    std::string tradeId;
    std::string tradeCode;
    std::string delegateCode;
    std::string delegateId;
    std::string userId;
    std::string realName;
    std::string loginName;
    std::string mainUserId;
    std::optional<double> lastPrice;
    std::string openPrice;

    // The totals row of a deal list: the summed `volume`, and `closeProfit` and `systemFee`
    // summed as decimals (a text that is not a number counts as 0), rounded half away from zero
    // to 8 places and written without trailing zeros.
    static ListRow<RspDeal> totalRow(std::span<const RspDeal> deals);

    bool operator==(const RspDeal&) const = default;

    static constexpr auto jsonFields() {
        using namespace json;
        return fields(
            flex("exchangeId", &RspDeal::exchangeId), flex("productId", &RspDeal::productId),
            flex("contractCode", &RspDeal::contractCode),
            flex("contractName", &RspDeal::contractName),
            flex("contractShortCode", &RspDeal::contractShortCode),
            flex("contractId", &RspDeal::contractId), flexNull("direction", &RspDeal::direction),
            flex("directionName", &RspDeal::directionName),
            flex("openOffset", &RspDeal::openOffset),
            flex("openOffsetName", &RspDeal::openOffsetName),
            flexNull("priceType", &RspDeal::priceType), flex("volume", &RspDeal::volume),
            flex("tradePrice", &RspDeal::tradePrice), flex("systemFee", &RspDeal::systemFee),
            flex("contractFee", &RspDeal::contractFee), flex("closeProfit", &RspDeal::closeProfit),
            flex("createTime", &RspDeal::createTime), flex("tradeId", &RspDeal::tradeId),
            flex("tradeCode", &RspDeal::tradeCode), flex("delegateCode", &RspDeal::delegateCode),
            flex("delegateId", &RspDeal::delegateId), flex("userId", &RspDeal::userId),
            flex("realName", &RspDeal::realName), flex("loginName", &RspDeal::loginName),
            flex("mainUserId", &RspDeal::mainUserId), flexNull("lastPrice", &RspDeal::lastPrice),
            flex("openPrice", &RspDeal::openPrice));
    }
};

}  // namespace fc
