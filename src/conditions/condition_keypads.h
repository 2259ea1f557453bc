#pragma once

// What each keypad of the condition-order dialog shows for the chosen contract, free of Qt: the
// title with the contract's tick, the step of "+" and "-", the decimals a market price is
// written with, and which of the keypad's hint labels stay hidden.

#include <optional>
#include <string>

namespace fc {
struct ContractModel;
}  // namespace fc

namespace fc::conditions {

// The fields of the dialog that bring up a keypad of their own.
enum class KeypadField {
    price,            // the order price
    trigger,          // the trigger price
    count,            // the lots
    followUpTrigger,  // either box of the follow-up row (a trigger price)
};

struct KeypadFace {
    std::optional<std::string> title;  // the keypad's title; none: left as made
    std::optional<std::string> step;   // the step of "+" and "-"; none: left as made
    std::optional<int> decimals;       // a market price's decimals; none: left as made
    bool hideTick = false;             // the hint under the title
    bool hideHint = false;             // the second hint (the lots' "买0,卖0")
};

// The face of `field`'s keypad; a price keypad without a contract is left as made.
KeypadFace keypadFace(KeypadField field, const ContractModel* contract);

}  // namespace fc::conditions
