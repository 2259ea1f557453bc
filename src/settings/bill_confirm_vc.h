#pragma once

// The confirmation of yesterday's settlement statement ("请确认结算单"), presented full screen
// after a login: the statement, "取消" (asks again at the next login) and "确定" (stores the
// confirmation of the day for the logged-in user on this device, so no later login asks).

#include <memory>
#include <optional>
#include <string>

#include "model/balance_bill.h"
#include "shell/base_vc.h"

namespace fc {
class AppContext;
}

namespace fc::settings {

class BillView;

class BillConfirmVC : public BaseVC {
public:
    static constexpr const char* kTitle = "请确认结算单";

    BillConfirmVC(AppContext& context, std::string day, std::optional<RspBalanceBill> bill);
    ~BillConfirmVC() override;

    const std::string& day() const { return day_; }
    BillView* billView() const { return billView_; }
    // "确定": stores the confirmation and closes, unless nobody is logged in or there is no day.
    void confirm();

protected:
    void viewDidLoad() override;

private:
    AppContext& context_;
    std::string day_;
    std::optional<RspBalanceBill> bill_;
    BillView* billView_ = nullptr;
};

}  // namespace fc::settings
