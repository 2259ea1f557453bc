#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/chart/chart_axis.h"
#include "ui/chart/transformer.h"
#include "ui/chart/view_port_handler.h"
#include "ui/color.h"

namespace ui::chart {

// The values at which an axis writes its labels and draws its grid lines, for its present range:
// forced labels are exactly `labelCount()` values spread evenly from the minimum to the maximum;
// otherwise multiples of a pleasant interval (1, 2, 2.5, 5 or 10 times a power of ten, at least
// the granularity when that is enabled) inside the range, about `labelCount()` of them. No value
// is returned for an axis whose range is not a finite number or a count below 1.
std::vector<double> computeAxisLabelValues(const AxisBase& axis);

// A label value written with `decimals` fraction digits; never "-0".
std::string axisNumberText(double value, int decimals);

// Draws one value axis of a chart: its labels, grid lines, axis line and limit lines. A chart
// may replace the renderer of either axis by a subclass that writes its labels its own way; the
// new one is made for the same view port, axis and transformer.
class YAxisRenderer {
public:
    YAxisRenderer(std::shared_ptr<const ViewPortHandler> viewPortHandler,
                  std::shared_ptr<YAxis> axis, std::shared_ptr<Transformer> transformer)
        : viewPortHandler_(std::move(viewPortHandler)),
          axis_(std::move(axis)),
          transformer_(std::move(transformer)) {}
    virtual ~YAxisRenderer() = default;

    const std::shared_ptr<const ViewPortHandler>& viewPortHandler() const {
        return viewPortHandler_;
    }
    const std::shared_ptr<YAxis>& axis() const { return axis_; }
    const std::shared_ptr<Transformer>& transformer() const { return transformer_; }

    // The label values, bottom to top (`computeAxisLabelValues` by default).
    virtual std::vector<double> labelValues() const;
    // The text of the label at `index` of `labelValues`: the value with the axis' decimals, or
    // with enough for the interval between labels.
    virtual std::string axisLabelText(double value, std::size_t index) const;
    // The colour of that label: the axis' label colour by default.
    virtual Color axisLabelColor(double value, std::size_t index) const;
    // Whether the grid line at `index` is dashed (the axis' dash pattern) or solid.
    virtual bool gridLineDashed(std::size_t index) const;

private:
    std::shared_ptr<const ViewPortHandler> viewPortHandler_;
    std::shared_ptr<YAxis> axis_;
    std::shared_ptr<Transformer> transformer_;
};

// Writes the labels of the x axis. Replace it (CombinedChart::xAxisRenderer) to write times or
// dates under the bars.
class XAxisRenderer {
public:
    virtual ~XAxisRenderer() = default;

    // The x values of the labels and grid lines (`computeAxisLabelValues` by default).
    virtual std::vector<double> labelValues(const XAxis& axis) const;
    // The text at `x`: the number without fraction digits by default.
    virtual std::string axisLabelText(double x, std::size_t index) const;
    virtual Color axisLabelColor(const XAxis& axis, double x, std::size_t index) const;
};

}  // namespace ui::chart
