#pragma once

// The records in which the indicator calculators deliver their results: per-bar records (the
// values of one indicator at one bar), series holders (the chart series of one indicator) and
// series bodies (series plus bounds, for the indicators that return one record). A chart entry's
// x is the index of the bar that its value belongs to; its y is the value. Calculators create
// these records and never change them afterwards.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "ui/chart/chart_entry.h"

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

// ---- Series holders ----------------------------------------------------------------------------

using ChartEntry = ui::chart::ChartEntry;
using BarEntry = ui::chart::BarEntry;
using ChartSeries = std::vector<ChartEntry>;
using BarSeries = std::vector<BarEntry>;

struct MALineBody {
    ChartSeries ma1, ma2, ma3, ma4, ma5, ma6, ma7, ma8;
    double minValue = 0;
    double maxValue = 0;

    ChartSeries& line(std::size_t k);
    const ChartSeries& line(std::size_t k) const;
};

struct EXPMALineBody {
    ChartSeries ema1, ema2, ema3, ema4, ema5, ema6, ema7, ema8;
    double minValue = 0;
    double maxValue = 0;

    ChartSeries& line(std::size_t k);
    const ChartSeries& line(std::size_t k) const;
};

struct PUBULineBody {
    ChartSeries pubu1, pubu2, pubu3, pubu4, pubu5, pubu6;
    double minValue = 0;
    double maxValue = 0;

    ChartSeries& line(std::size_t k);
    const ChartSeries& line(std::size_t k) const;
};

struct BBILineBody {
    ChartSeries bbi;
    double minValue = 0;
    double maxValue = 0;
};

struct BOLLLineBody {
    ChartSeries midEntry, upperEntry, lowerEntry;
    double minValue = 0;
    double maxValue = 0;
};

struct SARLineBody {
    ChartSeries sar, fallSar, riseSar;
    double minValue = 0;
    double maxValue = 0;
};

struct WRLineBody {
    ChartSeries wr;
    double minValue = 0;
    double maxValue = 0;
};

struct CCILineBody {
    ChartSeries cci;
    double minValue = 0;
    double maxValue = 0;
};

struct BIASLineBody {
    ChartSeries bias1, bias2, bias3;
    double minValue = 0;
    double maxValue = 0;

    ChartSeries& line(std::size_t k);
    const ChartSeries& line(std::size_t k) const;
};

struct PSYLineBody {
    ChartSeries psy, ma;
    double minValue = 0;
    double maxValue = 0;
};

struct CRLineBody {
    ChartSeries psy;  // the CR line
    ChartSeries ma1, ma2, ma3;
    double minValue = 0;
    double maxValue = 0;
};

struct DMALineBody {
    ChartSeries dif, ama;
    double minValue = 0;
    double maxValue = 0;
};

// ---- Series bodies -----------------------------------------------------------------------------

struct MACDBody {
    ChartSeries DIFF, DEA;
    BarSeries MACD;       // one bar per input bar
    BarSeries MACDRises;  // the bars above 0
    BarSeries MACDFalls;  // the bars at or below 0
    double minValue = 0;
    double maxValue = 0;
};

struct KDJBody {
    ChartSeries d, k, j;
    double minValue = 0;
    double maxValue = 0;
};

struct KDBody {
    ChartSeries d, k;
    double minValue = 0;
    double maxValue = 0;
};

struct RSIBody {
    ChartSeries rsi7;   // the line of the first period
    ChartSeries rsi14;  // the line of the second period
    double minValue = 0;
    double maxValue = 0;
};

struct CJLBody {
    BarSeries volume, volumeFalls, volumeRises, volumeFlats;
    ChartSeries indexs;  // the bars' counts
    double minValue = 0;
    double maxValue = 0;
};

struct OBVBody {
    ChartSeries obv;
    double minValue = 0;
    double maxValue = 0;
};

}  // namespace fc
