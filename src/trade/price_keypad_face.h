#pragma once

// What the price keypad of an order entry shows for its contract, free of Qt.

#include <optional>
#include <string>

#include "base/decimal.h"

namespace fc {

struct PriceKeypadFace {
    std::optional<std::string> tick;   // the tick hint beside the title; none: left as made
    std::optional<std::string> title;  // the keypad's title; none: left as made
    std::optional<Decimal> step;       // the step of "+" and "-"; none: left as made
    std::optional<int> decimals;       // a stepped price's decimals; none: left as made
};

}  // namespace fc
