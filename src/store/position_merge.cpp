/*
 * Folds detail rows of positions and deals into one summary row per group. The list functions give
 * each row a text key, gather row indexes by key, and pass each group's rows to the single-group
 * functions. Those copy the group's first row and overwrite the merged fields, so all other fields
 * come from that row and the input rows stay unchanged. Position prices are averaged in double,
 * deal prices in Decimal.
 */
#include "store/position_merge.h"

#include <charconv>
#include <cmath>
#include <unordered_map>

#include "intl/number_text.h"
#include "model/decimal_text.h"

namespace fc {

namespace {

std::string_view directionLetter(const std::optional<Direction>& d) {
    if (!d) return {};
    return *d == Direction::buy ? "B" : "S";
}

// Not-a-number sums give the empty text.
std::string plainText(const Decimal& value) {
    return value.isNaN() ? std::string() : value.toString();
}

// The map stores only each key's place in `groups`, so its own unordered iteration never affects
// the result: keys A, B, A give {0, 2} and {1}.
template <class Row, class KeyOf>
std::vector<std::vector<std::size_t>> groupsInOrder(std::span<const Row> rows, KeyOf keyOf) {
    std::unordered_map<std::string, std::size_t> index;
    std::vector<std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto [it, added] = index.try_emplace(keyOf(rows[i]), groups.size());
        if (added) groups.emplace_back();
        groups[it->second].push_back(i);
    }
    return groups;
}

}  // namespace

std::string positionGroupKey(const RspPosition& position) {
    std::string key = position.contractCode;
    key += directionLetter(position.direction);
    return key;
}

// The separators keep neighbouring fields apart: without them contract "A1" with flag 2 and
// contract "A" with flag 12 would both start with "A12".
std::string dealGroupKey(const RspDeal& deal) {
    std::string key = deal.contractCode;
    key += '\x1f';
    key += std::to_string(deal.openOffset);
    key += '\x1f';
    key += directionLetter(deal.direction);
    return key;
}

// from_chars accepts no leading '+', so it is dropped first. The whole text must be consumed:
// "12.5" gives 12.5, but "12.5x" and " 12.5" give 0.
double floatParse(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return 0;
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || std::isnan(value)) return 0;
    return value;
}

std::string eightPlaceText(const Decimal& value) {
    if (value.isNaN()) return {};
    std::string text = value.rounded(8).toString();
    auto dot = text.find('.');
    std::size_t fraction = dot == std::string::npos ? 0 : text.size() - dot - 1;
    if (dot == std::string::npos) text += '.';
    // Rounding left at most 8 fraction digits, which keeps this unsigned subtraction from
    // wrapping: "150.5" has one and gets 7 zeros.
    text.append(8 - fraction, '0');
    return text;
}

std::shared_ptr<RspPosition> mergedPosition(std::span<const std::shared_ptr<RspPosition>> rows) {
    if (rows.empty()) return nullptr;
    auto summary = std::make_shared<RspPosition>(*rows.front());
    summary->mergedIds = {rows.front()->positionId};
    summary->positionId.clear();
    // The copy already contains the first row, so adding starts at the second; a group of one
    // keeps its price and money texts as received.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const RspPosition& row = *rows[i];
        const std::int64_t total = addVolumes(summary->volume, row.volume);
        if (total != 0) {
            // A running average: `summary` still holds the volume of the earlier rows here, so it
            // may be replaced only afterwards. 2 at 100 plus 1 at 103 gives 303 / 3 = 101.
            const double average =
                (floatParse(summary->tradePrice) * static_cast<double>(summary->volume) +
                 floatParse(row.tradePrice) * static_cast<double>(row.volume)) /
                static_cast<double>(total);
            summary->tradePrice = plainText(Decimal::fromDouble(average).rounded(8));
            summary->volume = total;
        }
        summary->frozenVolume = addVolumes(summary->frozenVolume, row.frozenVolume);
        for (auto field : {&RspPosition::systemMargin, &RspPosition::contractMargin,
                           &RspPosition::positionGainLoss, &RspPosition::basePositionGainLoss}) {
            summary.get()->*field = eightPlaceText(makeDecimalNumber(summary.get()->*field) +
                                                   makeDecimalNumber(row.*field));
        }
    }
    return summary;
}

// The sums start from zero and include the first row; the price is divided once, after the loop,
// so nothing is rounded between rows. 1 at 10 and 2 at 13 give 36 / 3 = 12. A total volume of 0
// keeps the first row's price.
std::optional<RspDeal> mergedDeal(std::span<const RspDeal> rows) {
    if (rows.empty()) return std::nullopt;
    RspDeal summary = rows.front();
    Decimal amount, systemFee, contractFee, closeProfit;
    std::int64_t volume = 0;
    std::string latest = summary.createTime;
    for (const RspDeal& row : rows) {
        amount += makeDecimalNumber(row.tradePrice) * Decimal::fromInt(row.volume);
        volume = addVolumes(volume, row.volume);
        systemFee += makeDecimalNumber(row.systemFee);
        contractFee += makeDecimalNumber(row.contractFee);
        closeProfit += makeDecimalNumber(row.closeProfit);
        if (latest < row.createTime) latest = row.createTime;
    }
    if (volume != 0) summary.tradePrice = plainText(amount / Decimal::fromInt(volume));
    summary.systemFee = plainText(systemFee.rounded(8));
    summary.contractFee = plainText(contractFee.rounded(8));
    summary.closeProfit = plainText(closeProfit.rounded(8));
    summary.volume = volume;
    summary.createTime = std::move(latest);
    return summary;
}

// Members keep the order of `rows`, which decides the row each summary is copied from. The key is
// read through every pointer, so `rows` must hold no null.
std::vector<std::shared_ptr<RspPosition>> mergePositionRows(
    std::span<const std::shared_ptr<RspPosition>> rows) {
    std::vector<std::shared_ptr<RspPosition>> out;
    std::vector<std::shared_ptr<RspPosition>> members;
    for (const auto& group :
         groupsInOrder(rows, [](const auto& p) { return positionGroupKey(*p); })) {
        members.clear();
        for (auto i : group) members.push_back(rows[i]);
        if (auto summary = mergedPosition(members)) out.push_back(std::move(summary));
    }
    return out;
}

std::vector<RspDeal> mergeDealRows(std::span<const RspDeal> rows) {
    std::vector<RspDeal> out;
    std::vector<RspDeal> members;
    for (const auto& group :
         groupsInOrder(rows, [](const RspDeal& d) { return dealGroupKey(d); })) {
        members.clear();
        for (auto i : group) members.push_back(rows[i]);
        if (auto summary = mergedDeal(members)) out.push_back(std::move(*summary));
    }
    return out;
}

}  // namespace fc
