#pragma once

#include <memory>

#include "model/shared_enums.h"

namespace fc {

class ContractCellModel;

// Which screen a NavActionBehavior serves.
enum class NavScreenKind { quoteList, timeLine, kLine, other };

// What the shared actions of the bar's buttons need of the screen they serve. The quote list and
// the time-line and K-line screens implement it (they live in folders above this one); every
// operation does nothing by default, so a screen implements only what it has.
class NavActionScreen {
public:
    virtual ~NavActionScreen() = default;

    virtual NavScreenKind navScreenKind() const = 0;

    // The quote list.
    virtual bool isContractMenuOpen() const { return false; }
    virtual void dismissContractMenu() {}
    // The first row of the list on show; none when the list is empty.
    virtual std::shared_ptr<ContractCellModel> firstDisplayedContract() const { return nullptr; }
    // Reloads the exchange, commodity and contract tables.
    virtual void updateContracts() {}

    // The time-line and K-line screens.
    virtual std::shared_ptr<ContractCellModel> currentContractModel() const { return nullptr; }
    // Loads the chart's data again (the time line's data, the K-line's bars).
    virtual void reloadChartData() {}
    // Whether the drawing layer takes touches now (a drawing mode is on).
    virtual bool drawViewTakesTouches() const { return false; }
    virtual void startDrawing(bool on, DrawLineType kind) {
        (void)on;
        (void)kind;
    }
    virtual void updateNavButtons(NavButtonType type) { (void)type; }
    virtual void setDrawingMode(bool on, DrawLineType kind) {
        (void)on;
        (void)kind;
    }
    // Shows `model` in place of the current contract: clears the chart view, stops and drops the
    // chart's ticker (its next start makes a new one), clears the screen, takes the model (which
    // moves the quote subscription) and loads the contract.
    virtual void replaceContract(const std::shared_ptr<ContractCellModel>& model) { (void)model; }
};

}  // namespace fc
