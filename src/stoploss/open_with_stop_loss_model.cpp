/*
 * Collects the texts of a new order with stop-loss and take-profit points, checks them and sends
 * the order, then waits for its answer. submit() keeps the serial number of what it sent in
 * serial_, which marks the wait and picks the right answer out of those that Answers passes on.
 * The wait ends in answered() or at the timeout, whichever comes first; both clear serial_, hide
 * the loading sign and emit changed. Only an accepted order emits finished.
 */
#include "stoploss/open_with_stop_loss_model.h"

#include <utility>

#include "net/data_dispatcher.h"
#include "net/presenter.h"
#include "net/rsp_trade.h"
#include "stoploss/stop_loss_row_actions.h"
#include "stoploss/stop_loss_rules.h"
#include "store/commodity_setting.h"

namespace fc::stoploss {

// Hears the answers of code "2500" for the model while it lives.
struct OpenWithStopLossModel::Answers : ResponseHandler {
    // A plain pointer, cleared by the model's destructor: others may still hold this handler, and
    // a late answer then goes nowhere.
    OpenWithStopLossModel* model = nullptr;
    void handle(const std::shared_ptr<const RspTrade>& message) override {
        if (model && message) model->answered(*message);
    }
};

OpenWithStopLossModel::OpenWithStopLossModel(std::shared_ptr<const ContractModel> contract,
                                             std::string lastPrice, OpenOrderServices services,
                                             platform::MainLoop& loop)
    : contract_(std::move(contract)),
      services_(std::move(services)),
      lastPrice_(std::move(lastPrice)),
      timeout_(loop),
      answers_(std::make_shared<Answers>()) {
    answers_->model = this;
    // An unreadable last price opens the field at "0", which submit() refuses until the user
    // enters a price.
    price_ = readPrice(lastPrice_) ? lastPrice_ : "0";
    // The general defaults stand in when there is no contract or no database to read its own
    // points from.
    CommoditySetting setting = CommoditySetting::defaultSetting();
    if (contract_ && services_.db) setting = CommoditySetting::settingOf(*contract_, *services_.db);
    stopLossPoints_ = std::to_string(setting.stopLossPoint);
    takeProfitPoints_ = std::to_string(setting.takeProfitPoint);
}

OpenWithStopLossModel::~OpenWithStopLossModel() {
    answers_->model = nullptr;
    // A serial number still set means the loading sign is up, and with the model gone nobody else
    // here would take it down.
    if (serial_ && services_.presenter) services_.presenter->hideLoading(std::string());
}

void OpenWithStopLossModel::toggleDirection() {
    direction_ = direction_ == Direction::buy ? Direction::sell : Direction::buy;
    changed.emit();
}

std::string OpenWithStopLossModel::directionTitle() const {
    return direction_ == Direction::buy ? "买入" : "卖出";
}

std::string OpenWithStopLossModel::confirmTitle() const {
    return direction_ == Direction::buy ? "下单(买开仓)" : "下单(卖开仓)";
}

void OpenWithStopLossModel::setLastPriceText(std::string text) {
    lastPrice_ = std::move(text);
    changed.emit();
}

void OpenWithStopLossModel::setLotsText(std::string text) {
    lots_ = std::move(text);
    changed.emit();
}

void OpenWithStopLossModel::setPriceText(std::string text) {
    price_ = std::move(text);
    changed.emit();
}

void OpenWithStopLossModel::setStopLossPointsText(std::string text) {
    stopLossPoints_ = std::move(text);
    changed.emit();
}

void OpenWithStopLossModel::setTakeProfitPointsText(std::string text) {
    takeProfitPoints_ = std::move(text);
    changed.emit();
}

void OpenWithStopLossModel::normalizePrice() {
    if (!contract_) return;
    if (auto t = priceWithDecimals(price_, contract_->precisions)) price_ = *t;
    changed.emit();
}

void OpenWithStopLossModel::normalizePoints() {
    // Goes over pointers so that the members themselves are rewritten. Points are whole numbers,
    // hence zero decimals; text that is no number stays.
    for (auto* text : {&stopLossPoints_, &takeProfitPoints_}) {
        if (auto t = priceWithDecimals(*text, 0)) *text = *t;
    }
    changed.emit();
}

void OpenWithStopLossModel::error(const std::string& text) {
    if (services_.presenter) {
        services_.presenter->imageToast(text, std::string(StopLossRowActions::kErrorImage));
    }
}

// Stops at the first failing check and shows just that message. On each side points and order type
// must come together, and at least one side must be set: 10 loss points with a type pass beside 0
// profit points without one, but 0 profit points with a type are refused.
void OpenWithStopLossModel::submit() {
    if (!contract_ || isWaiting()) return;
    const auto lots = readLots(lots_);
    if (!lots || *lots < 1) return error("请输入手数");
    const auto price = readPrice(price_);
    if (!price || !(*price > 0)) return error("请输入下单价格");
    const auto lossPoints = readLots(stopLossPoints_);
    const auto profitPoints = readLots(takeProfitPoints_);
    // Points that are unreadable or below 1 count as not set.
    const bool lossSet = lossPoints && *lossPoints >= 1;
    const bool profitSet = profitPoints && *profitPoints >= 1;
    if (lossSet && stopLossType_.empty()) return error("请设置止损操作的委托类型");
    if (profitSet && takeProfitType_.empty()) return error("请设置止盈操作的委托类型");
    if (!stopLossType_.empty() && !lossSet) return error("请设置止损点数");
    if (!takeProfitType_.empty() && !profitSet) return error("请设置止盈点数");
    if (!lossSet && !profitSet) return error("未设置止损或止盈信息");

    // The routine refuses what cannot leave (the trade connection down) with its own toast.
    auto serial = placeOpenOrder(*contract_, direction_, price_, *lots, 1, lossPoints.value_or(0),
                                 profitPoints.value_or(0), answers_, services_);
    // Nothing was sent, so no wait begins and the form stays open to another try.
    if (!serial) return;
    serial_ = *serial;
    if (services_.presenter) services_.presenter->showLoading(std::string(), std::string());
    // Clearing serial_ here makes answered() ignore an answer that comes after the timeout.
    timeout_.start(kAnswerTimeout, [this] {
        serial_.reset();
        if (services_.presenter) {
            services_.presenter->hideLoading(std::string());
            services_.presenter->toast(std::string(kNoAnswer), kToastSeconds);
        }
        changed.emit();
    });
    changed.emit();
}

void OpenWithStopLossModel::answered(const RspTrade& answer) {
    // Answers to other orders arrive here too; only the one with the awaited serial number counts.
    if (!serial_ || answer.serialNum() != *serial_) return;
    serial_.reset();
    timeout_.cancel();
    if (answer.errorCode() != 0) {
        if (services_.presenter) services_.presenter->hideLoading(std::string());
        error(answer.message());
        changed.emit();
        return;
    }
    if (services_.presenter) services_.presenter->hideAll();
    changed.emit();
    // Comes last, because a listener may close the screen and destroy this model.
    finished.emit();
}

}  // namespace fc::stoploss
