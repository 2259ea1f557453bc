/*
 * Keeps the chart's contract and quote, builds the contract's lines from the providers, and
 * carries out what the user does with a line. setChart comes first, since lines, snapping and
 * payloads read what it stored. save and remove branch on the line's type: condition orders and
 * stop-losses become requests through send, while warnings go straight to their provider. send
 * lets one request run at a time by means of inFlight_ and reports its outcome to the log. Results
 * reach the screen through the listener, as toasts, loading signals and bar changes.
 */
#include "tradelines/trading_lines_model.h"

#include <boost/json/serialize.hpp>
#include <charconv>

#include "base/json_codec.h"
#include "base/uuid.h"
#include "log/log.h"
#include "model/contract_cell_model.h"
#include "net/condition_order_operations.h"
#include "net/net_errors.h"
#include "net/stop_loss_operations.h"
#include "net/trade_log_entries.h"
#include "store/drawing_display.h"
#include "store/order_list_providers.h"
#include "store/position_details_provider.h"
#include "store/price_warning_provider.h"
#include "tradelines/line_rules.h"

namespace fc::tradelines {

namespace {

// The first setting found for the item decides; a kind without a setting is hidden, as is one
// whose state is not 1.
bool kindShown(const std::vector<DrawingDisplaySetting>& settings, DrawingDisplayItem item) {
    for (const auto& setting : settings) {
        if (setting.item == item) return setting.state == 1;
    }
    return false;
}

std::string orderIdBody(const std::string& orderId) {
    return boost::json::serialize(boost::json::object{{"orderId", orderId}});
}

}  // namespace

std::optional<std::int64_t> wholeNumber(const std::string& text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so the end has to be reached as well:
    // "12" gives 12, while "12a", "1.5", " 5" and a number beyond 64 bits give none. A minus sign
    // is accepted.
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

TradingLinesModel::TradingLinesModel(TradingLinesServices services, TradingLinesListener listener)
    : services_(std::move(services)), listener_(std::move(listener)) {
    // Operations handed in are kept. The stop-loss ones can be built here only with a trade log,
    // so they may stay null and are tested before use; the condition-order ones are set from here
    // on and are used untested.
    if (!services_.stopLossOperations && services_.tradeLog) {
        services_.stopLossOperations = std::make_shared<StopLossOperations>(*services_.tradeLog);
    }
    if (!services_.conditionOrderOperations) {
        services_.conditionOrderOperations = std::make_shared<ConditionOrderOperations>();
    }
}

// An answer may still be on its way. Its callback holds a weak reference to this flag and leaves
// the model alone once the flag is false or gone.
TradingLinesModel::~TradingLinesModel() {
    *alive_ = false;
}

void TradingLinesModel::setChart(std::shared_ptr<ContractCellModel> contract,
                                 std::optional<RspQuote> quote) {
    contract_ = std::move(contract);
    quote_ = std::move(quote);
}

// ---- The contract

std::string TradingLinesModel::contractCode() const {
    return contract_ && contract_->contract ? contract_->contract->contractCode : std::string();
}

double TradingLinesModel::contractTickOrZero() const {
    return contract_ && contract_->contract ? tickOf(contract_->contract->tickSize) : 0;
}

// None and 0 both mean no snapping to snapToTick; contractTickOrZero serves the places that need a
// plain number.
std::optional<double> TradingLinesModel::contractTick() const {
    if (!contract_ || !contract_->contract) return std::nullopt;
    return tickOf(contract_->contract->tickSize);
}

void TradingLinesModel::toast(const std::string& text) const {
    if (listener_.toast) listener_.toast(text);
}

void TradingLinesModel::bar(const BarChange& change) const {
    if (listener_.barChanged) listener_.barChanged(change);
}

// With keepLots the lots are left out of the change. That is used after an existing order was
// modified; a new or deleted order puts the lots back to "1". The side is cleared in both cases.
void TradingLinesModel::resetOrderBar(bool keepLots) const {
    BarChange c{.bar = DrawLineType::conditionOrder,
                .direction = TradeDirection::none,
                .save = false,
                .remove = false,
                .add = true};
    if (!keepLots) c.lots = "1";
    bar(c);
}

void TradingLinesModel::resetStopLossBar() const {
    bar({.bar = DrawLineType::stopLoss, .lots = "1", .save = false, .remove = false});
}

void TradingLinesModel::warningBarIdle() const {
    bar({.bar = DrawLineType::warning, .save = false, .remove = false, .add = true});
}

// ---- Lines

std::vector<std::shared_ptr<DrawLineBody>> TradingLinesModel::lines(
    const std::vector<DrawingDisplaySetting>& display) const {
    std::vector<std::shared_ptr<DrawLineBody>> all;
    auto append = [&all](std::vector<std::shared_ptr<DrawLineBody>> more) {
        all.insert(all.end(), more.begin(), more.end());
    };
    if (kindShown(display, DrawingDisplayItem::orderLine)) append(conditionOrderLines());
    // Warnings have no display setting here and are added whatever the others say.
    append(warningLines());
    if (kindShown(display, DrawingDisplayItem::stopLossLine)) append(stopLossLines());
    if (kindShown(display, DrawingDisplayItem::positionLine)) append(positionLines());
    if (kindShown(display, DrawingDisplayItem::pendingLine)) append(pendingLines());
    return all;
}

std::vector<std::shared_ptr<DrawLineBody>> TradingLinesModel::conditionOrderLines() const {
    // Without a contract the code would be empty and could match records whose own code is empty,
    // so the list is cut off here. The provider is optional too.
    if (!contract_ || !contract_->contract || !services_.conditionOrders) return {};
    return tradelines::conditionOrderLines(services_.conditionOrders->orders(), contractCode(),
                                           contractTickOrZero());
}

std::vector<std::shared_ptr<DrawLineBody>> TradingLinesModel::warningLines() const {
    if (!contract_ || !contract_->contract || !services_.priceWarnings) return {};
    return tradelines::warningLines(services_.priceWarnings->priceWarnings(), contractCode());
}

std::vector<std::shared_ptr<DrawLineBody>> TradingLinesModel::stopLossLines() const {
    if (!contract_ || !contract_->contract || !services_.stopLosses) return {};
    return tradelines::stopLossLines(services_.stopLosses->orders(), contractCode(),
                                     contractTickOrZero());
}

std::vector<std::shared_ptr<DrawLineBody>> TradingLinesModel::positionLines() const {
    if (!contract_ || !contract_->contract || !services_.positions) return {};
    return tradelines::positionLines(services_.positions->positions(), contractCode(),
                                     contractTickOrZero());
}

std::vector<std::shared_ptr<DrawLineBody>> TradingLinesModel::pendingLines() const {
    if (!contract_ || !contract_->contract || !services_.positions) return {};
    const auto& pending = services_.positions->pendingOrders();
    // The list is copied into the vector type the rule takes. The lines get new uuids on each
    // call, so their ids cannot be used to find a line again after a rebuild.
    return tradelines::pendingLines(std::vector(pending.begin(), pending.end()), contractCode(),
                                    contractTickOrZero(), [] { return makeUuid(); });
}

// ---- Adding and selecting

bool TradingLinesModel::modeEntered(DrawLineType type) {
    // True means the contract has nothing of this kind yet, and no bar change is sent then.
    // Condition orders count while untriggered, by way of their lines; a warning counts by its
    // contract alone, even if both its bounds are 0. Other types, or no contract, give false.
    if (!contract_ || !contract_->contract) return false;
    if (type == DrawLineType::conditionOrder) {
        if (conditionOrderLines().empty()) return true;
        bar({.bar = type, .save = false, .remove = false, .add = true});
    } else if (type == DrawLineType::warning) {
        bool hasWarning = false;
        if (services_.priceWarnings) {
            for (const auto& w : services_.priceWarnings->priceWarnings()) {
                if (w && w->contractCode == contractCode()) hasWarning = true;
            }
        }
        if (!hasWarning) return true;
        bar({.bar = type, .save = false, .remove = false, .add = true});
    }
    return false;
}

// The line starts as an unsaved edit: status drawing, isChange true and no orderId, which later
// makes its save a creation. Lots that are not a whole number become 0.
std::shared_ptr<DrawLineBody> TradingLinesModel::newLine(DrawLineType type, double centre,
                                                         TradeDirection barDirection,
                                                         const std::string& barLots) const {
    auto line = std::make_shared<DrawLineBody>();
    line->price = centre;
    line->changePrice = centre;
    line->status = DrawLineStatus::drawing;
    line->isChange = true;
    line->tickSize = contractTickOrZero();
    line->lineType = type;
    if (type == DrawLineType::conditionOrder) {
        line->direction = barDirection;
        line->volume = wholeNumber(barLots).value_or(0);
        line->tradeType = TradeType::openLong;
    }
    return line;
}

// Takes side, lots and tick from the position but not its orderId, which is a position's id and
// would make stopLossPayload build a change instead of a creation. hasTriggerLossPrice stays unset
// as well, so the line's place against the latest price decides which half it becomes.
std::shared_ptr<DrawLineBody> TradingLinesModel::newStopLossLine(const DrawLineBody& position) {
    auto line = std::make_shared<DrawLineBody>();
    line->price = position.price.value_or(0);
    line->changePrice = line->price;
    line->direction = position.direction;
    line->volume = position.volume;
    line->tradeType = position.tradeType;
    line->tickSize = position.tickSize;
    line->lineType = DrawLineType::stopLoss;
    line->status = DrawLineStatus::drawing;
    line->isChange = true;
    bar({.bar = DrawLineType::stopLoss, .lots = std::to_string(line->volume.value_or(0))});
    return line;
}

void TradingLinesModel::lineAdded(DrawLineType type) {
    switch (type) {
        case DrawLineType::conditionOrder:
            bar({.bar = type,
                 .direction = TradeDirection::none,
                 .save = true,
                 .remove = true,
                 .add = true});
            break;
        case DrawLineType::warning:
            bar({.bar = type, .save = true, .remove = true, .add = true});
            break;
        case DrawLineType::stopLoss:
            bar({.bar = type, .save = true, .remove = true});
            break;
        default:
            break;
    }
}

void TradingLinesModel::addRefused() {
    toast(kSaveFirst);
}

// The mode picks the bar, not the line's own type. A condition-order line without a direction
// changes nothing. Missing lots are left out for a condition order but shown as 0 for a stop-loss.
void TradingLinesModel::selected(const DrawLineBody& line, DrawLineType mode) {
    switch (mode) {
        case DrawLineType::warning:
            bar({.bar = mode, .save = true, .remove = true, .add = true});
            break;
        case DrawLineType::conditionOrder:
            if (!line.direction) return;
            // The bar shows the line's own lots, as it shows its side.
            bar({.bar = mode,
                 .direction = *line.direction,
                 .lots = line.volume ? std::optional(std::to_string(*line.volume)) : std::nullopt,
                 .save = true,
                 .remove = true,
                 .add = true});
            break;
        case DrawLineType::stopLoss:
            bar({.bar = mode,
                 .lots = std::to_string(line.volume.value_or(0)),
                 .save = true,
                 .remove = true});
            break;
        default:
            break;
    }
}

// ---- Saving and deleting

bool TradingLinesModel::mayCommit(DrawLineType mode, const DrawLineBody* current) {
    if (inFlight_) return false;
    // Only a warning line in warning mode has to pass the price test below; the rest may commit as
    // soon as no request is running.
    if (mode != DrawLineType::warning || !current || current->lineType != DrawLineType::warning) {
        return true;
    }
    // Checked before the canvas commits, so a refused line stays unsaved.
    if (!quote_) {
        toast(kNoQuote);
        return false;
    }
    // The dragged price comes before the stored one and is snapped first, as saving would do. With
    // tick 0.2 and a latest price of 3500.4, a line at 3500.3 snaps to 3500.4 and is refused.
    const Decimal price =
        snapToTick(current->changePrice.value_or(current->price.value_or(0)), contractTick());
    if (price == Decimal::fromDouble(quote_->lp)) {
        toast(kLimitReached);
        return false;
    }
    return true;
}

void TradingLinesModel::inputMissing(DrawLineType mode, std::optional<std::int64_t> volume,
                                     std::optional<TradeDirection> direction) {
    Log::debug("如果没有选择方向或者数量则会回调");
    // One toast at most, lots before side. Lots that could not be read count as missing, like 0;
    // the side matters for condition orders alone.
    if (!volume || *volume == 0) {
        toast(kEnterLots);
    } else if (mode == DrawLineType::conditionOrder &&
               (!direction || *direction == TradeDirection::none)) {
        toast(kChooseSide);
    }
}

void TradingLinesModel::save(const std::shared_ptr<DrawLineBody>& line) {
    // A second press while a request runs is dropped without a message. A line without a type is
    // handled as a condition order; position and pending lines fall through, as they cannot be
    // saved.
    if (!line || inFlight_) return;
    switch (line->lineType.value_or(DrawLineType::conditionOrder)) {
        case DrawLineType::conditionOrder:
            saveConditionOrder(*line);
            break;
        case DrawLineType::warning:
            saveWarning(*line);
            break;
        case DrawLineType::stopLoss:
            submitStopLoss(*line, false);
            break;
        default:
            break;
    }
}

void TradingLinesModel::remove(const std::shared_ptr<DrawLineBody>& line) {
    if (!line || inFlight_) return;
    switch (line->lineType.value_or(DrawLineType::conditionOrder)) {
        case DrawLineType::conditionOrder:
            deleteConditionOrder(*line);
            break;
        case DrawLineType::warning:
            deleteWarning(*line);
            break;
        case DrawLineType::stopLoss:
            deleteStopLoss(*line);
            break;
        default:
            break;
    }
}

void TradingLinesModel::nothingToDelete(DrawLineType mode) {
    switch (mode) {
        case DrawLineType::conditionOrder:
            resetOrderBar(false);
            break;
        case DrawLineType::warning:
            toast(kSaveFirst);
            break;
        case DrawLineType::stopLoss:
            resetStopLossBar();
            break;
        default:
            break;
    }
}

// ---- Requests

void TradingLinesModel::send(const std::string& logPrefix, const std::string& params,
                             const Sent& request, std::function<void()> accepted) {
    // Set before the request starts: if the answer came back at once, setting it afterwards would
    // leave it true and block later saves and deletes.
    inFlight_ = true;
    if (listener_.loadingShown) listener_.loadingShown();
    std::weak_ptr<bool> alive = alive_;
    // Copied out of the listener because the loading sign has to go away even if the model is
    // destroyed before the answer, when listener_ can no longer be read.
    auto hide = listener_.loadingHidden;
    request([this, alive, hide, logPrefix, params, accepted = std::move(accepted)](Answer answer) {
        if (hide) hide();
        // From here on the callback uses members, so this test has to stay ahead of them and
        // behind hide.
        if (alive.expired() || !*alive.lock()) return;
        inFlight_ = false;
        // The request got no reply from the server, so there is no result for the trade log. The
        // bar stays as it is and the user can try again.
        if (!answer.reached) {
            Log::error(answer.message);
            toast(answer.message);
            return;
        }
        // Built before the code is looked at, so refusals are logged like successes: prefix
        // "msg:", message "ok" and code 0 give "msg:ok, code:0, params:" and the body.
        const std::string text = logPrefix + answer.message +
                                 ", code:" + std::to_string(answer.errorCode) +
                                 ", params:" + params;
        if (services_.tradeLog) {
            trade_log::writeEntry(text, *services_.tradeLog);
        } else {
            Log::info(text);
        }
        if (answer.errorCode != 0) {
            toast(answer.message);
            return;
        }
        accepted();
    });
}

namespace {

// The answer of the condition-order operations as the lines read it.
template <class Answer>
Answer conditionAnswer(Result<ConditionOrderAnswer> result) {
    // The fields are reached, errorCode and message. With reached false, send does not look at the
    // code, so 0 here does not pass for success.
    if (!result) return {false, 0, result.error().description()};
    return {true, result->errorCode, result->message};
}

// The stop-loss operations give the server's refusal as an error of the server's domain.
template <class Answer>
Answer stopLossAnswer(Result<std::string> result) {
    if (result) return {true, 0, *result};
    // A refusal is still a reply: reached is true, so send logs it with the server's code and
    // toasts the bare message. Errors of other domains count as not reached.
    if (result.error().domain == kServerErrorDomain) {
        return {true, result.error().code, result.error().message};
    }
    return {false, 0, result.error().description()};
}

}  // namespace

void TradingLinesModel::saveConditionOrder(const DrawLineBody& line) {
    auto payload = conditionOrderPayload(line, quote_, contractTick());
    if (!payload) {
        toast(kChooseSide);
        return;
    }
    const bool isNew = !payload->orderId;
    const std::string params = boost::json::serialize(payload->body());
    auto operations = services_.conditionOrderOperations;
    // The params are for the log; the operation gets the payload itself. The last callback may use
    // this without a test, because send calls it after its alive check and just for code 0.
    send(
        isNew ? "添加画线下单 msg:" : "修改画线下单 msg:", params,
        [operations, isNew, payload = *payload](std::function<void(Answer)> done) {
            auto completion = [done = std::move(done)](Result<ConditionOrderAnswer> r) {
                done(conditionAnswer<Answer>(std::move(r)));
            };
            if (isNew) {
                operations->create(payload, std::move(completion));
            } else {
                operations->modify(payload, std::move(completion));
            }
        },
        [this, isNew] { resetOrderBar(!isNew); });
}

void TradingLinesModel::deleteConditionOrder(const DrawLineBody& line) {
    // A line that was not saved has no order on the server, so resetting the bar is enough.
    if (!line.orderId || line.orderId->empty()) {
        resetOrderBar(false);
        return;
    }
    auto operations = services_.conditionOrderOperations;
    send(
        "删除画线下单 msg:", orderIdBody(*line.orderId),
        [operations, id = *line.orderId](std::function<void(Answer)> done) {
            operations->remove(id, [done = std::move(done)](Result<ConditionOrderAnswer> r) {
                done(conditionAnswer<Answer>(std::move(r)));
            });
        },
        [this] { resetOrderBar(false); });
}

void TradingLinesModel::saveWarning(const DrawLineBody& line) {
    const double price = snapToTick(line.price.value_or(0), contractTick()).toDouble();
    // No send here, so inFlight_ is not touched, no answer is awaited and the bar goes idle at
    // once. isDown goes along with the id because the upper and lower line of one warning share
    // it.
    if (services_.priceWarnings) {
        std::optional<std::string> name;
        if (contract_ && contract_->contract) name = contract_->contract->contractName;
        services_.priceWarnings->saveLineWarning(line.orderId, quote_, price, line.isDown, name,
                                                 contractTickOrZero());
    }
    warningBarIdle();
}

void TradingLinesModel::deleteWarning(const DrawLineBody& line) {
    if (services_.priceWarnings)
        services_.priceWarnings->removeLineWarning(line.orderId, line.isDown);
    warningBarIdle();
}

// Matches the quote's cd, the id and state 0; without a quote the code compared is empty. The
// pointer is not owned and points into the provider's order, so use it at once and do not keep it
// across a request.
const RspStopLoss* TradingLinesModel::stopLossOrderOf(const DrawLineBody& line) const {
    if (!services_.stopLosses) return nullptr;
    const std::string code = quote_ ? quote_->cd : std::string();
    const std::string id = line.orderId.value_or("");
    for (const auto& order : services_.stopLosses->orders()) {
        if (order && order->contractId == code && order->state == 0 && order->orderId == id)
            return order.get();
    }
    return nullptr;
}

void TradingLinesModel::submitStopLoss(const DrawLineBody& line, bool removing) {
    if (!services_.stopLossOperations) return;
    // The order found here may be null, which stopLossPayload reads as an order with no prices
    // set. What the request needs is copied into the payload, so the pointer is not used after
    // this statement.
    auto payload = stopLossPayload(line, removing, quote_, contractTick(), stopLossOrderOf(line));
    Log::debug(payload.debugLine);
    const std::string params =
        payload.isNew ? stopLossCreationBody(payload.creation) : stopLossChangeBody(payload.change);
    auto operations = services_.stopLossOperations;
    send(
        payload.isNew ? "添加止盈止损线 msg:" : "修改止盈止损线 msg:", params,
        [operations, payload](std::function<void(Answer)> done) {
            auto completion = [done = std::move(done)](Result<std::string> r) {
                done(stopLossAnswer<Answer>(std::move(r)));
            };
            if (payload.isNew) {
                operations->create(payload.creation, std::move(completion));
            } else {
                operations->modify(payload.change, payload.logged, std::move(completion));
            }
        },
        [this] { resetStopLossBar(); });
}

void TradingLinesModel::deleteStopLoss(const DrawLineBody& line) {
    const RspStopLoss* order = stopLossOrderOf(line);
    // No untriggered order stands behind the line, for instance because it was just drawn, so
    // nothing is sent.
    if (!order) {
        resetStopLossBar();
        return;
    }
    // Removing the order would take the other half with it. Such a line is deleted by a change
    // that sets its own price to "0" and repeats the other one; an order with one price is removed
    // as a whole below.
    if (order->hasBothTriggers()) {
        submitStopLoss(line, true);
        return;
    }
    if (!line.orderId || line.orderId->empty() || !services_.stopLossOperations) {
        resetStopLossBar();
        return;
    }
    auto operations = services_.stopLossOperations;
    send(
        "删除止盈止损线 msg:", orderIdBody(*line.orderId),
        [operations, id = *line.orderId](std::function<void(Answer)> done) {
            operations->remove(id, [done = std::move(done)](Result<std::string> r) {
                done(stopLossAnswer<Answer>(std::move(r)));
            });
        },
        [this] { resetStopLossBar(); });
}

}  // namespace fc::tradelines
