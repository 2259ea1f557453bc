#pragma once

// The two drawing overlays a chart page lays over its main chart, as child screens: `DrawView`
// for the trading lines (price warnings, condition orders, stop-loss orders, positions, pending
// orders) and `DrawAnalysisView` for the analysis lines. At most one takes touches at a time,
// in the drawing mode of its `lineType`. Their mode bars are empty strips so far; the tools that
// draw and edit lines fill them. Main loop only.

#include <QtCore/qpoint.h>
#include <QtCore/qpointer.h>
#include <QtCore/qrect.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

class AnalysisLineProvider;
class DrawAnalysisCanvas;
class DrawCanvas;

// The positions of `positions` in the contract `contractCode`.
std::vector<std::shared_ptr<RspPosition>> filterPositionsByContract(
    const std::vector<std::shared_ptr<RspPosition>>& positions, std::string_view contractCode);

// Whether the first setting of `item` in `settings` shows it (none: hidden).
bool isDrawingShown(const std::vector<DrawingDisplaySetting>& settings, DrawingDisplayItem item);

// What the analysis overlay asks of its chart page; both answers have defaults for a page that
// knows no better (the time line places points by their own x).
class DrawLineAnalysisDelegate {
public:
    virtual ~DrawLineAnalysisDelegate() = default;
    // The point of the chart under (x, y) at `price`; none where the chart has no bar.
    virtual std::optional<AnalysisPoint> touchPointGetModel(double x, double y, double price) {
        (void)x;
        (void)y;
        (void)price;
        return std::nullopt;
    }
    // Where the bar of time `date` is, at `price`; (0, 0) when unknown.
    virtual QPointF getPixelForValues(const std::optional<std::string>& date, double price) {
        (void)date;
        (void)price;
        return {};
    }
};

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

class DrawAnalysisView : public ui::Screen {
public:
    // The overlay of a time line (`isTimeLine`) or of a K-line chart of `cycleModel`. It starts
    // without touches, with line type `conditionOrder` (no analysis mode).
    DrawAnalysisView(bool isTimeLine, std::optional<KlineCycleModel> cycleModel, double safeTop,
                     double safeBottom, DrawLineAnalysisDelegate* delegate = nullptr);
    ~DrawAnalysisView() override;

    const std::optional<RspQuote>& quote() const { return quote_; }
    void setQuote(std::optional<RspQuote> quote);

    std::shared_ptr<ContractCellModel> model;
    DrawLineType lineType = DrawLineType::conditionOrder;
    std::vector<DrawingDisplaySetting> drawingDisplayTemp;
    // The trading day a time line shows; its lines are those drawn on that day.
    std::optional<std::string> tradeDate;
    std::optional<KlineCycleModel> cycleModel;
    // The line being drawn, not yet stored.
    std::shared_ptr<DrawLineAnalysisBody> tempLine;
    double safeTop = 0;
    double safeBottom = 0;
    const bool isTimeLine;
    // Where the lines come from; without one no line is shown.
    std::shared_ptr<AnalysisLineProvider> lineProvider;
    // The chart page, which owns the overlay and outlives it; may be none.
    DrawLineAnalysisDelegate* delegate = nullptr;

    bool isUserInteractionEnabled() const { return interactive_; }
    void setUserInteractionEnabled(bool enabled);

    DrawAnalysisCanvas* canvas() const { return canvas_; }
    QWidget* analysisView() const { return toolBar_; }

    // After a change of `lineType` or of the touch flag: the canvas takes the mode, the tool bar
    // shows only with touches in the analysis mode; without touches the line being drawn is
    // dropped.
    void updateInteractionState();
    // Shows the stored lines of the contract (time line: of `tradeDate`; K-line: of
    // `cycleModel`) when `drawingDisplayTemp` shows analysis lines; `resetSelection` also clears
    // the canvas's selection.
    void reloadLines(bool resetSelection);
    // Redraws the selected line.
    void refreshCurrentLine();
    // Lays the canvas over `frame` (the main chart's) and the tool bar under it.
    void updateFrame(const QRect& frame);

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    std::vector<std::shared_ptr<DrawLineAnalysisBody>> linesToShow();

    std::optional<RspQuote> quote_;
    bool interactive_ = true;
    QPointer<DrawAnalysisCanvas> canvas_;
    QPointer<QWidget> toolBar_;
};

}  // namespace fc
