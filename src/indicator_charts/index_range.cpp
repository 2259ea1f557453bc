/*
 * Sets the vertical axis bounds of the charts from the values they show. Each update collects the
 * finite values into a smallest and a largest one, adjusts the two and writes them to the axes,
 * then notifies the chart. The time-line updates use all the points, while the others use only the
 * bars from low to high and leave the axes as they are when there is nothing to scale to. Results
 * are only read from the holders, so the indicators must be calculated before an update.
 */
#include "indicator_charts/index_range.h"

#include <cmath>
#include <optional>
#include <vector>

#include "base/array_access.h"
#include "chartstyle/axis_rounding.h"
#include "chartstyle/chart_colors.h"
#include "chartstyle/chart_setup.h"
#include "indicators/series_lookup.h"

namespace fc {

using ui::chart::CombinedChart;

namespace {

// Start of the minimum of the time-line price range (twelve nines).
constexpr double kPriceMinimumStart = 999999999999.0;
// The reference of a day that has neither a reference nor a price.
constexpr double kEmptyDayReference = kPriceMinimumStart / 2;

// The smallest and largest of the finite values folded in; empty until one is.
class Extent {
public:
    // The first finite value becomes both bounds, because each of them is still empty. Infinities
    // and NaN are dropped, as a single one would make the axis unusable.
    void fold(double v) {
        if (!std::isfinite(v)) return;
        if (!min_ || v < *min_) min_ = v;
        if (!max_ || v > *max_) max_ = v;
    }
    // An absent value is skipped and not counted as 0, so gaps at the start of an indicator do not
    // pull the minimum down.
    void fold(const std::optional<double>& v) {
        if (v) fold(*v);
    }
    template <class Entry>
    void foldEntries(std::span<const Entry> entries) {
        for (const Entry& e : entries) fold(e.y);
    }

