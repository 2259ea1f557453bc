/*
 * Holds the state of the condition-order form and turns it into a payload. open() fills it from
 * the order being edited or from the current contract, the setters and toggles change it, and
 * quotes supply the latest price and a first trigger price. Sending takes two steps: submit()
 * checks the entries and emits confirmWanted with the payload, and send() passes a payload to the
 * create or modify operation. The answer comes back through answered(), which frees the form again
 * and emits finished on success.
 */
#include "conditions/condition_order_form_model.h"

#include <cmath>
#include <limits>
#include <utility>

#include "intl/number_text.h"
#include "model/contract_cell_model.h"
#include "model/data_cache.h"
#include "net/presenter.h"
#include "store/commodity_setting.h"

namespace fc::conditions {

// Cuts the fraction off toward zero, so 3.9 gives 3 and -3.9 gives -3; NaN gives 0. Values near or
// past the 64-bit range are clamped first, because casting a double that does not fit is undefined
// behaviour.
std::int64_t integerPart(const Decimal& value) {
    if (value.isNaN()) return 0;
    const double d = std::trunc(value.toDouble());
    constexpr double kLimit = 9.2e18;
    if (d >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (d <= -kLimit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

ConditionOrderFormModel::ConditionOrderFormModel(
    ConditionOrderFormServices services, std::optional<RspConditionOrder> order,
    std::shared_ptr<const ContractModel> currentContract)
    : services_(std::move(services)),
      order_(std::move(order)),
      current_(std::move(currentContract)) {}

ConditionOrderFormModel::~ConditionOrderFormModel() {
    *alive_ = false;
}

void ConditionOrderFormModel::open() {
    if (opened_) return;
    opened_ = true;
    std::shared_ptr<const ContractModel> found;
    if (order_ && services_.db) {
        // The order's id is looked up as a contract id first and then as a contract code. If
        // neither is found, the form opens on the current contract and none of the order's values
        // are filled in.
        found = ContractModel::find(order_->contractId, *services_.db);
        if (!found) found = ContractModel::findByCode(order_->contractId, *services_.db);
    }
    if (found) {
        const RspConditionOrder& o = *order_;
        // Must come before the prices: rounded() takes its decimals from the contract set here.
        applyContract(found);
        contractLocked_ = true;
        direction_ = o.direction;
        condition_ = o.triggerCondition == TriggerCondition::lessThanOrEqual ? kLess : kGreater;
        trigger_ = rounded(o.triggerPrice);
        orderPrice_ = o.orderType == PriceType::marketPrice ? std::string(kMarketTerm)
                                                            : rounded(o.orderPrice);
        lots_ = std::to_string(o.volume);
        timeLimit_ = o.timeConditionType;
        triggerType_ = o.dealTriggerConditionType;
        loss_ = rounded(o.dealLossTriggerPrice);
        profit_ = rounded(o.dealProfitTriggerPrice);
        stopLossShown_ = o.hasDealTriggers();
    } else {
        applyContract(current_);
    }
    control_ = DealControlCondition::control2;
    // applyContract() may have emitted changed already through a cached quote, before the order's
    // values were in; this one reports the finished state.
    changed.emit();
}

std::string ConditionOrderFormModel::contractText() const {
    return contract_ ? contract_->contractName : std::string(kNoContract);
}

bool ConditionOrderFormModel::setContract(std::shared_ptr<const ContractModel> contract) {
    if (!contract) return false;
    // Choosing the same contract again does nothing, so a trigger price already typed is not
    // cleared.
    if (contract_ && contract_->contractCode == contract->contractCode) return false;
    applyContract(std::move(contract));
    changed.emit();
    return true;
}

void ConditionOrderFormModel::applyContract(std::shared_ptr<const ContractModel> contract) {
    contract_ = std::move(contract);
    market_.reset();
    if (!isEditMode()) {
        hasSetDefaultPrice_ = false;
        trigger_.clear();
        lastPrice_.clear();
    }
    if (contract_ && services_.quotes) {
        if (const RspQuote* q = services_.quotes->quote(contract_->contractCode)) market_ = *q;
    }
    if (market_) receiveQuote(*market_, services_.quotes->isLive(contract_->contractCode));
    contractChanged.emit();
}

void ConditionOrderFormModel::receiveQuote(const RspQuote& quote, bool live) {
    // A quote without a code is taken as one for the current contract; one with another code is
    // dropped.
    if (!contract_ || (!quote.cd.empty() && quote.cd != contract_->contractCode)) return;
    market_ = quote;
    lastPrice_ = latestPriceText(quote);
    // The default is offered once for each contract applied. Say a cached quote of 3500 that is
    // not live comes first: it sets only lastPrice_. A live 3502 then fills an empty trigger, and
    // 3503 after it leaves the trigger alone, even if the user has emptied it.
    if (live && !isEditMode() && !hasSetDefaultPrice_) {
        if (trigger_.empty()) trigger_ = lastPrice_;
        hasSetDefaultPrice_ = true;
    }
    changed.emit();
}

void ConditionOrderFormModel::setTriggerText(std::string text) {
    // Stored as typed, with no rounding and no changed signal; normalizeTrigger() does both.
    trigger_ = std::move(text);
}

std::string ConditionOrderFormModel::rounded(const std::string& text) const {
    if (!contract_) return text;
    const Decimal value = makeDecimalNumber(text);
    // Text that does not parse as a number comes back as it is, so a term word in the order price
    // outlives normalizeOrderPrice(). With two decimals, 12.346 becomes 12.35.
    if (value.isNaN()) return text;
    const auto decimals = contract_->precisions;
    return formatNumber(value.rounded(static_cast<int>(decimals)), decimals, decimals);
}

void ConditionOrderFormModel::normalizeTrigger() {
    trigger_ = rounded(trigger_);
    changed.emit();
}

void ConditionOrderFormModel::normalizeOrderPrice() {
    orderPrice_ = rounded(orderPrice_);
    changed.emit();
}

void ConditionOrderFormModel::toggleDirection() {
    direction_ = direction_ == Direction::buy ? Direction::sell : Direction::buy;
    changed.emit();
}

void ConditionOrderFormModel::toggleCondition() {
    condition_ = condition_ == kGreater ? kLess : kGreater;
    changed.emit();
}

bool ConditionOrderFormModel::setTimeLimit(TradeTimeCondition limit) {
    if (limit == timeLimit_) return false;
    timeLimit_ = limit;
    changed.emit();
    return true;
}

void ConditionOrderFormModel::toggleStopLoss() {
    // Only the row's visibility changes; its prices stay and count again when it is shown.
    stopLossShown_ = !stopLossShown_;
    changed.emit();
}

Decimal ConditionOrderFormModel::priceForTerm(std::string_view term) const {
    if (term == kTriggerTerm || term == kMarketTerm) return makeDecimalNumber(trigger_);
    if (term == kCounterTerm) {
        if (!market_) return Decimal::nan();
        return Decimal::fromDouble(direction_ == Direction::buy ? market_->ap1 : market_->bp1);
    }
    if (term == kOverTerm) {
        if (!contract_) return Decimal::nan();
        const CommoditySetting setting =
            services_.db ? CommoditySetting::settingOf(*contract_, *services_.db)
                         : CommoditySetting::defaultSetting();
        const Decimal tick = makeDecimalNumber(contract_->tickSize);
        const Decimal trigger = makeDecimalNumber(trigger_);
        if (tick.isNaN() || trigger.isNaN()) return Decimal::nan();
        // With a tick of 0.5, 4 points and a trigger of 3500, a buy gives 3502 and a sell 3498.
        const Decimal over = tick * Decimal::fromInt(setting.overpricePoint);
        return direction_ == Direction::buy ? trigger + over : trigger - over;
    }
    return Decimal::nan();
}

std::optional<ConditionOrderPayload> ConditionOrderFormModel::checkedPayload() {
    const Decimal lots = makeDecimalNumber(lots_);
    // A missing contract or lots that are no number refuse the form silently: the caller just gets
    // no payload.
    if (!contract_ || lots.isNaN()) return std::nullopt;

    // The order price: a term word resolved, or the typed price.
    std::string orderText = orderPrice_;
    if (orderText == kTriggerTerm) {
        orderText = trigger_;
    } else if (orderText == kOverTerm) {
        const Decimal over = priceForTerm(kOverTerm);
        if (over.isNaN()) return std::nullopt;
        orderText = over.toString();
    }
    const bool market = orderText == kMarketTerm;
    // The follow-up triggers go only while their row is shown: switched off, the form sends none
    // and its question lists none, whatever the row's fields still hold.
    const auto followUp = [this](const std::string& text) {
        return !stopLossShown_ || text.empty() ? std::string("0") : text;
    };
    const TriggerConditionPriceType followUpType =
        stopLossShown_ ? triggerType_ : TriggerConditionPriceType::lastPrice;
    const auto condition = condition_ == kLess ? TriggerCondition::lessThanOrEqual
                                               : TriggerCondition::greaterThanOrEqual;

    if (!isEditMode()) {
        if (makeDecimalNumber(trigger_).isNaN()) return std::nullopt;
        if (!market && makeDecimalNumber(orderText).isNaN()) return std::nullopt;
        ConditionOrderPayload p;
        p.contractId = contract_->contractId;
        p.direction = direction_;
        p.orderPrice = market ? "0" : orderText;
        p.orderType = market ? PriceType::marketPrice : PriceType::limitPrice;
        p.timeConditionType = timeLimit_;
        p.triggerCondition = condition;
        p.triggerConditionType = TriggerConditionPriceType::lastPrice;
        p.triggerPrice = trigger_;
        // Lots are cut to whole numbers, so 2.7 goes out as 2.
        p.volume = integerPart(lots);
        p.dealControlCondition = control_;
        p.dealLossPoint = 0;
        p.dealProfitPoint = 0;
        p.dealLossTriggerPrice = followUp(loss_);
        p.dealProfitTriggerPrice = followUp(profit_);
        p.dealOrderType = "M";
        p.dealOrderVolume = p.volume;
        p.dealTimeConditionType = timeLimit_;
        p.dealTriggerConditionType = followUpType;
        return p;
    }

    RspConditionOrder& r = *order_;
    if (condition_.empty()) return std::nullopt;
    r.triggerCondition = condition;
    if (makeDecimalNumber(trigger_).isNaN()) return std::nullopt;
    r.triggerPrice = trigger_;
    r.direction = direction_;
    if (market) {
        r.orderType = PriceType::marketPrice;
    } else {
        if (makeDecimalNumber(orderText).isNaN()) return std::nullopt;
        r.orderPrice = orderText;
        r.orderType = PriceType::limitPrice;
    }
    r.volume = integerPart(lots);
    r.timeConditionType = timeLimit_;
    r.dealTimeConditionType = timeLimit_;
    // The payload is built from the order once the form's values are in it, and the id and
    // follow-up values are then set on top.
    ConditionOrderPayload p = r.payload();
    p.orderId = r.orderId;
    p.dealControlCondition = control_;
    p.dealLossTriggerPrice = followUp(loss_);
    p.dealProfitTriggerPrice = followUp(profit_);
    p.dealTriggerConditionType = followUpType;
    return p;
}

void ConditionOrderFormModel::submit() {
    if (sending_) return;
    auto payload = checkedPayload();
    if (!payload) return;
    // contract_ is not null here, as checkedPayload() gives nothing without one.
    const std::string message = payload->summaryText(contract_->contractName);
    confirmWanted.emit(std::string(kConfirmTitle), message, *payload);
}

void ConditionOrderFormModel::send(const ConditionOrderPayload& payload) {
    if (sending_ || !services_.operations) return;
    sending_ = true;
    changed.emit();
    // The presenter is held as a bare pointer and used when the answer comes, even if the model is
    // gone by then, so it must outlive the request.
    Presenter* presenter = services_.presenter;
    if (presenter) presenter->showLoading("", "");
    std::weak_ptr<bool> alive = alive_;
    auto done = [this, alive, presenter](Result<ConditionOrderAnswer> answer) {
        // The answer is shown even when the dialog went meanwhile.
        if (presenter) {
            if (!answer) {
                presenter->hideAll();
            } else {
                presenter->hideLoading("");
                presenter->toast(answer->message, 2.0);
            }
        }
        // Nothing past this point may run for a destroyed model, as answered() writes its members.
        if (alive.expired() || !*alive.lock()) return;
        answered(answer);
    };
    if (isEditMode()) {
        services_.operations->modify(payload, std::move(done));
    } else {
        services_.operations->create(payload, std::move(done));
    }
}

void ConditionOrderFormModel::answered(const Result<ConditionOrderAnswer>& answer) {
    // Cleared before changed goes out, so listeners already see a form that can send again. A
    // failed request or a non-zero error code does not emit finished, which leaves the form ready
    // for another try.
    sending_ = false;
    changed.emit();
    // Last: the dialog may go with it.
    if (answer && answer->errorCode == 0) finished.emit();
}

}  // namespace fc::conditions
