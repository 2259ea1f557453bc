#pragma once

// The condition-order dialog ("价格条件单"), free of Qt: a new order (no record) or the change
// of one (a copy of the record), its contract and latest quote, the texts of its fields (trigger
// price, order price or term word, lots, follow-up stop-loss and take-profit triggers), the
// direction, condition, validity and follow-up choices; the prices of the term words; the checks
// that turn the fields into a request (every refusal silent), the confirmation text, and the
// request itself with the server's answer shown. While a request is out nothing more is sent.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/decimal.h"
#include "base/signal.h"
#include "model/condition_order.h"
#include "model/contract_model.h"
#include "model/price_terms.h"
#include "model/quote.h"
#include "net/condition_order_operations.h"

namespace fc {

class DataCache;
class DB;
class Presenter;

namespace conditions {

struct ConditionOrderFormServices {
    DB* db = nullptr;             // contracts and commodity settings
    DataCache* quotes = nullptr;  // the latest quote of a contract chosen
    std::shared_ptr<ConditionOrderOperations> operations;
    Presenter* presenter = nullptr;  // the loading overlay and the answer's toast
};

class ConditionOrderFormModel {
public:
    static constexpr std::string_view kTitle = "价格条件单";
    static constexpr std::string_view kNoContract = "请选择合约";
    static constexpr std::string_view kConfirmTitle = "条件单设置确认";
    static constexpr std::string_view kTriggerTerm = price_terms::trigger;
    static constexpr std::string_view kMarketTerm = price_terms::market;
    static constexpr std::string_view kOverTerm = price_terms::over;
    static constexpr std::string_view kCounterTerm = price_terms::counter;
    static constexpr std::string_view kGreater = ">=";
    static constexpr std::string_view kLess = "<=";

    // `order`: the copy of the record to change (edit mode), none for a new order;
    // `currentContract`: the contract on the charts, a new order's first contract.
    ConditionOrderFormModel(ConditionOrderFormServices services,
                            std::optional<RspConditionOrder> order,
                            std::shared_ptr<const ContractModel> currentContract);
    ~ConditionOrderFormModel();

    // Fills the form once: the order's values when its contract is known (the contract then
    // locked), otherwise the current contract.
    void open();

    bool isEditMode() const { return order_.has_value(); }
    const std::optional<RspConditionOrder>& order() const { return order_; }
    // "添加" or "修改".
    std::string_view confirmButtonTitle() const { return isEditMode() ? "修改" : "添加"; }
    bool isContractLocked() const { return contractLocked_; }

    const std::shared_ptr<const ContractModel>& contract() const { return contract_; }
    // The contract's name, "请选择合约" without one.
    std::string contractText() const;
    // Another contract (one of the same code changes nothing); whether it changed.
    bool setContract(std::shared_ptr<const ContractModel> contract);
    // A quote of the contract: the latest price, and a new order's first trigger price when the
    // quote is `live` (one kept through a lost market link is not offered as the price now).
    void receiveQuote(const RspQuote& quote, bool live = true);
    const std::string& lastPriceText() const { return lastPrice_; }

    // The fields' texts, as typed (the setters announce nothing).
    const std::string& triggerText() const { return trigger_; }
    const std::string& orderText() const { return orderPrice_; }
    const std::string& lotsText() const { return lots_; }
    const std::string& lossText() const { return loss_; }
    const std::string& profitText() const { return profit_; }
    void setTriggerText(std::string text);
    void setOrderText(std::string text) { orderPrice_ = std::move(text); }
    void setLotsText(std::string text) { lots_ = std::move(text); }
    void setLossText(std::string text) { loss_ = std::move(text); }
    void setProfitText(std::string text) { profit_ = std::move(text); }
    // A price field was left: a number goes to the contract's decimals, a word stays.
    void normalizeTrigger();
    void normalizeOrderPrice();

    Direction direction() const { return direction_; }
    void toggleDirection();
    // ">=" or "<=": the condition's state.
    const std::string& conditionTitle() const { return condition_; }
    void toggleCondition();
    TradeTimeCondition timeLimit() const { return timeLimit_; }
    // Whether it changed.
    bool setTimeLimit(TradeTimeCondition limit);
    // The follow-up row ("止损" 开启): only while it is shown do its triggers and their price type
    // go with the request and into the question; switched off, its fields keep their texts.
    bool isStopLossShown() const { return stopLossShown_; }
    void toggleStopLoss();
    // The two choice boxes; the dialog fixes the control to "持仓不足按持仓数下单".
    DealControlCondition control() const { return control_; }
    TriggerConditionPriceType triggerType() const { return triggerType_; }
    void setTriggerType(TriggerConditionPriceType type) { triggerType_ = type; }

    // The price a term word stands for ("触发价", "市价", "对手价", "超价"); NaN when none.
    Decimal priceForTerm(std::string_view term) const;

    // The request the fields make, after the checks in order; none when one fails. In edit mode
    // the values are written into the form's copy as each check passes.
    std::optional<ConditionOrderPayload> checkedPayload();
    // "添加"/"修改": the checks, then the confirmation; nothing while a request is out.
    void submit();
    // "确定": sends the request; nothing while one is out.
    void send(const ConditionOrderPayload& payload);
    bool isSending() const { return sending_; }

    Signal<> changed;
    // The contract changed: its quotes are wanted (none: no contract).
    Signal<> contractChanged;
    // The confirmation to show: title, message, and the request "确定" sends.
    Signal<const std::string&, const std::string&, const ConditionOrderPayload&> confirmWanted;
    // The server accepted the request: the dialog goes.
    Signal<> finished;

private:
    void applyContract(std::shared_ptr<const ContractModel> contract);
    std::string rounded(const std::string& text) const;
    void answered(const Result<ConditionOrderAnswer>& answer);

    ConditionOrderFormServices services_;
    std::optional<RspConditionOrder> order_;
    std::shared_ptr<const ContractModel> current_;
    std::shared_ptr<const ContractModel> contract_;
    std::optional<RspQuote> market_;
    bool opened_ = false;
    bool contractLocked_ = false;
    bool hasSetDefaultPrice_ = false;
    std::string lastPrice_;
    std::string trigger_;
    std::string orderPrice_{kTriggerTerm};
    std::string lots_ = "1";
    std::string loss_;
    std::string profit_;
    Direction direction_ = Direction::buy;
    std::string condition_{kGreater};
    TradeTimeCondition timeLimit_ = TradeTimeCondition::tradingDay;
    bool stopLossShown_ = false;
    DealControlCondition control_ = DealControlCondition::control2;
    TriggerConditionPriceType triggerType_ = TriggerConditionPriceType::lastPrice;
    bool sending_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The integer part of a decimal (0 for NaN), held within the range of int64.
std::int64_t integerPart(const Decimal& value);

}  // namespace conditions
}  // namespace fc
