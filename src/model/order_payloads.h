#pragma once

// The bodies of the order requests on the trade socket: place (2500), cancel (2501) and close a
// position (2502). Every field is always written; texts as strings, integers as numbers.

#include <cstdint>
#include <string>
#include <vector>

#include "base/json_codec.h"
#include "model/data_cache.h"
#include "model/trade_enums.h"

namespace fc {

struct PlaceOrderPayload {
    std::string contractId;  // the contract CODE, the key of the quote cache
    Direction direction = Direction::buy;
    OpenOffset openOffset = OpenOffset::open;
    std::string price;  // decimal text; a market order still carries a number (marketPriceText)
    std::int64_t volume = 0;
    PriceType priceType = PriceType::limitPrice;
    std::int64_t stopProfitLoss = 0;  // 1 when stop-loss / take-profit points go with the order
    std::int64_t stopLossPoint = 0;
    std::int64_t stopProfitPoint = 0;
    std::string userId;  // the logged-in user's id, "" when nobody is logged in

    PlaceOrderPayload() = default;
    // Fills `userId` from the logged-in user.
    PlaceOrderPayload(std::string contractId, Direction direction, OpenOffset openOffset,
                      std::string price, std::int64_t volume, PriceType priceType,
                      std::int64_t stopProfitLoss, std::int64_t stopLossPoint,
                      std::int64_t stopProfitPoint);

    static constexpr auto jsonFields() {
        using namespace json;
        using P = PlaceOrderPayload;
        return fields(required("contractId", &P::contractId), required("direction", &P::direction),
                      required("openOffset", &P::openOffset), required("price", &P::price),
                      required("volume", &P::volume), required("priceType", &P::priceType),
                      required("stopProfitLoss", &P::stopProfitLoss),
                      required("stopLossPoint", &P::stopLossPoint),
                      required("stopProfitPoint", &P::stopProfitPoint),
                      required("userId", &P::userId));
    }
};

struct CancelOrderPayload {
    std::vector<std::string> delegateIdList;  // the orders' delegateId

    static constexpr auto jsonFields() {
        using namespace json;
        return fields(required("delegateIdList", &CancelOrderPayload::delegateIdList));
    }
};

struct CloseSpecifiedPositionPayload {
    std::string positionId;
    std::string price;
    PriceType priceType = PriceType::limitPrice;
    std::int64_t volume = 0;

    static constexpr auto jsonFields() {
        using namespace json;
        using P = CloseSpecifiedPositionPayload;
        return fields(required("positionId", &P::positionId), required("price", &P::price),
                      required("priceType", &P::priceType), required("volume", &P::volume));
    }
};

// The price a market order carries: the last price of the contract's latest cached quote,
// rounded half away from zero to the quote's decimals and written with exactly that many
// ("3501", "3500.00"); "0" when the cache holds no quote of the contract.
std::string marketPriceText(const std::string& contractCode, const DataCache& cache);

}  // namespace fc
