/*
 * Takes a tap on a trade row's menu button through to the order that is sent. Where the settings
 * want a question, the order waits in a callback holding weak pointers, since the question may
 * outlive the list. Quoted prices are read when the order goes, not when the question opens. A
 * reverse spans two messages: reversePosition sends the close and files the opening leg in
 * waiting_ under the close's serial number; handle, giveUp or tradeConnectionDidEnd takes it out
 * again, and only handle goes on to open.
 */
#include "trade/trade_actions.h"

#include <QtCore/qpointer.h>
#include <QtWidgets/qwidget.h>

#include <algorithm>

#include "base/decimal.h"
#include "base/json_codec.h"
#include "intl/number_text.h"
#include "log/log.h"
#include "model/contract_cell_model.h"
#include "model/contract_model.h"
#include "model/decimal_text.h"
#include "model/order.h"
#include "model/position.h"
#include "net/presenter.h"
#include "net/rsp_trade.h"
#include "net/trade_log.h"
#include "net/trade_log_entries.h"
#include "platform/timer.h"
#include "shell/app_context.h"
#include "shell/router.h"
#include "store/commodity_setting.h"
#include "store/system_setting.h"
#include "trade/close_position.h"
#include "trade/order_noti_hud.h"
#include "trade/order_prices.h"
#include "trade/trade_list_model.h"
#include "ui/alert_controller.h"
#include "ui/screen.h"

