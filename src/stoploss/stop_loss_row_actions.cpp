/*
 * Carries out the delete and modify entries of a stop-loss row menu. A delete is checked,
 * confirmed in an alert and sent either as a removal or, for a two-sided order, as a change that
 * clears one half; the answer ends in showChangeAnswer(). Callbacks hold a weak pointer to a flag
 * the actions own and test it before touching the object.
 */
#include "stoploss/stop_loss_row_actions.h"

#include <utility>

#include "model/data_cache.h"
#include "net/net_errors.h"
#include "net/presenter.h"
#include "stoploss/stop_loss_rules.h"

namespace fc::stoploss {

void showChangeAnswer(Presenter& presenter, const Result<std::string>& result) {
    if (result) return presenter.toast(*result, kToastSeconds);
    if (result.error().domain == kServerErrorDomain) {
        return presenter.toast(result.error().message, kToastSeconds);
    }
    // Neither accepted nor refused by the server: whatever is still on display goes first, then
    // the error toast appears.
    presenter.hideAll();
    presenter.imageToast(std::string(StopLossRowActions::kNetworkError),
                         std::string(StopLossRowActions::kErrorImage));
}

StopLossRowActions::StopLossRowActions(Services services, OpenModify openModify)
    : services_(std::move(services)), openModify_(std::move(openModify)) {}

void StopLossRowActions::deleteRow(const RspStopLoss& row, const RspStopLoss* stored) {
    if (row.state != 0) {
        services_.presenter->imageToast(std::string(kCannotDelete), std::string(kErrorImage));
        return;
    }
    if (!stored) return;
    // Taken from the row, not the stored order: a two-sided order has its loss trigger set and
    // would be called a stop-loss even when its take-profit half was tapped.
    const std::string kind(rowKind(row));
    std::vector<AlertAction> actions;
    actions.push_back({"否", {}});
    // Holds a copy of the order, since the list may change while the alert is open.
    actions.push_back({"是", [this, alive = std::weak_ptr<bool>(alive_), order = *stored, kind] {
                           if (alive.expired()) return;
                           removeStopLoss(order, kind);
                       }});
    services_.presenter->presentAlert("是否删除该" + kind + "?", std::nullopt, std::move(actions));
}

bool StopLossRowActions::modifyRow(const RspStopLoss& row, const RspStopLoss* stored) {
    if (row.state != 0) {
        services_.presenter->imageToast(std::string(kCannotModify), std::string(kErrorImage));
        return false;
    }
    std::optional<RspStopLoss> origin;
    // A one-sided order has no other half to keep, so the modify screen gets no origin.
    if (stored && stored->hasBothTriggers()) origin = *stored;
    if (openModify_) openModify_(row, origin);
    return true;
}

void StopLossRowActions::removeStopLoss(const RspStopLoss& order, std::string_view kind) {
    auto done = [this, alive = std::weak_ptr<bool>(alive_)](Result<std::string> result) {
        if (alive.expired()) return;
        answered(result);
    };
    if (!order.hasBothTriggers()) {
        services_.operations->remove(order.orderId, std::move(done));
        return;
    }
    // The change must carry a latest price, so without a quote nothing is sent.
    const RspQuote* quote =
        services_.quotes ? services_.quotes->quote(order.contractCode) : nullptr;
    if (!quote) {
        services_.presenter->toast(std::string(kNoLatestPrice), kToastSeconds);
        return;
    }
    RspStopLoss changed;
    // Fills `changed` too, which modify() needs next to the request.
    const StopLossChange change = halfClearingChange(order, kind, *quote, changed);
    services_.operations->modify(change, changed, std::move(done));
}

void StopLossRowActions::answered(const Result<std::string>& result) {
    showChangeAnswer(*services_.presenter, result);
}

}  // namespace fc::stoploss
