/*
 * Keeps the form's limits as text and turns them into numbers only when needed. beginEditing may
 * offer a value from a live quote, endEditing rounds what was typed, and check reads the texts
 * strictly and compares them with a quote. Two parsers serve these steps: leadingNumber tolerates
 * trailing characters such as "%", while readLimit wants the whole text to be a number. Zero means
 * an unset limit throughout, so fill leaves such fields empty and check returns 0 for them.
 */
#include "conditions/price_warning_form_model.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "intl/number_text.h"
#include "model/contract_cell_model.h"
#include "model/contract_model.h"
#include "model/data_cache.h"
#include "store/price_warning_model.h"

namespace fc::conditions {
namespace {

constexpr int kWarningRiseDecimals = 2;
constexpr int kWarningFallbackDecimals = 8;

// Bounds the record's 64-bit count before it is narrowed to int, so a negative count becomes 0 and
// a huge one the formatter's maximum.
int warningDecimals(std::int64_t decimals) {
    return static_cast<int>(std::clamp<std::int64_t>(decimals, 0, kMaxFractionDigits));
}

std::string warningFixedText(const Decimal& value, int decimals) {
    return formatNumber(value.rounded(decimals), decimals, decimals);
}

bool isWarningDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// With a contract of 2 decimals 12.5 becomes "12.50"; without a contract it stays "12.5".
std::string limitPriceText(double value, const ContractModel* contract) {
    const Decimal d = Decimal::fromDouble(value);
    if (contract) return warningFixedText(d, warningDecimals(contract->precisions));
    return d.rounded(kWarningFallbackDecimals).toString();
}

std::string riseLimitText(double value) {
    return warningFixedText(Decimal::fromDouble(value), kWarningRiseDecimals);
}

std::optional<double> readLimit(std::string_view text) {
    // from_chars reads no leading "+" and would take "inf" and "nan"; neither is a limit.
    std::string_view body = text;
    if (!body.empty() && body.front() == '+') {
        body.remove_prefix(1);
        // The "+" is already cut off, so without this test "+-5" would be read as -5.
        if (!body.empty() && (body.front() == '+' || body.front() == '-')) return std::nullopt;
    }
    if (body.empty()) return std::nullopt;
    const std::string_view digits = body.front() == '-' ? body.substr(1) : body;
    // A digit or a point must follow the sign, which turns away "-inf", "nan" and a lone "-"
    // before from_chars sees them.
    if (digits.empty() || !(isWarningDigit(digits.front()) || digits.front() == '.'))
        return std::nullopt;
    double value = 0;
    const auto [end, error] =
        std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
    // Leftover characters make the text no limit, as in "1.5%"; so does a number out of range,
    // such as "1e999".
    if (error != std::errc() || end != body.data() + body.size()) return std::nullopt;
    if (!std::isfinite(value) || value == 0) return std::nullopt;
    return value;
}

// Scans sign, digits and an optional fraction, and end marks the last character that belongs to
// the number. "-1.23%" gives -1.23, ".5" is accepted for its fraction digit, and "." or "-" alone
// gives none because no digit was counted.
std::optional<Decimal> leadingNumber(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && isWarningDigit(text[i])) ++i, ++digits;
    std::size_t end = i;
    if (i < text.size() && text[i] == '.') {
        ++i;
        std::size_t fraction = 0;
        while (i < text.size() && isWarningDigit(text[i])) ++i, ++fraction;
        digits += fraction;
        if (fraction > 0 || digits > 0) end = i;
    }
    if (digits == 0) return std::nullopt;
    const Decimal value = makeDecimalNumber(text.substr(0, end));
    if (value.isNaN()) return std::nullopt;
    return value;
}

void PriceWarningFormModel::setText(WarningField f, std::string text) {
    texts_[index(f)] = std::move(text);
}

void PriceWarningFormModel::setRemark(std::string remark) {
    remark_ = std::move(remark);
}

void PriceWarningFormModel::beginEditing(WarningField f, const DataCache& quotes) {
    auto& text = texts_[index(f)];
    // Text already in the field is never replaced by the quote.
    if (!text.empty() || !contractKey) return;
    const RspQuote* quote = quotes.quote(*contractKey);
    // A quote kept from before the market link was lost is not the price now: nothing is offered.
    if (!quote || !quotes.isLive(*contractKey)) return;
    // The "%" is for display: endEditing removes it, and readLimit would turn the text down with
    // it still there.
    text = isPriceField(f)
               ? latestPriceText(*quote)
               : warningFixedText(Decimal::fromDouble(quote->crt), kWarningRiseDecimals) + "%";
    changed.emit();
}

void PriceWarningFormModel::endEditing(WarningField f) {
    auto& text = texts_[index(f)];
    const auto number = leadingNumber(text);
    // Text without a leading number, such as the "--" offered for a missing price, stays as it is,
    // and changed is not emitted.
    if (!number) return;
    if (isPriceField(f)) {
        if (!scale) return;
        text = warningFixedText(*number, warningDecimals(scale->marketDot));
    } else {
        // "1.239%" becomes "1.24".
        text = warningFixedText(*number, kWarningRiseDecimals);
    }
    changed.emit();
}

void PriceWarningFormModel::fill(const PriceWarningModel& warning, const ContractModel* contract) {
    // Clears all four first, since the lines below write only limits that are set; otherwise an
    // older text would survive.
    texts_ = {};
    if (warning.maxPrice != 0) {
        texts_[index(WarningField::upperPrice)] = limitPriceText(warning.maxPrice, contract);
    }
    if (warning.minPrice != 0) {
        texts_[index(WarningField::lowerPrice)] = limitPriceText(warning.minPrice, contract);
    }
    if (warning.maxGain != 0)
        texts_[index(WarningField::upperRise)] = riseLimitText(warning.maxGain);
    if (warning.minGain != 0)
        texts_[index(WarningField::lowerRise)] = riseLimitText(warning.minGain);
    remark_ = warning.remark;
    changed.emit();
}

std::string PriceWarningFormModel::keyboardTitle(WarningField f) const {
    switch (f) {
        case WarningField::upperPrice:
        case WarningField::lowerPrice: {
            std::string title(f == WarningField::upperPrice ? kUpperPriceTitle : kLowerPriceTitle);
            if (scale) title += " (最小变动价位：" + scale->tickSize + ")";
            return title;
        }
        case WarningField::upperRise:
            return std::string(kUpperRiseTitle);
        case WarningField::lowerRise:
            return std::string(kLowerRiseTitle);
    }
    return {};
}

std::optional<Decimal> PriceWarningFormModel::keyboardStep(WarningField f) const {
    // Rises step by 0.01, matching the two decimals they are rounded to. The literal parses, so
    // the optional can be dereferenced.
    if (!isPriceField(f)) return *Decimal::parse("0.01");
    if (!scale) return std::nullopt;
    const Decimal step = makeDecimalNumber(scale->tickSize);
    // A tick that is not a number gives no step, so the keyboard falls back to its own.
    if (step.isNaN()) return std::nullopt;
    return step;
}

std::optional<int> PriceWarningFormModel::marketDot() const {
    if (!scale) return std::nullopt;
    return warningDecimals(scale->marketDot);
}

// Compares each limit with the quote in a fixed order and returns at the first failure, with the
// limits still at 0. Text that readLimit turns down counts as an unset limit rather than as an
// error.
PriceWarningFormModel::Check PriceWarningFormModel::check(const RspQuote& quote) const {
    Check c;
    const double lp = quote.lp;
    const double pslp = quote.pslp;
    const auto upperPrice = readLimit(text(WarningField::upperPrice));
    // The day's limit prices, when the quote has them, bound what can be reached; a limit of 0
    // is none. A rise at the limit is reachable, whatever the last bit of its quotient.
    constexpr double kRiseSlack = 1e-9;
    const double up = quote.lup;
    const double down = quote.ldp;
    // Equality counts as reached: with lp at 10 an upper limit of 10 is refused and 10.5 goes on
    // to the next test.
    if (upperPrice && lp >= *upperPrice) {
        c.message = std::string(kUpperPriceReached);
        return c;
    }
    if (upperPrice && up > 0 && *upperPrice > up) {
        c.message = std::string(kUpperPriceBeyond);
        return c;
    }
    const auto lowerPrice = readLimit(text(WarningField::lowerPrice));
    if (lowerPrice && *lowerPrice >= lp) {
        c.message = std::string(kLowerPriceReached);
        return c;
    }
    if (lowerPrice && *lowerPrice != 0 && down > 0 && *lowerPrice < down) {
        c.message = std::string(kLowerPriceBeyond);
        return c;
    }
    // With pslp 50 and lp 51 the rise is 2 percent. A pslp of 0 would divide by zero, so the rise
    // is set to 0 and the tests below refuse a rise limit outright.
    const double rise = pslp == 0 ? 0 : (lp - pslp) * 100 / pslp;
    const auto upperRise = readLimit(text(WarningField::upperRise));
    if (upperRise && (pslp == 0 || rise >= *upperRise)) {
        c.message = std::string(kUpperRiseReached);
        return c;
    }
    // With pslp 50 and up 55 the bound is 10 percent, so 10 passes and 10.01 is refused.
    if (upperRise && pslp > 0 && up > 0 && *upperRise > (up - pslp) * 100 / pslp + kRiseSlack) {
        c.message = std::string(kUpperRiseBeyond);
        return c;
    }
    const auto lowerRise = readLimit(text(WarningField::lowerRise));
    if (lowerRise && (pslp == 0 || *lowerRise >= rise)) {
        c.message = std::string(kLowerRiseReached);
        return c;
    }
    // The mirror case: with pslp 50 and down 45 the bound is -10, so -10 passes and -10.01 is
    // refused.
    if (lowerRise && *lowerRise != 0 && pslp > 0 && down > 0 &&
        *lowerRise < (down - pslp) * 100 / pslp - kRiseSlack) {
        c.message = std::string(kLowerRiseBeyond);
        return c;
    }
    if (!upperPrice && !lowerPrice && !upperRise && !lowerRise) {
        c.message = std::string(kNoLimit);
        return c;
    }
    // Filled by position, so the order must follow the fields of WarningLimits: maximum price,
    // minimum price, maximum gain, minimum gain.
    c.limits = {upperPrice.value_or(0), lowerPrice.value_or(0), upperRise.value_or(0),
                lowerRise.value_or(0)};
    return c;
}

}  // namespace fc::conditions
