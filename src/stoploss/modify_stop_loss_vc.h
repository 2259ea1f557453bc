#pragma once

// The modify screen of one untriggered stop-loss or take-profit order, presented by the row
// menus of the stop-loss lists.

#include <memory>

#include "shell/base_vc.h"
#include "stoploss/modify_stop_loss_model.h"

namespace fc {

class AppContext;

namespace stoploss {

class ModifyStopLossVC : public BaseVC {
public:
    ModifyStopLossVC(AppContext& context, ModifyStopLossInputs inputs,
                     std::shared_ptr<fc::StopLossOperations> operations);
    ~ModifyStopLossVC() override;

    ModifyStopLossModel& model() { return *model_; }

protected:
    void viewDidLoad() override;

private:
    struct Views;
    void render();

    AppContext& context_;
    std::unique_ptr<ModifyStopLossModel> model_;
    std::unique_ptr<Views> views_;
    std::vector<Connection> connections_;
};

// Presents the modify screen over `from`, animated.
void presentModifyStopLoss(AppContext& context, ui::Screen& from, ModifyStopLossInputs inputs,
                           std::shared_ptr<fc::StopLossOperations> operations);

}  // namespace stoploss
}  // namespace fc
