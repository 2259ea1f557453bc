// What the stop-loss forms' keypads show for the contract, without a window.

#include "stoploss/stop_loss_keypads.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace fc::stoploss {
namespace {

// Looks up the keypad face for each field and contract in a table and compares its title, step,
// decimals and two hide flags. keypadFace is given nothing but the field and the contract, so the
// rows are independent of each other and of their order. A missing title, step or decimals is
// expected as nullopt, which is not the same as an empty text or a zero.
TEST(StopLossKeypads, EachFieldShowsItsTitleStepDecimalsAndHiddenHints) {
    // The values are tick, decimals and lots; the 7 is the number that the lots titles show.
    const KeypadContract gold{"0.05", 2, 7};
    const KeypadContract odd{"abc", 1, 0};  // a tick that reads as no number
    const KeypadContract none{};

    struct Case {
        const char* what;
        KeypadField field;
        // A reference, so the contracts above must outlive the table.
        const KeypadContract& contract;
        std::optional<std::string> title;
        std::optional<std::string> step;
        std::optional<int> decimals;
        bool hideTick;
        bool hideHint;
    };
    // Shared by the position, modify and per-lot prices. The open dialog words and punctuates its
    // title differently, so its row spells it out.
    const std::string tick = "价格: (最小变动价位：0.05)";
    // An unreadable tick removes the step but leaves the decimals. The titles then differ: the
    // position price still prints the raw "abc", while the per-lot price drops its title
    // altogether. With the default contract, the price fields have no title, step or decimals.
    const Case cases[] = {
        {"position price", KeypadField::stopLossPrice, gold, tick, "0.05", 2, true, false},
        {"position price, odd tick", KeypadField::stopLossPrice, odd, "价格: (最小变动价位：abc)",
         std::nullopt, 1, true, false},
        {"position lots", KeypadField::stopLossLots, gold, "最大可用持仓手数:7", std::nullopt,
         std::nullopt, false, false},
        // The modify form's lots: the order's, which the form gives as the lots.
        {"modify lots", KeypadField::modifyLots, gold, "最大可用持仓手数:7", std::nullopt,
         std::nullopt, true, true},
        {"modify trigger", KeypadField::modifyTrigger, gold, tick, "0.05", 2, true, false},
        {"modify trigger, no contract", KeypadField::modifyTrigger, none, std::nullopt,
         std::nullopt, std::nullopt, true, false},
        // The trailing offset is written unrounded.
        {"modify trailing", KeypadField::modifyTrailing, gold, tick, "0.05", std::nullopt, true,
         false},
        {"per-lot price", KeypadField::perLotPrice, gold, tick, "0.05", 2, true, false},
        {"per-lot price, odd tick", KeypadField::perLotPrice, odd, std::nullopt, std::nullopt, 1,
         true, false},
        {"per-lot price, no position", KeypadField::perLotPrice, none, std::nullopt, std::nullopt,
         std::nullopt, true, false},
        {"open price", KeypadField::openWithStopPrice, gold, "价格(最小变动价位:0.05)", "0.05", 2,
         false, false},
        {"open price, no contract", KeypadField::openWithStopPrice, none, std::nullopt,
         std::nullopt, std::nullopt, false, false},
        {"open lots", KeypadField::openWithStopLots, gold, std::nullopt, std::nullopt, std::nullopt,
         true, true},
        {"open loss points", KeypadField::openWithStopLossPoints, gold, "止损点数", std::nullopt,
         std::nullopt, false, false},
        {"open profit points", KeypadField::openWithStopProfitPoints, gold, "止盈点数",
         std::nullopt, std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const KeypadFace face = keypadFace(c.field, c.contract);
        EXPECT_EQ(face.title, c.title);
        // The step is compared as text, so 0.05 must print exactly as "0.05"; a missing step stays
        // nullopt and is never asked for its text.
        EXPECT_EQ(face.step ? std::optional(face.step->toString()) : std::nullopt, c.step);
        EXPECT_EQ(face.decimals, c.decimals);
        EXPECT_EQ(face.hideTick, c.hideTick);
        EXPECT_EQ(face.hideHint, c.hideHint);
    }
}

}  // namespace
}  // namespace fc::stoploss
