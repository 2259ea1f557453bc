#pragma once

// The records in which the indicator calculators deliver their results per bar: the values of
// one indicator at one bar, with the bounds of those values. Calculators create these records and
// never change them afterwards; the chart series built beside them are in
// indicator_charts/indicator_series.h.

#include <cstddef>
#include <optional>
#include <span>

namespace fc {

// Where the minimum of most bounds starts before values are folded in (10^14 - 1).
inline constexpr double kMinimumSentinel = 99999999999999.0;
// Where the minimum of the OBV bounds starts (10^12 - 1).
inline constexpr double kOBVMinimumSentinel = 999999999999.0;

// A value that belongs to a bar, for the indicators whose values do not start at the first bar
// (SAR, BBI): x is the bar's index, as in a chart entry.
struct BarValue {
    double x = 0;
    double value = 0;

    friend bool operator==(const BarValue&, const BarValue&) = default;
};

// ---- Per-bar records ---------------------------------------------------------------------------

// The largest and the smallest of a record's present value fields, both 0 when none is present.
// Fields are visited in declaration order; a later field replaces the first only when strictly
// larger (smaller).
double largestPresent(std::span<const std::optional<double>> fields);
double smallestPresent(std::span<const std::optional<double>> fields);

struct MABody {
    std::optional<double> ma1{}, ma2{}, ma3{}, ma4{}, ma5{}, ma6{}, ma7{}, ma8{};

    static constexpr std::size_t kLines = 8;
    // The value field of the k-th period (0-based, below kLines).
    std::optional<double>& field(std::size_t k);
    const std::optional<double>& field(std::size_t k) const;
    double maxValue() const;
    double minValue() const;
};

struct EXPMABody {
    std::optional<double> ema1{}, ema2{}, ema3{}, ema4{}, ema5{}, ema6{}, ema7{}, ema8{};

    static constexpr std::size_t kLines = 8;
    std::optional<double>& field(std::size_t k);
    const std::optional<double>& field(std::size_t k) const;
    double maxValue() const;
    double minValue() const;
};

// The PUBU values drawn at bar x: pubuK is the value that the line of the K-th period shows there.
struct PUBUBody {
    double x = 0;
    std::optional<double> pubu1{}, pubu2{}, pubu3{}, pubu4{}, pubu5{}, pubu6{};

    static constexpr std::size_t kLines = 6;
    std::optional<double>& field(std::size_t k);
    const std::optional<double>& field(std::size_t k) const;
    double maxValue() const;
    double minValue() const;
};

// The Bollinger band at bar x.
struct BOLLBody {
    double x = 0;
    std::optional<double> mid{}, upper{}, lower{};

    double maxValue() const;
    double minValue() const;
};

struct BIASBody {
    std::optional<double> bias1{}, bias2{}, bias3{};

    static constexpr std::size_t kLines = 3;
    std::optional<double>& field(std::size_t k);
    const std::optional<double>& field(std::size_t k) const;
    double maxValue() const;
    double minValue() const;
};

struct PSYBody {
    std::optional<double> psy{}, ma{};

    double maxValue() const;
    double minValue() const;
};

struct CRBody {
    std::optional<double> cr{}, ma1{}, ma2{}, ma3{};

    double maxValue() const;
    double minValue() const;
};

struct DMABody {
    std::optional<double> ddd{};  // the DIF value
    std::optional<double> ama{};

    double maxValue() const;
    double minValue() const;
};

struct WRBody {
    std::optional<double> wr{};
    double minValue = 0;
    double maxValue = 0;
};

struct CCIBody {
    std::optional<double> cci{};
    double minValue = 0;
    double maxValue = 0;
};

}  // namespace fc
