#pragma once

// The 44-point input bar of the add-cycle screen: a number typed on the number keyboard (whose
// title shows the unit's range) and a unit button that steps through the five units of a custom
// cycle. "添加" checks the number and hands a valid cycle to the screen, then puts the keyboard
// away; a refused number keeps it up with a toast. The first tap on the number field after it
// took the focus selects its text, also when the plus cell gave it the focus, so that what is
// typed next replaces it. Enter takes "添加"; Esc, as the keyboard's close key, puts the bar and
// the keyboard away.

#include <QtWidgets/qwidget.h>

#include <cstdint>
#include <memory>

#include "base/signal.h"
#include "chartsettings/cycle_input_model.h"
#include "keyboards/number_keyboard.h"
#include "keyboards/price_keyboard_behavior.h"
#include "shell/toasts.h"

class QLabel;

namespace fc {
class NoSelectTextField;
}

namespace fc::chartsettings {

class CycleInputView : public QWidget, public PriceKeyboardBehaviorDelegate {
public:
    static constexpr int kHeight = 44;

    CycleInputView(Toasts toasts, double safeBottom, QWidget* parent = nullptr);
    ~CycleInputView() override;

    // A cycle that passed the checks (the add screen's `addCycle(number:unit:)`).
    Signal<std::int64_t, KlineCycleUnit> addCycle;

    NoSelectTextField* tfNumber() const { return tfNumber_; }
    KlineCycleUnit currentUnit() const { return model_.currentUnit(); }

    // The keyboard's title shows the unit's range.
    void showRange(KlineCycleUnit unit);
    // The plus cell's tap: the field takes the focus (the keyboard comes up) with the current
    // unit's range in the keyboard's title, empty unless it holds a number typed and put away
    // without adding it.
    void beginInput();

    void changeUnitAction();
    void addAction();

    void textFieldDidChangeText(QLineEdit* textField, const std::optional<QString>& text) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Toasts toasts_;
    CycleInputModel model_;
    NoSelectTextField* tfNumber_ = nullptr;
    QLabel* unitTitle_ = nullptr;
    bool added_ = true;  // the field's number was added (or none was typed yet)
    // The field was tapped since it took the focus; a tap it swallowed is still held.
    bool tappedSinceFocus_ = false;
    bool swallowingTap_ = false;
    Keypad<NumberKeybaoad, NumberKeyboardBehavior> numberKeys_;
};

}  // namespace fc::chartsettings
