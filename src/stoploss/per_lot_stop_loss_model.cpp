/*
 * Keeps one editable row per lot of a position and turns the rows with a value into orders of one
 * lot each. create() checks those rows against one latest price before anything is sent; then
 * sendFrom() sends a single row and goes on to the next from that row's answer. sending_ is set
 * for the whole run, and edits, position changes and another create() return early while it is.
 * Both steps skip rows marked done, so a new create() after a failure resumes where the run
 * stopped.
 */
#include "stoploss/per_lot_stop_loss_model.h"

#include <algorithm>
#include <utility>

#include "base/decimal.h"
#include "model/data_cache.h"
#include "model/decimal_text.h"
#include "net/net_errors.h"
#include "net/presenter.h"
#include "net/stop_loss_operations.h"
#include "stoploss/stop_loss_row_actions.h"
#include "stoploss/stop_loss_rules.h"

namespace fc::stoploss {

PerLotStopLossModel::PerLotStopLossModel(std::optional<RspPosition> position, Services services)
    : position_(std::move(position)), services_(std::move(services)) {
    makeRows();
}

PerLotStopLossModel::~PerLotStopLossModel() {
    // A model destroyed in the middle of a run hides the loading view itself, because the pending
    // answer finds alive_ expired and returns before it would do so.
    if (sending_ && services_.presenter) services_.presenter->hideLoading(std::string());
}

std::string PerLotStopLossModel::positionText() const {
    if (!position_) return std::string(kNoPosition);
    const std::string side = position_->direction == Direction::sell ? "空头" : "多头";
    return position_->contractName + " " + side + " " + std::to_string(position_->volume) + "手";
}

// Throws away typed values and done marks along with the old rows. With no position it leaves the
// rows untouched, and a volume of 0 gives an empty list.
void PerLotStopLossModel::makeRows() {
    if (!position_) return;
    rows_.clear();
    std::string last = "0";
    // Rounding to 8 places removes the noise of binary doubles: 0.30000000000000004 becomes 0.3
    // before it turns into text.
    if (position_->lastPrice)
        last = Decimal::fromDouble(*position_->lastPrice).rounded(8).toString();
    for (std::int64_t i = 0; i < position_->volume; ++i) {
        Row row;
        row.values.precision = position_->contractPrecisions;
        row.values.volume = 1;
        // A row starts with the last price as its stop loss, so once that price is known an
        // untouched row already counts as set and create() takes it in. "0" is the unset mark for
        // the other two values.
        row.values.stopLossPrice = last;
        row.values.takeProfitPrice = "0";
        row.values.floatLoss = "0";
        rows_.push_back(std::move(row));
    }
}

// The rows must not be rebuilt during a run, because the pending answer marks its row by index.
void PerLotStopLossModel::positionChanged(const std::optional<RspPosition>& position) {
    if (sending_) return;
    // Compared before position_ is overwritten. Three lots that merely change in price keep what
    // was typed; going from three lots to two gives two fresh rows.
    const bool same = position && position_ && position->volume == position_->volume &&
                      position->direction == position_->direction;
    if (!position) {
        // The rows stay as they are; creating now says there is no position.
        position_.reset();
        changed.emit();
        return;
    }
    position_ = position;
    if (!same) makeRows();
    changed.emit();
}

// The row must exist, since at() throws otherwise. A value that cannot be brought to the
// contract's decimals is shown as it was typed.
std::string PerLotStopLossModel::stopLossText(std::size_t row) const {
    const auto& v = rows_.at(row).values;
    if (!isSetPrice(v.stopLossPrice)) return {};
    return priceWithDecimals(v.stopLossPrice, v.precision).value_or(v.stopLossPrice);
}

// An unreadable, zero or negative distance shows as empty although the row still stores it;
// create() refuses such a value when it counts as set.
std::string PerLotStopLossModel::floatLossText(std::size_t row) const {
    const auto& v = rows_.at(row).values;
    const auto value = readPrice(v.floatLoss);
    if (!value || !(*value > 0)) return {};
    return priceWithDecimals(v.floatLoss, v.precision).value_or(v.floatLoss);
}

std::string PerLotStopLossModel::takeProfitText(std::size_t row) const {
    const auto& v = rows_.at(row).values;
    if (!isSetPrice(v.takeProfitPrice)) return {};
    return priceWithDecimals(v.takeProfitPrice, v.precision).value_or(v.takeProfitPrice);
}

// The pointer to member lets the three setters share one guard. Edits are refused during a run
// because create() has already checked the values, and what is sent must be what was checked. A
// refused edit emits nothing.
void PerLotStopLossModel::edit(std::size_t row, std::string StopLossModel::*field,
                               std::string text) {
    if (row >= rows_.size() || rows_[row].done || sending_) return;
    // An emptied input unsets its value.
    rows_[row].values.*field = text.empty() ? "0" : std::move(text);
    changed.emit();
}

void PerLotStopLossModel::setStopLoss(std::size_t row, std::string text) {
    edit(row, &StopLossModel::stopLossPrice, std::move(text));
}

void PerLotStopLossModel::setFloatLoss(std::size_t row, std::string text) {
    edit(row, &StopLossModel::floatLoss, std::move(text));
}

void PerLotStopLossModel::setTakeProfit(std::size_t row, std::string text) {
    edit(row, &StopLossModel::takeProfitPrice, std::move(text));
}

void PerLotStopLossModel::toggleTimeCondition(std::size_t row) {
    if (row >= rows_.size() || rows_[row].done || sending_) return;
    auto& t = rows_[row].values.timeCondition;
    t = t == TradeTimeCondition::perpetual ? TradeTimeCondition::tradingDay
                                           : TradeTimeCondition::perpetual;
    changed.emit();
}

// Needs a presenter, which is dereferenced without a test. Every early return comes before
// sending_ is set, so a refused call leaves the form open for editing.
void PerLotStopLossModel::create() {
    if (sending_) return;
    auto& presenter = *services_.presenter;
    if (!position_ || !position_->direction) {
        presenter.toast(std::string(kNoPosition), kToastSeconds);
        return;
    }
    // A missing cache counts as a missing quote. The pointer is used within this call alone; the
    // run, which outlasts it, gets the price by value.
    const RspQuote* quote =
        services_.quotes ? services_.quotes->quote(position_->contractCode) : nullptr;
    if (!quote) {
        presenter.toast(std::string(kNoQuote), kToastSeconds);
        return;
    }
    bool any = false;
    // The first refusal ends the call with its one message. If row 1 is good and row 2 is refused,
    // row 1 is not sent either.
    for (const auto& row : rows_) {
        if (row.done) continue;
        const auto& v = row.values;
        const bool loss = isSetPrice(v.stopLossPrice);
        const bool profit = isSetPrice(v.takeProfitPrice);
        const bool trailing = isSetPrice(v.floatLoss);
        // Any one of the three values is enough, so a row with just a trailing distance is sent
        // too.
        if (!loss && !profit && !trailing) continue;
        any = true;
        // Each price is checked as the position's form checks it, before anything leaves.
        std::optional<Refusal> refusal;
        if (loss)
            refusal = checkTrigger(true, v.stopLossPrice, "1", position_->direction, quote->lp);
        if (!refusal && profit) {
            refusal = checkTrigger(false, v.takeProfitPrice, "1", position_->direction, quote->lp);
        }
        // The trailing value is a distance, so it is not compared with the latest price but must
        // be above 0. Text that cannot be read counts as 0 and is refused.
        if (!refusal && trailing && !(readPrice(v.floatLoss).value_or(0) > 0)) {
            refusal = Refusal{"止损价必须大于0", MessageStyle::toast};
        }
        if (refusal) {
            if (refusal->style == MessageStyle::alert) {
                presenter.presentAlert(refusal->text, std::nullopt, {{"确定", {}}});
            } else if (refusal->style == MessageStyle::errorToast) {
                presenter.imageToast(refusal->text, std::string(StopLossRowActions::kErrorImage));
            } else {
                presenter.toast(refusal->text, kToastSeconds);
            }
            return;
        }
    }
    // With nothing to send there are two cases. If every row is done the call goes on, and
    // sendFrom() runs through the list and emits finished. One done row beside two emptied ones
    // gives the message instead.
    if (!any) {
        const bool allDone = !rows_.empty() && std::all_of(rows_.begin(), rows_.end(),
                                                           [](const Row& r) { return r.done; });
        if (!allDone) {
            presenter.toast(std::string(kNothingSet), kToastSeconds);
            return;
        }
    }
    // Set before changed is emitted, so that listeners reading isSending() already see the run.
    sending_ = true;
    presenter.showLoading(std::string(), std::string());
    changed.emit();
    sendFrom(0, quote->lp);
}

// Sends the first row at or after index that is not done and has a value, then returns, so one
// request is out at a time. With row 0 done, row 1 unset and row 2 set, sendFrom(0) sends row 2;
// its success calls sendFrom(3), which falls out of the loop and finishes.
void PerLotStopLossModel::sendFrom(std::size_t index, double latestPrice) {
    auto& presenter = *services_.presenter;
    for (; index < rows_.size(); ++index) {
        const auto& row = rows_[index];
        if (row.done) continue;
        const auto& v = row.values;
        if (!isSetPrice(v.stopLossPrice) && !isSetPrice(v.takeProfitPrice) &&
            !isSetPrice(v.floatLoss)) {
            continue;
        }
        StopLossCreation c;
        c.contractId = position_->contractId;
        // create() has checked that the side is set, and position_ does not change while sending_
        // is true.
        c.direction = *position_->direction;
        c.latestPriceNumber = latestPrice;
        c.timeCondition = v.timeCondition;
        c.triggerLossPrice = v.stopLossPrice;
        c.triggerProfitPrice = v.takeProfitPrice;
        c.volume = v.volume;
        if (isSetPrice(v.floatLoss)) c.floatLoss = v.floatLoss;
        // The answer may come after the model is gone, so the weak pointer is tested before
        // anything is reached through this. Every row of a run carries the latest price read when
        // create() was called.
        services_.operations->create(
            c,
            [this, index, latestPrice, alive = std::weak_ptr<bool>(alive_)](Result<std::string> r) {
                if (alive.expired()) return;
                if (r) {
                    // Marked before the next row leaves, so a later failure cannot make a retry
                    // create this lot twice.
                    rows_[index].done = true;
                    changed.emit();
                    return sendFrom(index + 1, latestPrice);
                }
                // A failure ends the run here: rows already created stay done, and the rest become
                // editable again. The server's own message is shown for a server error, a general
                // network text for others.
                sending_ = false;
                services_.presenter->hideLoading(std::string());
                const std::string text = r.error().domain == kServerErrorDomain
                                             ? r.error().message
                                             : std::string(StopLossRowActions::kNetworkError);
                services_.presenter->imageToast(text, std::string(StopLossRowActions::kErrorImage));
                changed.emit();
            });
        return;
    }
    // finished goes out last because its listener dismisses the screen; the model touches none of
    // its members after it.
    sending_ = false;
    presenter.hideAll();
    changed.emit();
    finished.emit();
}

}  // namespace fc::stoploss
