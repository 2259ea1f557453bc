/*
 * Turns indicator values into rows of coloured texts and puts them into a chart's legend. The
 * three functions that read the result holders pick the record or series point of one bar, pass an
 * absent one on as an empty Value or as a `missing` flag, and call the builder of that indicator.
 * The builder formats title and values and replaces the whole legend through setEntries. Nothing
 * is kept here between calls, so a legend goes on showing the bar of the last call until it is
 * built again.
 */
#include "charts/index_alert.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/array_access.h"
#include "chartstyle/chart_colors.h"
#include "chartstyle/chart_number_text.h"
#include "indicators/series_lookup.h"

namespace fc {

namespace {

using Chart = IndexAlert::Chart;
using Params = IndexAlert::Params;
using Value = IndexAlert::Value;
using Entries = std::vector<ui::chart::LegendEntry>;

// Shared by valueText and the `missing` branches, so an absent record and an absent single value
// look the same in the legend.
constexpr std::string_view kMissing = "N/A";

// Palette lookup by number. Fixed rows use 9 for the title, then 1, 9, 3 and 4 for the values in
// order, so the second value shares the title's colour; MA, EXPMA and PUBU count up from 1
// instead.
const ui::Color& c(int k) {
    return ChartColors::common(k);
}

// A precision of 0 cannot ask for whole numbers here, since it becomes 2. A caller that wants no
// fraction digits must pass 0 to valueText directly, as setCJLLegend does.
int legendPrecision(int precision) {
    return precision <= 0 ? 2 : precision;
}

// The value at the precision; "N/A" for no value.
std::string valueText(int precision, Value value) {
    // The emptiness test has to come first, because `*value` may only be read when there is a
    // value. NaN and the infinities end here too, so decimalText gets finite numbers only.
    if (!value || !std::isfinite(*value)) return std::string(kMissing);
    return decimalText(precision, *value);
}

// The prefix, the parameters joined by ",", and ")": MACD(12,26,9).
std::string title(std::string_view prefix, Params params) {
    // The prefix brings its own opening bracket. With "KD(" and 9, 3, 3 the loop puts a comma
    // before the second and third number and gives "KD(9,3,3)"; an empty list gives just the
    // prefix and ")".
    std::string text(prefix);
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (i > 0) text += ',';
        text += std::to_string(params[i]);
    }
    text += ')';
    return text;
}

ui::chart::LegendEntry entry(std::string label, const ui::Color& color) {
    return {std::move(label), color};
}

// Every builder ends here with a complete list, so entries of the previous indicator or bar never
// remain beside new ones. An empty list clears the legend.
void setEntries(Chart& chart, Entries entries) {
    chart.legend().setCustom(std::move(entries));
}

// Title and one value, for WR and CCI. `valuePrefix` includes its colon, as the value text is
// appended to it directly.
void setSingleLineLegend(Chart& chart, Params params, int precision, std::string_view titlePrefix,
                         std::string_view valuePrefix, Value value) {
    if (params.empty()) return;
    int p = legendPrecision(precision);
    setEntries(chart, {entry(title(titlePrefix, params), c(9)),
                       entry(std::string(valuePrefix) + valueText(p, value), c(1))});
}

// Title and two values, for RSI, PSY and DMA. Each value is formatted separately, so one can read
// "N/A" while the other shows a number.
void setTwoLineLegend(Chart& chart, Params params, int precision, std::string_view titlePrefix,
                      std::string_view firstPrefix, std::string_view secondPrefix, Value first,
                      Value second) {
    if (params.empty()) return;
    int p = legendPrecision(precision);
    setEntries(chart, {entry(title(titlePrefix, params), c(9)),
                       entry(std::string(firstPrefix) + valueText(p, first), c(1)),
                       entry(std::string(secondPrefix) + valueText(p, second), c(9))});
}

// MA and EXPMA: one entry per period, "MA5:3510.00", with no title.
void setAverageLinesLegend(Chart& chart, const std::array<Value, 8>& fields, int precision,
                           Params params, bool missing, std::string_view labelPrefix) {
    if (params.empty()) return;
    int p = legendPrecision(precision);
    Entries entries;
    // Parameters and fields are paired by position, and the shorter list ends the loop: three
    // periods give three entries, ten give eight. The entry at i takes colour i + 1, so the first
    // period has colour 1.
    for (std::size_t i = 0; i < params.size() && i < fields.size(); ++i) {
        std::string text = missing ? std::string(kMissing) : valueText(p, fields[i]);
        // Compares the rounded text, not the number: 0.004 at two digits becomes "0.00" and then
        // "N/A", while at three digits it stays "0.004".
        if (text == "0.00") text = kMissing;
        entries.push_back(entry(std::string(labelPrefix) + std::to_string(params[i]) + ":" + text,
                                c(static_cast<int>(i) + 1)));
    }
    setEntries(chart, std::move(entries));
}

// The value of an entry series at bar x.
template <class Entry, class Allocator>
Value yAt(const std::vector<Entry, Allocator>& series, std::ptrdiff_t bar) {
    // Searches by the x stored in the entries, not by position. In a series that begins at x 19
    // the entry of bar 19 is the first one, so indexing with the bar would give the value of a
    // later bar.
    const Entry* e = elementAtX(series, static_cast<double>(bar));
    return e ? Value(e->y) : std::nullopt;
}

}  // namespace

