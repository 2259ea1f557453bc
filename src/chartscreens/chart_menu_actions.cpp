/*
 * Serves the main menu's chart actions by casting the screen it is handed to NavActionScreen, or
 * by asking for the detail container around it. A screen of another kind gives a null contract,
 * false or no effect.
 */
#include "chartscreens/chart_menu_actions.h"

#include "model/contract_cell_model.h"
#include "shell/detail_page.h"
#include "shell/nav_action_screen.h"
#include "shell/router.h"
#include "ui/screen.h"

namespace fc {

namespace {

NavActionScreen* chartPage(ui::Screen& chart) {
    return dynamic_cast<NavActionScreen*>(&chart);
}

// The touch state of the trading overlay is read at each call and inverted: with touches off the
// page is asked for true, with touches on for false.
void toggleDrawing(ui::Screen& chart, DrawLineType type) {
    if (auto* page = chartPage(chart)) page->startDrawing(!page->drawViewTakesTouches(), type);
}

}  // namespace

std::shared_ptr<const ContractModel> ChartPagesMenuActions::chartContract(ui::Screen& chart) {
    auto* page = chartPage(chart);
    auto row = page ? page->currentContractModel() : nullptr;
    return row ? row->contract : nullptr;
}

bool ChartPagesMenuActions::chartShowsMainSeries(ui::Screen& chart) {
    auto* page = chartPage(chart);
    auto row = page ? page->currentContractModel() : nullptr;
    return row && row->isMainSeriel;
}

void ChartPagesMenuActions::toggleKlineDrawing(ui::Screen& chart, DrawLineType type) {
    toggleDrawing(chart, type);
}

void ChartPagesMenuActions::toggleTimelineDrawing(ui::Screen& chart, DrawLineType type) {
    toggleDrawing(chart, type);
}

void ChartPagesMenuActions::showDrawingDisplay(ui::Screen& chart) {
    if (auto* detail = DetailContainer::of(chart)) detail->showDrawingDisplay();
}

void provideChartMenuActions(Router& router) {
    router.provide<ChartMenuActions>(std::make_shared<ChartPagesMenuActions>());
}

}  // namespace fc
