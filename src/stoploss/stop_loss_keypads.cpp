/*
 * Maps a form field and its contract to the look of that field's keypad. keypadFace() starts from
 * an empty face and sets only what the field needs, so a title or step left unset keeps the keypad
 * as made. Price fields take their step from tickStep(), which gives none for a missing or
 * unreadable tick.
 */
#include "stoploss/stop_loss_keypads.h"

#include "intl/number_text.h"

namespace fc::stoploss {

namespace {

// The tick as a step, when it reads as a number.
std::optional<Decimal> tickStep(const std::optional<std::string>& tick) {
    if (!tick) return std::nullopt;
    const Decimal step = makeDecimalNumber(*tick);
    if (step.isNaN()) return std::nullopt;
    return step;
}

}  // namespace

KeypadFace keypadFace(KeypadField field, const KeypadContract& contract) {
    KeypadFace face;
    const auto& tick = contract.tick;
    switch (field) {
        case KeypadField::stopLossPrice:
        case KeypadField::modifyTrigger:
        case KeypadField::modifyTrailing:
            face.hideTick = true;
            // The title shows the tick as sent even if it is no number; then only the step stays
            // unset.
            if (tick) face.title = "价格: (最小变动价位：" + *tick + ")";
            face.step = tickStep(tick);
            if (field != KeypadField::modifyTrailing) face.decimals = contract.decimals;
            return face;
        case KeypadField::perLotPrice:
            // A tick that reads as no number leaves the keypad's title as made.
            face.hideTick = true;
            face.step = tickStep(tick);
            // A step exists only when the tick holds a value, so dereferencing tick is valid here.
            if (face.step) face.title = "价格: (最小变动价位：" + *tick + ")";
            face.decimals = contract.decimals;
            return face;
        case KeypadField::openWithStopPrice:
            if (tick) face.title = "价格(最小变动价位:" + *tick + ")";
            face.step = tickStep(tick);
            face.decimals = contract.decimals;
            return face;
        case KeypadField::stopLossLots:
            face.title = "最大可用持仓手数:" + std::to_string(contract.lots);
            return face;
        case KeypadField::modifyLots:
            face.title = "最大可用持仓手数:" + std::to_string(contract.lots);
            face.hideTick = true;
            face.hideHint = true;
            return face;
        case KeypadField::openWithStopLots:
            face.hideTick = true;
            face.hideHint = true;
            return face;
        case KeypadField::openWithStopLossPoints:
            face.title = "止损点数";
            return face;
        case KeypadField::openWithStopProfitPoints:
            face.title = "止盈点数";
            return face;
    }
    // Each enumerator returns inside the switch, so only a value outside the enum gets here, with
    // an empty face.
    return face;
}

}  // namespace fc::stoploss
