/*
 * Picks the values an axis labels and writes them as text. Both renderers take their values from
 * `computeAxisLabelValues`, which reads the axis anew at each call and keeps nothing, and their
 * text from `axisNumberText`. A y label's digits come from the axis when it sets them, else from
 * the gap between the first two label values.
 */
#include "ui/chart/y_axis_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ui::chart {

namespace {

// 1, 2, 2.5, 5 or 10 times a power of ten, the smallest not below `raw`.
double niceInterval(double raw) {
    // `raw` must be above 0 for the logarithm. 23 gives magnitude 10; 1 and 2 times that fall
    // short, so the result is 25.
    double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double step : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        // The tolerance keeps a `raw` that rounding left a hair above a step from jumping to the
        // next one.
        if (step * magnitude >= raw * (1.0 - 1e-9)) return step * magnitude;
    }
    return 10.0 * magnitude;
}

int decimalsFor(const std::vector<double>& values) {
    if (values.size() < 2) return 2;
    double interval = std::abs(values[1] - values[0]);
    if (!(interval > 0.0) || !std::isfinite(interval)) return 2;
    // An interval of 0.02 gives 1.7, rounded up to 2 digits; 20 gives -1, clamped to 0.
    double digits = std::ceil(-std::log10(interval));
    return std::clamp(static_cast<int>(digits), 0, 8);
}

}  // namespace

std::vector<double> computeAxisLabelValues(const AxisBase& axis) {
    std::vector<double> values;
    double min = axis.axisMinimum(), max = axis.axisMaximum();
    int count = axis.labelCount();
    if (!std::isfinite(min) || !std::isfinite(max) || count < 1 || max < min) return values;
    if (axis.isForceLabelsEnabled()) {
        // A single label would make the step below divide by zero.
        if (count == 1) return {min};
        double step = (max - min) / (count - 1);
        // The last value is `max` itself, so rounding in `step * i` can't move it off the end.
        for (int i = 0; i < count; ++i) values.push_back(i == count - 1 ? max : min + step * i);
        return values;
    }
    double range = max - min;
    if (range == 0.0) return {min};
    double interval = niceInterval(range / count);
    if (axis.granularityEnabled && interval < axis.granularity) interval = axis.granularity;
    if (!(interval > 0.0) || !std::isfinite(interval)) return values;
    // The first multiple not below the minimum: 3 with interval 5 gives 5.
    double first = std::ceil(min / interval) * interval;
    // Repeated adding drifts, so the tolerance keeps a last value meant to equal `max`. The cap of
    // 1000 also ends the loop when the interval is too small to change `v`.
    for (double v = first; v <= max + interval * 1e-9 && values.size() < 1000; v += interval) {
        values.push_back(std::abs(v) < interval * 1e-9 ? 0.0 : v);
    }
    return values;
}

std::string axisNumberText(double value, int decimals) {
    if (!std::isfinite(value)) return {};
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", std::clamp(decimals, 0, 12), value);
    std::string text = buffer;
    // A small negative such as -0.001 prints as "-0.00" with two decimals; with no digit but 0 in
    // it, the sign goes.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

std::vector<double> YAxisRenderer::labelValues() const {
    return computeAxisLabelValues(*axis_);
}

std::string YAxisRenderer::axisLabelText(double value, std::size_t /*index*/) const {
    // `labelValues` is virtual, so a subclass's own values set the digits here. It runs at every
    // call, even when `labelDecimals` is set, because the argument of `value_or` is evaluated
    // first.
    return axisNumberText(value, axis_->labelDecimals.value_or(decimalsFor(labelValues())));
}

Color YAxisRenderer::axisLabelColor(double /*value*/, std::size_t /*index*/) const {
    return axis_->labelTextColor;
}

bool YAxisRenderer::gridLineDashed(std::size_t /*index*/) const {
    return !axis_->gridLineDashLengths.empty();
}

std::vector<double> XAxisRenderer::labelValues(const XAxis& axis) const {
    return computeAxisLabelValues(axis);
}

std::string XAxisRenderer::axisLabelText(double x, std::size_t /*index*/) const {
    return axisNumberText(x, 0);
}

Color XAxisRenderer::axisLabelColor(const XAxis& axis, double /*x*/, std::size_t /*index*/) const {
    return axis.labelTextColor;
}

}  // namespace ui::chart