namespace fc {
namespace {

constexpr std::string_view kActionErrorImage = "i.hud.error";
constexpr std::string_view kNoQuoteText = "未得到该合约行情，无法交易";
constexpr std::string_view kNoCounterPriceText = "暂无对手价";
constexpr std::string_view kFrozenLotsText = "可平仓数不足，委托单占用！";
// A reverse whose close got no answer opens nothing; the person must not take it as done.
constexpr std::string_view kReverseUnansweredText = "平仓未得到应答，反手未开仓";

// The decimals of a quote's prices, as far as a price text can carry them.
int rowActionQuoteDecimals(const RspQuote& quote) {
    // Clamped while still 64 bits wide, so a huge value cannot wrap in the narrowing cast; a
    // negative count becomes 0.
    return static_cast<int>(std::clamp<std::int64_t>(quote.py, 0, kMaxFractionDigits));
}

// Anything but a buy turns into a buy, so a missing side has to be ruled out first, as
// reversePosition does.
Direction reverseSideOf(Direction direction) {
    return direction == Direction::buy ? Direction::sell : Direction::buy;
}

// "确认对当前持仓(3手)进行市价平仓？"
QString rowActionQuestion(const RspPosition& position, const char* action) {
    return QStringLiteral("确认对当前持仓(%1手)进行%2？")
        .arg(QString::number(position.volume), QString::fromUtf8(action));
}

// The questions of the position actions: "否" only closes, "是" runs `yes`.
void askBeforeRowAction(ui::Screen& from, const QString& title, std::optional<QString> message,
                        std::function<void()> yes) {
    auto alert = ui::AlertController::alert(
        title, std::move(message), ui::AlertStyle::alert,
        {QStringLiteral("否"), QStringLiteral("是")},
        {ui::AlertActionStyle::cancel, ui::AlertActionStyle::defaultStyle}, {{}, std::move(yes)});
    ui::AlertController::present(std::move(alert), from.view());
}

}  // namespace

std::optional<std::string> reversePriceText(const RspPosition& position, const RspQuote& quote,
                                            PlaceOrderPriceTerm term, std::int64_t overpriceTicks) {
    if (!position.direction) return std::nullopt;
    // One price serves both legs because they trade the same way: closing a long and opening a
    // short are both sells, closing a short and opening a long both buys.
    const bool isLong = *position.direction == Direction::buy;
    Decimal price;
    switch (term) {
        case PlaceOrderPriceTerm::marketPrice:
            return std::string(kMarketPriceText);
        case PlaceOrderPriceTerm::counterPrice: {
            const double counter = isLong ? quote.bp1 : quote.ap1;
            // Written as a negated comparison so that NaN is refused along with 0 and negative
            // prices.
            if (!(counter > 0)) return std::nullopt;
            price = Decimal::fromDouble(counter);
            break;
        }
        case PlaceOrderPriceTerm::lastPrice:
            price = Decimal::fromDouble(quote.lp);
            break;
        case PlaceOrderPriceTerm::overPrice: {
            // A long is sold below the last price, a short bought above it.
            const Decimal shift =
                Decimal::fromInt(overpriceTicks) * decimalOrZero(position.contractTickSize);
            // With a last price of 3120, a tick of 0.5 and 4 ticks the shift is 2: a long is
            // offered at 3118, a short at 3122, before offeredPrice takes the day's limits into
            // account.
            const Decimal last = Decimal::fromDouble(quote.lp);
            price =
                offeredPrice(isLong ? last - shift : last + shift, DayLimits{quote.lup, quote.ldp});
            if (price.isNaN()) return std::nullopt;
            break;
        }
    }
    return fixedPriceText(price, quote.py);
}

std::optional<std::string> counterClosePriceText(const RspPosition& position,
                                                 const RspQuote& quote) {
    const bool isLong = position.direction == Direction::buy;
    const double counter = isLong ? quote.bp1 : quote.ap1;
    if (!(counter > 0)) return std::nullopt;
    return Decimal::fromDouble(counter).rounded(rowActionQuoteDecimals(quote)).toString();
}

// A reverse whose close is out: its opening leg, sent once the close is accepted.
struct TradingRowActions::WaitingReverse {
    // Shared ownership keeps the contract alive until the opening order is placed, which may be
    // seconds later.
    std::shared_ptr<const ContractModel> contract;
    Direction direction = Direction::buy;
    // The text the close was sent with; the opening leg reuses it and takes no fresh quote when
    // the answer comes.
    std::string price;
    std::int64_t volume = 0;
    platform::Timer timeout;
};

TradingRowActions::TradingRowActions(Services services) : services_(std::move(services)) {}

// Defined here because destroying waiting_ needs the full definition of WaitingReverse, which the
// header only declares.
TradingRowActions::~TradingRowActions() = default;

std::optional<RspQuote> TradingRowActions::hostQuoteOf(const RspPosition& position,
                                                       const std::shared_ptr<TradeListHost>& host) {
    // The codes are compared because the host may have moved to another contract since the row was
    // shown, and that contract's quote would price the order wrongly.
    const auto current = host ? host->currentContract() : nullptr;
    if (!current || !current->quote || current->quote->cd != position.contractCode) {
        return std::nullopt;
    }
    return current->quote;
}

bool TradingRowActions::confirmed() const {
    // Without a database the setting cannot be read, and the cautious answer is to ask.
    return !services_.orders.db || ordersAreConfirmed(*services_.orders.db);
}

void TradingRowActions::toast(const std::string& text) {
    if (services_.orders.presenter) {
        services_.orders.presenter->imageToast(text, std::string(kActionErrorImage));
    }
}

void TradingRowActions::showBanner(const std::string& text) {
    const auto banner = services_.router ? services_.router->service<OrderNotiHUD>() : nullptr;
    if (banner) {
        banner->showNoti(text);
    } else {
        Log::info(text);
    }
}

void TradingRowActions::reverse(ui::Screen& from, const std::shared_ptr<TradeListHost>& host,
                                const std::shared_ptr<RspPosition>& position) {
    if (!host || !position) return;
    // Checked before asking and again in reversePosition, since the host's contract can change
    // while the question is open.
    if (!hostQuoteOf(*position, host)) {
        toast(std::string(kNoQuoteText));
        return;
    }
    // The term is read once and captured, so the order uses the one named in the question even if
    // the setting changes before the answer.
    const auto term = services_.orders.db
                          ? SystemSetting::orderPriceTerm(SettingTitle::defaultBackhandPrice,
                                                          *services_.orders.db)
                          : PlaceOrderPriceTerm::marketPrice;
    if (!confirmed()) {
        reversePosition(*position, term, host);
        return;
    }
    // What cannot leave is said before the question.
    if (refuseWhileTradeDisconnected(services_.orders)) return;
    // The callback acts only if the list widget, this object and the host are still there. The
    // position is held by a shared pointer, so its volume is read when "是" is tapped.
    QPointer<QWidget> list = from.view();
    std::weak_ptr<TradingRowActions> self = weak_from_this();
    std::weak_ptr<TradeListHost> weakHost = host;
    askBeforeRowAction(from, rowActionQuestion(*position, "反手操作"),
                       QStringLiteral("反手下单方式为") + QString::fromUtf8(json::toWire(term)),
                       [list, self, weakHost, position, term] {
                           const auto actions = self.lock();
                           const auto h = weakHost.lock();
                           if (list && actions && h) actions->reversePosition(*position, term, h);
                       });
}

std::optional<std::string> TradingRowActions::reversePosition(
    const RspPosition& position, PlaceOrderPriceTerm term,
    const std::shared_ptr<TradeListHost>& host) {
    // The checks that can stop a reverse come before anything is sent, because a close that has
    // gone out cannot be taken back when the opening leg turns out to be impossible.
    const auto quote = hostQuoteOf(position, host);
    if (!quote) {
        toast(std::string(kNoQuoteText));
        return std::nullopt;
    }
    // The close asks for the whole volume, so even one frozen lot refuses it: 3 lots with 1 frozen
    // send nothing rather than closing 2.
    if (position.frozenVolume != 0) {
        showBanner(std::string(kFrozenLotsText));
        return std::nullopt;
    }
    // Without a side there is no other way to open; without the contract no opening order.
    if (!position.direction) {
        Log::info("反手 - 持仓没有方向，未发送: " + position.contractCode);
        return std::nullopt;
    }
    const auto contract =
        services_.orders.db ? ContractModel::findByCode(position.contractCode, *services_.orders.db)
                            : nullptr;
    if (!contract) {
        Log::info("反手 - 合约不在合约表中，未发送: " + position.contractCode);
        return std::nullopt;
    }
    // The contract was found in the code table, so there is a database to read the setting from.
    const std::int64_t overpriceTicks =
        term == PlaceOrderPriceTerm::overPrice
            ? CommoditySetting::settingOf(*contract, *services_.orders.db).overpricePoint
            : 0;
    const auto price = reversePriceText(position, *quote, term, overpriceTicks);
    if (!price) {
        toast(std::string(kNoCounterPriceText));
        return std::nullopt;
    }

    auto serial =
        closePosition(position, *price, position.volume, shared_from_this(), services_.orders);
    // No serial number means that nothing was sent, so neither a log entry nor a waiting leg is
    // made.
    if (!serial) return std::nullopt;
    if (services_.orders.tradeLog) {
        trade_log::logReverse(position, *price, *services_.orders.tradeLog);
    }
    auto waiting = std::make_unique<WaitingReverse>();
    waiting->contract = contract;
    waiting->direction = reverseSideOf(*position.direction);
    waiting->price = *price;
    waiting->volume = position.volume;
    waiting->timeout.start(reverseAnswerTimeout, [self = weak_from_this(), serial = *serial] {
        if (auto actions = self.lock()) actions->giveUp(serial);
    });
    // Filed only once the close is out and its number known; this relies on the answer arriving in
    // a later turn of the main loop.
    waiting_[*serial] = std::move(waiting);
    return serial.value();
}

void TradingRowActions::giveUp(const std::string& serial) {
    if (waiting_.erase(serial) > 0) {
        Log::info("反手 - 平仓未得到应答，未开仓: " + serial);
        toast(std::string(kReverseUnansweredText));
    }
}

void TradingRowActions::handle(const std::shared_ptr<const RspTrade>& message) {
    if (!message) return;
    // Plain closes, cancels and opening legs also name this object as their handler; their numbers
    // are not in waiting_, so their answers end here.
    const auto it = waiting_.find(message->serialNum());
    if (it == waiting_.end()) return;
    // Taken out of the map before the opening order is placed, so a second answer with the same
    // number finds nothing and cannot open twice. The local pointer keeps the data alive for the
    // call below.
    const auto waiting = std::move(it->second);
    waiting_.erase(it);
    waiting->timeout.cancel();
    // A non-zero code is a refusal. The old position is still held then, and opening the other way
    // would add a second one instead of reversing it.
    if (message->errorCode() != 0) {
        Log::info("反手 - 平仓被拒绝，未开仓: " + message->message());
        return;
    }
    // The refusals of the opening leg are the routine's to report.
    (void)placeOpenOrder(*waiting->contract, waiting->direction, waiting->price, waiting->volume, 0,
                         0, 0, shared_from_this(), services_.orders);
}

void TradingRowActions::tradeConnectionDidEnd() {
    // Answers do not outlive their connection: the closes still out will not be answered here.
    for (const auto& [serial, waiting] : waiting_) {
        Log::info("反手 - 交易连接已断开，未开仓: " + serial);
    }
    // One toast covers however many were waiting. Once the map is empty, a late timeout or answer
    // finds no number to act on.
    if (!waiting_.empty()) toast(std::string(kReverseUnansweredText));
    waiting_.clear();
}

void TradingRowActions::openStopLoss(ui::Screen& from,
                                     const std::shared_ptr<RspPosition>& position) {
    if (services_.router && position) services_.router->present(from, routes::StopLoss{position});
}

void TradingRowActions::closeAtMarket(ui::Screen& from, const std::shared_ptr<TradeListHost>& host,
                                      const std::shared_ptr<RspPosition>& position) {
    if (!host || !position) return;
    // No quote is looked up, since the market price is a fixed text; the volume is read from the
    // shared record when the callback runs.
    auto close = [self = weak_from_this(), position] {
        if (auto actions = self.lock()) {
            (void)closePosition(*position, kMarketPriceText, position->volume, actions,
                                actions->services_.orders);
        }
    };
    if (!confirmed()) {
        close();
        return;
    }
    if (refuseWhileTradeDisconnected(services_.orders)) return;
    askBeforeRowAction(from, rowActionQuestion(*position, "市价平仓"), QString(), std::move(close));
}

void TradingRowActions::closeAtCounterPrice(ui::Screen& from,
                                            const std::shared_ptr<TradeListHost>& host,
                                            const std::shared_ptr<RspPosition>& position) {
    if (!position || !hostQuoteOf(*position, host)) return;
    if (!confirmed()) {
        closeAtCounterPriceNow(*position, host);
        return;
    }
    if (refuseWhileTradeDisconnected(services_.orders)) return;
    std::weak_ptr<TradeListHost> weakHost = host;
    askBeforeRowAction(from, rowActionQuestion(*position, "对价平仓"), std::nullopt,
                       [self = weak_from_this(), weakHost, position] {
                           const auto actions = self.lock();
                           const auto h = weakHost.lock();
                           if (actions && h) actions->closeAtCounterPriceNow(*position, h);
                       });
}

void TradingRowActions::closeAtCounterPriceNow(const RspPosition& position,
                                               const std::shared_ptr<TradeListHost>& host) {
    // Read again because the price may have moved while the question was open: a short asked about
    // at an ask of 3121 goes out at 3123 if that is the ask now.
    const auto quote = hostQuoteOf(position, host);
    if (!quote) return;
    const auto price = counterClosePriceText(position, *quote);
    if (!price) {
        toast(std::string(kNoCounterPriceText));
        return;
    }
    (void)closePosition(position, *price, position.volume, shared_from_this(), services_.orders);
}

void TradingRowActions::cancel(ui::Screen& from, const std::shared_ptr<RspOrder>& order) {
    if (!order) return;
    auto send = [self = weak_from_this(), order] {
        if (auto actions = self.lock()) {
            (void)sendCancelOrder(*order, actions, actions->services_.orders);
        }
    };
    if (!confirmed()) {
        send();
        return;
    }
    if (refuseWhileTradeDisconnected(services_.orders)) return;
    auto alert = ui::AlertController::confirm(QStringLiteral("撤单"), std::nullopt,
                                              QStringLiteral("撤单"), true, std::move(send));
    ui::AlertController::present(std::move(alert), from.view());
}

std::shared_ptr<TradingRowActions> registerTradeActions(AppContext& context) {
    return registerTradeActions(context, context.tradeLog());
}

std::shared_ptr<TradingRowActions> registerTradeActions(AppContext& context, TradeLog& tradeLog) {
    // The services are given the addresses of the context's parts, not copies, so the context and
    // the trade log must outlive the returned object.
    auto actions = std::make_shared<TradingRowActions>(TradingRowActions::Services{
        OpenOrderServices{TradeChannel{&context.hub(), &context.tradeSocket()}, &context.db(),
                          &context.quoteCache(), &tradeLog, &context.presenter()},
        &context.router()});
    context.router().provide<TradeRowActions>(actions);
    return actions;
}

}  // namespace fc
