#include "keyboards/contract_keyboard_layout.h"

#include <gtest/gtest.h>

namespace fc {
namespace {

TEST(ContractKeyboardLayoutTest, ContractKeyWidthTakesTheMostKeysThatStayWideEnough) {
    // Keys sit 8 from either edge and 8 apart.
    struct Case {
        double screenWidth;
        double keyWidth;
    };
    for (const Case& c : {
             Case{375, 83.75},      // four a row
             Case{320, 70.0},       // four a row, exactly wide enough
             Case{312, 280.0 / 3},  // four would be 68
             Case{242, 70.0},       // three a row, exactly wide enough
             Case{200, 88.0},       // three would be 56
             Case{150, 134.0},      // two would be 63: one key a row
         }) {
        EXPECT_DOUBLE_EQ(contractKeyboardKeyWidth(c.screenWidth), c.keyWidth) << c.screenWidth;
    }
}

}  // namespace
}  // namespace fc
