/*
 * Turns the records of the providers into chart lines, and an edited line back into the body of an
 * order request. The source functions narrow a list to one contract and fill a fresh DrawLineBody
 * per record, or per price where a record carries two. On the way back the payload functions snap
 * the line's price, write it as text and compare it with the latest price to choose a trigger
 * condition or a stop-loss half. Nothing is kept between calls; a missing quote counts as a latest
 * price of 0 with 3 decimals.
 */
#include "tradelines/line_rules.h"

#include <algorithm>
#include <cmath>

#include "intl/number_text.h"
#include "model/decimal_text.h"

namespace fc::tradelines {

namespace {

std::shared_ptr<DrawLineBody> makeLine(DrawLineType type, DrawLineStatus status) {
    auto line = std::make_shared<DrawLineBody>();
    line->lineType = type;
    line->status = status;
    line->isChange = false;
    return line;
}

// "B" is a buy; anything else (a sell or nothing) a sell, as the stop-loss and position lines
// read it.
TradeDirection buyOrSell(std::optional<Direction> direction) {
    return direction == Direction::buy ? TradeDirection::buy : TradeDirection::sell;
}

// A whole text read as a plain decimal number; none when it is not one.
std::optional<double> plainNumber(std::string_view text) {
    const auto value = Decimal::parse(text);
    if (!value || value->isNaN()) return std::nullopt;
    return value->toDouble();
}

}  // namespace

Decimal snapToTick(double price, std::optional<double> tickSize) {
    Decimal value = Decimal::fromDouble(price);
    // Without a usable tick the price goes back unsnapped; a tick of 0 has to stop here, before
    // the division below.
    if (!tickSize || *tickSize == 0 || !std::isfinite(*tickSize) || !std::isfinite(price)) {
        return value;
    }
    const Decimal tick = Decimal::fromDouble(*tickSize);
    // Worked in decimals: 3500.3 / 0.2 is exactly 17501.5, so whole is 17501 and rest 0.5, which
    // reaches half, and 17502 * 0.2 gives 3500.4. In binary doubles the quotient could fall just
    // short of .5 and snap to 3500.2.
    const Decimal ticks = value / tick;
    const Decimal whole = ticks.rounded(0, RoundingMode::towardZero);
    const Decimal rest = ticks - whole;
    const Decimal half = Decimal::fromParts(false, 5, -1);
    // A negative rest (a negative price) goes down by the same rule mirrored: -0.5 and below.
    Decimal snapped = whole;
    if (rest >= half) snapped = whole + Decimal::fromInt(1);
    return snapped * tick;
}

std::string priceText(const Decimal& price, std::int64_t decimals) {
    // Clamped before the cast, since a 64-bit count may not fit an int: -1 becomes 0 and 20
    // becomes 12.
    const int scale = static_cast<int>(std::clamp<std::int64_t>(decimals, 0, 12));
    return formatNumber(price.rounded(scale), scale, scale);
}

double tickOf(std::string_view tickSizeText) {
    const Decimal tick = makeDecimalNumber(tickSizeText);
    // 0 is what snapToTick reads as no tick, so an unreadable text switches snapping off instead
    // of spreading NaN.
    if (tick.isNaN()) return 0;
    return tick.toDouble();
}

// ---- Sources

std::vector<std::shared_ptr<DrawLineBody>> conditionOrderLines(
    const std::vector<std::shared_ptr<RspConditionOrder>>& orders, std::string_view contractCode,
    double contractTick) {
    std::vector<std::shared_ptr<DrawLineBody>> lines;
    for (const auto& order : untriggeredOf(orders, contractCode)) {
        auto line = makeLine(DrawLineType::conditionOrder, DrawLineStatus::await);
        line->orderId = order->orderId;
        line->price = doubleFromText(order->triggerPrice);
        line->orderPrice = doubleFromText(order->orderPrice);
        line->tickSize = contractTick;
        line->volume = order->volume;
        line->tradeType = TradeType::openLong;
        line->direction =
            order->direction == Direction::buy ? TradeDirection::buy : TradeDirection::sell;
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::shared_ptr<DrawLineBody>> warningLines(
    const std::vector<std::shared_ptr<PriceWarningModel>>& warnings,
    std::string_view contractCode) {
    std::vector<std::shared_ptr<DrawLineBody>> lines;
    for (const auto& warning : warnings) {
        if (!warning || warning->contractCode != contractCode) continue;
        // One warning can give two lines, the upper bound first. Both carry the same id, so isDown
        // is what tells them apart when one is saved or deleted.
        for (const bool lower : {false, true}) {
            const double bound = lower ? warning->minPrice : warning->maxPrice;
            // A bound of 0 counts as not set: maxPrice 3600 with minPrice 0 gives just the upper
            // line.
            if (bound == 0) continue;
            auto line = makeLine(DrawLineType::warning, DrawLineStatus::await);
            line->orderId = warning->id;
            line->price = bound;
            line->tickSize = warning->tickSize;
            line->isDown = lower;
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

std::vector<std::shared_ptr<DrawLineBody>> stopLossLines(
    const std::vector<std::shared_ptr<RspStopLoss>>& orders, std::string_view contractCode,
    double contractTick) {
    std::vector<std::shared_ptr<DrawLineBody>> lines;
    for (const auto& order : untriggeredOf(orders, contractCode)) {
        // An order with both prices gives two lines under one orderId, the loss first.
        // hasTriggerLossPrice records which half a line is, and stopLossPayload relies on it when
        // both halves exist.
        for (const bool loss : {true, false}) {
            const std::string& text = loss ? order->triggerLossPrice : order->triggerProfitPrice;
            if (!isSetPrice(text)) continue;
            auto line = makeLine(DrawLineType::stopLoss, DrawLineStatus::await);
            line->orderId = order->orderId;
            line->price = plainNumber(text);
            line->changePrice = line->price;
            line->tickSize = contractTick;
            line->volume = order->volume;
            line->tradeType = TradeType::openLong;
            line->direction = buyOrSell(order->direction);
            line->hasTriggerLossPrice = loss;
            // A take-profit line is not marked trailing even when the order has a floatLoss.
            line->trailing = loss && isSetPrice(order->floatLoss);
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

std::vector<std::shared_ptr<DrawLineBody>> positionLines(
    const std::vector<std::shared_ptr<RspPosition>>& positions, std::string_view contractCode,
    double contractTick) {
    std::vector<std::shared_ptr<DrawLineBody>> lines;
    for (const auto& position : positions) {
        if (!position || position->contractCode != contractCode) continue;
        auto line = makeLine(DrawLineType::positionLine, DrawLineStatus::finish);
        line->orderId = position->positionId;
        line->price = plainNumber(position->tradePrice).value_or(0);
        line->tickSize = contractTick;
        line->volume = position->volume;
        line->tradeType = TradeType::openLong;
        line->direction = buyOrSell(position->direction);
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::shared_ptr<RspOrder>> filterPendingOrdersByContract(
    const std::vector<std::shared_ptr<RspOrder>>& orders, std::string_view contractCode) {
    std::vector<std::shared_ptr<RspOrder>> out;
    for (const auto& order : orders) {
        if (order && order->contractCode == contractCode) out.push_back(order);
    }
    return out;
}

std::vector<std::shared_ptr<DrawLineBody>> pendingLines(
    const std::vector<std::shared_ptr<RspOrder>>& orders, std::string_view contractCode,
    double contractTick, const std::function<std::string()>& newId) {
    std::vector<std::shared_ptr<DrawLineBody>> lines;
    for (const auto& order : filterPendingOrdersByContract(orders, contractCode)) {
        auto line = makeLine(DrawLineType::pendingLine, DrawLineStatus::finish);
        // The id is made for the line and is not the order's own; without a newId function it is
        // blank.
        line->orderId = newId ? newId() : std::string();
        line->price = order->price;
        line->tickSize = contractTick;
        line->volume = order->volume - order->effectVolume;
        line->tradeType = TradeType::openLong;
        line->direction = buyOrSell(order->direction);
        lines.push_back(std::move(line));
    }
    return lines;
}

// ---- Sides

bool onTakeProfitSide(const Decimal& price, double latestPrice,
                      std::optional<TradeDirection> direction) {
    const Decimal last = Decimal::fromDouble(latestPrice);
    // A tie counts as profit for a sell and as loss otherwise: with the latest price at 100, a
    // line at 100 gives true for sell and false for buy or no direction.
    if (direction == TradeDirection::sell) return price <= last;
    return price > last;
}

// ---- Condition orders

std::optional<ConditionOrderPayload> conditionOrderPayload(const DrawLineBody& line,
                                                           const std::optional<RspQuote>& quote,
                                                           std::optional<double> contractTick) {
    if (line.direction != TradeDirection::buy && line.direction != TradeDirection::sell) {
        return std::nullopt;
    }
    const Decimal price = snapToTick(line.price.value_or(0), contractTick);
    const std::string text = priceText(price, quote ? quote->py : 3);
    // With last at 3500, a line at 3490 gets lessThanOrEqual, and one at 3500 or 3510
    // greaterThanOrEqual. Without a quote last is 0, so a positive price waits for a rise.
    const Decimal last = Decimal::fromDouble(quote ? quote->lp : 0);
    ConditionOrderPayload p;
    p.form = ConditionOrderPayload::Form::chartLine;
    // Either orderId or contractId is set, not both. saveConditionOrder takes a missing orderId as
    // the sign of a new order.
    if (line.orderId && !line.orderId->empty()) {
        p.orderId = *line.orderId;
    } else {
        p.contractId = quote ? quote->cd : std::string();
    }
    p.direction = line.direction == TradeDirection::buy ? Direction::buy : Direction::sell;
    p.orderPrice = text;
    p.orderType = PriceType::marketPrice;
    p.timeConditionType = TradeTimeCondition::tradingDay;
    // Above the market it waits for a rise to the line, below it for a fall.
    p.triggerCondition =
        last > price ? TriggerCondition::lessThanOrEqual : TriggerCondition::greaterThanOrEqual;
    p.triggerConditionType = TriggerConditionPriceType::lastPrice;
    p.triggerPrice = text;
    p.volume = line.volume.value_or(0);
    p.dealControlCondition = DealControlCondition::control2;
    p.dealLossPoint = 0;
    p.dealProfitPoint = 0;
    p.dealLossTriggerPrice = "0";
    p.dealProfitTriggerPrice = "0";
    p.dealOrderType = "L";
    p.dealOrderVolume = 0;
    p.dealTimeConditionType = TradeTimeCondition::tradingDay;
    p.dealTriggerConditionType = TriggerConditionPriceType::lastPrice;
    return p;
}

// ---- Stop-loss orders

StopLossPayload stopLossPayload(const DrawLineBody& line, bool removing,
                                const std::optional<RspQuote>& quote,
                                std::optional<double> contractTick, const RspStopLoss* order) {
    // An absent id becomes an empty one, which selects a creation further down. First the pair of
    // loss and profit prices is settled, then it goes into creation or change.
    const std::string id = line.orderId.value_or("");
    const Decimal price = snapToTick(line.price.value_or(0), contractTick);
    const std::string t = priceText(price, quote ? quote->py : 3);
    const double latest = quote ? quote->lp : 0;
    const bool profitSide = onTakeProfitSide(price, latest, line.direction);

    const bool hasLoss = order && isSetPrice(order->triggerLossPrice);
    const bool hasProfit = order && isSetPrice(order->triggerProfitPrice);
    // A change carries both prices, so the half that is not being edited has to be repeated from
    // the order; otherwise it would go out as "0".
    const std::string curLoss = hasLoss ? order->triggerLossPrice : "0";
    const std::string curProfit = hasProfit ? order->triggerProfitPrice : "0";

    StopLossPayload out;
    std::string loss, profit;
    const std::string both = "StopLoss == 对同时存在的止盈,止损线进行更新,";
    if (!line.hasTriggerLossPrice) {
        // A freshly drawn line is neither half yet, so its side alone decides: for a buy with
        // latest 100, a line at 105 sets the profit price and one at 95 the loss price.
        loss = profitSide ? "0" : t;
        profit = profitSide ? t : "0";
        out.debugLine = profitSide ? "StopLoss == 添加一根止盈线" : "StopLoss == 添加一根止损线";
    } else if (!(hasLoss && hasProfit)) {
        // With a single half there is no second price to keep, so the side decides again: a loss
        // line dragged over the latest price becomes the profit price, and the loss goes out as
        // "0". This branch does not look at removing.
        loss = profitSide ? "0" : t;
        profit = profitSide ? t : "0";
        out.debugLine = profitSide ? "StopLoss == 对已经存在的止盈线进行更新 id: " + id +
                                         " 更新triggerProfitPrice为: " + t
                                   : "StopLoss == 对已经存在的止损线进行更新 id: " + id +
                                         " 更新triggerLossPrice为: " + t;
    } else if (removing) {
        // The line's own half goes, whatever side an unsaved drag has put it on.
        if (*line.hasTriggerLossPrice) {
            // From loss 95 and profit 110, deleting the loss line sends loss "0" and profit 110.
            loss = "0";
            profit = curProfit;
            out.debugLine = both + "删除当前止损价  id: " + id + " 更新triggerLossPrice为: 0";
        } else {
            loss = curLoss;
            profit = "0";
            out.debugLine = both + "删除当前止盈价  id: " + id + " 更新triggerProfitPrice为: 0";
        }
    } else if (*line.hasTriggerLossPrice) {
        if (!profitSide) {
            loss = t;
            profit = curProfit;
            out.debugLine = both + "当前更新为止损价  id: " + id + " 更新triggerLossPrice为: " + t +
                            " 更新triggerProfitPrice为: " + curProfit;
        } else {
            // The loss line crossed over and takes the profit's place. For a buy at latest 100
            // with loss 95 and profit 110, dragging 95 to 105 sends loss "0" and profit 105; the
            // old 110 is dropped.
            loss = "0";
            profit = t;
            out.debugLine = both + "当前更新为止损价 -> 变成止盈价 id: " + id +
                            " 更新triggerProfitPrice为: " + t;
        }
    } else {
        if (!profitSide) {
            loss = t;
            profit = "0";
            out.debugLine =
                both + "当前更新为止盈价 -> 变成止损价 id: " + id + " 更新triggerLossPrice为: " + t;
        } else {
            loss = curLoss;
            profit = t;
            out.debugLine = both + "当前更新为止盈价  id: " + id +
                            " 更新triggerProfitPrice为: " + t +
                            " 更新triggerLossPrice为: " + curLoss;
        }
    }

    const std::int64_t volume = line.volume.value_or(0);
    std::optional<std::string> floatLoss;
    // The order's floatLoss is passed on so that moving a line does not drop it; an empty text
    // counts as no value.
    if (order && !order->floatLoss.empty()) floatLoss = order->floatLoss;
    out.isNew = id.empty();
    if (out.isNew) {
        auto& c = out.creation;
        c.contractId = quote ? quote->cd : std::string();
        // A line without a side goes out as a buy, in step with onTakeProfitSide, which treats it
        // like one; buyOrSell, by contrast, reads a missing direction as a sell.
        c.direction = line.direction == TradeDirection::sell ? Direction::sell : Direction::buy;
        c.latestPriceNumber = latest;
        c.validityAsText = true;
        c.timeCondition = TradeTimeCondition::perpetual;
        c.triggerLossPrice = loss;
        c.triggerProfitPrice = profit;
        c.volume = volume;
        c.floatLoss = floatLoss;
    } else {
        auto& c = out.change;
        c.orderId = id;
        c.timeCondition = TradeTimeCondition::perpetual;
        c.latestPriceNumber = latest;
        c.triggerLossPrice = loss;
        c.triggerProfitPrice = profit;
        c.volume = volume;
        c.floatLoss = floatLoss;
        c.form = StopLossChange::Form::screen;
        // The copy comes first and the new values go on top, so fields the line knows nothing of
        // keep the order's values. Without an order, contract and side come from the quote and the
        // line.
        if (order) out.logged = *order;
        out.logged.orderId = id;
        if (out.logged.contractCode.empty()) out.logged.contractCode = quote ? quote->cd : "";
        if (!out.logged.direction) {
            out.logged.direction =
                line.direction == TradeDirection::sell ? Direction::sell : Direction::buy;
        }
        out.logged.triggerLossPrice = loss;
        out.logged.triggerProfitPrice = profit;
        out.logged.volume = volume;
        out.logged.timeConditionType = TradeTimeCondition::perpetual;
    }
    return out;
}

}  // namespace fc::tradelines
