#pragma once

// The stop-loss form of one open position, free of Qt: two sections, a stop-loss order (a fixed
// stop price or a trailing distance) and a take-profit order, the lots and the validity; the
// live last price, the estimate at each typed price, the checks before anything is sent and the
// one creation request. The new order shows in the contract's list once the server pushes it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/signal.h"
#include "model/position.h"
#include "model/quote.h"
#include "platform/clock.h"
#include "stoploss/stop_loss_rules.h"

namespace fc {

class Presenter;
class StopLossOperations;

namespace stoploss {

class PositionStopLossModel {
public:
    static constexpr std::string_view kNetworkError = "网络错误";

    struct Services {
        std::shared_ptr<StopLossOperations> operations;
        Presenter* presenter = nullptr;
    };
    // One estimate: the ratio and the amount, and the amount's sign (1 profit, -1 loss).
    struct Estimate {
        std::string percent = "--";
        std::string profit = "--";
        int sign = 0;
    };

    // `cached` is the quote cache's quote of the position's contract, if any; `cachedLive`
    // whether it is live (one kept through a lost market link fills no price).
    PositionStopLossModel(RspPosition position, Services services, const RspQuote* cached,
                          bool cachedLive = true);
    // A creation still out takes its loading overlay with it.
    ~PositionStopLossModel();

    Signal<> changed;

    const RspPosition& position() const { return position_; }
    int section() const { return section_; }
    void selectSection(int section);
    // Section 0: the fixed stop price (false) or the trailing distance (true); the box not shown
    // keeps its text but sends nothing.
    bool trailing() const { return trailing_; }
    void toggleTrailing();

    // "止损价", "浮动止损" or "止盈价".
    std::string caption() const;
    // "添加止损单" or "添加止盈单".
    std::string addTitle() const;
    std::string contractName() const { return position_.contractName; }
    // "多头" / "空头" (empty without a side) and the side that trades ("卖" / "买").
    std::string sideText() const;
    std::string tradeSideText() const;
    bool isShort() const { return position_.direction == Direction::sell; }
    std::string lastPriceText() const;
    const std::optional<RspQuote>& quote() const { return quote_; }
    std::int64_t decimals() const { return position_.contractPrecisions; }
    const std::string& tickText() const { return position_.contractTickSize; }

    const std::string& stopLossText() const { return stopLoss_; }
    const std::string& backOffsetText() const { return backOffset_; }
    const std::string& stopProfitText() const { return stopProfit_; }
    const std::string& lotsText() const { return lots_; }
    int timeLimit() const { return timeLimit_; }
    const Estimate& lossEstimate() const { return estimates_[0]; }
    const Estimate& profitEstimate() const { return estimates_[1]; }
    bool canAdd() const { return !sending_; }

    void setStopLossText(std::string text);
    void setBackOffsetText(std::string text);
    void setStopProfitText(std::string text);
    void setLotsText(std::string text);
    void setTimeLimit(int timeLimit);
    // A price field left: its number to the contract's decimals.
    void normalizeStopLoss();
    void normalizeBackOffset();
    void normalizeStopProfit();
    // A quote of the contract; the first `live` one fills both prices once, when the stop price
    // is still empty.
    void receiveQuote(const RspQuote& quote, bool live = true);

    // Checks the current section's inputs and creates its order; a tap while one is out does
    // nothing, nor does a tap for the order just made within OrderGuard::interval of its
    // answer (the second of two quick taps, handled after the first one's answer).
    void addOrder();

private:
    void estimate(int which, const std::string& price, bool resetOnNaN);
    void refuse(const Refusal& refusal);
    void normalize(std::string& text);

    RspPosition position_;
    Services services_;
    int section_ = 0;
    bool trailing_ = false;
    std::string stopLoss_;
    std::string backOffset_;
    std::string stopProfit_;
    std::string lots_;
    int timeLimit_ = 0;
    std::optional<RspQuote> quote_;
    bool filled_ = false;
    Estimate estimates_[2];
    bool sending_ = false;
    // The order last made (its body without the last price) and when its answer came.
    std::string made_;
    platform::Clock::time_point madeAt_{};
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace stoploss
}  // namespace fc
