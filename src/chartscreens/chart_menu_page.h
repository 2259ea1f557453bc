#pragma once

// What the main menu's chart items need of a chart page of the contract detail: each chart page
// implements ChartMenuPage, and chartPagesMenuActions() is the menu's ChartMenuActions over
// whichever page it is handed.

#include <memory>

#include "model/shared_enums.h"

namespace fc {

class ChartMenuActions;
struct ContractModel;

class ChartMenuPage {
public:
    virtual ~ChartMenuPage() = default;
    // The contract the page shows, if any.
    virtual std::shared_ptr<const ContractModel> chartContract() = 0;
    // The menu's drawing item of `type` (with a login): the drawing of that type on when the
    // trading-line overlay takes no touches, off otherwise.
    virtual void toggleDrawing(DrawLineType type) = 0;
    // The menu's temporary drawing-display item.
    virtual void showDrawingDisplay() {}
};

// The main menu's chart actions, for every page that is a ChartMenuPage; another screen is left
// as it is.
std::shared_ptr<ChartMenuActions> chartPagesMenuActions();

}  // namespace fc
