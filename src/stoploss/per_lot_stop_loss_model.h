#pragma once

// The per-lot stop-loss form of one position, free of Qt: one row per lot with its own stop-loss
// price, trailing distance, take-profit price and validity, and one order of one lot for every
// row with a value, sent one after the other. A row once created is marked done and locked, so
// a retry after a failure sends only the rows not yet created.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/signal.h"
#include "model/position.h"
#include "model/stop_loss_model.h"

namespace fc {

class DataCache;
class Presenter;
class StopLossOperations;

namespace stoploss {

class PerLotStopLossModel {
public:
    static constexpr std::string_view kNoPosition = "此合约无持仓";
    static constexpr std::string_view kNoQuote = "未得到合约行情";
    static constexpr std::string_view kNothingSet = "未设置止盈止损";

    struct Services {
        std::shared_ptr<StopLossOperations> operations;
        Presenter* presenter = nullptr;
        DataCache* quotes = nullptr;
    };
    struct Row {
        StopLossModel values;
        bool done = false;  // created on the server; locked
    };

    // `position` is none when the contract has no position any more.
    PerLotStopLossModel(std::optional<RspPosition> position, Services services);
    ~PerLotStopLossModel();

    Signal<> changed;
    // Every row with a value was created: the screen goes.
    Signal<> finished;

    const std::optional<RspPosition>& position() const { return position_; }
    // "螺纹2702 多头 3手", or "此合约无持仓".
    std::string positionText() const;
    const std::vector<Row>& rows() const { return rows_; }
    bool isSending() const { return sending_; }

    // The texts shown in a row's inputs: the stop-loss and take-profit prices when set, the
    // trailing distance when above 0, to the contract's decimals.
    std::string stopLossText(std::size_t row) const;
    std::string floatLossText(std::size_t row) const;
    std::string takeProfitText(std::size_t row) const;

    // An input's text; an emptied input unsets its value. A created row takes no edits.
    void setStopLoss(std::size_t row, std::string text);
    void setFloatLoss(std::size_t row, std::string text);
    void setTakeProfit(std::size_t row, std::string text);
    void toggleTimeCondition(std::size_t row);

    // The account's positions changed: the contract's position on the same side, if any. The
    // rows are made again only when its lots or side changed.
    void positionChanged(const std::optional<RspPosition>& position);

    // Checks every row with a value, then creates them in row order.
    void create();

private:
    void makeRows();
    void sendFrom(std::size_t index, double latestPrice);
    void edit(std::size_t row, std::string StopLossModel::*field, std::string text);

    std::optional<RspPosition> position_;
    Services services_;
    std::vector<Row> rows_;
    bool sending_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace stoploss
}  // namespace fc
