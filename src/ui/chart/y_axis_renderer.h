#pragma once

#include <memory>
#include <utility>

#include "ui/chart/chart_axis.h"
#include "ui/chart/transformer.h"
#include "ui/chart/view_port_handler.h"

namespace ui::chart {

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

private:
    std::shared_ptr<const ViewPortHandler> viewPortHandler_;
    std::shared_ptr<YAxis> axis_;
    std::shared_ptr<Transformer> transformer_;
};

}  // namespace ui::chart
