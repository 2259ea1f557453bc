/*
 * Folds a list of deals into one totals row; an empty list gives volume 0 and zero sums.
 */
#include "model/deal.h"

#include "model/decimal_text.h"

namespace fc {

ListRow<RspDeal> RspDeal::totalRow(std::span<const RspDeal> deals) {
    RspDeal total;
    Decimal profit;
    Decimal fee;
    for (const auto& d : deals) {
        total.volume = addVolumes(total.volume, d.volume);
        profit += decimalOrZero(d.closeProfit);
        fee += decimalOrZero(d.systemFee);
    }
    // Rounding waits for the full sum: three profits of 0.000000004 give 0.00000001, not 0.
    total.closeProfit = totalText(profit);
    total.systemFee = totalText(fee);
    return ListRow<RspDeal>::total(std::move(total));
}

}  // namespace fc
