#pragma once

// The stop-loss screen of one open position ("添加止损止盈"), presented from the position's row
// menu: the stop-loss and take-profit tabs over the form, the validity, the add button, and under
// them the contract's untriggered orders.

#include <memory>
#include <vector>

#include "net/stop_loss_operations.h"
#include "shell/base_vc.h"
#include "stoploss/position_stop_loss_model.h"

namespace fc {

class AppContext;

namespace stoploss {

class StopLossRecordContentVC;

class StopLossVC : public BaseVC {
public:
    StopLossVC(AppContext& context, RspPosition position,
               std::shared_ptr<fc::StopLossOperations> operations);
    ~StopLossVC() override;

    PositionStopLossModel& model() { return *model_; }
    // The contract's orders under the form.
    std::shared_ptr<StopLossRecordContentVC> ordersList() const { return orders_; }

protected:
    void viewDidLoad() override;

private:
    struct Views;
    void render();

    AppContext& context_;
    std::shared_ptr<fc::StopLossOperations> operations_;
    std::unique_ptr<PositionStopLossModel> model_;
    std::shared_ptr<StopLossRecordContentVC> orders_;
    std::unique_ptr<Views> views_;
    std::vector<Connection> connections_;
};

}  // namespace stoploss
}  // namespace fc
