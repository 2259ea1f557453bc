#pragma once

// The modify screen of one untriggered stop-loss or take-profit order, free of Qt: the form
// (trigger price, for a stop-loss also its trailing distance, and the lots; the order price and
// the validity are shown but fixed), the estimate at the typed trigger, the checks and the one
// modify request. An accepted change closes the screen; the lists learn of it from the server's
// push.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/signal.h"
#include "model/position.h"
#include "model/quote.h"
#include "model/stop_loss.h"
#include "stoploss/stop_loss_rules.h"

namespace fc {

class Presenter;
class StopLossOperations;
struct ContractModel;

namespace stoploss {

// What the screen opens with: the row (one half of a two-sided order), the unsplit two-sided
// order it is half of, and the account's positions when opened from the record screen.
struct ModifyStopLossInputs {
    RspStopLoss order;
    std::optional<RspStopLoss> origin;
    std::optional<std::vector<RspPosition>> positions;
};

class ModifyStopLossModel {
public:
    static constexpr std::string_view kStopLossCaption = "止损价";
    static constexpr std::string_view kFloatCaption = "浮动止损";
    static constexpr std::string_view kTakeProfitCaption = "止盈价";

    struct Services {
        std::shared_ptr<StopLossOperations> operations;
        Presenter* presenter = nullptr;
    };

    ModifyStopLossModel(ModifyStopLossInputs inputs, std::shared_ptr<const ContractModel> contract,
                        Services services);

    Signal<> changed;
    // The change was accepted: the screen goes.
    Signal<> finished;

    bool isStopLoss() const { return stopLoss_; }
    // "修改止损单" or "修改止盈单": the title and the button's.
    std::string title() const;
    std::string noteText() const;
    std::string contractName() const;
    // "多头" / "空头" and the side that trades ("卖" / "买"); "--" and "卖" without a side.
    std::string sideText() const;
    std::string tradeSideText() const;
    std::string lastPriceText() const;
    const std::string& caption() const { return caption_; }
    bool showsFloat() const { return caption_ == kFloatCaption; }
    const std::string& triggerText() const { return trigger_; }
    const std::string& floatText() const { return float_; }
    const std::string& lotsText() const { return lots_; }
    const std::string& orderPriceText() const { return orderPrice_; }
    bool isPerpetual() const { return order_.timeConditionType == TradeTimeCondition::perpetual; }
    const std::string& percentText() const { return percent_; }
    const std::string& profitText() const { return profit_; }
    // 1 profit, -1 loss, 0 neither.
    int profitSign() const { return profitSign_; }
    std::int64_t decimals() const;
    std::optional<std::string> tickText() const;
    bool canModify() const { return !sending_; }

    void setTriggerText(std::string text);
    void setFloatText(std::string text);
    void setLotsText(std::string text);
    // A price field left: its text to the contract's decimals when it is a number.
    void normalizeTrigger();
    void normalizeFloat();
    // The caption button of a stop-loss order: the fixed price or the trailing distance. The
    // screen opens on the distance when the order trails. Only the box shown is sent: the fixed
    // price with no distance, or the distance with the stop it starts at from the last price.
    void switchInput();
    void receiveQuote(const RspQuote& quote);
    // Checks the form and sends the change; a tap while it is out does nothing.
    void modify();

    // The order as it is now (after a refused change it keeps its new values).
    const RspStopLoss& order() const { return order_; }

private:
    void estimate();
    void refuse(const Refusal& refusal);

    RspStopLoss order_;
    std::optional<RspStopLoss> origin_;
    std::optional<std::vector<RspPosition>> positions_;
    std::shared_ptr<const ContractModel> contract_;
    Services services_;
    bool stopLoss_ = false;
    std::string caption_;
    std::string trigger_;
    std::string float_;
    std::string lots_;
    std::string orderPrice_;
    std::optional<RspQuote> quote_;
    std::string percent_ = "--";
    std::string profit_ = "--";
    int profitSign_ = 0;
    bool sending_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The four notes under a form for "止损单" or "止盈单".
std::string stopLossNoteText(std::string_view kind);

}  // namespace stoploss
}  // namespace fc
