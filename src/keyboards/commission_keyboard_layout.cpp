/*
 * Computes the list keyboard's height: without an inset, width 300 gives 172, not 165.
 */
#include "keyboards/commission_keyboard_layout.h"

#include <algorithm>

namespace fc {

double commissionKeyboardHeight(double screenWidth, double safeBottom) {
    return std::max(0.55 * screenWidth + safeBottom, 40 + safeBottom + 132);
}

}  // namespace fc
