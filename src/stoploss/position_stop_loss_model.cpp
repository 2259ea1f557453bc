/*
 * Turns what is typed into the stop-loss form of one position into a single creation request. The
 * price and lots setters store the text, refresh the estimates through estimate() and then emit
 * changed. receiveQuote() supplies the last price, and without a quote nothing is estimated or
 * sent. addOrder() takes the price of the section shown, has it checked, builds the request and
 * holds sending_ until the answer's callback clears it, so one request is out at a time.
 */
#include "stoploss/position_stop_loss_model.h"

#include <utility>

#include "intl/number_text.h"
#include "model/contract_cell_model.h"
#include "model/decimal_text.h"
#include "net/net_errors.h"
#include "net/order_guard.h"
#include "net/presenter.h"
#include "net/stop_loss_operations.h"
#include "stoploss/stop_loss_row_actions.h"
#include "store/app_provider.h"

namespace fc::stoploss {

PositionStopLossModel::PositionStopLossModel(RspPosition position, Services services,
                                             const RspQuote* cached, bool cachedLive)
    : position_(std::move(position)), services_(std::move(services)) {
    lots_ = std::to_string(position_.volume);
    // A cached quote that is not live still becomes quote_, so the last price shows and an order
    // can be checked against it, while the price fields wait for a live one.
    if (cached && cached->cd == position_.contractCode) receiveQuote(*cached, cachedLive);
}

PositionStopLossModel::~PositionStopLossModel() {
    // The callback in addOrder() returns early once the model is gone, so an overlay still up has
    // to be taken down here.
    if (sending_ && services_.presenter) services_.presenter->hideLoading(std::string());
}

void PositionStopLossModel::selectSection(int section) {
    if (section == section_ || section < 0 || section > 1) return;
    section_ = section;
    changed.emit();
}

void PositionStopLossModel::toggleTrailing() {
    if (section_ != 0) return;
    trailing_ = !trailing_;
    changed.emit();
}

std::string PositionStopLossModel::caption() const {
    if (section_ == 1) return "止盈价";
    return trailing_ ? "浮动止损" : "止损价";
}

std::string PositionStopLossModel::addTitle() const {
    return section_ == 1 ? "添加止盈单" : "添加止损单";
}

std::string PositionStopLossModel::sideText() const {
    if (!position_.direction) return {};
    return *position_.direction == Direction::buy ? "多头" : "空头";
}

std::string PositionStopLossModel::tradeSideText() const {
    // A position without a direction counts as not short, so this gives "卖" while sideText() stays
    // empty.
    return isShort() ? "买" : "卖";
}

std::string PositionStopLossModel::lastPriceText() const {
    return quote_ ? latestPriceText(*quote_) : "--";
}

void PositionStopLossModel::setStopLossText(std::string text) {
    stopLoss_ = std::move(text);
    estimate(0, stopLoss_, true);
    changed.emit();
}

void PositionStopLossModel::setBackOffsetText(std::string text) {
    backOffset_ = std::move(text);
    changed.emit();
}

void PositionStopLossModel::setStopProfitText(std::string text) {
    stopProfit_ = std::move(text);
    estimate(1, stopProfit_, true);
    changed.emit();
}

void PositionStopLossModel::setLotsText(std::string text) {
    lots_ = std::move(text);
    // The lots are both sections': the other one's estimate shows them too when its tab is chosen.
    estimate(0, stopLoss_, false);
    // With resetOnNaN false, a price that does not read as a number keeps its old estimate; only
    // typing in that price's own field clears it.
    estimate(1, stopProfit_, false);
    changed.emit();
}

void PositionStopLossModel::setTimeLimit(int timeLimit) {
    timeLimit_ = timeLimit;
    changed.emit();
}

void PositionStopLossModel::normalize(std::string& text) {
    // When no value comes back the text stays as typed, so leaving a field never wipes it.
    if (auto t = priceWithDecimals(text, position_.contractPrecisions)) text = *t;
    changed.emit();
}

void PositionStopLossModel::normalizeStopLoss() {
    normalize(stopLoss_);
}

void PositionStopLossModel::normalizeBackOffset() {
    normalize(backOffset_);
}

void PositionStopLossModel::normalizeStopProfit() {
    normalize(stopProfit_);
}

void PositionStopLossModel::receiveQuote(const RspQuote& quote, bool live) {
    if (quote.cd != position_.contractCode) return;
    if (live && !filled_) {
        // Set by the first live quote even when the stop price is already typed, so a price
        // cleared later is not filled in again.
        filled_ = true;
        if (stopLoss_.empty()) {
            stopLoss_ = latestPriceText(quote);
            stopProfit_ = stopLoss_;
        }
    }
    quote_ = quote;
    changed.emit();
}

void PositionStopLossModel::estimate(int which, const std::string& price, bool resetOnNaN) {
    const auto lots = readLots(lots_);
    // Without readable lots or a quote the previous estimate stays as it was.
    if (!lots || !quote_) return;
    auto& e = estimates_[which];
    const Decimal value = makeDecimalNumber(price);
    if (value.isNaN()) {
        if (resetOnNaN) e = Estimate{};
        return;
    }
    const auto result = AppProvider::floatingProfit(position_, value, *lots);
    if (!result) return;
    e.percent = result->ratioText;
    e.profit = result->amountText;
    // Descending stands for a profit, ascending for a loss, and equal gives 0.
    e.sign = result->sign == ComparisonResult::descending  ? 1
             : result->sign == ComparisonResult::ascending ? -1
                                                           : 0;
}

void PositionStopLossModel::refuse(const Refusal& refusal) {
    showRefusal(*services_.presenter, refusal);
}

void PositionStopLossModel::addOrder() {
    if (sending_ || !quote_) return;
    const bool stopLoss = section_ == 0;
    std::string price = stopLoss ? stopLoss_ : stopProfit_;
    if (stopLoss && trailing_) {
        // A trailing stop starts the distance away from the last price; the fixed price, hidden
        // in this mode, plays no part. Without a distance its text is checked as the price.
        const auto distance = readPrice(backOffset_);
        // With a last price of 3500 and a distance of 20, a long position gets 3480 and a short
        // one 3520.
        price = distance && *distance > 0
                    ? latestPriceText(isShort() ? quote_->lp + *distance : quote_->lp - *distance,
                                      quote_->py)
                    : backOffset_;
    }
    // This has to come before the request is built: the volume below dereferences readLots()
    // without a test and relies on unreadable lots having been refused here.
    if (auto refusal = checkTrigger(stopLoss, price, lots_, position_.direction, quote_->lp)) {
        return refuse(*refusal);
    }
    StopLossCreation creation;
    creation.contractId = position_.contractId;
    // The request carries the side of the position, not the side that trades: a short sends sell
    // here while tradeSideText() shows "买".
    creation.direction = isShort() ? Direction::sell : Direction::buy;
    creation.latestPrice = latestPriceText(quote_->lp, quote_->py);
    creation.timeCondition =
        timeLimit_ != 0 ? TradeTimeCondition::perpetual : TradeTimeCondition::tradingDay;
    // The side that is not being ordered goes out as "0", so one request sets either a loss or a
    // profit trigger.
    creation.triggerLossPrice = stopLoss ? price : "0";
    creation.triggerProfitPrice = stopLoss ? "0" : price;
    creation.volume = *readLots(lots_);
    // A distance left in the trailing box goes only while that box is shown.
    if (stopLoss && trailing_ && isSetPrice(backOffset_) && readPrice(backOffset_)) {
        creation.floatLoss = backOffset_;
    }

    // The screen stays open: a second tap the main loop handles after the first one's answer
    // would make the same order again.
    StopLossCreation order = creation;
    // Left out of the compared body, because a new last price between two taps would by itself
    // make an unchanged order look different.
    order.latestPrice.clear();
    std::string made = stopLossCreationBody(order);
    // made_ is written only on success, so a failed order can be sent again at once, and so can
    // one whose body differs.
    if (made == made_ && platform::Clock::now() - madeAt_ < OrderGuard::interval) return;

    // Set before create(), so that an answer delivered during the call would still be the last to
    // write it.
    sending_ = true;
    services_.presenter->showLoading(std::string(), std::string());
    changed.emit();
    services_.operations->create(
        creation, [this, made = std::move(made),
                   alive = std::weak_ptr<bool>(alive_)](Result<std::string> result) {
            // The answer may come after the form has closed. alive_ goes with the model, so once
            // it has expired no member may be touched.
            if (alive.expired()) return;
            sending_ = false;
            auto& presenter = *services_.presenter;
            presenter.hideLoading(std::string());
            if (result) {
                made_ = made;
                madeAt_ = platform::Clock::now();
                presenter.toast(*result, kToastSeconds);
            } else if (result.error().domain == kServerErrorDomain) {
                // A server error shows its own message; any other failure gets the general network
                // text with an image.
                presenter.toast(result.error().message, kToastSeconds);
            } else {
                presenter.hideAll();
                presenter.imageToast(std::string(kNetworkError),
                                     std::string(StopLossRowActions::kErrorImage));
            }
            changed.emit();
        });
}

}  // namespace fc::stoploss
