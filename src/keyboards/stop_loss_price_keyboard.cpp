#include "keyboards/stop_loss_price_keyboard.h"

#include "ui/dynamic_color.h"

namespace fc {

namespace {

const char* const kStopLossPrompt = "价格";
const char* const kTickPrompt = "最小变动价位:";

QString tickText(const Decimal& step) {
    return QString::fromUtf8(kTickPrompt) + QString::fromStdString(step.toString());
}

}  // namespace

StopLossPriceKeyboard::StopLossPriceKeyboard()
    : KeypadKeyboard(QString::fromUtf8(kStopLossPrompt)), topLabel1_(nullptr) {}

StopLossPriceKeyboard* StopLossPriceKeyboard::create(double safeBottom) {
    auto* keyboard = new StopLossPriceKeyboard();
    keyboard->setMinimumChange(Decimal::fromInt(1));
    keyboard->topLabel1_ = keyboard->makeHintLabel(tickText(keyboard->minimumChange()));
    ui::setTextColor(keyboard->topLabel1_, ui::DynamicColor::named("c.kb.top.prompt"));
    keyboard->topLabel1_->hide();
    keyboard->buildKeys(stopLossKeypadLayout(screenWidth(), hairline()), safeBottom);
    return keyboard;
}

ConditionOrderKeyboard::ConditionOrderKeyboard()
    : KeypadKeyboard(QString::fromUtf8(kStopLossPrompt)), topLabel1_(nullptr) {}

ConditionOrderKeyboard* ConditionOrderKeyboard::create(double safeBottom) {
    auto* keyboard = new ConditionOrderKeyboard();
    keyboard->setMinimumChange(Decimal::fromInt(1));
    keyboard->topLabel1_ = keyboard->makeHintLabel(tickText(keyboard->minimumChange()));
    keyboard->topLabel1_->hide();
    keyboard->buildKeys(conditionOrderKeypadLayout(screenWidth(), hairline()), safeBottom);
    return keyboard;
}

}  // namespace fc
