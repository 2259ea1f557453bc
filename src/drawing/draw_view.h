#pragma once

// The two drawing overlays a chart page lays over its main chart, as child screens: `DrawView`
// for the trading lines (price warnings, condition orders, stop-loss orders, positions, pending
// orders) and `DrawAnalysisView` (drawing/draw_analysis_view.h) for the analysis lines. At most
// one takes touches at a time, in the drawing mode of its `lineType`. The trading overlay's mode
// bars are empty strips so far. Main loop only.

#include <QtCore/qpoint.h>
#include <QtCore/qpointer.h>
#include <QtCore/qrect.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/draw_analysis_view.h"
#include "model/contract_cell_model.h"
#include "model/draw_line_analysis_body.h"
#include "model/draw_line_body.h"
#include "model/kline_cycle_model.h"
#include "model/position.h"
#include "model/quote.h"
#include "model/shared_enums.h"
#include "store/drawing_display.h"
#include "ui/screen.h"

class QWidget;

namespace fc {

class DrawCanvas;

// The positions of `positions` in the contract `contractCode`.
std::vector<std::shared_ptr<RspPosition>> filterPositionsByContract(
    const std::vector<std::shared_ptr<RspPosition>>& positions, std::string_view contractCode);

class DrawView : public ui::Screen {
public:
    // The overlay of `models`, with the price band `safeTop` below its top and `safeBottom` above
    // its bottom. It starts in the condition-order mode without touches.
    DrawView(double safeTop, double safeBottom, std::vector<std::shared_ptr<DrawLineBody>> models);
    ~DrawView() override;

    // The latest quote; setting it hands it to the canvas, which redraws its line views.
    const std::optional<RspQuote>& quote() const { return quote_; }
    void setQuote(std::optional<RspQuote> quote);

    std::shared_ptr<ContractCellModel> model;
    DrawLineType lineType = DrawLineType::conditionOrder;
    // The page's working copy of the drawing-display settings.
    std::vector<DrawingDisplaySetting> drawingDisplayTemp;
    double safeTop = 0;
    double safeBottom = 0;
    // Every line of the overlay; those of shown kinds go to the canvas.
    std::vector<std::shared_ptr<DrawLineBody>> models;

    // Whether the overlay takes touches; the root view follows.
    bool isUserInteractionEnabled() const { return interactive_; }
    void setUserInteractionEnabled(bool enabled);

    DrawCanvas* canvas() const { return canvas_; }
    QWidget* orderButtonsView() const { return orderBar_; }
    QWidget* orderWarningView() const { return warningBar_; }
    QWidget* stopLossView() const { return stopLossBar_; }

    // After a change of `lineType` or of the touch flag: the canvas takes the mode, the mode's
    // bar shows while touches are on (every bar hides otherwise, and the lines are reloaded with
    // the selection dropped).
    void updateInteractionState();
    // Puts the lines of the kinds `drawingDisplayTemp` shows on the canvas (price warnings
    // always), one line view each; `resetSelection` also drops the canvas's selected line.
    void reloadLines(bool resetSelection);
    // Sets the bar of `type` up for a new drawing session (the bars have no buttons yet).
    void updateButtons(DrawLineType type);

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    std::optional<RspQuote> quote_;
    bool interactive_ = true;
    QPointer<DrawCanvas> canvas_;
    QPointer<QWidget> orderBar_;
    QPointer<QWidget> warningBar_;
    QPointer<QWidget> stopLossBar_;
};

}  // namespace fc
