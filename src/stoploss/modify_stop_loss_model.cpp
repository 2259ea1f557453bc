/*
 * Turns one pending stop order into editable texts and sends the edited values back as a change
 * request. The constructor fills the texts from the order; each setter stores what was typed and
 * emits changed, on which a listener reads the getters again. modify() does nothing until
 * receiveQuote() has brought a quote, since the request carries the last price. It checks the
 * texts, writes the values into order_ and origin_, then sends; sending_ bars a second request
 * until the answer comes.
 */
#include "stoploss/modify_stop_loss_model.h"

#include <utility>

#include "intl/number_text.h"
#include "model/contract_cell_model.h"
#include "model/contract_model.h"
#include "model/decimal_text.h"
#include "net/net_errors.h"
#include "net/presenter.h"
#include "net/stop_loss_operations.h"
#include "stoploss/stop_loss_row_actions.h"
#include "store/app_provider.h"

namespace fc::stoploss {

std::string stopLossNoteText(std::string_view kind) {
    const std::string k(kind);
    return "1." + k + "不保证成交，且实际成交价与触发价存在一定点差\n2." + k +
           "触发后，可能会撤掉现有挂单以保证成交\n3.软件退出时云" + k + "仍然有效\n4.云" + k +
           "会自动确认账单";
}

ModifyStopLossModel::ModifyStopLossModel(ModifyStopLossInputs inputs,
                                         std::shared_ptr<const ContractModel> contract,
                                         Services services)
    : order_(std::move(inputs.order)),
      origin_(std::move(inputs.origin)),
      positions_(std::move(inputs.positions)),
      contract_(std::move(contract)),
      services_(std::move(services)) {
    stopLoss_ = isStopLossRow(order_);
    caption_ = std::string(stopLoss_ ? kStopLossCaption : kTakeProfitCaption);
    if (!stopLoss_ && !isSetPrice(order_.triggerProfitPrice)) caption_ = kStopLossCaption;
    // Without a direction or a contract the price, distance, lots and order price texts stay
    // empty.
    if (!order_.direction || !contract_) return;
    const auto decimals = contract_->precisions;
    if (stopLoss_) {
        trigger_ = priceWithDecimals(order_.triggerLossPrice, decimals).value_or("");
        float_ = priceWithDecimals(order_.floatLoss, decimals).value_or("");
        // A trailing stop opens on its distance: the form shows what the order is.
        if (isSetPrice(order_.floatLoss) && readPrice(order_.floatLoss)) caption_ = kFloatCaption;
    } else if (isSetPrice(order_.triggerProfitPrice)) {
        trigger_ = priceWithDecimals(order_.triggerProfitPrice, decimals).value_or("");
    }
    // This text doubles as a flag: modify() compares against it to send a market order, so both
    // places must change together.
    if (order_.orderType == PriceType::marketPrice) orderPrice_ = "市价";
    lots_ = std::to_string(order_.volume);
}

std::string ModifyStopLossModel::title() const {
    return stopLoss_ ? "修改止损单" : "修改止盈单";
}

std::string ModifyStopLossModel::noteText() const {
    return stopLossNoteText(stopLoss_ ? kStopLossKind : kTakeProfitKind);
}

std::string ModifyStopLossModel::contractName() const {
    return order_.direction ? order_.contractName : "--";
}

std::string ModifyStopLossModel::sideText() const {
    if (!order_.direction) return "--";
    return *order_.direction == Direction::buy ? "多头" : "空头";
}

std::string ModifyStopLossModel::tradeSideText() const {
    // A stop closes the position, so it trades the opposite side: a short is bought back. An empty
    // direction compares unequal to sell and gives the selling text.
    return order_.direction == Direction::sell ? "买" : "卖";
}

std::string ModifyStopLossModel::lastPriceText() const {
    return quote_ ? latestPriceText(*quote_) : "--";
}

std::int64_t ModifyStopLossModel::decimals() const {
    return contract_ ? contract_->precisions : 0;
}

std::optional<std::string> ModifyStopLossModel::tickText() const {
    if (!contract_) return std::nullopt;
    return contract_->tickSize;
}

void ModifyStopLossModel::setTriggerText(std::string text) {
    trigger_ = std::move(text);
    // Runs before the signal, so that a listener redrawing on it reads the new estimate.
    estimate();
    changed.emit();
}

void ModifyStopLossModel::setFloatText(std::string text) {
    float_ = std::move(text);
    changed.emit();
}

void ModifyStopLossModel::setLotsText(std::string text) {
    lots_ = std::move(text);
    changed.emit();
}

void ModifyStopLossModel::normalizeTrigger() {
    if (!contract_) return;
    if (auto t = priceWithDecimals(trigger_, contract_->precisions)) trigger_ = *t;
    changed.emit();
}

void ModifyStopLossModel::normalizeFloat() {
    if (!contract_) return;
    if (auto t = priceWithDecimals(float_, contract_->precisions)) float_ = *t;
    changed.emit();
}

void ModifyStopLossModel::switchInput() {
    if (!stopLoss_) return;
    // caption_ is the one record of which box is open: showsFloat() reads it, and through that
    // modify() picks the value to send.
    caption_ = std::string(caption_ == kStopLossCaption ? kFloatCaption : kStopLossCaption);
    changed.emit();
}

void ModifyStopLossModel::receiveQuote(const RspQuote& quote) {
    quote_ = quote;
    changed.emit();
}

void ModifyStopLossModel::estimate() {
    if (!positions_) return;
    const RspPosition* position = nullptr;
    // The side is matched too, because one contract may be held both long and short.
    for (const auto& p : *positions_) {
        if (p.contractCode == order_.contractCode && p.direction == order_.direction) {
            position = &p;
            break;
        }
    }
    // Each early return leaves the figures as they were, so the initial dashes stay until a first
    // result.
    if (!position) return;
    const auto lots = readLots(lots_);
    if (!lots || trigger_.empty()) return;
    const auto result = AppProvider::floatingProfit(*position, makeDecimalNumber(trigger_), *lots);
    if (!result) return;
    percent_ = result->ratioText;
    profit_ = result->amountText;
    profitSign_ = result->sign == ComparisonResult::descending  ? 1
                  : result->sign == ComparisonResult::ascending ? -1
                                                                : 0;
}

void ModifyStopLossModel::refuse(const Refusal& refusal) {
    showRefusal(*services_.presenter, refusal);
}

void ModifyStopLossModel::modify() {
    if (sending_ || !quote_) return;
    // Only the box shown is sent: the fixed price without a trailing distance, or a trailing
    // stop that starts the distance away from the last price (the fixed price, hidden then,
    // plays no part; without a distance its text is checked as the price).
    const bool trailing = stopLoss_ && showsFloat();
    std::string trigger = trigger_;
    if (trailing) {
        const auto distance = readPrice(float_);
        const bool isShort = order_.direction == Direction::sell;
        // With a last price of 100 and a distance of 5, a long position's stop starts at 95 and a
        // short's at 105, because a short loses as the price rises.
        trigger = distance && *distance > 0
                      ? latestPriceText(isShort ? quote_->lp + *distance : quote_->lp - *distance,
                                        quote_->py)
                      : float_;
    }
    // A take-profit half has no trailing distance; a stop-loss half is checked as a new one.
    if (auto refusal = checkTrigger(stopLoss_, trigger, lots_, order_.direction, std::nullopt)) {
        return refuse(*refusal);
    }
    const Decimal price = makeDecimalNumber(trigger);
    const std::string priceText = price.toString();
    // Relies on checkTrigger() having refused lots that readLots() cannot read, as the result is
    // dereferenced untested.
    const std::int64_t volume = *readLots(lots_);
    // Of the two trigger prices only the edited one is written, so the other half of a two-sided
    // order keeps its own.
    auto apply = [&](RspStopLoss& o) {
        if (stopLoss_) {
            o.triggerLossPrice = priceText;
            // Zero ends the trailing: an order that trailed by 5 and is sent from the fixed-price
            // box goes out with 0.
            o.floatLoss = trailing && isSetPrice(float_) ? float_ : "0";
        } else {
            o.triggerProfitPrice = priceText;
        }
        o.volume = volume;
        if (orderPrice_ == "市价") o.orderType = PriceType::marketPrice;
    };
    apply(order_);
    if (origin_) apply(*origin_);

    // The request names both trigger prices. The unsplit order, where there is one, supplies the
    // half that this form does not edit.
    const RspStopLoss& sent = origin_ ? *origin_ : order_;
    StopLossChange change;
    change.orderId = order_.orderId;
    change.timeCondition = order_.timeConditionType;
    change.latestPrice = latestPriceText(quote_->lp, quote_->py);
    change.volume = volume;
    change.triggerLossPrice = sent.triggerLossPrice;
    change.triggerProfitPrice = sent.triggerProfitPrice;
    change.floatLoss = sent.floatLoss;
    change.form = StopLossChange::Form::screen;

    // Set before the call, so that an answer arriving within it is not overwritten and the form
    // left locked.
    sending_ = true;
    changed.emit();
    // The model may be gone when the answer comes. alive_ dies with it, so the weak pointer tells
    // the callback to leave the captured this alone.
    services_.operations->modify(
        change, order_, [this, alive = std::weak_ptr<bool>(alive_)](Result<std::string> result) {
            if (alive.expired()) return;
            sending_ = false;
            changed.emit();
            // Listeners may close the screen and drop this model, so nothing may run after this
            // signal.
            if (result) return finished.emit();
            if (result.error().domain == kServerErrorDomain) {
                services_.presenter->imageToast(result.error().message,
                                                std::string(StopLossRowActions::kErrorImage));
                return;
            }
            showChangeAnswer(*services_.presenter, result);
        });
}

}  // namespace fc::stoploss
