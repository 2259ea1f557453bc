/*
 * Connects the chart's drawing canvas and the three mode bars to the model that decides what an
 * action means. User actions come in through the canvas and bar delegates and reach the model
 * through lines(), which first hands it the chart's present contract and quote. Results come back
 * through the listener set in the constructor, as bar changes, toasts and the loading sign.
 * Provider signals connected in viewDidLoad rebuild the whole set of lines. The bars are null
 * until makeModeBars has run, and a bar change that comes sooner is dropped.
 */
#include "tradelines/trading_lines_view.h"

#include "drawing/draw_order_input.h"
#include "log/log.h"
#include "model/contract_model.h"
#include "net/condition_order_operations.h"
#include "net/stop_loss_operations.h"
#include "shell/app_context.h"
#include "shell/toasts.h"
#include "store/order_list_providers.h"
#include "store/position_details_provider.h"
#include "store/price_warning_provider.h"
#include "ui/while_alive.h"

namespace fc::tradelines {

// Stop-loss operations that are passed in are used as they are; without them new ones are made on
// the context's trade log. Condition-order operations are handed on even when null.
TradeLineServices TradeLineServices::of(AppContext& context,
                                        std::shared_ptr<StopLossOperations> stopLosses,
                                        std::shared_ptr<ConditionOrderOperations> conditionOrders) {
    TradeLineServices s;
    s.lines.conditionOrders = &context.conditionOrders();
    s.lines.stopLosses = &context.stopLosses();
    s.lines.positions = &context.positions();
    s.lines.priceWarnings = &context.priceWarnings();
    s.lines.tradeLog = &context.tradeLog();
    s.lines.stopLossOperations = stopLosses
                                     ? std::move(stopLosses)
                                     : std::make_shared<StopLossOperations>(context.tradeLog());
    s.lines.conditionOrderOperations = std::move(conditionOrders);
    s.toasts = &context.toasts();
    s.db = &context.db();
    return s;
}

std::shared_ptr<DrawView> TradingLineOverlayMaker::make(double safeTop, double safeBottom) {
    // The operations are copied, not moved, so the maker can build further overlays that share the
    // same objects.
    return ui::Screen::make<TradingLinesView>(
        TradeLineServices::of(context_, stopLosses_, conditionOrders_), safeTop, safeBottom);
}

TradingLinesView::TradingLinesView(TradeLineServices services, double safeTop, double safeBottom)
    : DrawView(safeTop, safeBottom, {}), services_(std::move(services)) {
    const Toasts* toasts = services_.toasts;
    TradingLinesListener listener;
    listener.barChanged = [this](const BarChange& change) { applyBarChange(change); };
    listener.toast = [this](const std::string& text) { tell(text); };
    listener.loadingShown = [toasts] {
        if (toasts) toasts->showLoading("", "");
    };
    // Holds the toasts pointer and not the view: an answer may arrive after the view is gone, and
    // the loading sign must still be taken down.
    listener.loadingHidden = [toasts] {
        if (toasts) toasts->hideAll();
    };
    model_ = std::make_unique<TradingLinesModel>(services_.lines, std::move(listener));
}

void TradingLinesView::tell(const std::string& text) const {
    const Toasts* toasts = services_.toasts;
    if (!toasts) return;
    // Clear of the bar: under the window's middle while the bar lies at the bottom, at the
    // bottom (over the keyboard) while lots are typed and the bar stands above the keyboard.
    bool raised = false;
    // One visible bar with a positive offset is enough to count as raised. The offset of a hidden
    // bar is ignored, and bars not yet made are skipped.
    for (const DrawBar* bar :
         std::initializer_list<const DrawBar*>{orderBar_, warningBar_, stopLossBar_}) {
        raised = raised || (bar && bar->isVisible() && bar->raiseOffset() > 0);
    }
    toasts->toast(text, raised ? ui::ToastPosition::bottom : ui::ToastPosition::lower, 2.0);
}

TradingLinesView::~TradingLinesView() {
    Log::debug("DrawView deinit");
}

// Go through this and not through model_ directly, otherwise a decision such as mayCommit could
// rest on an older quote or on another contract.
TradingLinesModel& TradingLinesView::lines() {
    model_->setChart(model, quote());
    return *model_;
}

std::vector<QWidget*> TradingLinesView::makeModeBars() {
    orderBar_ = new DrawOrderButtonsView(view());
    warningBar_ = new DrawWarningButtonsView(view());
    stopLossBar_ = new DrawStopLossButtonsView(view());
    for (DrawBar* bar : std::initializer_list<DrawBar*>{orderBar_, warningBar_, stopLossBar_}) {
        bar->delegate = this;
        bar->heightChanged = [this] { placeModeBars(); };
        bar->tell = [this](const std::string& text) { tell(text); };
        bar->hide();
    }
    // Starting state with no line selected: there is nothing to delete, while adding is possible.
    applyBarChange(
        {.bar = DrawLineType::conditionOrder, .save = true, .remove = false, .add = true});
    applyBarChange({.bar = DrawLineType::warning, .save = true, .remove = false, .add = true});
    // Add is left unset for this bar because its lines start from a position line, through
    // addStopLossLine, and onAdd ignores the type.
    applyBarChange({.bar = DrawLineType::stopLoss, .save = false, .remove = false});
    return {orderBar_, warningBar_, stopLossBar_};
}

// Fields without a value leave the bar as it is. A direction counts for the order bar alone, and a
// line type without a bar of its own changes nothing.
void TradingLinesView::applyBarChange(const BarChange& change) {
    DrawBar* bar = change.bar == DrawLineType::conditionOrder ? static_cast<DrawBar*>(orderBar_)
                   : change.bar == DrawLineType::warning      ? static_cast<DrawBar*>(warningBar_)
                   : change.bar == DrawLineType::stopLoss     ? static_cast<DrawBar*>(stopLossBar_)
                                                              : nullptr;
    if (!bar) return;
    if (change.direction && bar == orderBar_)
        orderBar_->buyAndSellView()->setDirection(*change.direction);
    if (change.lots) bar->setLotsText(*change.lots);
    if (change.save) bar->setSaveEnabled(*change.save);
    if (change.remove) bar->setDeleteEnabled(*change.remove);
    if (change.add) bar->setAddEnabled(*change.add);
}

int TradingLinesView::modeBarHeight(QWidget* bar) const {
    if (auto* drawBar = dynamic_cast<DrawBar*>(bar)) return drawBar->barHeight();
    return DrawView::modeBarHeight(bar);
}

void TradingLinesView::viewDidLoad() {
    DrawView::viewDidLoad();
    canvas()->delegate = this;
    // The chart's contract answers for its own quotes without a trip to the database.
    canvas()->contractLookup =
        [this](const std::string& code) -> std::shared_ptr<const ContractModel> {
        // Matches on the contract code, so any other code falls through to the database, or to
        // null when there is none.
        if (model && model->contract && model->contract->contractCode == code)
            return model->contract;
        return services_.db ? ContractModel::find(code, *services_.db) : nullptr;
    };
    // The signals' details are not used: each change reloads all lines and resets the selection.
    auto reload = [this] { reloadLines(true); };
    const auto& s = services_.lines;
    if (auto* p = s.conditionOrders) {
        connections_.push_back(ui::connectWhileAlive(*this, p->recordsChanged, reload));
        connections_.push_back(ui::connectWhileAlive(*this, p->orderChanged, reload));
    }
    if (auto* p = s.stopLosses) {
        connections_.push_back(ui::connectWhileAlive(*this, p->recordsChanged, reload));
        connections_.push_back(ui::connectWhileAlive(*this, p->orderChanged, reload));
    }
    if (auto* p = s.positions) {
        connections_.push_back(ui::connectWhileAlive(*this, p->positionsChanged, reload));
        connections_.push_back(ui::connectWhileAlive(*this, p->positionChanged, reload));
        connections_.push_back(ui::connectWhileAlive(*this, p->pendingChanged, reload));
    }
    if (auto* p = s.priceWarnings) {
        connections_.push_back(ui::connectWhileAlive(
            *this, p->updated,
            [this](PriceWarningProvider::UpdateType, const std::shared_ptr<PriceWarningModel>&) {
                reloadLines(true);
            }));
    }
}

// ---- Modes

void TradingLinesView::updateInteractionState() {
    DrawView::updateInteractionState();
    // Checked after the base class has updated the state, so that a bar that is now hidden does
    // not keep its text input open.
    if (orderBar_ && orderBar_->isHidden()) orderBar_->endInput();
    if (stopLossBar_ && stopLossBar_->isHidden()) stopLossBar_->endInput();
}

// Does nothing without a canvas, as a provider signal or a caller may come when there is none to
// draw on.
void TradingLinesView::reloadLines(bool resetSelection) {
    if (!canvas()) return;
    models = lines().lines(drawingDisplayTemp);
    showLines(models, resetSelection);
}

void TradingLinesView::updateButtons(DrawLineType type) {
    // modeEntered also sets up the bar for the mode, so it has to be called even when no line is
    // added.
    if (lines().modeEntered(type)) addLine(type);
}

// ---- Adding and selecting

void TradingLinesView::addLine(DrawLineType type) {
    // The order bar's side and lots are passed for a warning too; the model uses them for order
    // lines. The canvas then reports through one of the two callbacks whether it took the line.
    auto line = lines().newLine(type, canvas()->centerPrice,
                                orderBar_->buyAndSellView()->direction(), orderBar_->lotsText());
    canvas()->addNewLine(
        line, [this] { lines().addRefused(); }, [this, type] { lines().lineAdded(type); });
}

void TradingLinesView::addStopLossLine(const std::shared_ptr<DrawLineBody>& position) {
    auto line = lines().newStopLossLine(*position);
    canvas()->addNewLine(
        line, [this] { lines().addRefused(); },
        [this] { lines().lineAdded(DrawLineType::stopLoss); });
}

void TradingLinesView::didSelectLine(const std::shared_ptr<DrawLineBody>& line, DrawLineType type) {
    lines().selected(*line, type);
}

void TradingLinesView::saveChangedLine(DrawLineType type) {
    // Takes the same path as the save button, so the same checks apply.
    onSave(type);
}

void TradingLinesView::discardChangedLine(std::size_t from, std::size_t to) {
    canvas()->revertAndSelect(from, to);
}

// ---- The bars

void TradingLinesView::onAdd(DrawLineType type) {
    if (type == DrawLineType::conditionOrder || type == DrawLineType::warning) addLine(type);
}

void TradingLinesView::onDirectionChange(TradeDirection direction) {
    canvas()->updateCurrentLine(std::nullopt, direction, std::nullopt);
}

void TradingLinesView::onVolumeChange(const std::optional<std::string>& text) {
    // Text such as "3" gives 3, while an empty field or "3a" gives no value and the canvas is not
    // told, which lets the user clear the field and retype.
    const auto volume = text ? wholeNumber(*text) : std::nullopt;
    if (!volume) return;
    canvas()->updateCurrentLine(std::nullopt, std::nullopt, volume);
}

void TradingLinesView::onSave(DrawLineType type) {
    if (type != DrawLineType::conditionOrder && type != DrawLineType::warning &&
        type != DrawLineType::stopLoss) {
        return;
    }
    const auto current = canvas()->currentLine();
    // Asked before the canvas commits, since a refused line must stay uncommitted. With no line
    // selected the model gets null.
    if (!lines().mayCommit(type, current.get())) return;
    // Stays empty for a warning, which has neither lots nor a side that could be missing.
    std::function<void(std::optional<std::int64_t>, std::optional<TradeDirection>)> missing;
    if (type != DrawLineType::warning) {
        missing = [this, type](auto volume, auto direction) {
            lines().inputMissing(type, volume, direction);
        };
    }
    canvas()->saveCurrentLine(missing, [this](const auto& line) { lines().save(line); });
}

void TradingLinesView::onDelete(DrawLineType type) {
    if (type != DrawLineType::conditionOrder && type != DrawLineType::warning &&
        type != DrawLineType::stopLoss) {
        return;
    }
    // Must come before deleteCurrentLine: the canvas lets go of the line there, and while a
    // request is out the model would send nothing for it.
    if (lines().busy()) return;
    canvas()->deleteCurrentLine([this, type] { lines().nothingToDelete(type); },
                                [this](const auto& line) { lines().remove(line); });
}

}  // namespace fc::tradelines
