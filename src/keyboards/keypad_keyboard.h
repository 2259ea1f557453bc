#pragma once

// The base of the keypads laid out like the stop-loss price keyboard (the stop-loss price,
// condition-order and fluctuation keyboards): their keys are made and placed from a KeypadLayout,
// and every tap goes to the delegate as keyboardViewClickAt.

#include <QtWidgets/qlabel.h>
#include <QtWidgets/qlineedit.h>

#include "keyboards/keyboard_view.h"
#include "keyboards/keypad_layout.h"

namespace fc {

class KeypadKeyboard : public KeyboardView {
public:
    // The keyboard's header prompt.
    QLabel* topLabel0() const { return topLabel0_; }

    // A key's kind by its title: the digits and "." are number keys, "⌫" the delete key (drawn
    // with "i.kb.delete"), any other title a function key.
    static KeyModel keypadKeyModel(const std::string& title);

protected:
    explicit KeypadKeyboard(const QString& prompt);

    // The hidden tick label's text: "最小变动价位:" and the step.
    static QString tickPromptText(const Decimal& step);

    // Makes the layout's keys (its term row first) at their frames for the screen's width and
    // sizes the keyboard above `safeBottom`.
    void buildKeys(const KeypadLayout& layout, double safeBottom);

private:
    QLabel* topLabel0_;
};

}  // namespace fc
