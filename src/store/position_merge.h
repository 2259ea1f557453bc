#pragma once

// The summary rows of the trading screens: one position per contract and side, one deal per
// contract, open/close flag and side, built from the detail rows the server sends.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/decimal.h"
#include "model/deal.h"
#include "model/position.h"

namespace fc {

// The group of a position: contract code and "B", "S" or nothing for a missing direction.
std::string positionGroupKey(const RspPosition& position);
// The group of a deal: contract code, open/close flag and direction.
std::string dealGroupKey(const RspDeal& deal);

// The summary of the positions of one group, given in detail-list order (newest first): a copy
// of the first row with an empty `positionId` and `mergedIds` holding the first row's id; the
// volume-weighted price (rounded to 8 places), the summed volumes, frozen volumes and money
// fields (8 decimals). A money field that is no number makes the sum's text empty. Nothing for
// an empty group.
std::shared_ptr<RspPosition> mergedPosition(std::span<const std::shared_ptr<RspPosition>> rows);

// The summary of the deals of one group, in detail-list order: a copy of the first row with the
// summed volume, the volume-weighted price (full decimal precision), the summed fees and close
// profit (8 places, no trailing zeros; empty when one is no number) and the latest creation
// time. Nothing for an empty group.
std::optional<RspDeal> mergedDeal(std::span<const RspDeal> rows);

// The summary list of all groups, in the order in which each group's first row occurs.
std::vector<std::shared_ptr<RspPosition>> mergePositionRows(
    std::span<const std::shared_ptr<RspPosition>> rows);
std::vector<RspDeal> mergeDealRows(std::span<const RspDeal> rows);

// The texts of the summed fields.
// 8 places rounded half away from zero, exactly 8 fraction digits ("150.50000000"); empty for
// not-a-number.
std::string eightPlaceText(const Decimal& value);
// A text read as a double in C notation; 0 for an empty or unreadable text and for NaN.
double floatParse(std::string_view text);

}  // namespace fc
