#pragma once

// The price-warning form, free of Qt: the texts of its four limits and its remark, what a field
// shows when editing starts (the live quote) and when it ends (the number rounded), the texts of
// a stored warning, and the checks a confirmation runs against the latest quote.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/decimal.h"
#include "base/signal.h"
#include "model/quote.h"

namespace fc {

class DataCache;
struct ContractModel;
struct PriceWarningModel;

namespace conditions {

enum class WarningField { upperPrice = 0, lowerPrice = 1, upperRise = 2, lowerRise = 3 };

inline bool isPriceField(WarningField f) {
    return f == WarningField::upperPrice || f == WarningField::lowerPrice;
}

// The contract's price decimals and tick as its record gives them.
struct PriceScale {
    std::int64_t marketDot = 0;
    std::string tickSize;
};

// The form's texts.
inline constexpr std::string_view kUpperPriceTitle = "价格上限";
inline constexpr std::string_view kLowerPriceTitle = "价格下限";
inline constexpr std::string_view kUpperRiseTitle = "涨幅上限(%)";
inline constexpr std::string_view kLowerRiseTitle = "涨幅下限(%)";
inline constexpr std::string_view kRemarkTitle = "备注";
inline constexpr std::int64_t kRemarkMaxLength = 200;

// The confirmation's messages, in the order of the checks.
inline constexpr std::string_view kLoginFirst = "请先登录";
inline constexpr std::string_view kNoQuote = "未得到当前合约行情信息";
inline constexpr std::string_view kUpperPriceReached = "已达到价格上限";
inline constexpr std::string_view kLowerPriceReached = "已达到价格下限";
inline constexpr std::string_view kUpperRiseReached = "已达到涨幅上限";
inline constexpr std::string_view kLowerRiseReached = "已达到涨幅下限";
inline constexpr std::string_view kNoLimit = "未设置预警";
// A limit past the day's limit prices, which the market cannot reach.
inline constexpr std::string_view kUpperPriceBeyond = "价格上限超过涨停价";
inline constexpr std::string_view kLowerPriceBeyond = "价格下限低于跌停价";
inline constexpr std::string_view kUpperRiseBeyond = "涨幅上限超过涨停幅度";
inline constexpr std::string_view kLowerRiseBeyond = "涨幅下限低于跌停幅度";

// A price limit as lists and the form show it: rounded half away from zero to the contract's
// decimals with exactly that many; without a contract to 8 decimals in the shortest form.
std::string limitPriceText(double value, const ContractModel* contract);
// A rise limit: rounded half away from zero to 2 decimals, with exactly 2 ("-1.50").
std::string riseLimitText(double value);

// A limit as the confirmation reads it: the whole text is a number in programming notation
// (optional sign, digits with an optional point, optional exponent). A finite number other than
// 0; 0 stands for "no limit" in a stored warning, so a typed 0 counts as not set.
std::optional<double> readLimit(std::string_view text);

// The four limits of a warning (0: not set).
struct WarningLimits {
    double maxPrice = 0;
    double minPrice = 0;
    double maxGain = 0;
    double minGain = 0;
    friend bool operator==(const WarningLimits&, const WarningLimits&) = default;
};

class PriceWarningFormModel {
public:
    // The contract's quote key and scale; the host sets them. They apply from the next start of
    // editing; the texts stay.
    std::optional<std::string> contractKey;
    std::optional<PriceScale> scale;

    const std::string& text(WarningField f) const { return texts_[index(f)]; }
    void setText(WarningField f, std::string text);
    const std::string& remark() const { return remark_; }
    void setRemark(std::string remark);

    // Editing of a field starts: an empty field takes the quote's latest price ("--" for none)
    // or its rise with "%", when the contract has a live quote in `quotes` (none kept from
    // before the market link was lost).
    void beginEditing(WarningField f, const DataCache& quotes);
    // Editing ends: a price field's leading number rounded to the contract's decimals (left as
    // typed without a scale), a rise field's to 2 decimals; text without a leading number stays.
    void endEditing(WarningField f);
    // Shows a stored warning: its limits (0 as an empty field) and its remark.
    void fill(const PriceWarningModel& warning, const ContractModel* contract);

    // The header of a field's keyboard and the step of its "+" and "-" keys (none: the
    // keyboard's own).
    std::string keyboardTitle(WarningField f) const;
    std::optional<Decimal> keyboardStep(WarningField f) const;
    // The decimals of a price field's stepped results.
    std::optional<int> marketDot() const;
    // Without a contract the keypads do nothing.
    bool keysEnabled() const { return contractKey.has_value(); }

    // The checks of a confirmation against `quote`, in order; the first failing one's message,
    // or the limits to store.
    struct Check {
        std::optional<std::string> message;
        WarningLimits limits;
    };
    Check check(const RspQuote& quote) const;

    // After every change of a text made here (not by setText).
    Signal<> changed;

private:
    static std::size_t index(WarningField f) { return static_cast<std::size_t>(f); }

    std::array<std::string, 4> texts_;
    std::string remark_;
};

// The leading number of a text ("1.23%" -> 1.23); none when it does not start with one.
std::optional<Decimal> leadingNumber(std::string_view text);

}  // namespace conditions
}  // namespace fc