    // Both bounds are set by the same first value, so testing one of them is enough.
    bool empty() const { return !min_; }
    // The 0 returned while nothing was folded looks like a real value, so callers that must tell
    // the two apart ask empty() first.
    double min() const { return min_.value_or(0.0); }
    double max() const { return max_.value_or(0.0); }

private:
    std::optional<double> min_, max_;
};

// The present values of a record, whatever its fields.
void foldRecord(Extent& e, const MABody& r) {
    for (std::size_t k = 0; k < MABody::kLines; ++k) e.fold(r.field(k));
}
void foldRecord(Extent& e, const EXPMABody& r) {
    for (std::size_t k = 0; k < EXPMABody::kLines; ++k) e.fold(r.field(k));
}
void foldRecord(Extent& e, const PUBUBody& r) {
    for (std::size_t k = 0; k < PUBUBody::kLines; ++k) e.fold(r.field(k));
}
void foldRecord(Extent& e, const BIASBody& r) {
    for (std::size_t k = 0; k < BIASBody::kLines; ++k) e.fold(r.field(k));
}
void foldRecord(Extent& e, const BOLLBody& r) {
    e.fold(r.mid);
    e.fold(r.upper);
    e.fold(r.lower);
}
void foldRecord(Extent& e, const PSYBody& r) {
    e.fold(r.psy);
    e.fold(r.ma);
}
void foldRecord(Extent& e, const CRBody& r) {
    e.fold(r.cr);
    e.fold(r.ma1);
    e.fold(r.ma2);
    e.fold(r.ma3);
}
void foldRecord(Extent& e, const DMABody& r) {
    e.fold(r.ddd);
    e.fold(r.ama);
}
void foldRecord(Extent& e, const WRBody& r) {
    e.fold(r.wr);
}
void foldRecord(Extent& e, const CCIBody& r) {
    e.fold(r.cci);
}
void foldRecord(Extent& e, const BarValue& v) {
    e.fold(v.value);
}

template <class Record>
void foldRecords(Extent& e, std::span<const Record> records) {
    // The overload of foldRecord is chosen by the record type, so a new kind of record needs its
    // own overload above.
    for (const Record& r : records) foldRecord(e, r);
}

// Records with one element per bar: the bars low ... high by position.
template <class Record>
void foldByPosition(Extent& e, const RecordArray<Record>& records, std::ptrdiff_t low,
                    std::ptrdiff_t high) {
    foldRecords(e, clampedSlice(records, low, high));
}

// Records and entries that carry their bar's x: the bars low ... high by x.
template <class Record>
void foldByX(Extent& e, const RecordArray<Record>& records, std::ptrdiff_t low,
             std::ptrdiff_t high) {
    foldRecords(e, sliceByX(records, static_cast<double>(low), static_cast<double>(high)));
}
template <class Entry, class Allocator>
void foldEntriesByX(Extent& e, const std::vector<Entry, Allocator>& entries, std::ptrdiff_t low,
                    std::ptrdiff_t high) {
    e.foldEntries(sliceByX(entries, static_cast<double>(low), static_cast<double>(high)));
}

void setBothAxes(CombinedChart& chart, double min, double max) {
    chart.leftAxis().setAxisMinimum(min);
    chart.leftAxis().setAxisMaximum(max);
    chart.rightAxis().setAxisMinimum(min);
    chart.rightAxis().setAxisMaximum(max);
}

// Grows the range outward a little, whatever the signs.
void setWidenedAxes(CombinedChart& chart, double mn, double mx) {
    // The factor depends on the sign, because scaling a negative bound the same way would move it
    // inward. A range of 100 to 200 becomes 99.98 to 200.02, and -200 to -100 becomes -200.02 to
    // -100 * 0.9998 = -99.98. A bound of 0 stays 0.
    setBothAxes(chart, mn < 0 ? mn * 1.0001 : mn * 0.9998, mx < 0 ? mx * 0.9998 : mx * 1.0001);
    chart.notifyDataSetChanged();
}

}  // namespace

// Finds the lowest and highest price, makes the range symmetric around the reference and widens it
// slightly. The left axis then shows prices and the right axis the same range as a change relative
// to the reference.
void IndexRange::updateTimeLinePriceAxis(CombinedChart& chart, std::span<const TimeLineBody> bars,
                                         double reference) {
    // From here on 0 means that there is no reference, so a NaN or infinite one takes the same
    // path.
    if (!std::isfinite(reference)) reference = 0.0;

    double lo = kPriceMinimumStart, hi = 0.0;
    bool anyPrice = false;
    auto take = [&](double v) {
        // A price of 0 counts as missing, which also covers points whose average price is absent
        // and arrives here as 0.
        if (v == 0.0 || !std::isfinite(v)) return;
        anyPrice = true;
        if (v < lo) lo = v;
        if (v >= hi) hi = v;
    };
    for (const TimeLineBody& bar : bars) {
        take(bar.avgPrice.value_or(0.0));
        if (bar.closePrice) take(*bar.closePrice);
    }

    double ref;
    if (anyPrice) {
        // Without a reference the middle of the prices is used: 10 and 12 give 11, and the range
        // is then symmetric already.
        ref = reference != 0.0 ? reference : (lo + hi) / 2;
    } else {
        // No price to show: a range around the reference (the sentinels would invert the axis).
        ref = reference != 0.0 ? reference : kEmptyDayReference;
        lo = ref * 0.9999;
        hi = ref * 1.0001;
    }

    // Symmetric around the reference, by the larger distance.
    if (ref - lo < hi - ref) {
        lo = ref - (hi - ref);
    } else if (ref - lo != hi - ref) {
        hi = ref + (ref - lo);
    }
    // The widening comes after the mirroring and before the right axis is derived, so that both
    // axes describe the same range. In the example, 9.5 to 10.5 becomes 9.49905 to 10.50105.
    lo *= 0.9999;
    hi *= 1.0001;
    chart.leftAxis().setAxisMinimum(lo);
    chart.leftAxis().setAxisMaximum(hi);

    // The right axis in fractions of the reference (-0.02 for -2 %).
    double r = reference != 0.0 ? reference : (lo + hi) / 2;
    // With a reference of 10 the example gives about -0.0501 to 0.0501. The test for 0 avoids a
    // division by zero.
    chart.rightAxis().setAxisMinimum(r != 0.0 ? (lo - r) / r : 0.0);
    chart.rightAxis().setAxisMaximum(r != 0.0 ? (hi - r) / r : 0.0);

    ui::chart::YAxis& axis = chart.leftAxis();
    // The old limit lines are removed first, since otherwise each update would add two more. The
    // new ones mark the lower and upper end of the range.
    axis.removeAllLimitLines();
    for (double limit : {lo, hi}) {
        addLimitLine(axis, limit, "", 0.5, ChartColors::grid(), {},
                     ui::chart::LimitLine::LabelPosition::leftTop, ChartColors::grid(),
                     ui::Font::system(12), false);
    }
    chart.notifyDataSetChanged();
}

// Scales the sub chart to all entries of the chosen indicator. A result that was never calculated
// is a null pointer and leaves the extent empty, which leads to the default range below.
void IndexRange::updateTimeLineIndexAxis(CombinedChart& chart, const IndexCalculateBody& holder,
                                         IntradayType type) {
    Extent e;
    switch (type) {
        case IntradayType::CJL:
            if (holder.CJL) {
                // The volumes are collected apart because only their maximum is wanted, together
                // with 0 as the base of the bars. Volumes of 300 and 900 give the range 0 to 900,
                // not 300 to 900.
                Extent volumes;
                volumes.foldEntries<BarEntry>(holder.CJL->volume);
                if (!volumes.empty()) {
                    e.fold(0.0);
                    e.fold(volumes.max());
                }
            }
            break;
        case IntradayType::MACD:
            if (holder.MACD) {
                e.foldEntries<ChartEntry>(holder.MACD->DEA);
                e.foldEntries<ChartEntry>(holder.MACD->DIFF);
                e.foldEntries<BarEntry>(holder.MACD->MACD);
            }
            break;
        case IntradayType::RSI:
            if (holder.RSI) {
                e.foldEntries<ChartEntry>(holder.RSI->rsi7);
                e.foldEntries<ChartEntry>(holder.RSI->rsi14);
            }
            break;
        case IntradayType::KD:
            if (holder.KD) {
                e.foldEntries<ChartEntry>(holder.KD->k);
                e.foldEntries<ChartEntry>(holder.KD->d);
            }
            break;
    }
    double mn = e.min(), mx = e.max();
    // With no values, or only zeros, the axis would have no height, so a range around 0 takes its
    // place before the scaling below.
    if (e.empty() || (mn == 0.0 && mx == 0.0)) {
        mn = -1.0;
        mx = 1.0;
    }
    setBothAxes(chart, mn * 0.9998, mx * 1.0001);
    chart.rightAxis().enabled = false;
    chart.notifyDataSetChanged();
}

void IndexRange::updateMainChartRange(CombinedChart& chart, const IndexKLineCalculateBody& holder,
                                      std::ptrdiff_t low, std::ptrdiff_t high,
                                      std::optional<IndicatorType> type, int precision) {
    // An empty or reversed window leaves the axes untouched.
    if (low >= high) return;

    // Candles: an absent price counts as 0.
    double mn = 0.0, mx = 0.0;
    auto candles = clampedSlice(holder.kModels, low, high);
    if (!candles.empty()) {
        // The lower bound comes from the low prices alone and the upper bound from the high prices
        // alone.
        Extent lows, highs;
        for (const TimeLineBody& bar : candles) {
            lows.fold(bar.lowPrice.value_or(0.0));
            highs.fold(bar.highPrice.value_or(0.0));
        }
        mn = lows.min();
        mx = highs.max();
    }

    Extent trend;
    if (type) {
        switch (*type) {
            // MA and EXPMA records are taken by position, while the cases below go by x. A BOLL
            // record, for example, exists only from the first full window on, so its position in
            // the array is not the number of its bar.
            case IndicatorType::MA:
                foldByPosition(trend, holder.MA, low, high);
                break;
            case IndicatorType::EXPMA:
                foldByPosition(trend, holder.EMA, low, high);
                break;
            case IndicatorType::BOLL:
                foldByX(trend, holder.BOLL, low, high);
                break;
            case IndicatorType::PUBU:
                foldByX(trend, holder.PUBU, low, high);
                break;
            case IndicatorType::SAR:
                foldByX(trend, holder.SAR, low, high);
                break;
            case IndicatorType::BBI:
                foldByX(trend, holder.BBI, low, high);
                break;
            default:
                break;
        }
    }
    // An indicator value of 0 stands for "no value" on a price chart.
    if (!trend.empty()) {
        // The indicator can only widen the candle range. Candles from 9.5 to 10.8 with a trend
        // from 9.7 to 11 give 9.5 to 11.
        if (trend.min() != 0.0 && trend.min() < mn) mn = trend.min();
        if (trend.max() != 0.0 && trend.max() > mx) mx = trend.max();
    }
    // There is neither a price nor an indicator value to scale to, so the axes keep their earlier
    // bounds.
    if (mn == 0.0 && mx == 0.0) return;

    // The order matters: the maximum is rounded from the new minimum, not from the raw one.
    double newMin = roundedAxisMinimum(precision, mx, mn);
    double newMax = roundedAxisMaximum(precision, mx, newMin);
    setBothAxes(chart, newMin, newMax);
    chart.notifyDataSetChanged();
}

// Scales to the entries in the window as they are, without adding 0 for volumes as the time-line
// sub chart does. Volumes of 300 to 900 give 299.94 to 900.09.
void IndexRange::updateVolumeChartRange(CombinedChart& chart,
                                        const IndexLiangCangCalculateBody& holder,
                                        std::ptrdiff_t low, std::ptrdiff_t high,
                                        IndicatorType type) {
    if (low >= high) return;
    Extent e;
    if (type == IndicatorType::OBV && holder.OBV) foldEntriesByX(e, holder.OBV->obv, low, high);
    if (type == IndicatorType::CJL && holder.CJL) foldEntriesByX(e, holder.CJL->volume, low, high);
    // Unlike the time-line sub chart, this one has no default range: without values, or with zeros
    // only, the earlier bounds stay.
    if (e.empty() || (e.min() == 0.0 && e.max() == 0.0)) return;
    setWidenedAxes(chart, e.min(), e.max());
}

void IndexRange::updateWaveChartRange(CombinedChart& chart, const IndexMinorCalculateBody& holder,
                                      std::ptrdiff_t low, std::ptrdiff_t high, IndicatorType type) {
    if (low >= high) return;
    Extent e;
    // The series of MACD, KDJ and RSI are cut by the x of their entries, and the record arrays
    // from WR on by position. A type not listed here folds nothing, so the axes stay as they are.
    switch (type) {
        case IndicatorType::MACD:
            if (holder.MACD) {
                foldEntriesByX(e, holder.MACD->DEA, low, high);
                foldEntriesByX(e, holder.MACD->DIFF, low, high);
                foldEntriesByX(e, holder.MACD->MACD, low, high);
            }
            break;
        case IndicatorType::KDJ:
            if (holder.KDJ) {
                foldEntriesByX(e, holder.KDJ->k, low, high);
                foldEntriesByX(e, holder.KDJ->d, low, high);
                foldEntriesByX(e, holder.KDJ->j, low, high);
            }
            break;
        case IndicatorType::RSI:
            if (holder.RSI) {
                foldEntriesByX(e, holder.RSI->rsi7, low, high);
                foldEntriesByX(e, holder.RSI->rsi14, low, high);
            }
            break;
        case IndicatorType::WR:
            foldByPosition(e, holder.WR, low, high);
            break;
        case IndicatorType::CCI:
            foldByPosition(e, holder.CCI, low, high);
            break;
        case IndicatorType::BIAS:
            foldByPosition(e, holder.BIAS, low, high);
            break;
        case IndicatorType::PSY:
            foldByPosition(e, holder.PSY, low, high);
            break;
        case IndicatorType::CR:
            foldByPosition(e, holder.CR, low, high);
            break;
        case IndicatorType::DMA:
            foldByPosition(e, holder.DMA, low, high);
            break;
        default:
            break;
    }
    if (e.empty() || (e.min() == 0.0 && e.max() == 0.0)) return;
    // All curves of the indicator were folded into one extent, so the shared range holds each of
    // them: K from 20 to 80 with J from -5 to 110 gives -5.0005 to 110.011.
    setWidenedAxes(chart, e.min(), e.max());
}

}  // namespace fc
