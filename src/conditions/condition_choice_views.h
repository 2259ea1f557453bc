#pragma once

// The two choice boxes of the condition-order dialog: a bordered box with its title
// ("控制方式：" / "触发方式："), the text of its value and a corner mark; a tap moves the value
// to the next one and shows its text. The dialog reads the value when it submits.

#include <QtWidgets/qlabel.h>

#include <memory>

#include "model/trade_enums.h"
#include "shell/base_view.h"
#include "ui/gesture.h"

namespace fc::conditions {

// The shared box: title at the left, the value's text after it (or at the right edge).
class ChoiceBox : public BaseView {
public:
    QLabel* lblValue() const { return value_; }
    // Off: taps reach nothing and the value stays.
    void setUserInteractionEnabled(bool enabled);
    bool isUserInteractionEnabled() const { return tap_ && tap_->enabled; }
    // What a tap recogniser reports; only an ended tap moves the value.
    void tapAction(ui::GestureState state);

protected:
    ChoiceBox(const char* title, bool valueAtRight);
    void setupUI() override;
    void resizeEvent(QResizeEvent* event) override;
    virtual void advance() = 0;
    virtual QString valueText() const = 0;
    void showValue();

private:
    const char* title_;
    bool valueAtRight_;
    QLabel* value_ = nullptr;
    QLabel* markView_ = nullptr;
    std::unique_ptr<ui::TapGesture> tap_;
};

// "控制方式：" and a `DealControlCondition`.
class DealControlConditionView : public ChoiceBox {
public:
    explicit DealControlConditionView(DealControlCondition condition);
    DealControlCondition condition() const { return condition_; }
    // The value alone; the text stays until `lblValue` is written or the box is tapped.
    void setCondition(DealControlCondition condition) { condition_ = condition; }

protected:
    void advance() override;
    QString valueText() const override;

private:
    DealControlCondition condition_;
};

// "触发方式：" and a `TriggerConditionPriceType`, the latest price at first.
class StopLossTriggerTypeView : public ChoiceBox {
public:
    StopLossTriggerTypeView();
    TriggerConditionPriceType type() const { return type_; }
    void setType(TriggerConditionPriceType type) { type_ = type; }

protected:
    void advance() override;
    QString valueText() const override;

private:
    TriggerConditionPriceType type_ = TriggerConditionPriceType::lastPrice;
};

}  // namespace fc::conditions
