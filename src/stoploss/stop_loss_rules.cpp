/*
 * Turns stop-loss orders into display rows, texts and change requests, and checks what the user
 * types for a new trigger. A trigger text of "0" stands for a cleared half, which ties the row
 * splitting, the row kind and the half-clearing change together. Prices are rounded as decimals,
 * with the scale held between 0 and kMaxFractionDigits. The readers take a text as a whole or not
 * at all, and checkTrigger() builds on them to give the first refusal that applies.
 */
#include "stoploss/stop_loss_rules.h"

#include <cctype>
#include <charconv>

#include "base/decimal.h"
#include "intl/number_text.h"
#include "model/contract_model.h"
#include "model/decimal_text.h"
#include "model/quote.h"
#include "net/presenter.h"
#include "stoploss/stop_loss_row_actions.h"

namespace fc::stoploss {

bool isStopLossRow(const RspStopLoss& row) {
    return isSetPrice(row.triggerLossPrice);
}

std::string_view rowKind(const RspStopLoss& row) {
    // An order with both triggers counts as a stop-loss here, so the kind of a take-profit half
    // has to be asked of the split row.
    return isStopLossRow(row) ? kStopLossKind : kTakeProfitKind;
}

void appendDisplayRows(const RspStopLoss& order, std::vector<RspStopLoss>& rows) {
    if (!order.hasBothTriggers()) {
        rows.push_back(order);
        return;
    }
    // Both halves start from the untouched order, so clearing one trigger leaves the other row
    // alone: loss "35" and profit "37" give the rows 35/0 and 0/37.
    rows.push_back(order);
    rows.back().triggerProfitPrice = "0";
    rows.push_back(order);
    rows.back().triggerLossPrice = "0";
    rows.back().floatLoss = "0";
}

namespace {

// Compares in 64 bits before narrowing, so a huge count cannot wrap into a small one.
int clampedScale(std::int64_t decimals) {
    if (decimals < 0) return 0;
    if (decimals > kMaxFractionDigits) return kMaxFractionDigits;
    return static_cast<int>(decimals);
}

}  // namespace

std::string latestPriceText(double lp, std::int64_t py) {
    const int scale = clampedScale(py);
    // With 12.5 and 2 decimals the result is "12.50"; a negative `py` counts as 0 decimals.
    const Decimal rounded = Decimal::fromDouble(lp).rounded(scale);
    return formatNumber(rounded, scale, scale);
}

std::optional<std::string> priceWithDecimals(std::string_view text, std::int64_t decimals) {
    const Decimal value = makeDecimalNumber(text);
    if (value.isNaN()) return std::nullopt;
    const int scale = clampedScale(decimals);
    return formatNumber(value.rounded(scale), scale, scale);
}

std::string triggerConditionText(const RspStopLoss& row, const ContractModel* contract) {
    // With neither trigger set, the text of the profit trigger is shown.
    const std::string& price =
        isSetPrice(row.triggerLossPrice) ? row.triggerLossPrice : row.triggerProfitPrice;
    std::string text = "触发价: ";
    if (contract) {
        // A text that is no number is shown as it stands.
        text += priceWithDecimals(price, contract->precisions).value_or(price);
    } else {
        const Decimal value = makeDecimalNumber(price);
        text += value.isNaN() ? price : value.rounded(8).toString();
    }
    return text;
}

std::string_view directionText(const RspStopLoss& row) {
    if (!row.direction) return "--";
    return *row.direction == Direction::buy ? "买" : "卖";
}

StopLossChange halfClearingChange(const RspStopLoss& stored, std::string_view kind,
                                  const RspQuote& quote, RspStopLoss& changed) {
    // The order is changed first and the request read from it, so what is sent and what `changed`
    // reports agree.
    changed = stored;
    if (kind == kStopLossKind) {
        changed.triggerLossPrice = "0";
        changed.floatLoss = "0";
    } else {
        changed.triggerProfitPrice = "0";
    }
    StopLossChange change;
    change.orderId = changed.orderId;
    change.timeCondition = changed.timeConditionType;
    change.latestPrice = latestPriceText(quote.lp, quote.py);
    change.triggerLossPrice = changed.triggerLossPrice;
    change.triggerProfitPrice = changed.triggerProfitPrice;
    change.volume = changed.volume;
    if (isSetPrice(changed.floatLoss)) change.floatLoss = changed.floatLoss;
    change.form = StopLossChange::Form::list;
    return change;
}

std::optional<double> readPrice(std::string_view text) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The second test refuses trailing characters: "12x" stops at the x. A number out of range
    // ends in the first.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::int64_t> readLots(std::string_view text) {
    // from_chars takes no leading plus, so one is cut off: "+5" reads as 5, a lone "+" as nothing.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<Refusal> checkTrigger(bool stopLoss, std::string_view price, std::string_view lots,
                                    std::optional<Direction> direction,
                                    std::optional<double> lastPrice) {
    if (price.empty()) {
        if (stopLoss) return Refusal{"请输入止损价格", MessageStyle::toast};
        return Refusal{"请输入止盈价格", MessageStyle::errorToast};
    }
    const auto value = readPrice(price);
    // Written as a negation so that a NaN, which from_chars reads from "nan", is refused as well.
    if (!value || !(*value > 0)) {
        return Refusal{stopLoss ? "止损价必须大于0" : "止盈价必须大于0", MessageStyle::toast};
    }
    const auto volume = readLots(lots);
    if (!volume || *volume < 1) return Refusal{"请输入下单手数", MessageStyle::toast};
    // Without a last price there is nothing to compare with, and the trigger passes.
    if (lastPrice) {
        const bool isLong = direction == Direction::buy;
        // A long's stop lies below the last price and its target above; a short's the other way.
        const bool below = stopLoss == isLong;
        // Strict on both sides, so a trigger equal to the last price is refused. For a long at
        // 100, a stop at 95 passes and one at 100 does not; for a short the stop has to be above,
        // say 105.
        const bool fine = below ? *value < *lastPrice : *value > *lastPrice;
        if (!fine) {
            return Refusal{stopLoss
                               ? "当前价格已满足触发条件，会导致止损单立即触发，请重新设置触发方式"
                               : "当前价格已满足触发条件，会导致止盈单立即触发，请重新设置触发方式",
                           MessageStyle::alert};
        }
    }
    return std::nullopt;
}

void showRefusal(Presenter& presenter, const Refusal& refusal) {
    switch (refusal.style) {
        case MessageStyle::toast:
            presenter.toast(refusal.text, kToastSeconds);
            break;
        case MessageStyle::errorToast:
            presenter.imageToast(refusal.text, std::string(StopLossRowActions::kErrorImage));
            break;
        case MessageStyle::alert:
            presenter.presentAlert(refusal.text, std::nullopt, {{"确定", {}}});
            break;
    }
}

}  // namespace fc::stoploss
