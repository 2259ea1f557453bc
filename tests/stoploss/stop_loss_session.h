#pragma once

// The world of the stop-loss screen tests: the trading world with the stop-loss feature
// registered over the demo broker in this process, the rebar contract stored, and the ways a
// test makes a position and a stop on it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "model/order_payloads.h"
#include "net/req_trade.h"
#include "net/stop_loss_operations.h"
#include "shell/router.h"
#include "stoploss/stop_loss_feature.h"
#include "store/order_list_providers.h"
#include "store/position_details_provider.h"
#include "trade/open_order_session.h"

namespace fc::stoploss {

inline constexpr const char* kCode = "rb2702";

class StopLossSessionFixture : public fc::testing::OpenOrderSessionFixture {
protected:
    void SetUp() override {
        OpenOrderSessionFixture::SetUp();
        logInAndTrade();
        contract = contractOf(kCode);
        ASSERT_TRUE(contract);
        ASSERT_TRUE(store({*contract}));
        positions = PositionDetailsProvider::create(TradeChannel{hub.get(), &trade});
        stopLosses =
            StopLossDataProvider::create(stopLossConfig(), TradeChannel{hub.get(), &trade});
        changeServices([&](AppContext::Services& services) {
            services.router = &router;
            services.providers.positions = positions.get();
            services.providers.stopLosses = stopLosses.get();
            services.presenter = presenter.get();
            services.tradeLog = &tradeLog;
        });
        context = &ScreenFixture::context();
        operations = std::make_shared<StopLossOperations>(tradeLog);
        registerStopLossFeature(*context, operations);
    }

    void TearDown() override {
        closeScreens();
        OpenOrderSessionFixture::TearDown();
    }

    // Creates an order on a position (long unless `side` says) over REST; whether the server
    // accepted it.
    bool create(std::string loss, std::string profit,
                TradeTimeCondition validity = TradeTimeCondition::tradingDay,
                std::optional<std::string> trailing = std::nullopt,
                Direction side = Direction::buy) {
        StopLossCreation c{
            contract->contractId, side,        "0", validity, std::move(loss), std::move(profit), 1,
            std::move(trailing),  std::nullopt};
        std::optional<Result<std::string>> answer;
        operations->create(c, [&](Result<std::string> r) { answer = std::move(r); });
        if (!fc::testing::waitUntil([&] { return answer.has_value(); })) return false;
        return answer->has_value();
    }

    // Buys `lots` at the market price and waits until the position list holds them; the
    // position.
    std::shared_ptr<RspPosition> buy(std::int64_t lots, Direction side = Direction::buy) {
        hub->addResponseHandler(TradeCode::placeOrder, answers);
        auto request = makeTradeRequest(TradeCode::placeOrder,
                                        PlaceOrderPayload(kCode, side, OpenOffset::open, "0", lots,
                                                          PriceType::marketPrice, 0, 0, 0));
        if (!trade.sendTradeRequest(request)) return nullptr;
        if (!fc::testing::waitUntil([&] { return answers->count(request.serialNum) == 1; }))
            return nullptr;
        std::shared_ptr<RspPosition> held;
        fc::testing::waitUntil([&] {
            positions->queryTradeData();
            processUntilIdle();
            for (const auto& p : positions->positions()) {
                if (p->contractCode == kCode && p->direction == side) held = p;
            }
            return held != nullptr;
        });
        return held;
    }

    Router router;
    std::shared_ptr<const ContractModel> contract;
    std::shared_ptr<PositionDetailsProvider> positions;
    std::shared_ptr<StopLossDataProvider> stopLosses;
    std::shared_ptr<StopLossOperations> operations;
};

}  // namespace fc::stoploss
