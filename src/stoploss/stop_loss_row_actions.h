#pragma once

// What the row menu of an untriggered stop-loss list does: "删 除" asks, then deletes the order
// or clears the half of a two-sided order the row shows; "修 改" opens the modify screen. The
// list is never edited here: it changes when the server pushes the changed order. Main loop
// only; answers that arrive after the actions went are dropped.

#include <functional>
#include <memory>
#include <string>

#include "model/stop_loss.h"
#include "net/stop_loss_operations.h"

namespace fc {

class DataCache;
class Presenter;

namespace stoploss {

class StopLossRowActions {
public:
    static constexpr std::string_view kCannotDelete = "该损盈单不可删除";
    static constexpr std::string_view kCannotModify = "该损盈单不可修改";
    static constexpr std::string_view kNoLatestPrice = "未得到行情最新价";
    static constexpr std::string_view kNetworkError = "网络错误";
    static constexpr std::string_view kErrorImage = "i.hud.error";

    struct Services {
        std::shared_ptr<StopLossOperations> operations;
        Presenter* presenter = nullptr;
        DataCache* quotes = nullptr;
    };
    // Opens the modify screen for `row` (a copy) with the two-sided order it is half of, if any.
    using OpenModify =
        std::function<void(const RspStopLoss& row, const std::optional<RspStopLoss>& origin)>;

    StopLossRowActions(Services services, OpenModify openModify);

    // The row acted on and its stored order (none when the list holds none of its id).
    void deleteRow(const RspStopLoss& row, const RspStopLoss* stored);
    // Whether the modify screen was opened.
    bool modifyRow(const RspStopLoss& row, const RspStopLoss* stored);

    // Sends the delete of `order`, or the half-clearing change when it is two-sided.
    void removeStopLoss(const RspStopLoss& order, std::string_view kind);

private:
    void answered(const Result<std::string>& result);

    Services services_;
    OpenModify openModify_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The answer of a change sent from a list or a screen, shown: the server's message as a toast
// (accepted or refused alike), "网络错误" as the error toast when no answer came.
void showChangeAnswer(Presenter& presenter, const Result<std::string>& result);

}  // namespace stoploss
}  // namespace fc
