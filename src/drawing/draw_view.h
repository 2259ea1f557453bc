#pragma once

// The two drawing overlays a chart page lays over its main chart, as child screens: `DrawView`
// for the trading lines (price warnings, condition orders, stop-loss orders, positions, pending
// orders) and `DrawAnalysisView` (drawing/draw_analysis_view.h) for the analysis lines. At most
// one takes touches at a time, in the drawing mode of its `lineType`. This overlay shows the lines
// it is given; the app's trading-line feature offers one that builds them from the providers and
// acts on them with its bars (`TradingLineOverlays`, made through `makeTradingLineOverlay`).
// The mode bars lie along the bottom of the window. Main loop only.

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
class Router;

// The positions of `positions` in the contract `contractCode`.
std::vector<std::shared_ptr<RspPosition>> filterPositionsByContract(
    const std::vector<std::shared_ptr<RspPosition>>& positions, std::string_view contractCode);

class DrawView : public ui::Screen {
public:
    // The overlay of `models`, with the price band `safeTop` below its top and `safeBottom` above
    // its bottom. It starts in the condition-order mode without touches.
    DrawView(double safeTop, double safeBottom, std::vector<std::shared_ptr<DrawLineBody>> models);
    ~DrawView() override;
    DrawView(const DrawView&) = delete;
    DrawView& operator=(const DrawView&) = delete;

    // The latest quote; setting it hands it to the canvas, which redraws its line views.
    const std::optional<RspQuote>& quote() const { return quote_; }
    virtual void setQuote(std::optional<RspQuote> quote);
    // Which links are live; a line's figures take the outage look while one they come from is
    // lost.
    void setLinksLive(LinksLive links);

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
    virtual void updateInteractionState();
    // Puts the lines of the kinds `drawingDisplayTemp` shows on the canvas (price warnings
    // always), one line view each; `resetSelection` also drops the canvas's selected line.
    virtual void reloadLines(bool resetSelection);
    // Sets the bar of `type` up for a new drawing session (nothing here: the plain overlay has
    // no buttons).
    virtual void updateButtons(DrawLineType type);

    // The height of a mode bar as it is placed now.
    virtual int modeBarHeight(QWidget* bar) const;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    // The three mode bars (order, warning, stop-loss); empty strips here.
    virtual std::vector<QWidget*> makeModeBars();
    // Puts `lines` on the canvas, one view each (tag = index), after `resetSelection` dropped
    // the canvas's current line when asked.
    void showLines(const std::vector<std::shared_ptr<DrawLineBody>>& lines, bool resetSelection);
    // Places the bars along the bottom of the window the overlay is in.
    void placeModeBars();

private:
    std::optional<RspQuote> quote_;
    LinksLive links_;
    bool interactive_ = true;
    QPointer<DrawCanvas> canvas_;
    QPointer<QWidget> orderBar_;
    QPointer<QWidget> warningBar_;
    QPointer<QWidget> stopLossBar_;
};

// The trading-line overlay the app's feature makes, offered through the router.
class TradingLineOverlays {
public:
    virtual ~TradingLineOverlays() = default;
    virtual std::shared_ptr<DrawView> make(double safeTop, double safeBottom) = 0;
};

// The overlay of `router`'s TradingLineOverlays, or a plain one that only shows its lines.
std::shared_ptr<DrawView> makeTradingLineOverlay(Router& router, double safeTop, double safeBottom);

}  // namespace fc
