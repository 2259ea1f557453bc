/*
 * Registers three routes, each with a factory that builds its screen when the route is opened. The
 * record and stop-loss screens share one operations object, made here when the caller gives none;
 * the open-with-stop screen is built without it.
 */
#include "stoploss/stop_loss_feature.h"

#include "model/position.h"
#include "net/stop_loss_operations.h"
#include "shell/app_context.h"
#include "shell/router.h"
#include "shell/routes.h"
#include "stoploss/open_with_stop_loss_vc.h"
#include "stoploss/stop_loss_record_vc.h"
#include "stoploss/stop_loss_vc.h"

namespace fc {

void registerStopLossFeature(AppContext& context, std::shared_ptr<StopLossOperations> operations) {
    if (!operations) operations = std::make_shared<StopLossOperations>(context.tradeLog());
    // The factories hold context by reference, so it must outlive them, and operations by value,
    // which keeps it alive after this function returns.
    context.router().registerRoute<routes::StopLossRecord>(
        [&context, operations](const routes::StopLossRecord&) -> std::shared_ptr<ui::Screen> {
            return ui::Screen::make<stoploss::StopLossRecordVC>(context, operations);
        });
    context.router().registerRoute<routes::StopLoss>(
        [&context, operations](const routes::StopLoss& route) -> std::shared_ptr<ui::Screen> {
            // A route without a position yields null instead of a screen.
            if (!route.position) return nullptr;
            return ui::Screen::make<stoploss::StopLossVC>(context, *route.position, operations);
        });
    context.router().registerRoute<routes::OpenWithStopLoss>(
        [&context](const routes::OpenWithStopLoss& route) -> std::shared_ptr<ui::Screen> {
            return ui::Screen::make<stoploss::OpenWithStopLossVC>(context, route.contract,
                                                                  route.lastPrice);
        });
}

}  // namespace fc
