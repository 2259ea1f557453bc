#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/json_codec.h"
#include "model/list_row.h"
#include "model/trade_enums.h"

namespace fc {

// One open position of the logged-in account, as the trade server reports it (trade code 3001
// and the statements). Every field is lenient: no single field fails the record; only a value
// that is not an object does. The providers and the screens share positions through
// std::shared_ptr; the screens set `lastPrice`.
struct RspPosition {
    std::string exchangeId;
    std::string exchangeName;
    std::string productId;
    std::string contractCode;  // the latest price of the contract is looked up by it
    std::string contractName;
    std::string contractShortCode;
    std::string contractId;        // id of the contract record
    std::string contractMultiple;  // decimal text
    std::int64_t contractPrecisions = 0;
    std::string contractTickSize;
    std::string exchangeTradeId;
    std::string delegateId;
    std::string positionId;  // sent to close the position
    std::string positionCode;
    std::string tradeExchangeRate;
    std::string tradeId;
    std::string systemMargin;
    std::string contractMargin;
    std::int64_t openOffset = 0;  // the wire values of OpenOffset, kept as the number
    std::string openOffsetName;
    std::string createTime;
    std::optional<Direction> direction;
    std::string directionName;
    std::string tradePrice;  // open price, decimal text
    std::int64_t volume = 0;
    std::string basePositionGainLoss;
    std::string positionGainLoss;
    std::int64_t frozenVolume = 0;
    std::string gainLossCalculatePrice;
    std::string userId;
    std::int64_t yesterdayFlag = 0;
    std::string loginName;
    std::string mainUserId;
    std::string realName;
    std::vector<std::string> mergedIds;
    std::optional<double> lastPrice;
    std::string settlementPrice;

    // True when the contract table has no contract with `contractId`. Looked up once, through
    // `contractExists`, on the first read; later reads give the same answer even if the table
    // has changed since.
    bool contractNotFount(
        const std::function<bool(const std::string& contractId)>& contractExists) const;

    // The totals row of a position list: the summed `volume`, and `systemMargin` and
    // `basePositionGainLoss` summed as decimals (a text that is not a number counts as 0),
    // rounded half away from zero to 8 places and written without trailing zeros.
    static ListRow<RspPosition> totalRow(std::span<const std::shared_ptr<RspPosition>> positions);

    static constexpr auto jsonFields() {
        using namespace json;
        using Z = CommonDefault::Zero;
        return fields(
            flex("exchangeId", &RspPosition::exchangeId),
            flex("exchangeName", &RspPosition::exchangeName),
            flex("productId", &RspPosition::productId),
            flex("contractCode", &RspPosition::contractCode),
            flex("contractName", &RspPosition::contractName),
            flex("contractShortCode", &RspPosition::contractShortCode),
            flex("contractId", &RspPosition::contractId),
            flex("contractMultiple", &RspPosition::contractMultiple),
            flex<Z>("contractPrecisions", &RspPosition::contractPrecisions),
            flex("contractTickSize", &RspPosition::contractTickSize),
            flex("exchangeTradeId", &RspPosition::exchangeTradeId),
            flex("delegateId", &RspPosition::delegateId),
            flex("positionId", &RspPosition::positionId),
            flex("positionCode", &RspPosition::positionCode),
            flex("tradeExchangeRate", &RspPosition::tradeExchangeRate),
            flex("tradeId", &RspPosition::tradeId),
            flex("systemMargin", &RspPosition::systemMargin),
            flex("contractMargin", &RspPosition::contractMargin),
            flex("openOffset", &RspPosition::openOffset),
            flex("openOffsetName", &RspPosition::openOffsetName),
            flex("createTime", &RspPosition::createTime),
            flexNull("direction", &RspPosition::direction),
            flex("directionName", &RspPosition::directionName),
            flex("tradePrice", &RspPosition::tradePrice), flex<Z>("volume", &RspPosition::volume),
            flex("basePositionGainLoss", &RspPosition::basePositionGainLoss),
            flex("positionGainLoss", &RspPosition::positionGainLoss),
            flex<Z>("frozenVolume", &RspPosition::frozenVolume),
            flex("gainLossCalculatePrice", &RspPosition::gainLossCalculatePrice),
            flex("userId", &RspPosition::userId),
            flex<Z>("yesterdayFlag", &RspPosition::yesterdayFlag),
            flex("loginName", &RspPosition::loginName),
            flex("mainUserId", &RspPosition::mainUserId), flex("realName", &RspPosition::realName),
            flex("mergedIds", &RspPosition::mergedIds),
            flexNull("lastPrice", &RspPosition::lastPrice),
            flex("settlementPrice", &RspPosition::settlementPrice));
    }

private:
    mutable std::optional<bool> contractNotFount_;
};

}  // namespace fc
