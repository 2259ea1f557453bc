/*
 * Builds the keypad in two stages: the private constructor passes on only the prompt, then
 * create() adds the step, the hidden label and the keys.
 */
#include "keyboards/stop_loss_price_keyboard.h"

#include "ui/dynamic_color.h"

namespace fc {

StopLossPriceKeyboard::StopLossPriceKeyboard()
    : KeypadKeyboard(QStringLiteral("价格")), topLabel1_(nullptr) {}

StopLossPriceKeyboard* StopLossPriceKeyboard::create(double safeBottom) {
    auto* keyboard = new StopLossPriceKeyboard();
    // Set before the label is made, because its text is built from minimumChange().
    keyboard->setMinimumChange(Decimal::fromInt(1));
    keyboard->topLabel1_ = keyboard->makeHintLabel(tickPromptText(keyboard->minimumChange()));
    ui::setTextColor(keyboard->topLabel1_, ui::DynamicColor::named("c.kb.top.prompt"));
    keyboard->topLabel1_->hide();
    keyboard->buildKeys(stopLossKeypadLayout(screenWidth(), hairline()), safeBottom);
    return keyboard;
}

}  // namespace fc
