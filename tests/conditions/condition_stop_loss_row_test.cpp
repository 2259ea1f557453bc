// The follow-up row of the condition-order dialog on its own: its keypads take the contract's
// tick and decimals when a field begins editing, and a tick that is no number steps nothing.

#include "conditions/condition_stop_loss_row.h"

#include <QtCore/qcoreapplication.h>
#include <QtWidgets/qlabel.h>
#include <gtest/gtest.h>

#include <memory>

#include "keyboards/keypad_keyboard.h"
#include "keyboards/stop_loss_price_keyboard.h"
#include "ui/input_view.h"

namespace fc::conditions {
namespace {

std::shared_ptr<const ContractModel> contractWithTick(std::string tick, std::int64_t decimals) {
    auto c = std::make_shared<ContractModel>();
    c->contractCode = "rb2702";
    c->tickSize = std::move(tick);
    c->precisions = decimals;
    return c;
}

// Presses "+" on the field's keypad; the field's text after.
std::string plus(ConditionStopLossRow& row, QLineEdit* field, PriceKeyboardBehavior* behavior) {
    row.configureKeyboard(field);
    auto* keyboard = dynamic_cast<KeyboardView*>(ui::inputView(field));
    if (!keyboard) return "no keypad";
    behavior->keyboardViewClickAt(*keyboard, KeypadKeyboard::keypadKeyModel("+"));
    return field->text().toStdString();
}

TEST(ConditionStopLossRowTest, TheKeypadsFollowTheContract) {
    auto* row = makeView<ConditionStopLossRow>();
    std::unique_ptr<ConditionStopLossRow> owner(row);
    row->resize(300, 44);
    row->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(row->input0()->height(), kStopLossBoxHeight);
    EXPECT_EQ(row->input1()->x() - row->input0()->geometry().right() - 1, kStopLossBoxGap);

    // Without a contract the keypad stays as it was made.
    row->tf0()->setText("3500");
    row->configureKeyboard(row->tf0());
    EXPECT_FALSE(row->priceBehavior0()->marketDot);

    row->contract = contractWithTick("1", 0);
    row->tf1()->setText("10");
    EXPECT_EQ(plus(*row, row->tf1(), row->priceBehavior1()), "11");
    auto* keypad = dynamic_cast<StopLossPriceKeyboard*>(ui::inputView(row->tf1()));
    ASSERT_TRUE(keypad);
    EXPECT_EQ(keypad->topLabel0()->text(), QStringLiteral("价格(最小变动价位:1)"));
    // Both fields round to the contract's decimals, whichever was edited.
    EXPECT_EQ(row->priceBehavior0()->marketDot, std::optional<int>(0));

    // Another contract takes effect at the next edit.
    row->contract = contractWithTick("0.2", 1);
    EXPECT_EQ(plus(*row, row->tf0(), row->priceBehavior0()), "3500.2");

    // A tick that is no number: "+" leaves the text as it is.
    row->contract = contractWithTick("abc", 1);
    EXPECT_EQ(plus(*row, row->tf0(), row->priceBehavior0()), "3500.2");
}

}  // namespace
}  // namespace fc::conditions
