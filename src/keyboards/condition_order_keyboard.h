#pragma once

#include "keyboards/keypad_keyboard.h"

namespace fc {

// The condition-order keyboard: the stop-loss keypad under a row of the price terms "触发价",
// "市价" and "超价".
class ConditionOrderKeyboard : public KeypadKeyboard {
public:
    static ConditionOrderKeyboard* create(double safeBottom);

    QLabel* topLabel1() const { return topLabel1_; }

private:
    ConditionOrderKeyboard();

    QLabel* topLabel1_;
};

}  // namespace fc
