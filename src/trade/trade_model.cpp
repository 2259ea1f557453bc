/*
 * Keeps what the order panel shows and turns a tap on one of its buttons into an order or a
 * refusal. setContract, takeQuote and setPosition gather the tick, decimals, day limits, quoted
 * prices and position direction in inputs_; updatePrices turns these and the price field's text
 * into the price lines. None of the first three computes a line's price, so the caller has to
 * update the lines after them. checkOrder reads the lines as they stand.
 */
#include "trade/trade_model.h"

#include "intl/number_text.h"
#include "model/account.h"
#include "model/quote.h"
#include "shell/order_texts.h"
#include "store/commodity_setting.h"
#include "store/system_setting.h"
#include "trade/place_open_order.h"

namespace fc {
namespace {

// A price of the quote box: the quote's price with its own decimals; nothing for 0 or less.
std::optional<std::string> boxPrice(double price, std::int64_t decimals) {
    // Written as a negation so that NaN is refused as well.
    if (!(price > 0)) return std::nullopt;
    return fixedPriceText(Decimal::fromDouble(price), decimals);
}

bool hasLots(const RspPosition& position) {
    return position.volume >= 1;
}

}  // namespace

TradeModel::TradeModel(DB& db) : db_(db) {}

bool TradeModel::setContract(std::shared_ptr<ContractCellModel> contract) {
    if (!contract || !contract->contract) return false;
    // Compared before contract_ is replaced below. A repeated code keeps the quote box and the
    // lines, but the tick, decimals and overprice points are still read again.
    const bool changed =
        !contract_ || contract_->contract->contractCode != contract->contract->contractCode;
    if (changed) {
        // Left in place, the old contract's prices and limits would go into the new one's lines.
        // The position and its close line are not reset here; refreshPosition looks them up for
        // the new code.
        inputs_.quote = ShownQuote{};
        inputs_.limits = DayLimits{};
        lastVolume_ = askVolume_ = bidVolume_ = "0";
        lines_.buy = lines_.sell = std::string(kNoPriceText);
    }
    contract_ = std::move(contract);
    const ContractModel& c = *contract_->contract;
    commodity_ = CommodityModel::find(c.productId, c.exchangeId, db_);
    inputs_.tick = makeDecimalNumber(c.tickSize);
    inputs_.precisions = c.precisions;
    inputs_.overpricePoint = CommoditySetting::settingOf(c, db_).overpricePoint;
    return changed;
}

std::string TradeModel::defaultPriceTerm() const {
    return fc::defaultPriceTerm(SystemSetting::valueOf(SettingTitle::defaultOrderPrice, db_));
}

std::string TradeModel::defaultLots() const {
    if (!contract_) return std::to_string(CommoditySetting::defaultSetting().handNumber);
    return std::to_string(CommoditySetting::settingOf(*contract_->contract, db_).handNumber);
}

std::string TradeModel::contractTitle() const {
    if (!contract_) return {};
    const ContractModel& c = *contract_->contract;
    return contract_->isMainSeriel ? c.productName + "主连" : c.contractName;
}

bool TradeModel::takeQuote(const RspQuote& quote) {
    if (!contract_ || quote.cd != contract_->contract->contractCode) return false;
    contract_->quote = quote;
    inputs_.limits = DayLimits{quote.lup, quote.ldp};
    // A price of 0 keeps the old text while its volume is still replaced: with bp1 = 0 the last
    // bid stays on show beside the new bs1.
    if (quote.lp > 0) inputs_.quote.last = latestPriceText(quote);
    lastVolume_ = std::to_string(quote.ts);
    if (auto ask = boxPrice(quote.ap1, quote.py)) inputs_.quote.ask = std::move(*ask);
    askVolume_ = std::to_string(quote.as1);
    if (auto bid = boxPrice(quote.bp1, quote.py)) inputs_.quote.bid = std::move(*bid);
    bidVolume_ = std::to_string(quote.bs1);
    return true;
}

void TradeModel::updatePrices(std::string_view priceText) {
    updateOrderPrices(priceText, inputs_, lines_);
}

void TradeModel::updateClosePrice(std::string_view priceText) {
    // The update works on a copy and only the close line is taken back, so the buy and sell lines
    // stay as they were.
    OrderPriceLines worked = lines_;
    updateOrderPrices(priceText, inputs_, worked);
    lines_.close = std::move(worked.close);
}

const std::string& TradeModel::lineText(OrderButton button) const {
    switch (button) {
        case OrderButton::buy:
            return lines_.buy;
        case OrderButton::sell:
            return lines_.sell;
        case OrderButton::close:
            break;
    }
    return lines_.close;
}

Decimal TradeModel::priceForTerm(std::string_view term) const {
    return fc::priceForTerm(term, inputs_.quote, lines_);
}

std::optional<std::string> TradeModel::normalizedPrice(std::string_view text) const {
    if (!contract_) return std::nullopt;
    // The grid the order is checked against is the contract's; the decimals are the commodity's,
    // as the keyboard's.
    Decimal tick = inputs_.tick;
    // A contract tick that is NaN or not above Decimal() gives way to the commodity's, when there
    // is one.
    if ((tick.isNaN() || !(tick > Decimal())) && commodity_) {
        tick = makeDecimalNumber(commodity_->tickSize);
    }
    const auto decimals = commodity_ ? commodity_->precisions : inputs_.precisions;
    return fc::normalizedPrice(text, tick, decimals);
}

PriceKeypadFace TradeModel::priceKeypadFace() const {
    PriceKeypadFace face;
    const std::string prompt = "最小变动:";
    if (!commodity_) {
        face.tick = prompt + "--";
        return face;
    }
    const Decimal step = makeDecimalNumber(commodity_->tickSize);
    face.tick = prompt + fixedPriceText(step, commodity_->precisions);
    face.title = "价格输入(" + *face.tick + ")";
    face.step = step;
    face.decimals = static_cast<int>(commodity_->precisions);
    return face;
}

// The new close line is a placeholder that isTradable refuses, so no close order can carry the
// previous position's price. With a position held, updatePrices or updateClosePrice has to run
// before a close tap gives an order.
void TradeModel::setPosition(std::shared_ptr<RspPosition> position) {
    position_ = std::move(position);
    inputs_.position = position_ ? position_->direction : std::nullopt;
    lines_.close = position_ ? std::string(kNoPriceText) : std::string(kNoPositionText);
}

// Without a contract the position is left alone. Otherwise the first record with the code decides:
// if it has no lots the position is cleared, even when a later record of the same code has some.
void TradeModel::refreshPosition(const std::vector<std::shared_ptr<RspPosition>>& positions) {
    if (!contract_) return;
    const std::string& code = contract_->contract->contractCode;
    for (const auto& p : positions) {
        if (!p || p->contractCode != code) continue;
        setPosition(hasLots(*p) ? p : nullptr);
        return;
    }
    setPosition(nullptr);
}

bool TradeModel::selectPosition(const std::shared_ptr<RspPosition>& position) {
    const bool held = position && position->volume > 0;
    setPosition(held ? position : nullptr);
    return held;
}

void TradeModel::takeAccount(const RspAccount& account) {
    equity_ = trade_texts::equity + account.dynamicEquity;
    available_ = trade_texts::available + account.availableFund;
    risk_ = trade_texts::risk + account.riskDegree + "%";
}

bool TradeModel::isTradable(std::string_view price) {
    return !price.empty() && price != kNoPriceText && price != kNoPositionText;
}

// A close tap without a position reports that before the lots are looked at; with a position and a
// price, invalid lots give the lots toast. An empty OrderCheck comes back for a missing contract
// or a line still at a placeholder.
OrderCheck TradeModel::checkOrder(OrderButton button, std::string_view lotsText) const {
    const auto lots = lotsFromText(lotsText);
    const bool lotsValid = lots && *lots >= 1;
    OrderCheck refuseLots;
    refuseLots.toast = trade_texts::enterLots;

    // The checks run in this order, as the user has always seen them.
    if (button == OrderButton::buy && !lotsValid) return refuseLots;
    if (!contract_) return {};
    if (button == OrderButton::close && !position_) {
        return OrderCheck{std::nullopt, trade_texts::noPosition, true};
    }
    if (button == OrderButton::sell && !lotsValid) return refuseLots;
    const std::string& price = lineText(button);
    if (!isTradable(price)) return {};
    // Buy and sell with bad lots have returned by now, so this catches the close button; from here
    // on `lots` has a value of at least 1.
    if (!lotsValid) return refuseLots;

    OrderTicket ticket;
    ticket.button = button;
    ticket.contract = contract_->contract;
    // The ticket keeps its own copy of the text, so a later quote changes the line but not this
    // order.
    ticket.price = price;
    ticket.lots = *lots;
    const ContractModel& c = *ticket.contract;
    if (button == OrderButton::close) {
        ticket.position = position_;
        ticket.title = trade_texts::confirmClose;
        ticket.confirmTitle = trade_texts::closeOrder;
        // Closing a long position sells: 2 lots at 3500 read as the contract name followed by
        // "3500, 平仓（卖）, 2手".
        const bool long_ = position_->direction == Direction::buy;
        ticket.message = c.contractName + ", " + price + ", " +
                         (long_ ? trade_texts::closeSell : trade_texts::closeBuy) + ", " +
                         std::to_string(*lots) + "手";
    } else {
        ticket.title = trade_texts::confirmOrder;
        ticket.confirmTitle = trade_texts::placeOrder;
        ticket.message = orderSummaryText(
            c, price, button == OrderButton::buy ? Direction::buy : Direction::sell, *lots, db_);
    }
    OrderCheck check;
    check.ticket = std::move(ticket);
    return check;
}

}  // namespace fc
