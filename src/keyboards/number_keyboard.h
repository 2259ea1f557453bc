#pragma once

#include <QtWidgets/qlabel.h>

#include <vector>

#include "keyboards/keyboard_view.h"

namespace fc {

// The keyboard of whole numbers (lots, points, ticks, periods): digits, a double-width "0",
// delete, and tall "+" and "-" keys that step by 1. A NumberKeyboardBehavior does the editing.
// The screen owns the header: the title (`topLabel0`, "手数输入") and two hints, hidden
// (`topLabel1` "最大可开仓手数:", `topLabel2` "买0,卖0").
class NumberKeybaoad : public KeyboardView {
public:
    // A keyboard as wide as the screen with `safeBottom` under its keys, in portrait, its step 1.
    // Unowned until a behaviour makes it its field's input view.
    static NumberKeybaoad* create(double safeBottom);

    QLabel* topLabel0() const { return topLabel0_; }
    QLabel* topLabel1() const { return topLabel1_; }
    QLabel* topLabel2() const { return topLabel2_; }
    // "1" to "9", then "0"; and "+", "-", "⌫".
    const std::vector<KeyView*>& numKeys() const { return numKeys_; }
    const std::vector<KeyView*>& fnKeys() const { return fnKeys_; }

    // One row of digits and delete, "+" and "-" hidden, with the window's bottom inset; only
    // from portrait.
    void landscapeLayout();
    // Back to the grid with every key, with the window's bottom inset; only from landscape.
    void portraitLayout();

protected:
    NumberKeybaoad();
    void layoutTitles() override;

private:
    void placePortrait(double safeBottom);

    QLabel* topLabel0_;
    QLabel* topLabel1_;
    QLabel* topLabel2_;
    std::vector<KeyView*> numKeys_;
    std::vector<KeyView*> fnKeys_;
};

}  // namespace fc
