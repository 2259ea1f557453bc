#pragma once

// The analysis overlay of a chart page ("画线分析"): the canvas over the main chart on which the
// lines of the shown contract and period (K-line) or day (time line) are drawn, a catcher under
// the main chart, and the analysis tool bar at the bottom. It holds the shown lines, turns taps
// into points of the line being drawn, decides when a line is complete, applies the tool bar's
// edits to the selected line and stores every change through the line provider. It is the
// delegate of its canvas and its tool bar; its own delegate is the chart page, which converts
// between touches and K-line bars. Main loop only.

#include <QtCore/qpointer.h>
#include <QtCore/qrect.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drawing/analysis_tool_bar.h"
#include "drawing/draw_line_analysis_delegate.h"
#include "model/contract_cell_model.h"
#include "model/draw_line_analysis_body.h"
#include "model/kline_cycle_model.h"
#include "model/quote.h"
#include "model/shared_enums.h"
#include "store/drawing_display.h"
#include "ui/screen.h"

class QWidget;

namespace fc {

class AnalysisLineProvider;
class DrawAnalysisCanvas;

// Whether the first setting of `item` in `settings` shows it (none: hidden).
bool isDrawingShown(const std::vector<DrawingDisplaySetting>& settings, DrawingDisplayItem item);

class DrawAnalysisView : public ui::Screen, public DrawLineAnalysisDelegate {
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
    // The line being drawn: prepared when a kind is picked, stored from its first point on.
    std::shared_ptr<DrawLineAnalysisBody> tempLine;
    // The lines shown, in the provider's order; `currentIndex` is the selected one.
    std::vector<std::shared_ptr<DrawLineAnalysisBody>> models;
    std::optional<std::size_t> currentIndex;
    double safeTop = 0;
    double safeBottom = 0;
    const bool isTimeLine;
    // Where the lines come from and go to; without one no line is shown or stored.
    std::shared_ptr<AnalysisLineProvider> lineProvider;
    // The chart page, which owns the overlay and outlives it; may be none.
    DrawLineAnalysisDelegate* delegate = nullptr;
    // Shows a short message (2 s, centred); given by the page, none: nothing is shown.
    std::function<void(const std::string&)> toast;
    // Esc while the tool bar shows: the page leaves the analysis mode, as the bar's highlighted
    // button does (its picker, when open, closes first). None: the overlay only stops taking
    // touches. Enter does nothing on the tool bar.
    std::function<void()> closeByKey;

    bool isUserInteractionEnabled() const { return interactive_; }
    void setUserInteractionEnabled(bool enabled);

    DrawAnalysisCanvas* canvas() const { return canvas_; }
    DrawLineAnalysisButtonsView* analysisView() const { return toolBar_; }
    QWidget* bottomView() const { return bottomView_; }

    // After a change of `lineType` or of the touch flag: the canvas takes the mode, the tool bar
    // shows only with touches in the analysis mode; without touches the selection and the line
    // being drawn are dropped.
    void updateInteractionState();
    // Shows the stored lines of the contract (time line: of `tradeDate`; K-line: of
    // `cycleModel`) when `drawingDisplayTemp` shows analysis lines; `resetSelection` also clears
    // the canvas's selection.
    void reloadLines(bool resetSelection);
    // Redraws the selected line and its handles.
    void refreshCurrentLine();
    // Lays the canvas over `frame` (the main chart's) and the catcher under it; the tool bar ends
    // at `chartBottom`, the bottom of the whole chart (none: the overlay's bottom), so that it
    // covers nothing below the chart.
    void updateFrame(const QRect& frame, std::optional<int> chartBottom = std::nullopt);
    // A new line's look: that of the last shown line, or the default ratios when none is shown.
    void applyLastStyle(DrawLineAnalysisBody& line) const;

    // ---- DrawLineAnalysisDelegate
    void lineTypeChange(DrawAnalysisType type) override;
    void lineColorChange(DrawLineAnalysisColors color) override;
    void lineSpeciesChange(DrawLineAnalysisSpecies species) override;
    void lineStyleChange(DrawLineAnalysisStyle style) override;
    void lineThicknessChange(DrawLineThickness thickness) override;
    void lineGoldPriceChange(DrawLineGoldPrice position, const std::vector<bool>& goldRatioSelects,
                             const std::vector<double>& goldRatios) override;
    void cancelBrokenLine() override;
    void saveBrokenLine() override;
    void recallBrokenLine() override;
    void deleteAnalysisLine() override;
    void lockAnalysisLine() override;
    void unLockAnalysisLine() override;
    std::shared_ptr<DrawLineAnalysisBody> addAnalysisLine(const AnalysisPoint& point) override;
    void cancelAnalysisLine() override;
    bool isDrawingLine() override { return tempLine != nullptr; }
    void selectAnalysisLine(const std::shared_ptr<DrawLineAnalysisBody>& line,
                            std::size_t index) override;
    void selectNodePoint(const std::shared_ptr<DrawLineAnalysisBody>& line) override;
    void modelChange(const std::shared_ptr<DrawLineAnalysisBody>& line) override;
    std::optional<AnalysisPoint> touchPointGetModel(double x, double y, double price) override;
    QPointF getPixelForValues(const std::optional<std::string>& date, double price) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    std::vector<std::shared_ptr<DrawLineAnalysisBody>> linesToShow() const;
    // The selected line, when `currentIndex` lies inside the shown lines.
    std::shared_ptr<DrawLineAnalysisBody> selectedLine() const;
    // Stores the selected line after `edit` changed it and redraws it.
    void editSelected(const std::function<void(DrawLineAnalysisBody&)>& edit);
    void store(const std::shared_ptr<DrawLineAnalysisBody>& line);
    // Deletes `line` from the store and the shown lines; the selection, the handles and the tool
    // bar's line are cleared and the lines shown again.
    void removeLine(const std::shared_ptr<DrawLineAnalysisBody>& line);
    void showOnToolBar(std::shared_ptr<DrawLineAnalysisBody> line);
    void showToast(const std::string& text) const;

    std::optional<RspQuote> quote_;
    bool interactive_ = true;
    QRect frame_;
    std::optional<int> chartBottom_;
    QPointer<DrawAnalysisCanvas> canvas_;
    QPointer<QWidget> bottomView_;
    QPointer<DrawLineAnalysisButtonsView> toolBar_;
};

}  // namespace fc
