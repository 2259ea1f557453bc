#pragma once

// The statement query screen ("历史账单查询"): a day field on the date keyboard, the query
// button, and the statement of the day below. Opening it shows the newest statement the broker
// has: that of the trading day closed last once it is settled, else that of the day before it
// (store/trading_days.h).

#include <memory>

#include "settings/history_bill_model.h"
#include "shell/base_vc.h"

namespace fc {
class AppContext;
}

namespace fc::settings {

class BillView;

class HistoryBillVC : public BaseVC {
public:
    HistoryBillVC(AppContext& context, std::shared_ptr<AccountRecordOperations> operations);
    ~HistoryBillVC() override;

    HistoryBillModel& model() { return model_; }
    BillView* billView() const;
    // The day field (tests write the picked day into it as the date keyboard does).
    QWidget* dayField() const;
    void queryBill();

protected:
    void viewDidLoad() override;

private:
    struct Views;
    void renderBill();
    void renderQuerying();

    AppContext& context_;
    HistoryBillModel model_;
    std::unique_ptr<Views> views_;
    Connection billChanged_, queryingChanged_, refused_, dayChanged_;
};

}  // namespace fc::settings
