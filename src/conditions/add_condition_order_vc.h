#pragma once

// The condition-order dialog "价格条件单", presented over the screen that opens it: contract and
// latest price, condition and trigger price, direction, order price or term and lots, validity,
// the fixed control choice, and the follow-up stop-loss and take-profit triggers behind their
// switch. "添加"/"修改" asks for confirmation and sends the order; "取消" closes.

#include <memory>
#include <optional>
#include <vector>

#include "base/signal.h"
#include "conditions/condition_order_form_model.h"
#include "ui/screen.h"

class QLineEdit;

namespace fc {

class AppContext;
class NoSelectTextField;

namespace conditions {

class ConditionStopLossRow;
class DealControlConditionView;
class StopLossTriggerTypeView;

inline constexpr int kOrderDialogRowHeight = 44;
inline constexpr int kOrderDialogHeaderHeight = 40;
inline constexpr int kOrderDialogBarHeight = 44;
// Without the follow-up row: six rows, the header and the button bar.
inline constexpr int kOrderDialogNormalHeight = kOrderDialogRowHeight * 6 + 84;

class AddConditionOrderVC : public ui::Screen {
public:
    // `order`: a copy of the record to change; none for a new order.
    AddConditionOrderVC(AppContext& context, std::optional<RspConditionOrder> order,
                        std::shared_ptr<ConditionOrderOperations> operations);
    ~AddConditionOrderVC() override;

    ConditionOrderFormModel& model() { return *model_; }
    // The dialog box (tests measure it) and its parts.
    QWidget* dialog() const;
    ConditionStopLossRow* stopLossRow() const;
    DealControlConditionView* controlView() const;
    StopLossTriggerTypeView* triggerTypeView() const;

    // "添加"/"修改": reads the choices, then the model's checks and confirmation.
    void submit();

protected:
    void viewDidLoad() override;

private:
    struct Views;
    struct Delegates;
    void render();
    void presentConfirmation(const std::string& title, const std::string& message,
                             const ConditionOrderPayload& payload);
    void subscribeQuotes();
    void fieldBegan(NoSelectTextField* field);
    void fieldEnded(NoSelectTextField* field);
    void searchContract();

    AppContext& context_;
    std::unique_ptr<ConditionOrderFormModel> model_;
    std::unique_ptr<Views> views_;
    std::vector<Connection> connections_;
};

}  // namespace conditions
}  // namespace fc
