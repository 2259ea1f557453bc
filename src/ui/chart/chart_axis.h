#pragma once

#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ui/chart/chart_data_set.h"
#include "ui/color.h"
#include "ui/font.h"

namespace ui::chart {

// A horizontal line across the chart at one value of a value axis, with an optional label.
struct LimitLine {
    enum class LabelPosition { leftTop, leftBottom, rightTop, rightBottom };

    double limit = 0.0;
    std::string label{};
    double lineWidth = 2.0;
    Color lineColor{0.93, 0.36, 0.36};
    std::vector<double> lineDashLengths{};  // segment, gap, ...; empty for a solid line
    LabelPosition labelPosition = LabelPosition::rightTop;
    Color labelColor{0, 0, 0};
    Font labelFont = Font::system(13);
};

// What value axes and the x axis share: the range, the labels, the grid and the limit lines.
class AxisBase {
public:
    virtual ~AxisBase() = default;

    bool enabled = true;  // drawn at all

    // Labels.
    Color labelTextColor{0, 0, 0};
    Font labelFont = Font::system(10);
    double labelYOffset = 0.0;  // moves the labels down (up when negative) from their usual place

    // How many labels the axis shows. Forced labels are exactly `count`, spread evenly from the
    // axis minimum to its maximum; otherwise the count is a wish, rounded to a pleasant interval.
    void setLabelCount(int count, bool force = false) {
        labelCount_ = count;
        forceLabels_ = force;
    }
    int labelCount() const { return labelCount_; }
    bool isForceLabelsEnabled() const { return forceLabels_; }

    // No two labels closer than `granularity` when enabled.
    bool granularityEnabled = false;
    double granularity = 1.0;

    // Grid lines across the chart at the labels, and the line along the axis.
    bool drawGridLines = true;
    double gridLineWidth = 1.0;
    Color gridColor{0.75, 0.75, 0.75};
    std::vector<double> gridLineDashLengths;  // empty for solid lines
    double gridLineDashPhase = 0.0;
    bool gridAntialias = true;
    bool drawAxisLine = true;

    // Limit lines, drawn over the data unless `drawLimitLinesBehindData`.
    void addLimitLine(LimitLine line) { limitLines_.push_back(std::move(line)); }
    void removeAllLimitLines() { limitLines_.clear(); }
    std::span<const LimitLine> limitLines() const { return limitLines_; }
    bool drawLimitLinesBehindData = false;

    // The range. A minimum or maximum set here is kept until it is reset; otherwise the chart
    // computes it from its data at each data change (`calculate`).
    double axisMinimum() const { return axisMinimum_; }
    double axisMaximum() const { return axisMaximum_; }
    double axisRange() const { return axisRange_; }
    void setAxisMinimum(double value) {
        customMinimum_ = true;
        axisMinimum_ = value;
        axisRange_ = std::abs(axisMaximum_ - axisMinimum_);
    }
    void setAxisMaximum(double value) {
        customMaximum_ = true;
        axisMaximum_ = value;
        axisRange_ = std::abs(axisMaximum_ - axisMinimum_);
    }
    void resetCustomAxisMinimum() { customMinimum_ = false; }
    void resetCustomAxisMaximum() { customMaximum_ = false; }
    bool isAxisMinimumCustom() const { return customMinimum_; }
    bool isAxisMaximumCustom() const { return customMaximum_; }

    // Room added below the smallest and above the largest data value when the bound is not set.
    double spaceMin = 0.0;
    double spaceMax = 0.0;

    // Sets the bounds that are not custom from the data's extent. A range of zero is opened by
    // one unit on each side that is not custom, so that the axis always spans something.
    virtual void calculate(double dataMin, double dataMax) {
        double min = customMinimum_ ? axisMinimum_ : dataMin - spaceMin;
        double max = customMaximum_ ? axisMaximum_ : dataMax + spaceMax;
        if (max - min == 0.0) {
            if (!customMaximum_) max += 1.0;
            if (!customMinimum_) min -= 1.0;
        }
        axisMinimum_ = min;
        axisMaximum_ = max;
        axisRange_ = std::abs(max - min);
    }

private:
    int labelCount_ = 6;
    bool forceLabels_ = false;
    std::vector<LimitLine> limitLines_;
    double axisMinimum_ = 0.0;
    double axisMaximum_ = 0.0;
    double axisRange_ = 0.0;
    bool customMinimum_ = false;
    bool customMaximum_ = false;
};

class XAxis : public AxisBase {
public:
    enum class LabelPosition { top, bottom, bothSided, topInside, bottomInside };

    LabelPosition labelPosition = LabelPosition::top;
    bool avoidFirstLastClipping = false;  // keep the first and last labels inside the chart
};

class YAxis : public AxisBase {
public:
    enum class LabelPosition { outsideChart, insideChart };

    explicit YAxis(AxisDependency side) : side_(side) {}

    AxisDependency side() const { return side_; }

    LabelPosition labelPosition = LabelPosition::outsideChart;
    bool drawTopYLabelEntry = true;     // the label at the top of the range
    bool drawBottomYLabelEntry = true;  // the label at the bottom of the range
    bool drawZeroLine = false;          // a line at the value 0
    // Fraction digits of the labels written by the default formatter; absent: enough for the
    // interval between labels.
    std::optional<int> labelDecimals;
    // A backdrop behind each label, so that labels inside the chart read over the data.
    std::optional<Color> labelBackgroundColor;

private:
    AxisDependency side_;
};

}  // namespace ui::chart
