#pragma once

// The trading lines of one chart, free of Qt: which lines the providers give for the chart's
// contract, what adding, selecting, saving and deleting a line of each kind means, the requests a
// condition-order or stop-loss line sends through the typed operations, the answer's entry in the
// trade log, the texts shown, and how the mode bars change. While a request of a line is out the
// model sends nothing more. The overlay (tradelines/trading_lines_view.h) keeps the canvas and the
// bars, forwards the user's actions here and shows what the model tells it. Main loop only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/draw_line_body.h"
#include "model/quote.h"
#include "model/shared_enums.h"

namespace fc {

class ConditionOrderOperations;
class PositionDetailsProvider;
class PriceWarningProvider;
class StopLossOperations;
class TradeLog;
struct ContractCellModel;
struct RspConditionOrder;
struct RspStopLoss;
struct DrawingDisplaySetting;
template <class Record>
class OrderListProvider;

namespace tradelines {

// The texts shown.
inline constexpr const char* kSaveFirst = "请先保存当前画线";
inline constexpr const char* kEnterLots = "请输入手数";
inline constexpr const char* kChooseSide = "请选择买卖方向";
inline constexpr const char* kNoQuote = "未得到当前合约行情信息";
inline constexpr const char* kLimitReached = "已达到价格上限";

// A change of one mode bar (the order bar `conditionOrder`, `warning` or `stopLoss`): the fields
// given are set, the others kept.
struct BarChange {
    DrawLineType bar = DrawLineType::conditionOrder;
    std::optional<TradeDirection> direction{};
    std::optional<std::string> lots{};
    std::optional<bool> save{};
    std::optional<bool> remove{};
    std::optional<bool> add{};

    friend bool operator==(const BarChange&, const BarChange&) = default;
};

struct TradingLinesServices {
    OrderListProvider<RspConditionOrder>* conditionOrders = nullptr;
    OrderListProvider<RspStopLoss>* stopLosses = nullptr;
    PositionDetailsProvider* positions = nullptr;
    PriceWarningProvider* priceWarnings = nullptr;
    TradeLog* tradeLog = nullptr;  // where the answers go; the application log when none
    // The requests; the app's own when none (stop-loss orders only with a trade log).
    std::shared_ptr<StopLossOperations> stopLossOperations;
    std::shared_ptr<ConditionOrderOperations> conditionOrderOperations;
};

// What the model shows through the overlay. `loadingHidden` may run after the model is gone.
struct TradingLinesListener {
    std::function<void(const BarChange&)> barChanged;
    std::function<void(const std::string&)> toast;
    std::function<void()> loadingShown;
    std::function<void()> loadingHidden;
};

// A whole number written as the whole text; none for anything else (empty included).
std::optional<std::int64_t> wholeNumber(const std::string& text);

class TradingLinesModel {
public:
    TradingLinesModel(TradingLinesServices services, TradingLinesListener listener);
    ~TradingLinesModel();
    TradingLinesModel(const TradingLinesModel&) = delete;
    TradingLinesModel& operator=(const TradingLinesModel&) = delete;

    // The chart's contract row and latest quote, as the overlay has them now.
    void setChart(std::shared_ptr<ContractCellModel> contract, std::optional<RspQuote> quote);

    // ---- Lines

    // The lines of every kind the display settings show (warnings always), in the order
    // condition orders, warnings, stop-loss orders, positions, pending orders.
    std::vector<std::shared_ptr<DrawLineBody>> lines(
        const std::vector<DrawingDisplaySetting>& display) const;
    std::vector<std::shared_ptr<DrawLineBody>> conditionOrderLines() const;
    std::vector<std::shared_ptr<DrawLineBody>> warningLines() const;
    std::vector<std::shared_ptr<DrawLineBody>> stopLossLines() const;
    std::vector<std::shared_ptr<DrawLineBody>> positionLines() const;
    std::vector<std::shared_ptr<DrawLineBody>> pendingLines() const;

    // ---- Adding and selecting

    // The mode `type` was entered: true when the chart has no line of that kind yet and a new
    // one is to be added at once; else the bar waits for "添加".
    bool modeEntered(DrawLineType type);
    // A new condition-order or warning line at `centre`; an order line takes the bar's side and
    // lots.
    std::shared_ptr<DrawLineBody> newLine(DrawLineType type, double centre,
                                          TradeDirection barDirection,
                                          const std::string& barLots) const;
    // A new stop-loss line at the position's price, for its side and lots.
    std::shared_ptr<DrawLineBody> newStopLossLine(const DrawLineBody& position);
    void lineAdded(DrawLineType type);
    void addRefused();
    void selected(const DrawLineBody& line, DrawLineType mode);

    // ---- Saving and deleting

    // Whether a request is out; the bars' save and delete do nothing meanwhile.
    bool busy() const { return inFlight_; }
    // Whether the canvas may commit `current` (the selected line, if any) in `mode`: a warning
    // needs a quote and a price other than the latest one.
    bool mayCommit(DrawLineType mode, const DrawLineBody* current);
    // The canvas found no usable line to save in `mode`: what is missing, as a toast.
    void inputMissing(DrawLineType mode, std::optional<std::int64_t> volume,
                      std::optional<TradeDirection> direction);
    // Saves the committed line: creates or changes its order, or stores the warning bound.
    void save(const std::shared_ptr<DrawLineBody>& line);
    // Deletes the line the canvas let go (a line never saved is already gone from the canvas).
    void remove(const std::shared_ptr<DrawLineBody>& line);
    // Delete with no line of the mode selected.
    void nothingToDelete(DrawLineType mode);

private:
    std::string contractCode() const;
    std::optional<double> contractTick() const;
    double contractTickOrZero() const;
    void toast(const std::string& text) const;
    void bar(const BarChange& change) const;
    void resetOrderBar(bool keepLots) const;
    void resetStopLossBar() const;
    void warningBarIdle() const;

    void saveConditionOrder(const DrawLineBody& line);
    void deleteConditionOrder(const DrawLineBody& line);
    void saveWarning(const DrawLineBody& line);
    void deleteWarning(const DrawLineBody& line);
    void submitStopLoss(const DrawLineBody& line, bool removing);
    void deleteStopLoss(const DrawLineBody& line);
    const RspStopLoss* stopLossOrderOf(const DrawLineBody& line) const;

    // The answer of a request: into the trade log, then `accepted` unless refused or the model
    // went. `code` and `message` come from the server's answer.
    struct Answer {
        bool reached = false;  // false: no answer came (transport or decoding)
        std::int64_t errorCode = 0;
        std::string message;
    };
    using Sent = std::function<void(std::function<void(Answer)>)>;
    void send(const std::string& logPrefix, const std::string& params, const Sent& request,
              std::function<void()> accepted);

    TradingLinesServices services_;
    TradingLinesListener listener_;
    std::shared_ptr<ContractCellModel> contract_;
    std::optional<RspQuote> quote_;
    bool inFlight_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tradelines
}  // namespace fc
