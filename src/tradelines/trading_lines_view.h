#pragma once

// The trading-line overlay of the chart pages: the contract's untriggered condition orders, its
// price warnings' bounds, its untriggered stop-loss and take-profit triggers, positions and
// pending orders as price lines (those the display settings show; warnings always), rebuilt
// whenever a provider announces a change. In the modes "画线下单", "画线预警" and "画线止损止盈"
// the user adds a line (or taps a position line), drags it and saves or deletes it with the
// mode's bar: a condition order or a stop-loss order is created, changed or cancelled on the
// server, or a warning bound is set or cleared. A saved order reaches the chart when the trade
// socket pushes it. What each action means lives in the model (tradelines/trading_lines_model.h);
// the overlay keeps the canvas and the bars. Main loop only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/signal.h"
#include "drawing/draw_canvas.h"
#include "drawing/draw_view.h"
#include "tradelines/line_bars.h"
#include "tradelines/trading_lines_model.h"

namespace fc {

class AppContext;
class DB;
class Toasts;

namespace tradelines {

struct TradeLineServices {
    TradingLinesServices lines;
    const Toasts* toasts = nullptr;
    DB* db = nullptr;  // where the line views find the contracts of other quotes

    // The context's providers, toasts and trade log with the given operations (the app's own
    // when none).
    static TradeLineServices of(
        AppContext& context, std::shared_ptr<StopLossOperations> stopLosses = nullptr,
        std::shared_ptr<ConditionOrderOperations> conditionOrders = nullptr);
};

class TradingLinesView : public DrawView, public DrawCanvasDelegate, public DrawButtonsDelegate {
public:
    TradingLinesView(TradeLineServices services, double safeTop, double safeBottom);
    ~TradingLinesView() override;

    DrawOrderButtonsView* orderBar() const { return orderBar_; }
    DrawWarningButtonsView* warningBar() const { return warningBar_; }
    DrawStopLossButtonsView* stopLossBar() const { return stopLossBar_; }

    void updateInteractionState() override;
    void reloadLines(bool resetSelection) override;
    void updateButtons(DrawLineType type) override;
    int modeBarHeight(QWidget* bar) const override;

    // DrawCanvasDelegate
    void didSelectLine(const std::shared_ptr<DrawLineBody>& line, DrawLineType type) override;
    void addStopLossLine(const std::shared_ptr<DrawLineBody>& position) override;
    void saveChangedLine(DrawLineType type) override;
    void discardChangedLine(std::size_t from, std::size_t to) override;

    // DrawButtonsDelegate
    void onSave(DrawLineType type) override;
    void onDelete(DrawLineType type) override;
    void onAdd(DrawLineType type) override;
    void onDirectionChange(TradeDirection direction) override;
    void onVolumeChange(const std::optional<std::string>& text) override;

protected:
    void viewDidLoad() override;
    std::vector<QWidget*> makeModeBars() override;

private:
    // The model, told the chart's contract and quote as they are now.
    TradingLinesModel& lines();
    void applyBarChange(const BarChange& change);
    void addLine(DrawLineType type);
    // Shows a short message where it covers no bar.
    void tell(const std::string& text) const;

    TradeLineServices services_;
    std::unique_ptr<TradingLinesModel> model_;
    DrawOrderButtonsView* orderBar_ = nullptr;
    DrawWarningButtonsView* warningBar_ = nullptr;
    DrawStopLossButtonsView* stopLossBar_ = nullptr;
    std::vector<Connection> connections_;
};

// The app's trading-line overlays: made with the context's services.
class TradingLineOverlayMaker : public TradingLineOverlays {
public:
    TradingLineOverlayMaker(AppContext& context,
                            std::shared_ptr<StopLossOperations> stopLosses = nullptr,
                            std::shared_ptr<ConditionOrderOperations> conditionOrders = nullptr)
        : context_(context),
          stopLosses_(std::move(stopLosses)),
          conditionOrders_(std::move(conditionOrders)) {}
    std::shared_ptr<DrawView> make(double safeTop, double safeBottom) override;

private:
    AppContext& context_;
    std::shared_ptr<StopLossOperations> stopLosses_;
    std::shared_ptr<ConditionOrderOperations> conditionOrders_;
};

}  // namespace tradelines
}  // namespace fc
