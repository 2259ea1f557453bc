/*
 * Answers whether a position's contract is missing, remembering the first answer, and adds a list
 * of positions up into one totals row.
 */
#include "model/position.h"

#include "model/decimal_text.h"

namespace fc {

bool RspPosition::contractNotFount(
    const std::function<bool(const std::string& contractId)>& contractExists) const {
    // The answer is not tied to the id: changing `contractId` after the first call does not renew
    // it.
    if (!contractNotFount_) contractNotFount_ = !contractExists(contractId);
    return *contractNotFount_;
}

ListRow<RspPosition> RspPosition::totalRow(
    std::span<const std::shared_ptr<RspPosition>> positions) {
    RspPosition total;
    Decimal margin;
    Decimal gainLoss;
    for (const auto& p : positions) {
        if (!p) continue;
        total.volume = addVolumes(total.volume, p->volume);
        // Summed unrounded; only the final text is rounded, so small parts are not lost row by
        // row.
        margin += decimalOrZero(p->systemMargin);
        gainLoss += decimalOrZero(p->basePositionGainLoss);
    }
    total.systemMargin = totalText(margin);
    total.basePositionGainLoss = totalText(gainLoss);
    return ListRow<RspPosition>::total(std::move(total));
}

}  // namespace fc
