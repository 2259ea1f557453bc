#pragma once

// The follow-up row of the condition-order dialog: two bordered boxes side by side, the
// stop-loss trigger "止损触发价" and the take-profit trigger "止盈触发价", each typed on its own
// stop-loss price keypad. When a field begins editing its keypad takes the contract's tick as
// its step and header ("价格(最小变动价位:" + tick + ")") and both fields round their steps to
// the contract's decimals. The row keeps no value but the contract and the two texts.

#include <QtCore/qpointer.h>
#include <QtWidgets/qlineedit.h>

#include <functional>
#include <memory>
#include <string>

#include "conditions/condition_form_views.h"
#include "keyboards/price_keyboard_behavior.h"
#include "keyboards/stop_loss_price_keyboard.h"
#include "model/contract_model.h"
#include "shell/base_view.h"

namespace fc::conditions {

inline constexpr int kStopLossBoxHeight = 35;
inline constexpr int kStopLossBoxGap = 32;

class ConditionStopLossRow : public BaseView {
public:
    ConditionStopLossRow();
    ~ConditionStopLossRow() override;

    // The contract of the order; read when a field begins editing.
    std::shared_ptr<const ContractModel> contract;
    // Tells why a key typed into either box was refused.
    std::function<void(const std::string&)> tell;

    NoSelectTextField* tf0() const { return tf0_; }  // stop-loss trigger
    NoSelectTextField* tf1() const { return tf1_; }  // take-profit trigger
    BaseView* input0() const { return input0_; }
    BaseView* input1() const { return input1_; }
    PriceKeyboardBehavior* priceBehavior0() const { return priceBehavior0_.get(); }
    PriceKeyboardBehavior* priceBehavior1() const { return priceBehavior1_.get(); }

    // What `textFieldShouldBeginEditing` does: the field's keypad and both behaviours follow the
    // contract (nothing without one).
    void configureKeyboard(QLineEdit* field);

protected:
    void setupUI() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    NoSelectTextField* tf0_ = nullptr;
    NoSelectTextField* tf1_ = nullptr;
    BaseView* input0_ = nullptr;
    BaseView* input1_ = nullptr;
    std::shared_ptr<StopLossPriceKeyboardBehavior> priceBehavior0_;
    std::shared_ptr<StopLossPriceKeyboardBehavior> priceBehavior1_;
    // The keypads of the two boxes, made with their behaviours.
    QPointer<StopLossPriceKeyboard> keyboard0_;
    QPointer<StopLossPriceKeyboard> keyboard1_;
    OrderFieldWatcher watcher_;
};

}  // namespace fc::conditions
