#pragma once

// The per-lot stop-loss screen of one position: one row per lot with its own prices and
// validity, and one button that creates an order of one lot for every row with a value.

#include <memory>
#include <optional>
#include <vector>

#include "net/stop_loss_operations.h"
#include "shell/base_vc.h"
#include "stoploss/per_lot_stop_loss_model.h"

namespace fc {

class AppContext;

namespace stoploss {

class PerLotStopLossVC : public BaseVC {
public:
    PerLotStopLossVC(AppContext& context, RspPosition position,
                     std::shared_ptr<fc::StopLossOperations> operations);
    ~PerLotStopLossVC() override;

    PerLotStopLossModel& model() { return *model_; }
    // The last price the opener hands in ("--" without one).
    void setLastPriceText(const std::string& text);

protected:
    void viewDidLoad() override;

private:
    struct Views;
    void render();
    void rebuildRows();
    // The last price takes the look of its quote, and the position the look of the trade link:
    // live, or kept from a lost connection.
    void renderLiveness();

    AppContext& context_;
    std::unique_ptr<PerLotStopLossModel> model_;
    std::unique_ptr<Views> views_;
    std::vector<Connection> connections_;
};

}  // namespace stoploss
}  // namespace fc
