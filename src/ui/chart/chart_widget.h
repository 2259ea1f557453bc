#pragma once

#include <QtWidgets/qwidget.h>

#include <functional>
#include <memory>
#include <span>

#include "ui/chart/combined_chart.h"
#include "ui/gesture.h"

namespace ui::chart {

// Gives each chart of `others` the touch matrix of `source`, so that charts stacked under one
// another show the same bars; each keeps it within its own limits and redraws.
void shareTouchMatrix(const CombinedChart& source, std::span<CombinedChart* const> others);

// A widget that shows a CombinedChart: it sizes the chart to itself, draws it, and moves it with
// a drag (pan) and a pinch (zoom of the x axis around the fingers) as far as the chart allows.
// After each move it tells the chart's delegate and `onViewPortChanged` (which links charts
// through `shareTouchMatrix`).
class ChartWidget : public QWidget {
public:
    explicit ChartWidget(std::shared_ptr<CombinedChart> chart, QWidget* parent = nullptr);
    ~ChartWidget() override;

    CombinedChart& chart() { return *chart_; }
    const std::shared_ptr<CombinedChart>& chartPtr() const { return chart_; }

    // Whether drags and pinches move the chart (a cross-hair may switch them off meanwhile).
    void setPanEnabled(bool enabled);
    bool panEnabled() const;

    PanGesture& panGesture() { return *pan_; }
    PinchGesture& pinchGesture() { return *pinch_; }

    std::function<void()> onViewPortChanged;

    // Redraws now when the chart asked for it.
    void updateIfNeeded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void panned();
    void pinched();
    void changed();

    std::shared_ptr<CombinedChart> chart_;
    std::unique_ptr<PanGesture> pan_;
    std::unique_ptr<PinchGesture> pinch_;
    QPointF lastTranslation_;
    double lastScale_ = 1.0;
};

}  // namespace ui::chart
