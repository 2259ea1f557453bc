#pragma once

// The main menu's actions on the chart page shown (drawers' ChartMenuActions), for any chart page
// that serves the bar's actions (NavActionScreen): its contract, whether it shows a main series,
// and its drawing modes.

#include <memory>

#include "drawers/main_menu.h"

namespace fc {

class Router;

class ChartPagesMenuActions : public ChartMenuActions {
public:
    std::shared_ptr<const ContractModel> chartContract(ui::Screen& chart) override;
    bool chartShowsMainSeries(ui::Screen& chart) override;
    // The mode of `type` on when the trading overlay takes no touches, else off (the page's own
    // checks apply).
    void toggleKlineDrawing(ui::Screen& chart, DrawLineType type) override;
    void toggleTimelineDrawing(ui::Screen& chart, DrawLineType type) override;
    // The temporary drawing-display panel over the contract detail that hosts the page.
    void showDrawingDisplay(ui::Screen& chart) override;
};

// Offers them to the main menu.
void provideChartMenuActions(Router& router);

}  // namespace fc
