#pragma once

// What each keypad of the stop-loss forms shows for the contract, free of Qt: the title (with the
// contract's tick for a price), the step of "+" and "-", the decimals stepped prices are written
// with, and which of the keypad's hint labels stay hidden. The forms set them as they make their
// keypads; the modify form's lots keypad follows the order's lots.

#include <cstdint>
#include <optional>
#include <string>

#include "base/decimal.h"

namespace fc::stoploss {

// The fields of the forms that bring up a keypad of their own.
enum class KeypadField {
    stopLossPrice,           // the position's form: the stop-loss, take-profit and trailing prices
    stopLossLots,            // the position's form: the lots
    modifyTrigger,           // the modify form: the trigger price
    modifyTrailing,          // the modify form: the trailing offset (written unrounded)
    modifyLots,              // the modify form: the lots
    perLotPrice,             // the per-lot form: any price of a lot's row
    openWithStopPrice,       // the open-with-stop dialog: the order price
    openWithStopLots,        // the open-with-stop dialog: the lots
    openWithStopLossPoints,  // the open-with-stop dialog: the stop-loss points
    openWithStopProfitPoints,  // the open-with-stop dialog: the take-profit points
};

// What a form knows of its contract when it makes its keypads.
struct KeypadContract {
    std::optional<std::string> tick;  // the tick size as sent; none without a contract
    std::optional<int> decimals;      // the contract's decimals; none without a contract
    std::int64_t lots = 0;            // the position's lots; on the modify form the order's
};

struct KeypadFace {
    std::optional<std::string> title;  // the keypad's title; none: left as made
    std::optional<Decimal> step;       // the step of "+" and "-"; none: left as made
    std::optional<int> decimals;       // a stepped price's decimals; none: written unrounded
    bool hideTick = false;  // the hint under the title (a price keypad's tick, the lots' maximum)
    bool hideHint = false;  // the lots keypad's second hint ("买0,卖0")
};

// The face of `field`'s keypad for `contract`.
KeypadFace keypadFace(KeypadField field, const KeypadContract& contract);

}  // namespace fc::stoploss
