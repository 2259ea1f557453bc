#pragma once

// The analysis canvas: the transparent view over a chart's main chart on which the analysis lines
// are drawn, selected, moved and reshaped. It maps prices to heights in a drawing band that leaves
// `safeTop` at the top (the chart's legend) and `safeBottom` at the bottom, keeps one layer per
// shown line and 15-point handles on the points of the selected line, and turns taps and drags
// into the delegate's operations (the analysis overlay). Main loop only.

#include <QtCore/qpointer.h>
#include <QtWidgets/qwidget.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drawing/analysis_layers.h"
#include "drawing/draw_line_analysis_delegate.h"
#include "drawing/point_view.h"
#include "model/quote.h"
#include "model/shared_enums.h"
#include "ui/gesture.h"

namespace ui::chart {
class ChartWidget;
}

namespace fc {

class DrawAnalysisCanvas : public QWidget, public AnalysisCanvasGeometry {
public:
    // The tolerance of a tap on a line, in points.
    static constexpr double kHitTolerance = 15;
    static constexpr const char* kOutsideMainChart = "请在主图区域画线";
    static constexpr const char* kNoBarHere = "请在有K线的区域画线";

    DrawAnalysisCanvas(bool isTimeLine, double safeTop, double safeBottom,
                       DrawLineAnalysisDelegate* delegate = nullptr, QWidget* parent = nullptr);
    ~DrawAnalysisCanvas() override;

    const bool isTimeLine;
    DrawLineType lineType = DrawLineType::conditionOrder;
    std::optional<RspQuote> quote;
    double minPrice = 0;
    double maxPrice = 0;
    double centerPrice = 0;
    double safeTop = 0;
    double safeBottom = 0;
    // The shown lines, shared with the overlay; `currentIndex` is the overlay's selected one.
    std::vector<std::shared_ptr<DrawLineAnalysisBody>> models;
    std::optional<std::size_t> currentIndex;
    DrawLineAnalysisDelegate* delegate = nullptr;
    // Shows a short message (2 s, centred); none: nothing is shown.
    std::function<void(const std::string&)> toast;

    // ---- Geometry
    double canvasWidth() const override { return width(); }
    double canvasHeight() const override { return height(); }
    double heightOf(double price) const override;
    double price(double y) const override;
    QPointF screenPoint(const AnalysisPoint& point) const override;
    std::vector<QPointF> screenPoints(const std::vector<AnalysisPoint>& points) const;
    // The point under a touch at (x, y): time line (x, price); K-line the delegate's bar point.
    // None above or below a band without height, or (with the toast) over no K-line bar.
    std::optional<AnalysisPoint> pointUnder(QPointF at) const;

    // ---- Layers
    // Adds the layer of a line (none for a line without a kind); a selected line's layer becomes
    // the current one.
    void addLayer(const std::shared_ptr<DrawLineAnalysisBody>& line);
    // Removes every layer and handle; the current layer stays until `removePointViews`.
    void removeAllLines();
    // Removes the handles and forgets the current handle and layer.
    void removePointViews();
    // Clears the current line's selection and removes its handles.
    void deselectCurrentLine();
    // Makes the handle before point `n` (the first for 0 and 1) current.
    void selectPointView(std::size_t n);
    // Puts `line` at the current layer's place, redraws it and rebuilds its handles.
    void refreshLine(const std::shared_ptr<DrawLineAnalysisBody>& line);
    // Rebuilds the handles of the current layer's line (see the .cpp).
    void showPointViews(const std::optional<AnalysisPoint>& touch,
                        const std::shared_ptr<DrawLineAnalysisBody>& line, bool isAdding);
    // Takes the chart's price range and centre and rebuilds every layer from `models`.
    void setPriceRange(double minimum, double maximum, double centre);
    // Takes the chart's own price scale: the band from `top` down to `bottomInset` above the
    // canvas's bottom runs from `maximum` to `minimum`; then places every line on it.
    void followScale(double top, double bottomInset, double minimum, double maximum);
    // Draws every layer again from its line's points, where the chart now shows their bars and
    // prices, and puts the handles on them; the layers, handles and selection stay. A line being
    // dragged stays under the finger.
    void placeLines();

    // The layer of each line of `models` (none for a line without a kind).
    const std::vector<std::shared_ptr<AnalysisDrawLineLayer>>& layers() const { return layers_; }
    AnalysisDrawLineLayer* currentLayer() const { return currentLayer_.get(); }
    std::vector<PointView*> pointViews() const;
    PointView* currentPointView() const { return currentPointView_; }
    // The index of the current layer among the layers (by its line's id); none without one.
    std::optional<std::size_t> currentLayerIndex() const;
    // The labels of each layer where they are painted, each at its own level (`placeLabels`).
    std::vector<std::vector<AnalysisDrawLineLayer::Label>> shownLabels() const;
    // The chart under the canvas, whose axis labels the lines leave free: a line's label that
    // would cover one moves along its level just beside it, and strokes break off around them.
    void keepClearOfLabels(ui::chart::ChartWidget* chart);
    // The chart's axis labels, in the canvas, with two points of room on either side of their
    // text; none without a chart.
    std::vector<QRectF> axisLabelGaps() const;

    // ---- Touches, as the gestures deliver them (canvas coordinates)
    void tapAt(QPointF at);
    void panLine(ui::GestureState state, QPointF translation, QPointF at);

protected:
    void paintEvent(QPaintEvent* event) override;
    // Laid out anew (another window size, a page laid out again), the lines take their places
    // on the new band at once, not at the chart's next change of scale.
    void resizeEvent(QResizeEvent* event) override;

private:
    double bandHeight() const { return height() - safeTop - safeBottom; }
    void showToast(const std::string& text) const;
    void tapPoint(PointView& handle);
    void panPoint(PointView& handle, ui::GestureState state, QPointF at);
    void clearHandles();
    void redrawLayer(AnalysisDrawLineLayer& layer, const std::function<void()>& draw);
    std::optional<std::size_t> indexOf(const AnalysisDrawLineLayer* layer) const;

    std::vector<std::shared_ptr<AnalysisDrawLineLayer>> layers_;
    QPointer<ui::chart::ChartWidget> labelChart_;
    std::shared_ptr<AnalysisDrawLineLayer> currentLayer_;
    std::vector<QPointer<PointView>> pointViews_;
    QPointer<PointView> currentPointView_;
    std::vector<QPointF> klinePoints_;  // the positions of a line being dragged whole
    // While a handle is dragged it stays in place (it keeps the touch) and the canvas draws it
    // under the finger.
    std::optional<QPointF> draggedHandleAt_;
    QPointF lastTranslation_;
    std::unique_ptr<ui::TapGesture> tap_;
    std::unique_ptr<ui::PanGesture> pan_;
};

}  // namespace fc
