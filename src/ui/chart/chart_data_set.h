#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ui/chart/chart_entry.h"
#include "ui/color.h"

namespace ui::chart {

// The value axis that a data set is plotted against.
enum class AxisDependency { left, right };

// The extent of some entries: x from xMin to xMax, values from yMin to yMax.
struct DataBounds {
    double xMin = 0.0;
    double xMax = 0.0;
    double yMin = 0.0;
    double yMax = 0.0;

    // The smallest bounds that hold both.
    DataBounds united(const DataBounds& other) const {
        return {std::min(xMin, other.xMin), std::max(xMax, other.xMax), std::min(yMin, other.yMin),
                std::max(yMax, other.yMax)};
    }

    friend bool operator==(const DataBounds&, const DataBounds&) = default;
};

inline std::optional<DataBounds> unite(const std::optional<DataBounds>& a,
                                       const std::optional<DataBounds>& b) {
    if (!a) return b;
    if (!b) return a;
    return a->united(*b);
}

inline constexpr Color kDefaultDataSetColor{0.55, 0.92, 1.0};
inline constexpr Color kDefaultHighlightColor{1.0, 0.73, 0.45};

// What every data set has: its name, its colours and how it is shown.
class DataSetBase {
public:
    std::string label;
    std::vector<Color> colors =
        std::vector<Color>(1, kDefaultDataSetColor);  // the first: the set's colour
    bool drawValues = true;                           // value texts beside the entries
    bool drawIcons = true;                            // icons kept in the entries' data
    bool highlightEnabled = true;                     // a tap or drag may highlight an entry
    bool visible = true;
    AxisDependency axisDependency = AxisDependency::left;

    virtual ~DataSetBase() = default;

    // One colour for the whole set.
    void setColor(const Color& color) { colors.assign(1, color); }
    // The set's colour (the first of its colours).
    const Color& color() const { return colors.empty() ? kDefaultDataSetColor : colors.front(); }
};

// A data set of entries of one kind, in increasing x. Its bounds are kept with the entries:
// they change only through `replaceEntries`. Values that are not finite numbers take no part in
// the bounds.
template <class Entry>
class DataSet : public DataSetBase {
public:
    using EntryType = Entry;

    explicit DataSet(std::vector<Entry> entries = {}, std::string label = {})
        : entries_(std::move(entries)) {
        this->label = std::move(label);
        calculateBounds();
    }

    std::span<const Entry> entries() const { return entries_; }
    std::size_t entryCount() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    // Replaces every entry at once (the way a live update gives a set its changed list).
    void replaceEntries(std::vector<Entry> entries) {
        entries_ = std::move(entries);
        calculateBounds();
    }

    // The extent of the entries; nothing when no entry has a finite x and value.
    const std::optional<DataBounds>& bounds() const { return bounds_; }

private:
    void calculateBounds() {
        bounds_.reset();
        for (const Entry& e : entries_) {
            double lo = entryLow(e), hi = entryHigh(e);
            if (!std::isfinite(e.x) || !std::isfinite(lo) || !std::isfinite(hi)) continue;
            DataBounds b{e.x, e.x, std::min(lo, hi), std::max(lo, hi)};
            bounds_ = bounds_ ? bounds_->united(b) : b;
        }
    }

    std::vector<Entry> entries_;
    std::optional<DataBounds> bounds_;
};

// The highlight lines of the sets that draw points rather than bars.
struct HighlightLines {
    bool drawHorizontalHighlightIndicator = true;
    bool drawVerticalHighlightIndicator = true;
    Color highlightColor = kDefaultHighlightColor;
};

class LineDataSet : public DataSet<ChartEntry>, public HighlightLines {
public:
    using DataSet::DataSet;

    double lineWidth = 1.0;
    bool drawCircles = true;  // a circle at every entry
    double circleRadius = 4.0;
    double circleHoleRadius = 2.0;
};

class BarDataSet : public DataSet<BarEntry> {
public:
    using DataSet::DataSet;

    // The bars are filled with the set's colour and outlined `barBorderWidth` wide.
    double barBorderWidth = 0.0;
    Color barBorderColor{0, 0, 0};
};

class CandleDataSet : public DataSet<CandleEntry>, public HighlightLines {
public:
    using DataSet::DataSet;

    bool showCandleBar = true;  // the body; without it only the shadow is drawn
    double barSpace = 0.1;      // gap on each side of a body, as a fraction of one x unit
    double shadowWidth = 1.5;
    bool shadowColorSameAsCandle = false;  // the shadow in the candle's own colour
    std::optional<Color> shadowColor;      // otherwise this one, or the set's colour

    // Candles whose close is above, below and equal to their open; the set's colour when absent.
    std::optional<Color> increasingColor;
    bool increasingFilled = false;  // hollow rising bodies
    std::optional<Color> decreasingColor;
    bool decreasingFilled = true;
    std::optional<Color> neutralColor;
};

enum class ScatterShape { square, circle };

class ScatterDataSet : public DataSet<ChartEntry>, public HighlightLines {
public:
    using DataSet::DataSet;

    ScatterShape shape = ScatterShape::square;
    double shapeSize = 10.0;  // the shape's width and height, in points
};

}  // namespace ui::chart
