#pragma once

// The stop-loss price keyboard: a header with a prompt ("价格") and a hidden tick label, the
// digits, ".", "⌫" and two tall step keys "+" and "-". It only reports taps; the
// StopLossPriceKeyboardBehavior bound to the field edits it.

#include "keyboards/keypad_keyboard.h"

namespace fc {

class StopLossPriceKeyboard : public KeypadKeyboard {
public:
    // A keyboard for the screen's width with `safeBottom` (the window's bottom safe-area inset)
    // under its keys; it steps by 1 until the screen sets the contract's tick.
    static StopLossPriceKeyboard* create(double safeBottom);

    // The hidden tick label: "最小变动价位:" and the step the keyboard was made with.
    QLabel* topLabel1() const { return topLabel1_; }

private:
    StopLossPriceKeyboard();

    QLabel* topLabel1_;
};

}  // namespace fc
