/*
 * Turns the price field's text, the last quote and the first held position into the prices of
 * three buttons, and a tap on a button into a ticket or a refusal. A new quote, a key typed in the
 * field and a changed position list all rewrite the stored button lines, and both the check of a
 * tap and the later confirmation read those lines. A typed number is written to the buttons
 * directly, while other text is matched against the term words. Settings are read again at each
 * use, so a changed over-price or lot setting counts from the next calculation.
 */
#include "trade/quick_order_model.h"

#include <tuple>

#include "base/json_codec.h"
#include "intl/number_text.h"
#include "model/contract_cell_model.h"
#include "model/shared_enums.h"
#include "shell/order_texts.h"
#include "store/commodity_setting.h"
#include "store/system_setting.h"
#include "trade/place_open_order.h"

namespace fc {
namespace {

namespace texts = quick_order_texts;

constexpr int kTypedPriceDecimals = 8;  // a typed price without a contract

// A button's price as the others take it: "--" for an empty one.
std::string shownPrice(const std::string& price) {
    return price.empty() ? std::string(texts::noPrice) : price;
}

// Only an empty line and "--" are held back here; "无持仓" passes, so a caller that may meet it has
// to test for it separately.
bool isSendable(std::string_view price) {
    return !price.empty() && price != texts::noPrice;
}

// What of a contract's positions decides the lots and the close price.
using PositionKey =
    std::tuple<std::string, std::optional<Direction>, std::int64_t, std::vector<std::string>>;
// The lists are compared element by element, so a changed order counts as a change too, which
// matters because the first position is the one closed. Entries must not be null.
std::vector<PositionKey> positionKeys(const std::vector<std::shared_ptr<RspPosition>>& list) {
    std::vector<PositionKey> keys;
    keys.reserve(list.size());
    for (const auto& p : list)
        keys.emplace_back(p->positionId, p->direction, p->volume, p->mergedIds);
    return keys;
}

}  // namespace

void QuickOrderModel::setContract(std::shared_ptr<const ContractModel> contract) {
    contract_ = std::move(contract);
    // A quote of another contract prices nothing of this one.
    if (quote_ && (!contract_ || quote_->cd != contract_->contractCode)) quote_.reset();
    // The close line is reset even if positions are still stored. They are replaced by the next
    // `takePositions`, which needs `force` to refill the line when the same contract is set again
    // with unchanged positions.
    buy_ = texts::noPrice;
    sell_ = texts::noPrice;
    close_ = texts::noPosition;
    if (!contract_) positions_.clear();
}

std::string QuickOrderModel::defaultPriceTerm() const {
    const auto term = db_ ? SystemSetting::orderPriceTerm(SettingTitle::defaultOrderPrice, *db_)
                          : PlaceOrderPriceTerm::marketPrice;
    return std::string(json::toWire(term));
}

std::string QuickOrderModel::defaultLots() const {
    // The commodity's own setting needs both a contract and the database; if either is missing,
    // the default setting's lots are used.
    const auto setting = contract_ && db_ ? CommoditySetting::settingOf(*contract_, *db_)
                                          : CommoditySetting::defaultSetting();
    return std::to_string(setting.handNumber);
}

Decimal QuickOrderModel::tick() const {
    return contract_ ? makeDecimalNumber(contract_->tickSize) : Decimal::nan();
}

PriceKeypadFace QuickOrderModel::priceKeypadFace() const {
    PriceKeypadFace face;
    if (!contract_) return face;
    face.title = "价格输入（最小变动:" + contract_->tickSize + "）";
    face.step = tick();
    face.decimals = static_cast<int>(contract_->precisions);
    return face;
}

std::int64_t QuickOrderModel::overpriceTicks() const {
    if (!contract_ || !db_) return CommoditySetting::defaultSetting().overpricePoint;
    return CommoditySetting::settingOf(*contract_, *db_).overpricePoint;
}

// ---- Positions
// ----------------------------------------------------------------------------------

bool QuickOrderModel::takePositions(const std::vector<std::shared_ptr<RspPosition>>& all,
                                    bool force, const std::optional<std::string>& priceText) {
    if (!contract_) return false;
    std::vector<std::shared_ptr<RspPosition>> held;
    for (const auto& p : all) {
        if (p && p->contractCode == contract_->contractCode) held.push_back(p);
    }
    // This comparison has to come before the move below, which overwrites the old list.
    const bool changed = force || positionKeys(held) != positionKeys(positions_);
    // The list is replaced even when nothing relevant changed, so a later ticket carries the
    // newest position object.
    positions_ = std::move(held);
    if (!changed) return false;
    if (positions_.empty()) {
        close_ = texts::noPosition;
        return true;
    }
    // The field's text is put in as it stands first, which is what the button keeps when there is
    // no quote to work out a term with.
    setClosePrice(shownPrice(priceText.value_or(std::string())));
    // With a quote at hand, a term word gives the close button its price at once.
    if (quote_) updateOrderPrices(priceText);
    return true;
}

std::string QuickOrderModel::positionLots() const {
    if (positions_.empty()) return defaultLots();
    return std::to_string(positions_.front()->volume);
}

std::optional<Direction> QuickOrderModel::positionSide() const {
    if (positions_.empty()) return std::nullopt;
    return positions_.front()->direction;
}

// Prices for the close button pass through here, so that none can replace "无持仓" while no position
// is held.
void QuickOrderModel::setClosePrice(std::string_view text) {
    if (positions_.empty()) {
        close_ = texts::noPosition;
    } else {
        close_.assign(text);
    }
}

// ---- Prices
// -------------------------------------------------------------------------------------

void QuickOrderModel::takeQuote(const RspQuote& quote,
                                const std::optional<std::string>& priceText) {
    // The quote's contract code is not compared here, so callers must pass quotes of the current
    // contract only. The quote is stored first because the recalculation reads it.
    quote_ = quote;
    updateOrderPrices(priceText);
}

const std::string& QuickOrderModel::line(QuickOrderSide side) const {
    switch (side) {
        case QuickOrderSide::buy:
            return buy_;
        case QuickOrderSide::sell:
            return sell_;
        case QuickOrderSide::close:
            break;
    }
    return close_;
}

void QuickOrderModel::updateOrderPrices(const std::optional<std::string>& priceText) {
    // Without text only the close line is emptied; buy and sell keep their prices.
    if (!priceText) return setClosePrice("");
    const std::string& term = *priceText;
    const std::optional<RspQuote>& q = quote_;
    // The opposite side's button: the sell price closes a long position, the buy price a short.
    const auto closeOpposite = [&] {
        // A position without a side leaves the close line as it is.
        if (const auto d = positionSide())
            setClosePrice(shownPrice(*d == Direction::buy ? sell_ : buy_));
    };
    // This and the next helper read the quote without a check, so a branch may call them only
    // after it has made sure there is one.
    const auto rounded = [&](const Decimal& price) { return fixedPriceText(price, q->py); };
    // A worked-out price is offered within the day's limits, and never at zero or below.
    const auto workedOut = [&](const Decimal& price) {
        return rounded(offeredPrice(price, DayLimits{q->lup, q->ldp}));
    };

    if (term == price_terms::last) {
        if (!q) return;
        const std::string latest = latestPriceText(*q);
        buy_ = latest;
        sell_ = latest;
        setClosePrice(latest);
    } else if (term == price_terms::fast) {
        if (!contract_ || !q) return;
        const Decimal t = tick();
        // With bid 3500, ask 3503 and a tick of 1, buy is 3501 and sell 3502: each goes one tick
        // ahead of the best price on its own side, before the day's limits apply.
        buy_ = workedOut(Decimal::fromDouble(q->bp1) + t);
        sell_ = workedOut(Decimal::fromDouble(q->ap1) - t);
        const auto d = positionSide();
        if (!d) return;
        const Decimal last = makeDecimalNumber(latestPriceText(*q));
        if (last.isNaN() || t.isNaN()) return;
        const Decimal away = Decimal::fromInt(overpriceTicks()) * t;
        // The close price starts from the latest price, not from the buttons. With 3501, a tick of
        // 1 and 2 over-price ticks, a long position closes at 3499 and a short one at 3503.
        setClosePrice(workedOut(*d == Direction::buy ? last - away : last + away));
    } else if (term == price_terms::counter) {
        if (!q) return;
        // Each side takes the price waiting opposite: buy gets the ask and sell the bid, so a long
        // position closes at the bid.
        buy_ = rounded(Decimal::fromDouble(q->ap1));
        sell_ = rounded(Decimal::fromDouble(q->bp1));
        closeOpposite();
    } else if (term == price_terms::ask) {
        if (!q) return;
        buy_ = rounded(Decimal::fromDouble(q->ap1));
        // Both buttons show the ask, so the close price is the same for either side of the
        // position.
        sell_ = buy_;
        if (positionSide()) setClosePrice(shownPrice(buy_));
    } else if (term == price_terms::bid) {
        if (!q) return;
        sell_ = rounded(Decimal::fromDouble(q->bp1));
        buy_ = sell_;
        if (positionSide()) setClosePrice(shownPrice(sell_));
    } else if (term == price_terms::over) {
        if (!contract_ || !q) return;
        const Decimal away = Decimal::fromInt(overpriceTicks()) * tick();
        const Decimal last = Decimal::fromDouble(q->lp);
        // With a last price of 3500, a tick of 5 and 2 over-price ticks, buy is 3510 and sell
        // 3490, and a long position closes at 3490.
        buy_ = workedOut(last + away);
        sell_ = workedOut(last - away);
        closeOpposite();
    } else if (term == price_terms::market) {
        // The term word itself is the price sent, so this branch needs neither a quote nor a
        // contract.
        buy_ = term;
        sell_ = term;
        setClosePrice(term);
    } else {
        // A typed number ends up here when a quote arrives. Buy and sell stay untouched, so they
        // keep the price that `priceTextChanged` gave them.
        setClosePrice(term);
    }
}

void QuickOrderModel::priceTextChanged(const std::optional<std::string>& text) {
    const Decimal number = makeDecimalNumber(text.value_or(std::string()));
    // Text that is no number is handled as a term, and a missing text is passed on as missing, not
    // as empty.
    if (number.isNaN()) return updateOrderPrices(text);
    buy_ = contract_ ? fixedPriceText(number, contract_->precisions)
                     : number.rounded(kTypedPriceDecimals).toString();
    sell_ = buy_;
    setClosePrice(shownPrice(buy_));
}

Decimal QuickOrderModel::priceForTerm(std::string_view term) const {
    if (!quote_) return Decimal::nan();
    const RspQuote& q = *quote_;
    // A market order has no number of its own, so stepping starts from the last price.
    if (term == price_terms::last || term == price_terms::market) return Decimal::fromDouble(q.lp);
    if (term == price_terms::counter || term == price_terms::ask) return Decimal::fromDouble(q.ap1);
    if (term == price_terms::bid) return Decimal::fromDouble(q.bp1);
    // The terms above need only a quote; those below also need the contract's tick.
    if (!contract_) return Decimal::nan();
    // The base is the ask plus one tick, not the buy button's price: with bid 3500, ask 3503 and a
    // tick of 1 it is 3504, while buy shows 3501.
    if (term == price_terms::fast) return Decimal::fromDouble(q.ap1) + tick();
    if (term == price_terms::over) {
        return Decimal::fromDouble(q.lp) + Decimal::fromInt(overpriceTicks()) * tick();
    }
    return Decimal::nan();
}

std::optional<std::string> QuickOrderModel::endedPriceText(std::string_view text) const {
    const Decimal number = makeDecimalNumber(text);
    if (number.isNaN()) return std::nullopt;
    // A typed price becomes the nearest price on the contract's tick grid (halves away from zero).
    if (contract_)
        return normalizedPrice(text, tick(), contract_->precisions).value_or(std::string());
    return number.rounded(kTypedPriceDecimals).toString();
}

// ---- Orders
// -------------------------------------------------------------------------------------

QuickOrderCheck QuickOrderModel::checkOrder(QuickOrderSide side, std::string_view lotsText) const {
    if (!contract_) return QuickOrderCheck{std::nullopt, texts::noContract, true};
    const auto lots = lotsFromText(lotsText);
    QuickOrderTicket ticket;
    ticket.side = side;
    ticket.contractCode = contract_->contractCode;
    if (side == QuickOrderSide::close) {
        if (positions_.empty())
            return QuickOrderCheck{std::nullopt, texts::noPositionToClose, true};
        ticket.position = positions_.front();
        ticket.price = close_;
        // The empty result means no order and no toast. Lots that cannot be read end here
        // silently, while a readable 0 gets the toast of the next line.
        if (!isSendable(ticket.price) || !lots) return {};
        if (*lots < 1) return QuickOrderCheck{std::nullopt, texts::enterCloseLots, false};
        ticket.lots = *lots;
        // The code is taken from the position, so the later confirmation is held against the
        // contract of what is being closed.
        ticket.contractCode = ticket.position->contractCode;
        ticket.title = texts::confirmCloseTitle;
        ticket.confirmTitle = texts::confirmClose;
        // Closing a long position means selling, so the message names the side opposite to the one
        // held.
        const bool long_ = ticket.position->direction == Direction::buy;
        ticket.message = contract_->contractName + ", " + ticket.price + ", " +
                         (long_ ? texts::closeSell : texts::closeBuy) + ", " +
                         std::to_string(ticket.lots) + "手";
    } else {
        // The price is copied for the confirmation's text; `confirmedPrice` reads the button again
        // before sending.
        ticket.price = line(side);
        if (!isSendable(ticket.price) || !lots) return {};
        if (*lots < 1) return QuickOrderCheck{std::nullopt, texts::enterOrderLots, false};
        ticket.lots = *lots;
        ticket.title = texts::confirmOrderTitle;
        ticket.confirmTitle = texts::confirmOrder;
        // Without settings no stop points are applied.
        ticket.message =
            db_ ? orderSummaryText(*contract_, ticket.price, ticket.direction(), ticket.lots, *db_)
                : contract_->contractName + ", " + ticket.price + ", " +
                      (side == QuickOrderSide::buy ? "买" : "卖") + ", " +
                      std::to_string(ticket.lots) + "手";
    }
    QuickOrderCheck check;
    check.ticket = std::move(ticket);
    return check;
}

std::optional<std::string> QuickOrderModel::confirmedPrice(const QuickOrderTicket& ticket) const {
    // The price shown now is sent, as long as it is still a price of the ticket's contract.
    const std::string& now = line(ticket.side);
    // Quotes can arrive while the confirmation is open: a ticket made at 3500 is sent at 3502 if
    // the button shows that by then. After a switch to another contract the line belongs to that
    // one, so nothing is returned.
    if (!isSendable(now) || !contract_ || contract_->contractCode != ticket.contractCode) {
        return std::nullopt;
    }
    // The position may have gone while the confirmation was open, and "无持仓" would pass the test
    // above as a price.
    if (ticket.side == QuickOrderSide::close && now == texts::noPosition) return std::nullopt;
    return now;
}

}  // namespace fc
