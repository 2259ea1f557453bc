#pragma once

// The validity choice of a stop-loss or take-profit order: "当前交易日" (the current trading day)
// on the left, "永久有效" (valid until cancelled) on the right, drawn as the switch view is: the
// chosen half in the highlight colours. A tap on the other half chooses it with a 0.3 s slide of
// the highlight. The view tells nobody: the screens read `timeLimit` when they send an order, and
// set it (then call `updateSelection`) when they show one.

#include "keyboards/switch_view.h"
#include "model/trade_enums.h"

namespace fc {

class TimeLimitView : public SwitchView {
public:
    static constexpr int viewHeight = 30;
    static constexpr int titlePadding = 10;  // beside the wider title, in each half
    static constexpr int selectionMilliseconds = 300;

    // A view 30 points high whose halves are each as wide as "当前交易日" in the system font of
    // 14 (rounded up) plus 10; "当前交易日" chosen.
    static TimeLimitView* create(QWidget* parent = nullptr);

    // 0: the current trading day (left); 1: until cancelled (right). A screen that sets it calls
    // updateSelection() to show it.
    int timeLimit = 0;
    // Slides the highlight to the half of `timeLimit` in 0.3 s.
    void updateSelection();

    // The order's validity of a choice (0: the trading day, anything else: until cancelled), and
    // the choice of an order's validity.
    static TradeTimeCondition timeCondition(int timeLimit);
    static int timeLimitOf(TradeTimeCondition condition);

protected:
    void handleTap(QPointF at) override;

private:
    TimeLimitView(int halfWidth, QWidget* parent);
};

}  // namespace fc
