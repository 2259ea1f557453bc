/*
 * Builds two price boxes side by side and ties each to its own keypad and behaviour. Focus drives
 * the rest: the watcher's began callback has configureKeyboard read the current contract, then
 * marks the field as being edited. Because the contract is read only at that moment, a contract
 * set later takes effect at the next edit.
 */
#include "conditions/condition_stop_loss_row.h"

#include "intl/number_text.h"
#include "keyboards/stop_loss_price_keyboard.h"
#include "ui/input_view.h"
#include "ui/safe_area.h"

namespace fc::conditions {

ConditionStopLossRow::ConditionStopLossRow() = default;

// The boxes are children of this widget, and the base class deletes them after watcher_ is gone;
// dropping the filter first keeps their last events away from it. The fields are null if setupUI
// never ran.
ConditionStopLossRow::~ConditionStopLossRow() {
    for (QLineEdit* field : {static_cast<QLineEdit*>(tf0_), static_cast<QLineEdit*>(tf1_)}) {
        if (field) field->removeEventFilter(&watcher_);
    }
}

void ConditionStopLossRow::setupUI() {
    const double safeBottom = ui::safeAreaInsets().bottom;
    auto box0 = makeOrderInputBox("止损触发价", Qt::AlignRight);
    auto box1 = makeOrderInputBox("止盈触发价", Qt::AlignRight);
    input0_ = box0.box;
    input1_ = box1.box;
    tf0_ = box0.field;
    tf1_ = box1.field;
    input0_->setParent(this);
    input1_->setParent(this);
    const auto price = [this](std::string name) {
        // Eight decimals hold until configureKeyboard learns the contract's own number.
        return NumberField{std::move(name), NumberRule::price(8, {}),
                           [this](const std::string& message) {
                               if (tell) tell(message);
                           }};
    };
    keyboard0_ = StopLossPriceKeyboard::create(safeBottom);
    priceBehavior0_ =
        StopLossPriceKeyboardBehavior::create(tf0_, keyboard0_, price("stopLossTrigger"));
    keyboard1_ = StopLossPriceKeyboard::create(safeBottom);
    priceBehavior1_ =
        StopLossPriceKeyboardBehavior::create(tf1_, keyboard1_, price("takeProfitTrigger"));
    watcher_.began = [this](NoSelectTextField* field) {
        configureKeyboard(field);
        showOrderFieldEditing(field, true);
        moveCursorToEnd(field);
    };
    watcher_.ended = [](NoSelectTextField* field) { showOrderFieldEditing(field, false); };
    watcher_.watch(tf0_);
    watcher_.watch(tf1_);
}

void ConditionStopLossRow::resizeEvent(QResizeEvent* event) {
    BaseView::resizeEvent(event);
    // A resize can come before setupUI has made the boxes.
    if (!input0_) return;
    // At width 332 each box gets 166 - 16 = 150, and the right one starts at 182, leaving the gap
    // of 32. The clamp keeps a very narrow row from giving a negative width.
    const int w = std::max(0, width() / 2 - kStopLossBoxGap / 2);
    const int y = (height() - kStopLossBoxHeight) / 2;
    input0_->setGeometry(0, y, w, kStopLossBoxHeight);
    input1_->setGeometry(width() - w, y, w, kStopLossBoxHeight);
}

void ConditionStopLossRow::configureKeyboard(QLineEdit* field) {
    if (!contract) return;
    const KeypadFace face = keypadFace(KeypadField::followUpTrigger, contract.get());
    // Both boxes write with the contract's decimals; the keypad of the box edited shows the tick.
    auto* keyboard = field == tf0_   ? keyboard0_.data()
                     : field == tf1_ ? keyboard1_.data()
                                     : nullptr;
    // A field that is neither box selects priceBehavior1_ here, but keyboard is null then, so the
    // choice goes unused.
    auto& behavior = field == tf0_ ? *priceBehavior0_ : *priceBehavior1_;
    if (keyboard) showKeypadFace(*keyboard, keyboard->topLabel1(), behavior, face);
    if (face.decimals) {
        for (auto* other : {priceBehavior0_.get(), priceBehavior1_.get()}) {
            other->marketDot = *face.decimals;
            other->setNumberRule(NumberRule::price(*face.decimals));
        }
    }
}

}  // namespace fc::conditions
