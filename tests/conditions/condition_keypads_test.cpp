// What the condition-order dialog's keypads show for the chosen contract, without a window.

#include "conditions/condition_keypads.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/contract_model.h"

namespace fc::conditions {
namespace {

// Runs a table of field and contract pairs through keypadFace and compares all five members of the
// face it returns, so a new field or hint rule needs only another row.
TEST(ConditionKeypads, EachFieldShowsItsTitleStepDecimalsAndHiddenHints) {
    ContractModel gold;
    // The tick is text and must come through unaltered: "0.05" is expected both inside the title
    // and as the step, while precisions 2 becomes the decimals.
    gold.tickSize = "0.05";
    gold.precisions = 2;

    struct Case {
        KeypadField field;
        const ContractModel* contract;
        // An empty optional matches only an empty one, so a face with an empty title or zero
        // decimals fails where nullopt is expected.
        std::optional<std::string> title;
        std::optional<std::string> step;
        std::optional<int> decimals;
        bool hideTick;
        bool hideHint;
    };
    const Case cases[] = {
        {KeypadField::price, &gold, "价格(最小变动价位:0.05)", "0.05", 2, true, false},
        {KeypadField::trigger, &gold, "价格(最小变动价位:0.05)", "0.05", 2, true, false},
        {KeypadField::followUpTrigger, &gold, "价格(最小变动价位:0.05)", "0.05", 2, true, false},
        {KeypadField::count, &gold, std::nullopt, std::nullopt, std::nullopt, true, true},
        // Before a contract is chosen the price keypads stay as made; the lots' hints still go.
        {KeypadField::price, nullptr, std::nullopt, std::nullopt, std::nullopt, false, false},
        {KeypadField::followUpTrigger, nullptr, std::nullopt, std::nullopt, std::nullopt, false,
         false},
        {KeypadField::count, nullptr, std::nullopt, std::nullopt, std::nullopt, true, true},
    };
    for (const auto& c : cases) {
        // Field number and contract trace together identify the failing row, since no pair occurs
        // twice.
        SCOPED_TRACE(static_cast<int>(c.field));
        SCOPED_TRACE(c.contract ? "with a contract" : "without a contract");
        const KeypadFace face = keypadFace(c.field, c.contract);
        EXPECT_EQ(face.title, c.title);
        EXPECT_EQ(face.step, c.step);
        EXPECT_EQ(face.decimals, c.decimals);
        EXPECT_EQ(face.hideTick, c.hideTick);
        EXPECT_EQ(face.hideHint, c.hideHint);
    }
}

}  // namespace
}  // namespace fc::conditions
