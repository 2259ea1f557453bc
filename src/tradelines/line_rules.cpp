#include "tradelines/line_rules.h"

#include <algorithm>
#include <cmath>

#include "intl/number_text.h"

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

const char* directionLetter(std::optional<TradeDirection> direction) {
    if (direction == TradeDirection::buy) return "B";
    if (direction == TradeDirection::sell) return "S";
    return "N";
}

}  // namespace

Decimal snapToTick(double price, std::optional<double> tickSize) {
    Decimal value = Decimal::fromDouble(price);
    if (!tickSize || *tickSize == 0 || !std::isfinite(*tickSize) || !std::isfinite(price)) {
        return value;
    }
    const Decimal tick = Decimal::fromDouble(*tickSize);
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
    const int scale = static_cast<int>(std::clamp<std::int64_t>(decimals, 0, 12));
    return formatNumber(price.rounded(scale), scale, scale);
}

double tickOf(std::string_view tickSizeText) {
    const Decimal tick = makeDecimalNumber(tickSizeText);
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
        for (const bool lower : {false, true}) {
            const double bound = lower ? warning->minPrice : warning->maxPrice;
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

bool isTriggerSet(std::string_view text) {
    const auto value = plainNumber(text);
    return value && *value != 0;
}

std::vector<std::shared_ptr<DrawLineBody>> stopLossLines(
    const std::vector<std::shared_ptr<RspStopLoss>>& orders, std::string_view contractCode,
    double contractTick) {
    std::vector<std::shared_ptr<DrawLineBody>> lines;
    for (const auto& order : untriggeredOf(orders, contractCode)) {
        for (const bool loss : {true, false}) {
            const std::string& text = loss ? order->triggerLossPrice : order->triggerProfitPrice;
            if (!isTriggerSet(text)) continue;
            auto line = makeLine(DrawLineType::stopLoss, DrawLineStatus::await);
            line->orderId = order->orderId;
            line->price = plainNumber(text);
            line->changePrice = line->price;
            line->tickSize = contractTick;
            line->volume = order->volume;
            line->tradeType = TradeType::openLong;
            line->direction = buyOrSell(order->direction);
            line->hasTriggerLossPrice = loss;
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
    if (direction == TradeDirection::sell) return price <= last;
    return price > last;
}

// ---- Condition orders

boost::json::object conditionOrderPayload(const DrawLineBody& line,
                                          const std::optional<RspQuote>& quote,
                                          std::optional<double> contractTick) {
    const Decimal price = snapToTick(line.price.value_or(0), contractTick);
    const std::string text = priceText(price, quote ? quote->py : 3);
    const Decimal last = Decimal::fromDouble(quote ? quote->lp : 0);
    boost::json::object body;
    const bool hasOrder = line.orderId && !line.orderId->empty();
    if (hasOrder) {
        body["orderId"] = *line.orderId;
    } else {
        body["contractId"] = quote ? quote->cd : std::string();
    }
    body["dealControlCondition"] = 2;
    body["dealLossPoint"] = 0;
    body["dealLossTriggerPrice"] = 0;
    body["dealOrderType"] = "L";
    body["dealOrderVolume"] = 0;
    body["dealProfitPoint"] = 0;
    body["dealProfitTriggerPrice"] = 0;
    body["dealTimeConditionType"] = "0";
    body["dealTriggerConditionType"] = "N";
    body["direction"] = directionLetter(line.direction);
    body["orderPrice"] = text;
    body["orderType"] = "M";
    body["timeConditionType"] = "0";
    body["triggerCondition"] = last > price ? "2" : "1";
    body["triggerConditionType"] = "N";
    body["triggerPrice"] = text;
    body["volume"] = line.volume.value_or(0);
    return body;
}

// ---- Stop-loss orders

StopLossPayload stopLossPayload(const DrawLineBody& line, bool removing,
                                const std::optional<RspQuote>& quote,
                                std::optional<double> contractTick, const RspStopLoss* order) {
    const std::string id = line.orderId.value_or("");
    const Decimal price = snapToTick(line.price.value_or(0), contractTick);
    const std::string t = priceText(price, quote ? quote->py : 3);
    const double latest = quote ? quote->lp : 0;
    const bool profitSide = onTakeProfitSide(price, latest, line.direction);

    const bool hasLoss = order && isTriggerSet(order->triggerLossPrice);
    const bool hasProfit = order && isTriggerSet(order->triggerProfitPrice);
    const std::string curLoss = hasLoss ? order->triggerLossPrice : "0";
    const std::string curProfit = hasProfit ? order->triggerProfitPrice : "0";

    StopLossPayload out;
    std::string loss, profit;
    const std::string both = "StopLoss == 对同时存在的止盈,止损线进行更新,";
    if (!line.hasTriggerLossPrice) {
        loss = profitSide ? "0" : t;
        profit = profitSide ? t : "0";
        out.debugLine = profitSide ? "StopLoss == 添加一根止盈线" : "StopLoss == 添加一根止损线";
    } else if (!(hasLoss && hasProfit)) {
        loss = profitSide ? "0" : t;
        profit = profitSide ? t : "0";
        out.debugLine = profitSide ? "StopLoss == 对已经存在的止盈线进行更新 id: " + id +
                                         " 更新triggerProfitPrice为: " + t
                                   : "StopLoss == 对已经存在的止损线进行更新 id: " + id +
                                         " 更新triggerLossPrice为: " + t;
    } else if (removing) {
        // The line's own half goes, whatever side an unsaved drag has put it on.
        if (*line.hasTriggerLossPrice) {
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

    out.isNew = id.empty();
    auto& body = out.body;
    if (out.isNew) {
        body["contractId"] = quote ? quote->cd : std::string();
        body["direction"] = directionLetter(line.direction);
    } else {
        body["orderId"] = id;
    }
    body["triggerLossPrice"] = loss;
    body["triggerProfitPrice"] = profit;
    body["latestPrice"] = latest;
    body["timeConditionType"] = "2";
    body["volume"] = line.volume.value_or(0);
    if (order && !order->floatLoss.empty()) body["floatLoss"] = order->floatLoss;
    return out;
}

}  // namespace fc::tradelines
