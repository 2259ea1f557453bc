/*
 * Builds a price keypad with a tick hint label that starts hidden.
 */
#include "keyboards/condition_order_keyboard.h"

namespace fc {

ConditionOrderKeyboard::ConditionOrderKeyboard()
    : KeypadKeyboard(QStringLiteral("价格")), topLabel1_(nullptr) {}

ConditionOrderKeyboard* ConditionOrderKeyboard::create(double safeBottom) {
    auto* keyboard = new ConditionOrderKeyboard();
    // Needed before makeHintLabel(), since the hint's text is built from this minimum change.
    keyboard->setMinimumChange(Decimal::fromInt(1));
    keyboard->topLabel1_ = keyboard->makeHintLabel(tickPromptText(keyboard->minimumChange()));
    keyboard->topLabel1_->hide();
    keyboard->buildKeys(conditionOrderKeypadLayout(screenWidth(), hairline()), safeBottom);
    return keyboard;
}

}  // namespace fc
