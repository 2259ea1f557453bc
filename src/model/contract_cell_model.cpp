/*
 * Turns the quote stored in a row into the texts the lists show, and looks up the row's commodity
 * on demand. Column texts and the stand-alone latest price share one rounding helper, and both
 * treat a latest price of 0 as no price.
 */
#include "model/contract_cell_model.h"

#include <algorithm>

#include "base/decimal.h"
#include "intl/number_text.h"

namespace fc {

namespace {

// `value` rounded half away from zero to `digits` decimals and written with exactly that many.
std::string roundedText(double value, std::int64_t digits) {
    // The clamp comes before the cast, so a negative count becomes 0 and a huge one cannot wrap in
    // the narrowing to int.
    auto d = static_cast<int>(std::clamp<std::int64_t>(digits, 0, kMaxFractionDigits));
    return formatNumber(Decimal::fromDouble(value).rounded(d), d, d);
}

}  // namespace

std::shared_ptr<const CommodityModel> ContractCellModel::commodity(DB& db) {
    // The outer optional means "not looked up yet"; a null result fills it too, so a missing
    // commodity is not searched for again.
    if (!commodity_)
        commodity_ = CommodityModel::find(contract->productId, contract->exchangeId, db);
    return *commodity_;
}

std::string ContractCellModel::text(QuoteTitleType column) const {
    if (!quote || quote->lp == 0) return "--";
    switch (column) {
        case QuoteTitleType::upsAndDowns:
            return roundedText(quote->cvl, quote->py);
        case QuoteTitleType::changePercent:
            return roundedText(quote->crt, 2) + "%";
        case QuoteTitleType::volume:
            return std::to_string(quote->ts);
        case QuoteTitleType::position:
            return std::to_string(quote->tr);
        case QuoteTitleType::name:
        case QuoteTitleType::latest:
            return "--";
    }
    return "--";
}

std::string latestPriceText(const RspQuote& quote) {
    if (quote.lp == 0) return "--";
    return roundedText(quote.lp, quote.py);
}

}  // namespace fc
