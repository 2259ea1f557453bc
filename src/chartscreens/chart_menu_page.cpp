/*
 * Implements the menu's chart actions as an adapter without state of its own: each call casts the
 * screen it is given to ChartMenuPage and forwards to it.
 */
#include "chartscreens/chart_menu_page.h"

#include "drawers/main_menu.h"
#include "ui/screen.h"

namespace fc {

namespace {

// Null when the screen does not implement ChartMenuPage; each caller tests for that, so such a
// screen gives a null contract or nothing happens.
ChartMenuPage* menuPage(ui::Screen& chart) {
    return dynamic_cast<ChartMenuPage*>(&chart);
}

class ChartPagesMenuActions : public ChartMenuActions {
public:
    std::shared_ptr<const ContractModel> chartContract(ui::Screen& chart) override {
        auto* page = menuPage(chart);
        return page ? page->chartContract() : nullptr;
    }
    void toggleKlineDrawing(ui::Screen& chart, DrawLineType type) override {
        if (auto* page = menuPage(chart)) page->toggleDrawing(type);
    }
    void toggleTimelineDrawing(ui::Screen& chart, DrawLineType type) override {
        if (auto* page = menuPage(chart)) page->toggleDrawing(type);
    }
    void showDrawingDisplay(ui::Screen& chart) override {
        if (auto* page = menuPage(chart)) page->showDrawingDisplay();
    }
};

}  // namespace

std::shared_ptr<ChartMenuActions> chartPagesMenuActions() {
    return std::make_shared<ChartPagesMenuActions>();
}

}  // namespace fc
