/*
 * Turns one trade record, or the summed record of a totals row, into the texts and colour names of
 * a row, one cell per column. The row builders share small helpers that round numbers, pick
 * colours and cut times. Most builders size the row from the column titles and fill cells by
 * index, while the pending and entrust builders list their cells in column order. Nothing is kept
 * between calls, so a row depends only on the arguments.
 */
#include "trade/trade_list_rows.h"

#include <algorithm>
#include <cmath>

#include "intl/number_text.h"

namespace fc {

namespace {

// A TradeCell holds just a view of its colour name, so these names need static storage to outlive
// the cells.
constexpr std::string_view kRise = "c.rise";
constexpr std::string_view kFall = "c.fall";
constexpr std::string_view kFlat = "c.flat";

// Sizing by the titles keeps a row as wide as its header. Cells a builder leaves alone stay empty
// in the main colour.
TradeCells emptyCells(TradeListType type, RecordShowStyle style) {
    return TradeCells(tradeListTitles(style, type).size());
}

}  // namespace

std::string fixedText(const Decimal& value, std::int64_t d) {
    if (value.isNaN()) return "NaN";
    return formatNumber(value.rounded(int(std::clamp<std::int64_t>(d, 0, kMaxFractionDigits))), d,
                        d);
}

// With d = 2, top is 4, so 3512.456789 gives 3512.4568 and 3512.5 gives 3512.50. The clamp caps
// top at kMaxFractionDigits when d is close to that limit.
std::string rangedText(const Decimal& value, std::int64_t d) {
    if (value.isNaN()) return "NaN";
    const std::int64_t top = std::clamp<std::int64_t>(d + 2, 0, kMaxFractionDigits);
    return formatNumber(value.rounded(int(top)), d, top);
}

std::string plain8(std::string_view text) {
    return makeDecimalNumber(text).rounded(8).toString();
}

std::string plain8(double value) {
    return Decimal::fromDouble(value).rounded(8).toString();
}

std::string_view signColor(double value) {
    // NaN needs its own test: it fails every comparison, so without it the next line would answer
    // kFall.
    if (std::isnan(value) || value == 0) return kFlat;
    return value > 0 ? kRise : kFall;
}

std::string_view signColor(std::string_view text) {
    return signColor(doubleFromText(text));
}

std::string_view directionColor(const std::optional<Direction>& direction) {
    if (!direction) return TradeCell::kMainColor;
    return *direction == Direction::buy ? kRise : kFall;
}

TradeCells positionCells(const RspPosition& p, std::optional<double> quotePrice,
                         bool contractMissing, bool showInBaseCurrency) {
    TradeCells cells = emptyCells(TradeListType::position, RecordShowStyle::merge);
    cells[0].text = p.contractName;
    cells[1].text = !p.direction ? "--" : *p.direction == Direction::buy ? "多" : "空";
    cells[3].text = std::to_string(p.volume);
    cells[5].text = rangedText(makeDecimalNumber(p.tradePrice), p.contractPrecisions);
    // The record's own price wins; the cached quote only fills in when the record has none.
    const std::optional<double> price = p.lastPrice ? p.lastPrice : quotePrice;
    if (contractMissing || !price) {
        cells[kPriceColumn].text = "-";
    } else {
        cells[kPriceColumn].text = fixedText(Decimal::fromDouble(*price), p.contractPrecisions);
    }
    const std::string& profit = showInBaseCurrency ? p.basePositionGainLoss : p.positionGainLoss;
    // The colour is taken from the profit's sign, and both parts of the cell are replaced at once.
    cells[kProfitColumn] = {plain8(profit), signColor(profit)};
    cells[6].text = plain8(showInBaseCurrency ? p.systemMargin : p.contractMargin);
    // Must follow the profit assignment above, which it overwrites, colour included.
    if (contractMissing) cells[kProfitColumn] = {"-", kFlat};
    return cells;
}

// Direction, current price and open price stay empty, as they have no meaning summed over
// positions.
TradeCells positionTotalCells(const RspPosition& total, std::size_t count,
                              bool showInBaseCurrency) {
    TradeCells cells = emptyCells(TradeListType::position, RecordShowStyle::merge);
    cells[0].text = "合计(" + std::to_string(count) + ")";
    cells[3].text = std::to_string(total.volume);
    const std::string& profit =
        showInBaseCurrency ? total.basePositionGainLoss : total.positionGainLoss;
    cells[kProfitColumn] = {plain8(profit), signColor(profit)};
    cells[6].text = plain8(showInBaseCurrency ? total.systemMargin : total.contractMargin);
    return cells;
}

std::string orderPriceText(const RspOrder& o, std::optional<std::int64_t> precisions) {
    if (o.priceType == PriceType::marketPrice) return "市价";
    // Tests whether precisions are present, not their value: a commodity with 0 decimals still
    // takes this branch.
    if (precisions) return fixedText(Decimal::fromDouble(o.price), *precisions);
    return plain8(o.price);
}

std::string timeOfDay(std::string_view createTime) {
    // The length test guards the subtraction, which would wrap around for a text under 8
    // characters and make substr throw. Such a text is returned whole; "2024-01-02 09:30:15" gives
    // "09:30:15".
    return std::string(createTime.size() <= 8 ? createTime
                                              : createTime.substr(createTime.size() - 8));
}

std::string dateOf(std::string_view createTime) {
    // substr stops at the end of the text, so a shorter or empty one comes back whole.
    return std::string(createTime.substr(0, 10));
}

TradeCells pendingCells(const RspOrder& o, std::optional<std::int64_t> precisions) {
    // Position in this list decides the column, so a change to the titles' order or number must be
    // repeated here.
    return {{o.contractName},
            {o.directionName, directionColor(o.direction)},
            {orderPriceText(o, precisions)},
            {std::to_string(o.volume)},
            {timeOfDay(o.createTime)}};
}

TradeCells entrustCells(const RspOrder& o, std::optional<std::int64_t> precisions) {
    return {{o.contractName},
            {o.stateName},
            {o.directionName, directionColor(o.direction)},
            {orderPriceText(o, precisions)},
            {std::to_string(o.volume)},
            {std::to_string(o.effectVolume)},
            {precisions ? fixedText(Decimal::fromDouble(o.tradePrice), *precisions)
                        : plain8(o.tradePrice)},
            {"当日有效"},
            {timeOfDay(o.createTime)},
            {dateOf(o.createTime)},
            {"--"}};
}

TradeCells dealCells(const RspDeal& d, RecordShowStyle style,
                     std::optional<std::int64_t> precisions) {
    TradeCells cells = emptyCells(TradeListType::deal, style);
    cells[0].text = d.contractName;
    cells[1].text = d.openOffsetName;
    cells[2] = {d.directionName, directionColor(d.direction)};
    if (style == RecordShowStyle::detail) {
        // The detail style shows the price text exactly as the record holds it, without rounding.
        cells[3].text = d.tradePrice;
    } else {
        cells[3].text = precisions ? rangedText(makeDecimalNumber(d.tradePrice), *precisions)
                                   : plain8(d.tradePrice);
    }
    cells[4].text = std::to_string(d.volume);
    cells[5].text = d.systemFee;
    cells[6].text = d.closeProfit;
    cells[7].text = timeOfDay(d.createTime);
    // The two codes are written only when the style's titles give at least ten columns; in a
    // narrower row these indexes would be out of range.
    if (cells.size() >= 10) {
        cells[8].text = d.delegateCode;
        cells[9].text = d.tradeCode;
    }
    return cells;
}

TradeCells dealTotalCells(const RspDeal& total, std::size_t count, RecordShowStyle style) {
    TradeCells cells = emptyCells(TradeListType::deal, style);
    cells[0].text = "合计(" + std::to_string(count) + ")";
    cells[4].text = std::to_string(total.volume);
    // Fee and close profit are copied as they stand, so any rounding has to be done by whoever
    // fills the total.
    cells[5].text = total.systemFee;
    cells[6].text = total.closeProfit;
    return cells;
}

}  // namespace fc
