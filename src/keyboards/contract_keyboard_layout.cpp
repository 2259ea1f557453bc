/*
 * Sizes the contract grid: at 375 wide four keys get 83.75 each, while at 300 four would get 65,
 * so three get about 89.3.
 */
#include "keyboards/contract_keyboard_layout.h"

#include <initializer_list>

namespace fc {

double contractKeyboardKeyWidth(double screenWidth) {
    const double inner = screenWidth - 2 * contractKeyboardInset;
    for (int n : {4, 3, 2}) {
        double width = (inner - (n - 1) * contractKeyboardKeyGap) / n;
        if (width >= 70.0) return width;
    }
    return inner;
}

double contractKeyboardHeight(double screenWidth, double safeBottom) {
    return 0.55 * screenWidth + safeBottom;
}

}  // namespace fc