void IndexAlert::setKDLegend(Chart& chart, int precision, Value k, Value d) {
    static constexpr int kDefaultParams[] = {9, 3, 3};
    // The extra argument selects the overload with parameters, so this does not call itself. The
    // span points into the static array, which outlives the call.
    setKDLegend(chart, kDefaultParams, precision, k, d);
}

void IndexAlert::setKDLegend(Chart& chart, Params params, int precision, Value k, Value d) {
    if (params.empty()) return;
    int p = legendPrecision(precision);
    setEntries(chart, {entry(title("KD(", params), c(9)), entry("K:" + valueText(p, k), c(1)),
                       entry("D:" + valueText(p, d), c(9))});
}

// The values are the caller's; nothing is computed from the others here, so a missing `stick` is
// not filled in from `diff` and `dea`.
void IndexAlert::setMACDLegend(Chart& chart, Params params, int precision, Value diff, Value dea,
                               Value stick) {
    if (params.empty()) return;
    int p = legendPrecision(precision);
    setEntries(
        chart,
        {entry(title("MACD(", params), c(9)), entry("DIFF:" + valueText(p, diff), c(1)),
         entry("DEA:" + valueText(p, dea), c(9)), entry("STICK:" + valueText(p, stick), c(3))});
}

void IndexAlert::setRSILegend(Chart& chart, Params params, int precision, Value first,
                              Value second) {
    setTwoLineLegend(chart, params, precision, "RSI(", "RSI1:", "RSI2:", first, second);
}

void IndexAlert::setCJLLegend(Chart& chart, bool showValue, Value volume) {
    // Formats with 0 digits directly instead of through legendPrecision, which would turn 0 into
    // 2. Without `showValue` the legend is the name alone, whatever `volume` holds.
    Entries entries{entry("CJL", c(9))};
    if (showValue) entries.push_back(entry("VOL:" + valueText(0, volume), c(1)));
    setEntries(chart, std::move(entries));
}

// There are no parameters to name, so the title is plain text and the legend is replaced on every
// call. The value stands without a label of its own.
void IndexAlert::setOBVLegend(Chart& chart, int precision, Value obv) {
    setEntries(chart,
               {entry("OBV", c(9)), entry(valueText(legendPrecision(precision), obv), c(1))});
}

void IndexAlert::setKDJLegend(Chart& chart, Params params, int precision, Value k, Value d,
                              Value j) {
    if (params.empty()) return;
    int p = legendPrecision(precision);
    setEntries(chart, {entry(title("KDJ(", params), c(9)), entry("K:" + valueText(p, k), c(1)),
                       entry("D:" + valueText(p, d), c(9)), entry("J:" + valueText(p, j), c(3))});
}

void IndexAlert::setWRLegend(Chart& chart, Params params, int precision, Value wr) {
    setSingleLineLegend(chart, params, precision, "WR(", "WR:", wr);
}

void IndexAlert::setBIASLegend(Chart& chart, Params params, int precision, Value bias1, Value bias2,
                               Value bias3) {
    if (params.empty()) return;
    int p = legendPrecision(precision);
    setEntries(
        chart,
        {entry(title("BIAS(", params), c(9)), entry("BIAS1:" + valueText(p, bias1), c(1)),
         entry("BIAS2:" + valueText(p, bias2), c(9)), entry("BIAS3:" + valueText(p, bias3), c(3))});
}

void IndexAlert::setCCILegend(Chart& chart, Params params, int precision, Value cci) {
    setSingleLineLegend(chart, params, precision, "CCI(", "CCI:", cci);
}

void IndexAlert::setPSYLegend(Chart& chart, Params params, int precision, Value psy, Value ma) {
    setTwoLineLegend(chart, params, precision, "PSY(", "PSY:", "PSYMA:", psy, ma);
}

// The first value has no label because the title names it; the three averages are numbered. With
// five entries this is the longest of the fixed rows and the one that reaches colour 4.
void IndexAlert::setCRLegend(Chart& chart, Params params, int precision, Value cr, Value ma1,
                             Value ma2, Value ma3) {
    if (params.empty()) return;
    int p = legendPrecision(precision);
    setEntries(chart,
               {entry(title("CR(", params), c(9)), entry(valueText(p, cr), c(1)),
                entry("MA1:" + valueText(p, ma1), c(9)), entry("MA2:" + valueText(p, ma2), c(3)),
                entry("MA3:" + valueText(p, ma3), c(4))});
}

