#pragma once

// The trading-line overlay of the chart pages: the contract's untriggered condition orders, its
// price warnings' bounds, its untriggered stop-loss and take-profit triggers, positions and
// pending orders as price lines (those the display settings show; warnings always), rebuilt
// whenever a provider announces a change. In the modes "画线下单", "画线预警" and "画线止损止盈"
// the user adds a line (or taps a position line), drags it and saves or deletes it with the
// mode's bar: a condition order or a stop-loss order is created, changed or cancelled on the
// server, or a warning bound is set or cleared. A saved order reaches the chart when the trade
// socket pushes it. While a request of a line is out, the bars send nothing more. Main loop only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/signal.h"
#include "drawing/draw_canvas.h"
#include "drawing/draw_view.h"
#include "net/trading_line_operations.h"
#include "tradelines/line_bars.h"

namespace fc {

class AppContext;
class DB;
class PositionDetailsProvider;
class PriceWarningProvider;
class Toasts;
class TradeLog;
template <class Record>
class OrderListProvider;
struct RspStopLoss;
struct RspConditionOrder;

namespace tradelines {

// The overlay's texts.
inline constexpr const char* kSaveFirst = "请先保存当前画线";
inline constexpr const char* kEnterLots = "请输入手数";
inline constexpr const char* kChooseSide = "请选择买卖方向";
inline constexpr const char* kNoQuote = "未得到当前合约行情信息";
inline constexpr const char* kLimitReached = "已达到价格上限";

struct TradeLineServices {
    OrderListProvider<RspConditionOrder>* conditionOrders = nullptr;
    OrderListProvider<RspStopLoss>* stopLosses = nullptr;
    PositionDetailsProvider* positions = nullptr;
    PriceWarningProvider* priceWarnings = nullptr;
    const Toasts* toasts = nullptr;
    TradeLog* tradeLog = nullptr;
    DB* db = nullptr;  // where the line views find the contracts of other quotes
    std::shared_ptr<LineOperations> operations;

    // The context's providers, toasts and trade log with `operations`.
    static TradeLineServices of(AppContext& context, std::shared_ptr<LineOperations> operations);
};

class TradingLinesView : public DrawView, public DrawCanvasDelegate, public DrawButtonsDelegate {
public:
    TradingLinesView(TradeLineServices services, double safeTop, double safeBottom);
    ~TradingLinesView() override;

    DrawOrderButtonsView* orderBar() const { return orderBar_; }
    DrawWarningButtonsView* warningBar() const { return warningBar_; }
    DrawStopLossButtonsView* stopLossBar() const { return stopLossBar_; }
    // Whether a request of a line is out.
    bool requestInFlight() const { return inFlight_; }

    void updateInteractionState() override;
    void reloadLines(bool resetSelection) override;
    void updateButtons(DrawLineType type) override;
    int modeBarHeight(QWidget* bar) const override;

    // The lines of each kind for the contract, as the providers have them now.
    std::vector<std::shared_ptr<DrawLineBody>> conditionOrderLines() const;
    std::vector<std::shared_ptr<DrawLineBody>> warningLines() const;
    std::vector<std::shared_ptr<DrawLineBody>> stopLossLines() const;
    std::vector<std::shared_ptr<DrawLineBody>> positionLines() const;
    std::vector<std::shared_ptr<DrawLineBody>> pendingLines() const;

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
    std::string contractCode() const;
    std::optional<double> contractTick() const;
    double contractTickOrZero() const;
    void toast(const std::string& text) const;

    void addConditionOrderLine();
    void addWarningLine();
    std::shared_ptr<DrawLineBody> newLineAtCentre(DrawLineType type) const;
    void checkOrderLineInput(std::optional<std::int64_t> volume,
                             std::optional<TradeDirection> direction);
    void resetOrderButtons(bool keepLots);
    void resetStopLossButtons();

    void saveConditionOrderLine(const std::shared_ptr<DrawLineBody>& line);
    void deleteConditionOrderLine(const std::shared_ptr<DrawLineBody>& line);
    void saveWarning();
    void deleteWarningLine(const std::shared_ptr<DrawLineBody>& line);
    void submitStopLossLine(const std::shared_ptr<DrawLineBody>& line, bool removing);
    void deleteStopLossLine(const std::shared_ptr<DrawLineBody>& line);
    const RspStopLoss* stopLossOrderOf(const DrawLineBody& line) const;

    // Sends `body`, then hands the answer to `answered` unless the overlay went.
    void send(LineRequest request, boost::json::object body, std::string logPrefix,
              std::function<void(bool accepted)> answered);

    TradeLineServices services_;
    DrawOrderButtonsView* orderBar_ = nullptr;
    DrawWarningButtonsView* warningBar_ = nullptr;
    DrawStopLossButtonsView* stopLossBar_ = nullptr;
    std::vector<Connection> connections_;
    bool inFlight_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The app's trading-line overlays: made with the context's services.
class TradingLineOverlayMaker : public TradingLineOverlays {
public:
    TradingLineOverlayMaker(AppContext& context, std::shared_ptr<LineOperations> operations)
        : context_(context), operations_(std::move(operations)) {}
    std::shared_ptr<DrawView> make(double safeTop, double safeBottom) override;

private:
    AppContext& context_;
    std::shared_ptr<LineOperations> operations_;
};

}  // namespace tradelines
}  // namespace fc
