#pragma once

// The dialog of an opening limit order with stop points ("止损止盈开仓"), free of Qt: the side,
// the lots, the price and the stop-loss and take-profit distances in ticks, their checks, and the
// order itself through the open-order routine. Only the answer to its own order acts on it: an
// accepted order closes the dialog, a refused one shows the server's message; with no answer
// within ten seconds the overlay goes and the user is told to look at the order list.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/signal.h"
#include "model/contract_model.h"
#include "model/trade_enums.h"
#include "platform/timer.h"
#include "trade/place_open_order.h"

namespace fc::stoploss {

class OpenWithStopLossModel {
public:
    static constexpr auto kAnswerTimeout = std::chrono::seconds(10);
    static constexpr std::string_view kNoAnswer = "未收到委托回报，请在委托列表中确认";
    static constexpr std::string_view kNote =
        "1. 点击挂单列表可修改止盈止损委托单\n2. 止盈止损委托单在开仓成交后才转化为止盈止损单";

    // `lastPrice` is the last price as the trading screen showed it.
    OpenWithStopLossModel(std::shared_ptr<const ContractModel> contract, std::string lastPrice,
                          OpenOrderServices services, platform::MainLoop& loop);
    ~OpenWithStopLossModel();

    Signal<> changed;
    // The order was accepted: the dialog goes.
    Signal<> finished;

    const ContractModel* contract() const { return contract_.get(); }
    Direction direction() const { return direction_; }
    void toggleDirection();
    // "买入" / "卖出" and the confirm button's "下单(买开仓)" / "下单(卖开仓)".
    std::string directionTitle() const;
    std::string confirmTitle() const;
    const std::string& lastPriceText() const { return lastPrice_; }
    void setLastPriceText(std::string text);

    const std::string& lotsText() const { return lots_; }
    const std::string& priceText() const { return price_; }
    const std::string& stopLossPointsText() const { return stopLossPoints_; }
    const std::string& takeProfitPointsText() const { return takeProfitPoints_; }
    const std::string& stopLossTypeText() const { return stopLossType_; }
    const std::string& takeProfitTypeText() const { return takeProfitType_; }
    void setLotsText(std::string text);
    void setPriceText(std::string text);
    void setStopLossPointsText(std::string text);
    void setTakeProfitPointsText(std::string text);
    // A field left: the price to the contract's decimals, the points to whole ticks.
    void normalizePrice();
    void normalizePoints();

    bool isWaiting() const { return serial_.has_value(); }
    bool canConfirm() const { return !isWaiting(); }
    // Checks the form and places the order; a tap while one is out does nothing.
    void submit();

private:
    struct Answers;
    void answered(const RspTrade& answer);
    void error(const std::string& text);

    std::shared_ptr<const ContractModel> contract_;
    OpenOrderServices services_;
    Direction direction_ = Direction::buy;
    std::string lastPrice_;
    std::string lots_ = "1";
    std::string price_;
    std::string stopLossPoints_;
    std::string takeProfitPoints_;
    std::string stopLossType_ = "市价";
    std::string takeProfitType_ = "市价";
    std::optional<std::string> serial_;
    platform::Timer timeout_;
    std::shared_ptr<Answers> answers_;
};

}  // namespace fc::stoploss