void IndexAlert::setDMALegend(Chart& chart, Params params, int precision, Value ddd, Value ama) {
    setTwoLineLegend(chart, params, precision, "DMA(", "DDD:", "AMA:", ddd, ama);
}

void IndexAlert::setMALegend(Chart& chart, const MABody& record, int precision, Params params,
                             bool missing) {
    std::array<Value, 8> fields;
    // Copies the record's fields into a plain array so that MA and EXPMA, which have different
    // record types, can share one routine. Field k belongs to the period at params[k], so the
    // order of the parameters matters.
    for (std::size_t k = 0; k < fields.size(); ++k) fields[k] = record.field(k);
    setAverageLinesLegend(chart, fields, precision, params, missing, "MA");
}

// Same path as setMALegend, but the entries are labelled "EMA": a period of 12 is written as
// "EMA12:".
void IndexAlert::setEXPMALegend(Chart& chart, const EXPMABody& record, int precision, Params params,
                                bool missing) {
    std::array<Value, 8> fields;
    for (std::size_t k = 0; k < fields.size(); ++k) fields[k] = record.field(k);
    setAverageLinesLegend(chart, fields, precision, params, missing, "EMA");
}

void IndexAlert::setSARLegend(Chart& chart, int precision, Params params, bool missing,
                              double sar) {
    if (params.empty()) return;
    // `sar` is a plain double and cannot be empty, so `missing` decides alone whether it counts. A
    // 0.0 passed with `missing` set is never shown.
    setEntries(chart,
               {entry(title("SAR(", params), c(9)),
                entry(missing ? std::string(kMissing) : valueText(legendPrecision(precision), sar),
                      c(1))});
}

void IndexAlert::setBOLLLegend(Chart& chart, const BOLLBody& record, int precision, Params params,
                               bool missing) {
    if (params.empty()) return;
    int p = legendPrecision(precision);
    // Tests `missing` before the value, so the contents of a placeholder record do not reach the
    // legend. A present record can still give "N/A" for a single line without a finite value.
    auto text = [&](Value v) { return missing ? std::string(kMissing) : valueText(p, v); };
    setEntries(chart,
               {entry(title("BOLL(", params), c(9)), entry("M:" + text(record.mid), c(1)),
                entry("T:" + text(record.upper), c(9)), entry("B:" + text(record.lower), c(3))});
}

void IndexAlert::setPUBULegend(Chart& chart, const PUBUBody& record, int precision, Params params,
                               bool missing) {
    if (params.empty()) return;
    int p = legendPrecision(precision);
    Entries entries{entry(title("PUBU(", params), c(9))};
    // The title lists all parameters, but the value entries stop at kLines. They are numbered by
    // position, not by period: the first is "PB1" in colour 1, whatever its parameter is.
    for (std::size_t k = 0; k < params.size() && k < PUBUBody::kLines; ++k) {
        std::string text = missing ? std::string(kMissing) : valueText(p, record.field(k));
        entries.push_back(
            entry("PB" + std::to_string(k + 1) + ":" + text, c(static_cast<int>(k) + 1)));
    }
    setEntries(chart, std::move(entries));
}

void IndexAlert::setBBILegend(Chart& chart, int precision, Params params, bool missing,
                              double bbi) {
    setEntries(chart,
               {entry(title("BBI(", params), c(9)),
                entry(missing ? std::string(kMissing) : valueText(legendPrecision(precision), bbi),
                      c(1))});
}

