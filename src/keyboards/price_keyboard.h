#pragma once

#include <QtWidgets/qlabel.h>

#include <vector>

#include "keyboards/keyboard_view.h"

namespace fc {

// The keyboard of an order price: the price-term keys in a column at the left ("对手", "卖一",
// "买一", "超价", "市价"), then digits, ".", delete, "+" and "-" and the terms "最新" and "快速"
// in a grid. A PriceKeyboardBehavior does the editing. The screen owns the header: the title
// (`toplbl`, "价格输入") and three hints, hidden (`toplbl0` "涨停:--", `toplbl1` "跌停:--",
// `toplbl2` "最小变动:" and the step); the keyboard never changes them after it is built.
class PriceKeyboard : public KeyboardView {
public:
    // A keyboard as wide as the screen with `safeBottom` under its keys, in portrait. Unowned
    // until a behaviour makes it its field's input view.
    static PriceKeyboard* create(double safeBottom);

    QLabel* toplbl() const { return toplbl_; }
    QLabel* toplbl0() const { return toplbl0_; }
    QLabel* toplbl1() const { return toplbl1_; }
    QLabel* toplbl2() const { return toplbl2_; }
    // The term column, top to bottom, and the grid, row by row.
    const std::vector<KeyView*>& keys1() const { return keys1_; }
    const std::vector<KeyView*>& keys2() const { return keys2_; }

    // Back to the portrait layout (the top bar and every term key shown) with the window's bottom
    // inset, when the keyboard is in landscape; nothing otherwise.
    void portraitLayout();

protected:
    PriceKeyboard();
    void layoutTitles() override;

private:
    void placeKeys(double safeBottom);

    QLabel* toplbl_;
    QLabel* toplbl0_;
    QLabel* toplbl1_;
    QLabel* toplbl2_;
    std::vector<KeyView*> keys1_;
    std::vector<KeyView*> keys2_;
};

}  // namespace fc
