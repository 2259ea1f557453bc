#pragma once

// The condition-order records: the untriggered orders ("未触发条件单") with their row menu,
// and behind the history button the triggered ones ("已触发历史记录"), over a bar of three
// notes. The add button opens the condition-order dialog for a new order.

#include <memory>
#include <vector>

#include "base/signal.h"
#include "conditions/condition_order_record_model.h"
#include "records/record_list_vc.h"

namespace fc {

class AppContext;

namespace conditions {

class ConditionRecordContentVC;

class ConditionOrderRecordVC : public records::RecordTabsVC {
public:
    static constexpr std::string_view kUntriggeredTitle = "未触发条件单";
    static constexpr std::string_view kHistoryTitle = "已触发历史记录";
    static constexpr std::string_view kNotes =
        "1.云端服务器不保证成交\n2.当日有效条件单请提前手动确认账单\n3.暂不支持显示套利条件单";

    ConditionOrderRecordVC(AppContext& context,
                           std::shared_ptr<ConditionOrderOperations> operations);
    ~ConditionOrderRecordVC() override;

    std::shared_ptr<ConditionRecordContentVC> contentVC(int section);
    // The bar's buttons: add, then history.
    QAbstractButton* addButton() const;
    QAbstractButton* historyButton() const;

    // Opens the dialog for a new order.
    void addOrder();

private:
    struct State;
    std::shared_ptr<ui::Screen> makeTab(int section) override;
    void rightTapped() override { addOrder(); }
    void setUpBarButtons() override;
    void showBarButtons(bool shown) override;
    Notes makeNotes() override;
    void queryRecords() override;

    AppContext& context_;
    std::shared_ptr<ConditionOrderOperations> operations_;
    std::unique_ptr<State> state_;
};

// One tab's list.
class ConditionRecordContentVC : public records::RecordListVC {
public:
    ConditionRecordContentVC(AppContext& context, ConditionSection section,
                             std::shared_ptr<ConditionOrderOperations> operations);
    ~ConditionRecordContentVC() override;

    ConditionOrderRecordListModel& model();

private:
    struct State;
    void refresh() override;
    void askDelete(const std::string& orderId);
    void openModify(const RspConditionOrder& copy);

    AppContext& context_;
    std::unique_ptr<State> state_;
};

}  // namespace conditions
}  // namespace fc
