#pragma once

// The records in which the indicator calculators deliver their results per bar: the values of
// one indicator at one bar, with the bounds of those values. Calculators create these records and
// never change them afterwards; the chart series built beside them are in
// indicator_charts/indicator_series.h.

#include <cstddef>
#include <span>
#include <vector>

#include "indicators/large_block.h"
#include "indicators/optional_value.h"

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

// The records of a calculation, one per bar (or per value, for BarValue): a large block
// (large_block.h).
template <class Record>
using RecordArray = std::vector<Record, LargeBlockAllocator<Record>>;

// The largest and the smallest of a record's present value fields, both 0 when none is present.
// Fields are visited in declaration order; a later field replaces the first only when strictly
// larger (smaller).
double largestPresent(std::span<const OptionalValue> fields);
double smallestPresent(std::span<const OptionalValue> fields);

struct MABody {
    OptionalValue ma1{}, ma2{}, ma3{}, ma4{}, ma5{}, ma6{}, ma7{}, ma8{};

    static constexpr std::size_t kLines = 8;
    // The value field of the k-th period (0-based, below kLines).
    OptionalValue& field(std::size_t k);
    const OptionalValue& field(std::size_t k) const;
    double maxValue() const;
    double minValue() const;
};

struct EXPMABody {
    OptionalValue ema1{}, ema2{}, ema3{}, ema4{}, ema5{}, ema6{}, ema7{}, ema8{};

    static constexpr std::size_t kLines = 8;
    OptionalValue& field(std::size_t k);
    const OptionalValue& field(std::size_t k) const;
    double maxValue() const;
    double minValue() const;
};

// The PUBU values drawn at bar x: pubuK is the value that the line of the K-th period shows there.
struct PUBUBody {
    double x = 0;
    OptionalValue pubu1{}, pubu2{}, pubu3{}, pubu4{}, pubu5{}, pubu6{};

    static constexpr std::size_t kLines = 6;
    OptionalValue& field(std::size_t k);
    const OptionalValue& field(std::size_t k) const;
    double maxValue() const;
    double minValue() const;
};

// The Bollinger band at bar x.
struct BOLLBody {
    double x = 0;
    OptionalValue mid{}, upper{}, lower{};

    double maxValue() const;
    double minValue() const;
};

struct BIASBody {
    OptionalValue bias1{}, bias2{}, bias3{};

    static constexpr std::size_t kLines = 3;
    OptionalValue& field(std::size_t k);
    const OptionalValue& field(std::size_t k) const;
    double maxValue() const;
    double minValue() const;
};

struct PSYBody {
    OptionalValue psy{}, ma{};

    double maxValue() const;
    double minValue() const;
};

struct CRBody {
    OptionalValue cr{}, ma1{}, ma2{}, ma3{};

    double maxValue() const;
    double minValue() const;
};

struct DMABody {
    OptionalValue ddd{};  // the DIF value
    OptionalValue ama{};

    double maxValue() const;
    double minValue() const;
};

struct WRBody {
    OptionalValue wr{};
    double minValue = 0;
    double maxValue = 0;
};

struct CCIBody {
    OptionalValue cci{};
    double minValue = 0;
    double maxValue = 0;
};

}  // namespace fc
