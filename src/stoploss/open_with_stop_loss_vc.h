#pragma once

// The dialog of an opening limit order with stop points ("止损止盈开仓"), laid over the trade tab.

#include <memory>
#include <string>
#include <vector>

#include "shell/base_vc.h"
#include "stoploss/open_with_stop_loss_model.h"

namespace fc {

class AppContext;

namespace stoploss {

class OpenWithStopLossVC : public ui::Screen {
public:
    OpenWithStopLossVC(AppContext& context, std::shared_ptr<const ContractModel> contract,
                       std::string lastPrice);
    ~OpenWithStopLossVC() override;

    OpenWithStopLossModel& model() { return *model_; }

protected:
    void viewDidLoad() override;

private:
    struct Views;
    void render();

    AppContext& context_;
    std::unique_ptr<OpenWithStopLossModel> model_;
    std::unique_ptr<Views> views_;
    std::vector<Connection> connections_;
};

}  // namespace stoploss
}  // namespace fc
