#pragma once

// The fluctuation keyboard: the keypad of a percentage that may be negative (a price warning's
// rise limits). Its grid ends with the sign key "±", and its right-hand column holds "+", "-" and
// "⌫". The FluctuationKeyboardBehavior bound to the field edits it.

#include "keyboards/keypad_keyboard.h"
#include "keyboards/price_keyboard_behavior.h"

namespace fc {

class FluctuationKeyboard : public KeypadKeyboard {
public:
    // A keyboard for the screen's width with `safeBottom` under its keys, titled "设置涨幅(%)"
    // and stepping by 1 until the screen sets its title and step.
    static FluctuationKeyboard* create(double safeBottom);

    QLabel* titleLabel() const { return topLabel0(); }

protected:
    // The title 8 from either end of the header's prompt area.
    void layoutTitles() override;

private:
    FluctuationKeyboard();
};

// Binds a percentage field to a fluctuation keyboard: "±" negates the value, "+" and "-" step the
// plain number by the keyboard's step (below zero too, never rounded), a digit or "." never lands
// in front of a minus sign, and every other key is edited as in a price field. Each edit of its
// own is reported to the delegate as the price behaviour reports its edits.
class FluctuationKeyboardBehavior : public PriceKeyboardBehavior {
public:
    using PriceKeyboardBehavior::PriceKeyboardBehavior;
    static std::shared_ptr<FluctuationKeyboardBehavior> create(
        NoSelectTextField* textField, KeyboardView* keyboard, NumberField field,
        std::source_location where = std::source_location::current()) {
        return make<FluctuationKeyboardBehavior>(textField, keyboard, std::move(field), where);
    }

    void keyboardViewClickAt(KeyboardView& keyboard, const KeyModel& key) override;
};

}  // namespace fc
