#include "tradelines/trading_lines_view.h"

#include <boost/json/serialize.hpp>
#include <charconv>

#include "base/uuid.h"
#include "drawing/draw_order_input.h"
#include "log/log.h"
#include "net/trade_log_entries.h"
#include "shell/app_context.h"
#include "shell/toasts.h"
#include "store/order_list_providers.h"
#include "store/position_details_provider.h"
#include "store/price_warning_provider.h"
#include "tradelines/line_rules.h"

namespace fc::tradelines {

namespace {

// A whole number written as the whole text; none for anything else (empty included).
std::optional<std::int64_t> wholeNumber(const std::string& text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

bool kindShown(const std::vector<DrawingDisplaySetting>& settings, DrawingDisplayItem item) {
    for (const auto& setting : settings) {
        if (setting.item == item) return setting.state == 1;
    }
    return false;
}

}  // namespace

TradeLineServices TradeLineServices::of(AppContext& context,
                                        std::shared_ptr<LineOperations> operations) {
    TradeLineServices s;
    s.conditionOrders = &context.conditionOrders();
    s.stopLosses = &context.stopLosses();
    s.positions = &context.positions();
    s.priceWarnings = &context.priceWarnings();
    s.toasts = &context.toasts();
    s.tradeLog = &context.tradeLog();
    s.db = &context.db();
    s.operations = std::move(operations);
    return s;
}

std::shared_ptr<DrawView> TradingLineOverlayMaker::make(double safeTop, double safeBottom) {
    return ui::Screen::make<TradingLinesView>(TradeLineServices::of(context_, operations_), safeTop,
                                              safeBottom);
}

TradingLinesView::TradingLinesView(TradeLineServices services, double safeTop, double safeBottom)
    : DrawView(safeTop, safeBottom, {}), services_(std::move(services)) {
    if (!services_.operations) services_.operations = std::make_shared<LineOperations>();
}

TradingLinesView::~TradingLinesView() {
    *alive_ = false;
    Log::debug("DrawView deinit");
}

std::vector<QWidget*> TradingLinesView::makeModeBars() {
    orderBar_ = new DrawOrderButtonsView(view());
    warningBar_ = new DrawWarningButtonsView(view());
    stopLossBar_ = new DrawStopLossButtonsView(view());
    for (DrawBar* bar : std::initializer_list<DrawBar*>{orderBar_, warningBar_, stopLossBar_}) {
        bar->delegate = this;
        bar->heightChanged = [this] { placeModeBars(); };
        bar->hide();
    }
    orderBar_->setSaveEnabled(true);
    orderBar_->setDeleteEnabled(false);
    orderBar_->setAddEnabled(true);
    warningBar_->setSaveEnabled(true);
    warningBar_->setDeleteEnabled(false);
    warningBar_->setAddEnabled(true);
    stopLossBar_->setSaveEnabled(false);
    stopLossBar_->setDeleteEnabled(false);
    return {orderBar_, warningBar_, stopLossBar_};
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
        if (model && model->contract && model->contract->contractCode == code)
            return model->contract;
        return services_.db ? ContractModel::find(code, *services_.db) : nullptr;
    };
    auto reload = [this] { reloadLines(true); };
    if (auto* p = services_.conditionOrders) {
        connections_.push_back(p->recordsChanged.connect(reload));
        connections_.push_back(p->orderChanged.connect(reload));
    }
    if (auto* p = services_.stopLosses) {
        connections_.push_back(p->recordsChanged.connect(reload));
        connections_.push_back(p->orderChanged.connect(reload));
    }
    if (auto* p = services_.positions) {
        connections_.push_back(p->positionsChanged.connect(reload));
        connections_.push_back(p->positionChanged.connect(reload));
        connections_.push_back(p->pendingChanged.connect(reload));
    }
    if (auto* p = services_.priceWarnings) {
        connections_.push_back(p->updated.connect(
            [this](PriceWarningProvider::UpdateType, const std::shared_ptr<PriceWarningModel>&) {
                reloadLines(true);
            }));
    }
}

// ---- The contract

std::string TradingLinesView::contractCode() const {
    return model && model->contract ? model->contract->contractCode : std::string();
}

double TradingLinesView::contractTickOrZero() const {
    return model && model->contract ? tickOf(model->contract->tickSize) : 0;
}

std::optional<double> TradingLinesView::contractTick() const {
    if (!model || !model->contract) return std::nullopt;
    return tickOf(model->contract->tickSize);
}

void TradingLinesView::toast(const std::string& text) const {
    if (services_.toasts) services_.toasts->toast(text, ui::ToastPosition::bottom, 2.0);
}

// ---- Sources

std::vector<std::shared_ptr<DrawLineBody>> TradingLinesView::conditionOrderLines() const {
    if (!model || !model->contract || !services_.conditionOrders) return {};
    return tradelines::conditionOrderLines(services_.conditionOrders->orders(), contractCode(),
                                           contractTickOrZero());
}

std::vector<std::shared_ptr<DrawLineBody>> TradingLinesView::warningLines() const {
    if (!model || !model->contract || !services_.priceWarnings) return {};
    return tradelines::warningLines(services_.priceWarnings->priceWarnings(), contractCode());
}

std::vector<std::shared_ptr<DrawLineBody>> TradingLinesView::stopLossLines() const {
    if (!model || !model->contract || !services_.stopLosses) return {};
    return tradelines::stopLossLines(services_.stopLosses->orders(), contractCode(),
                                     contractTickOrZero());
}

std::vector<std::shared_ptr<DrawLineBody>> TradingLinesView::positionLines() const {
    if (!model || !model->contract || !services_.positions) return {};
    return tradelines::positionLines(services_.positions->positions(), contractCode(),
                                     contractTickOrZero());
}

std::vector<std::shared_ptr<DrawLineBody>> TradingLinesView::pendingLines() const {
    if (!model || !model->contract || !services_.positions) return {};
    return tradelines::pendingLines(services_.positions->pendingOrders(), contractCode(),
                                    contractTickOrZero(), [] { return makeUuid(); });
}

// ---- Modes

void TradingLinesView::updateInteractionState() {
    DrawView::updateInteractionState();
    if (orderBar_ && orderBar_->isHidden()) orderBar_->endInput();
    if (stopLossBar_ && stopLossBar_->isHidden()) stopLossBar_->endInput();
}

void TradingLinesView::reloadLines(bool resetSelection) {
    if (!canvas()) return;
    std::vector<std::shared_ptr<DrawLineBody>> lines;
    auto append = [&lines](std::vector<std::shared_ptr<DrawLineBody>> more) {
        lines.insert(lines.end(), more.begin(), more.end());
    };
    if (kindShown(drawingDisplayTemp, DrawingDisplayItem::orderLine)) append(conditionOrderLines());
    append(warningLines());
    if (kindShown(drawingDisplayTemp, DrawingDisplayItem::stopLossLine)) append(stopLossLines());
    if (kindShown(drawingDisplayTemp, DrawingDisplayItem::positionLine)) append(positionLines());
    if (kindShown(drawingDisplayTemp, DrawingDisplayItem::pendingLine)) append(pendingLines());
    models = lines;
    showLines(lines, resetSelection);
}

void TradingLinesView::updateButtons(DrawLineType type) {
    if (!model || !model->contract) return;
    if (type == DrawLineType::conditionOrder) {
        if (!conditionOrderLines().empty()) {
            orderBar_->setSaveEnabled(false);
            orderBar_->setDeleteEnabled(false);
            orderBar_->setAddEnabled(true);
        } else {
            addConditionOrderLine();
        }
    } else if (type == DrawLineType::warning) {
        bool hasWarning = false;
        if (services_.priceWarnings) {
            for (const auto& w : services_.priceWarnings->priceWarnings()) {
                if (w && w->contractCode == contractCode()) hasWarning = true;
            }
        }
        if (hasWarning) {
            warningBar_->setSaveEnabled(false);
            warningBar_->setDeleteEnabled(false);
            warningBar_->setAddEnabled(true);
        } else {
            addWarningLine();
        }
    }
}

// ---- Adding and selecting

std::shared_ptr<DrawLineBody> TradingLinesView::newLineAtCentre(DrawLineType type) const {
    auto line = std::make_shared<DrawLineBody>();
    line->price = canvas()->centerPrice;
    line->changePrice = canvas()->centerPrice;
    line->status = DrawLineStatus::drawing;
    line->isChange = true;
    line->tickSize = contractTickOrZero();
    line->lineType = type;
    return line;
}

void TradingLinesView::addConditionOrderLine() {
    auto line = newLineAtCentre(DrawLineType::conditionOrder);
    line->direction = orderBar_->buyAndSellView()->direction();
    line->volume = wholeNumber(orderBar_->lotsText()).value_or(0);
    line->tradeType = TradeType::openLong;
    canvas()->addNewLine(
        line, [this] { toast(kSaveFirst); },
        [this] {
            orderBar_->setSaveEnabled(true);
            orderBar_->setDeleteEnabled(true);
            orderBar_->setAddEnabled(true);
            orderBar_->buyAndSellView()->setDirection(TradeDirection::none);
        });
}

void TradingLinesView::addWarningLine() {
    auto line = newLineAtCentre(DrawLineType::warning);
    canvas()->addNewLine(
        line, [this] { toast(kSaveFirst); },
        [this] {
            warningBar_->setSaveEnabled(true);
            warningBar_->setDeleteEnabled(true);
            warningBar_->setAddEnabled(true);
        });
}

void TradingLinesView::addStopLossLine(const std::shared_ptr<DrawLineBody>& position) {
    auto line = std::make_shared<DrawLineBody>();
    line->price = position->price.value_or(0);
    line->changePrice = line->price;
    line->direction = position->direction;
    line->volume = position->volume;
    line->tradeType = position->tradeType;
    line->tickSize = position->tickSize;
    line->lineType = DrawLineType::stopLoss;
    line->status = DrawLineStatus::drawing;
    line->isChange = true;
    stopLossBar_->setLotsText(std::to_string(line->volume.value_or(0)));
    canvas()->addNewLine(
        line, [this] { toast(kSaveFirst); },
        [this] {
            stopLossBar_->setSaveEnabled(true);
            stopLossBar_->setDeleteEnabled(true);
        });
}

void TradingLinesView::didSelectLine(const std::shared_ptr<DrawLineBody>& line, DrawLineType type) {
    switch (type) {
        case DrawLineType::warning:
            warningBar_->setSaveEnabled(true);
            warningBar_->setDeleteEnabled(true);
            warningBar_->setAddEnabled(true);
            break;
        case DrawLineType::conditionOrder:
            if (!line->direction) return;
            orderBar_->buyAndSellView()->setDirection(*line->direction);
            orderBar_->setSaveEnabled(true);
            orderBar_->setDeleteEnabled(true);
            orderBar_->setAddEnabled(true);
            break;
        case DrawLineType::stopLoss:
            stopLossBar_->setLotsText(std::to_string(line->volume.value_or(0)));
            stopLossBar_->setSaveEnabled(true);
            stopLossBar_->setDeleteEnabled(true);
            break;
        default:
            break;
    }
}

void TradingLinesView::saveChangedLine(DrawLineType type) {
    onSave(type);
}

void TradingLinesView::discardChangedLine(std::size_t from, std::size_t to) {
    canvas()->revertAndSelect(from, to);
}

// ---- The bars

void TradingLinesView::onAdd(DrawLineType type) {
    if (type == DrawLineType::conditionOrder) addConditionOrderLine();
    if (type == DrawLineType::warning) addWarningLine();
}

void TradingLinesView::onDirectionChange(TradeDirection direction) {
    canvas()->updateCurrentLine(std::nullopt, direction, std::nullopt);
}

void TradingLinesView::onVolumeChange(const std::optional<std::string>& text) {
    const auto volume = text ? wholeNumber(*text) : std::nullopt;
    if (!volume) return;
    canvas()->updateCurrentLine(std::nullopt, std::nullopt, volume);
}

void TradingLinesView::checkOrderLineInput(std::optional<std::int64_t> volume,
                                           std::optional<TradeDirection> direction) {
    Log::debug("如果没有选择方向或者数量则会回调");
    if (!volume || *volume == 0) {
        toast(kEnterLots);
    } else if (!direction || *direction == TradeDirection::none) {
        toast(kChooseSide);
    }
}

void TradingLinesView::resetOrderButtons(bool keepLots) {
    orderBar_->buyAndSellView()->setDirection(TradeDirection::none);
    if (!keepLots) orderBar_->setLotsText("1");
    orderBar_->setSaveEnabled(false);
    orderBar_->setDeleteEnabled(false);
    orderBar_->setAddEnabled(true);
}

void TradingLinesView::resetStopLossButtons() {
    stopLossBar_->setLotsText("1");
    stopLossBar_->setSaveEnabled(false);
    stopLossBar_->setDeleteEnabled(false);
}

void TradingLinesView::onSave(DrawLineType type) {
    if (inFlight_) return;
    switch (type) {
        case DrawLineType::conditionOrder:
            canvas()->saveCurrentLine(
                [this](auto volume, auto direction) { checkOrderLineInput(volume, direction); },
                [this](const auto& line) { saveConditionOrderLine(line); });
            break;
        case DrawLineType::warning:
            saveWarning();
            break;
        case DrawLineType::stopLoss:
            canvas()->saveCurrentLine(
                [this](auto, auto) {
                    Log::debug("如果没有选择方向或者数量则会回调");
                    toast(kEnterLots);
                },
                [this](const auto& line) { submitStopLossLine(line, false); });
            break;
        default:
            break;
    }
}

void TradingLinesView::onDelete(DrawLineType type) {
    if (inFlight_) return;
    switch (type) {
        case DrawLineType::conditionOrder:
            canvas()->deleteCurrentLine(
                [this] { resetOrderButtons(false); },
                [this](const auto& line) { deleteConditionOrderLine(line); });
            break;
        case DrawLineType::warning:
            canvas()->deleteCurrentLine([this] { toast(kSaveFirst); },
                                        [this](const auto& line) { deleteWarningLine(line); });
            break;
        case DrawLineType::stopLoss:
            canvas()->deleteCurrentLine([this] { resetStopLossButtons(); },
                                        [this](const auto& line) { deleteStopLossLine(line); });
            break;
        default:
            break;
    }
}

// ---- Requests

void TradingLinesView::send(LineRequest request, boost::json::object body, std::string logPrefix,
                            std::function<void(bool accepted)> answered) {
    inFlight_ = true;
    if (services_.toasts) services_.toasts->showLoading("", "");
    const std::string params = boost::json::serialize(body);
    std::weak_ptr<bool> alive = alive_;
    const Toasts* toasts = services_.toasts;
    TradeLog* tradeLog = services_.tradeLog;
    services_.operations->send(
        request, std::move(body),
        [this, alive, toasts, tradeLog, params, logPrefix = std::move(logPrefix),
         answered = std::move(answered)](Result<LineAnswer> answer) {
            if (toasts) toasts->hideAll();
            if (alive.expired() || !*alive.lock()) return;
            inFlight_ = false;
            if (!answer) {
                const std::string error = answer.error().description();
                Log::error(error);
                toast(error);
                return;
            }
            const std::string text = logPrefix + answer->message +
                                     ", code:" + answer->code.value_or("-") + ", params:" + params;
            if (tradeLog) {
                trade_log::writeEntry(text, *tradeLog);
            } else {
                Log::info(text);
            }
            if (!answer->accepted()) {
                toast(answer->message);
                return;
            }
            answered(true);
        });
}

void TradingLinesView::saveConditionOrderLine(const std::shared_ptr<DrawLineBody>& line) {
    auto body = conditionOrderPayload(*line, quote(), contractTick());
    const bool isNew = !line->orderId || line->orderId->empty();
    send(isNew ? LineRequest::addConditionOrder : LineRequest::modifyConditionOrder,
         std::move(body), isNew ? "添加画线下单 msg:" : "修改画线下单 msg:", [this, isNew](bool) {
             resetOrderButtons(!isNew);
         });
}

void TradingLinesView::deleteConditionOrderLine(const std::shared_ptr<DrawLineBody>& line) {
    if (!line->orderId || line->orderId->empty()) {
        resetOrderButtons(false);
        return;
    }
    send(LineRequest::deleteConditionOrder, boost::json::object{{"orderId", *line->orderId}},
         "删除画线下单 msg:", [this](bool) { resetOrderButtons(false); });
}

void TradingLinesView::saveWarning() {
    auto line = canvas()->currentLine();
    if (line && line->lineType == DrawLineType::warning) {
        // Checked before the canvas commits, so a refused line stays unsaved.
        if (!quote()) {
            toast(kNoQuote);
            return;
        }
        const Decimal price =
            snapToTick(line->changePrice.value_or(line->price.value_or(0)), contractTick());
        if (price == Decimal::fromDouble(quote()->lp)) {
            toast(kLimitReached);
            return;
        }
    }
    canvas()->saveCurrentLine({}, [this](const std::shared_ptr<DrawLineBody>& saved) {
        const double price = snapToTick(saved->price.value_or(0), contractTick()).toDouble();
        if (services_.priceWarnings) {
            std::optional<std::string> name;
            if (model && model->contract) name = model->contract->contractName;
            services_.priceWarnings->saveLineWarning(saved->orderId, quote(), price, saved->isDown,
                                                     name, contractTickOrZero());
        }
        warningBar_->setSaveEnabled(false);
        warningBar_->setDeleteEnabled(false);
        warningBar_->setAddEnabled(true);
    });
}

void TradingLinesView::deleteWarningLine(const std::shared_ptr<DrawLineBody>& line) {
    if (services_.priceWarnings)
        services_.priceWarnings->removeLineWarning(line->orderId, line->isDown);
    warningBar_->setSaveEnabled(false);
    warningBar_->setDeleteEnabled(false);
    warningBar_->setAddEnabled(true);
}

const RspStopLoss* TradingLinesView::stopLossOrderOf(const DrawLineBody& line) const {
    if (!services_.stopLosses) return nullptr;
    const std::string code = quote() ? quote()->cd : std::string();
    const std::string id = line.orderId.value_or("");
    for (const auto& order : services_.stopLosses->orders()) {
        if (order && order->contractId == code && order->state == 0 && order->orderId == id)
            return order.get();
    }
    return nullptr;
}

void TradingLinesView::submitStopLossLine(const std::shared_ptr<DrawLineBody>& line,
                                          bool removing) {
    const RspStopLoss* order = stopLossOrderOf(*line);
    auto payload = stopLossPayload(*line, removing, quote(), contractTick(), order);
    Log::debug(payload.debugLine);
    send(payload.isNew ? LineRequest::addStopLoss : LineRequest::modifyStopLoss,
         std::move(payload.body), payload.isNew ? "添加止盈止损线 msg:" : "修改止盈止损线 msg:",
         [this](bool) { resetStopLossButtons(); });
}

void TradingLinesView::deleteStopLossLine(const std::shared_ptr<DrawLineBody>& line) {
    const RspStopLoss* order = stopLossOrderOf(*line);
    if (!order) {
        resetStopLossButtons();
        return;
    }
    if (order->hasBothTriggers()) {
        submitStopLossLine(line, true);
        return;
    }
    if (!line->orderId || line->orderId->empty()) {
        resetStopLossButtons();
        return;
    }
    send(LineRequest::deleteStopLoss, boost::json::object{{"orderId", *line->orderId}},
         "删除止盈止损线 msg:", [this](bool) { resetStopLossButtons(); });
}

}  // namespace fc::tradelines