void IndexAlert::setTrendLegend(Chart& chart, const IndexKLineCalculateBody& holder,
                                std::optional<IndicatorType> type, std::ptrdiff_t bar,
                                int precision, Params params) {
    // Clears the legend instead of leaving it, so the values of a trend indicator that was
    // switched off do not stay on the chart.
    if (!type) {
        setEntries(chart, {});
        return;
    }
    // The holders are read in two ways: MA and EMA by vector index, the other series by x. The two
    // agree only where a series has one record for each bar from the first on, so a change in how
    // a series is stored needs a change here.
    const double x = static_cast<double>(bar);
    switch (*type) {
        case IndicatorType::MA: {
            const MABody* r = safeElement(holder.MA, bar);
            // The builder takes a reference and needs some record even when there is none. The
            // empty one only fills that place, since `!r` makes every value "N/A" while the
            // periods are still listed.
            setMALegend(chart, r ? *r : MABody{}, precision, params, !r);
            return;
        }
        case IndicatorType::EXPMA: {
            const EXPMABody* r = safeElement(holder.EMA, bar);
            setEXPMALegend(chart, r ? *r : EXPMABody{}, precision, params, !r);
            return;
        }
        case IndicatorType::SAR: {
            const BarValue* v = elementAtX(holder.SAR, x);
            // The 0.0 stands in for an absent value and is always paired with `missing` set, so it
            // cannot be taken for a real zero.
            setSARLegend(chart, precision, params, !v, v ? v->value : 0.0);
            return;
        }
        case IndicatorType::BOLL: {
            const BOLLBody* r = elementAtX(holder.BOLL, x);
            setBOLLLegend(chart, r ? *r : BOLLBody{}, precision, params, !r);
            return;
        }
        case IndicatorType::PUBU: {
            const PUBUBody* r = elementAtX(holder.PUBU, x);
            setPUBULegend(chart, r ? *r : PUBUBody{}, precision, params, !r);
            return;
        }
        case IndicatorType::BBI: {
            const BarValue* v = elementAtX(holder.BBI, x);
            setBBILegend(chart, precision, params, !v, v ? v->value : 0.0);
            return;
        }
        default:
            setEntries(chart, {});
            return;
    }
}

void IndexAlert::setWaveLegend(Chart& chart, const IndexMinorCalculateBody& holder,
                               IndicatorType type, std::ptrdiff_t bar, int precision,
                               Params params) {
    switch (type) {
        case IndicatorType::MACD: {
            // The body pointer may be null, so each lookup tests it first; the title is then
            // written with "N/A" for all three values. The series are searched one by one, so DIFF
            // can have a value at a bar where DEA has none.
            const MACDBody* b = holder.MACD.get();
            setMACDLegend(chart, params, precision, b ? yAt(b->DIFF, bar) : Value(),
                          b ? yAt(b->DEA, bar) : Value(), b ? yAt(b->MACD, bar) : Value());
            return;
        }
        case IndicatorType::KDJ: {
            const KDJBody* b = holder.KDJ.get();
            setKDJLegend(chart, params, precision, b ? yAt(b->k, bar) : Value(),
                         b ? yAt(b->d, bar) : Value(), b ? yAt(b->j, bar) : Value());
            return;
        }
        case IndicatorType::RSI: {
            const RSIBody* b = holder.RSI.get();
            setRSILegend(chart, params, precision, b ? yAt(b->rsi7, bar) : Value(),
                         b ? yAt(b->rsi14, bar) : Value());
            return;
        }
        case IndicatorType::WR: {
            // From here on one record holds all values of a bar and is taken by index. A missing
            // record therefore blanks every value of the indicator together.
            const WRBody* r = safeElement(holder.WR, bar);
            setWRLegend(chart, params, precision, r ? Value(r->wr) : Value());
            return;
        }
        case IndicatorType::BIAS: {
            const BIASBody* r = safeElement(holder.BIAS, bar);
            setBIASLegend(chart, params, precision, r ? Value(r->bias1) : Value(),
                          r ? Value(r->bias2) : Value(), r ? Value(r->bias3) : Value());
            return;
        }
        case IndicatorType::CCI: {
            const CCIBody* r = safeElement(holder.CCI, bar);
            setCCILegend(chart, params, precision, r ? Value(r->cci) : Value());
            return;
        }
        case IndicatorType::PSY: {
            const PSYBody* r = safeElement(holder.PSY, bar);
            setPSYLegend(chart, params, precision, r ? Value(r->psy) : Value(),
                         r ? Value(r->ma) : Value());
            return;
        }
        case IndicatorType::CR: {
            const CRBody* r = safeElement(holder.CR, bar);
            setCRLegend(chart, params, precision, r ? Value(r->cr) : Value(),
                        r ? Value(r->ma1) : Value(), r ? Value(r->ma2) : Value(),
                        r ? Value(r->ma3) : Value());
            return;
        }
        case IndicatorType::DMA: {
            const DMABody* r = safeElement(holder.DMA, bar);
            setDMALegend(chart, params, precision, r ? Value(r->ddd) : Value(),
                         r ? Value(r->ama) : Value());
            return;
        }
        default:
            return;
    }
}

void IndexAlert::setVolumeLegend(Chart& chart, const IndexLiangCangCalculateBody& holder,
                                 IndicatorType type, std::ptrdiff_t bar, int precision) {
    // The two types are tested one by one, and any other type falls through without touching the
    // legend. A null body still writes the name, with "N/A" as its value. `precision` matters to
    // OBV only.
    if (type == IndicatorType::OBV) {
        setOBVLegend(chart, precision, holder.OBV ? yAt(holder.OBV->obv, bar) : Value());
    } else if (type == IndicatorType::CJL) {
        setCJLLegend(chart, true, holder.CJL ? yAt(holder.CJL->volume, bar) : Value());
    }
}

}  // namespace fc
