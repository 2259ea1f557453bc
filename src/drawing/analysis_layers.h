#pragma once

// The layers that draw the analysis lines on the analysis canvas, one per line: the horizontal
// price line with its price label, the trend line, the channel, the broken line and the golden
// section. A layer keeps the paths, strokes and labels of its last drawing and rebuilds them only
// when its line changes (`setModel`) or while it is dragged (`drawPoints`); the canvas paints the
// layers in order. A layer holds no canvas: each operation is given what it needs of one.

#include <QtCore/qpoint.h>
#include <QtCore/qrect.h>
#include <QtCore/qstring.h>
#include <QtGui/qpainterpath.h>
#include <QtGui/qpen.h>

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "model/draw_line_analysis_body.h"

class QPainter;

namespace fc {

// What a layer needs of the canvas it lies on.
class AnalysisCanvasGeometry {
public:
    virtual ~AnalysisCanvasGeometry() = default;
    virtual double canvasWidth() const = 0;
    virtual double canvasHeight() const = 0;
    // The height of `price` in the drawing band.
    virtual double heightOf(double price) const = 0;
    // The price at the height `y`, the exact inverse of `heightOf`.
    virtual double price(double y) const = 0;
    // Where a point of a line lies on the canvas; (0, 0) when it cannot be placed (a K-line
    // point whose bar is not loaded).
    virtual QPointF screenPoint(const AnalysisPoint& point) const = 0;
};

// The colour of a line: the theme's "c.main" (resolved when painted) or a standard colour.
QColor analysisLineColor(DrawLineAnalysisColors color);

class AnalysisDrawLineLayer {
public:
    // One stroked or filled path of a drawing.
    struct Stroke {
        QPainterPath path;
        double width = 1;
        std::vector<double> dashes;  // empty: solid
        bool stroked = true;
        QColor fill;  // invalid: no fill
    };
    // One text of a drawing, in its frame; `otherSide`: the same text beside the other end of
    // what it labels (or, for a horizontal line, under the line), where it may stand instead
    // when its own place is taken or lies outside the chart.
    struct Label {
        QString text;
        QRectF frame;
        std::optional<QRectF> otherSide = std::nullopt;
    };

    virtual ~AnalysisDrawLineLayer() = default;

    std::shared_ptr<DrawLineAnalysisBody> model;

    // Takes the line and draws it from its stored points.
    virtual void setModel(std::shared_ptr<DrawLineAnalysisBody> line,
                          const AnalysisCanvasGeometry& canvas);
    // Draws the line through these screen points (while it is dragged).
    virtual void drawPoints(const std::vector<QPointF>& points,
                            const AnalysisCanvasGeometry& canvas) = 0;
    // Whether a tap at `point` selects the line.
    virtual bool isHit(QPointF point, double tolerance,
                       const AnalysisCanvasGeometry& canvas) const = 0;
    // Whether the line's labels give way to other labels, moving beside the other end of what
    // they label (a horizontal line's label stays over the line where its price is read).
    virtual bool labelsGiveWay() const { return false; }

    // Paints the last drawing: strokes in order, then the labels (`labels()`, or those given).
    // The strokes and fills leave `strokeGaps` blank; the labels are drawn whole.
    void paint(QPainter& painter) const;
    void paint(QPainter& painter, std::span<const Label> labels,
               std::span<const QRectF> strokeGaps = {}) const;

    const std::vector<Stroke>& strokes() const { return strokes_; }
    const std::vector<Label>& labels() const { return labels_; }
    // Where the last drawing lies, pens and labels included; empty when nothing is drawn.
    QRectF bounds() const;

protected:
    void clear();
    // A stroke in the line's colour, width and (unless `dashes` is given) dash pattern.
    Stroke lineStroke(QPainterPath path, std::optional<std::vector<double>> dashes = {}) const;
    // The screen points of the line's points; none when one cannot be placed.
    std::optional<std::vector<QPointF>> placedPoints(const AnalysisCanvasGeometry& canvas) const;

    std::vector<Stroke> strokes_;
    std::vector<Label> labels_;
};

// The horizontal price line across the canvas at its only point's price, with its price label.
class AnalysisDrawStraightLineLayer : public AnalysisDrawLineLayer {
public:
    void setModel(std::shared_ptr<DrawLineAnalysisBody> line,
                  const AnalysisCanvasGeometry& canvas) override;
    void drawPoints(const std::vector<QPointF>& points,
                    const AnalysisCanvasGeometry& canvas) override;
    bool isHit(QPointF point, double tolerance,
               const AnalysisCanvasGeometry& canvas) const override;

    // The label of a price: snapped to whole ticks (half a tick goes up) and written with the
    // line's decimals.
    static QString priceLabel(double price, const DrawLineAnalysisBody& line);

private:
    void drawAt(double y, double price, const AnalysisCanvasGeometry& canvas);
};

// The trend line through two points: both ways to the edges, a ray, or the segment.
class AnalysisDrawTendencyLineLayer : public AnalysisDrawLineLayer {
public:
    void setModel(std::shared_ptr<DrawLineAnalysisBody> line,
                  const AnalysisCanvasGeometry& canvas) override;
    void drawPoints(const std::vector<QPointF>& points,
                    const AnalysisCanvasGeometry& canvas) override;
    bool isHit(QPointF point, double tolerance,
               const AnalysisCanvasGeometry& canvas) const override;

    QPointF startPoint() const { return start_; }
    QPointF endPoint() const { return end_; }

private:
    QPointF start_;
    QPointF end_;
};

// The channel: the base line through two points, the parallel line centred on the third and the
// translucent band between them, which is what a tap hits.
class AnalysisDrawPassageLayer : public AnalysisDrawLineLayer {
public:
    void setModel(std::shared_ptr<DrawLineAnalysisBody> line,
                  const AnalysisCanvasGeometry& canvas) override;
    void drawPoints(const std::vector<QPointF>& points,
                    const AnalysisCanvasGeometry& canvas) override;
    bool isHit(QPointF point, double tolerance,
               const AnalysisCanvasGeometry& canvas) const override;

    const QPainterPath& band() const { return band_; }

private:
    QPainterPath band_;
};

// The broken line through its points in order; hit inside the figure it encloses and near its
// stroke.
class AnalysisDrawLineBrokenLayer : public AnalysisDrawLineLayer {
public:
    void drawPoints(const std::vector<QPointF>& points,
                    const AnalysisCanvasGeometry& canvas) override;
    bool isHit(QPointF point, double tolerance,
               const AnalysisCanvasGeometry& canvas) const override;

private:
    std::vector<QPointF> drawn_;
};

// The golden section: the dashed frame of two points, a level line with its label for each shown
// ratio; hit anywhere in the frame's rectangle.
class AnalysisDrawLineGoldLayer : public AnalysisDrawLineLayer {
public:
    void setModel(std::shared_ptr<DrawLineAnalysisBody> line,
                  const AnalysisCanvasGeometry& canvas) override;
    void drawPoints(const std::vector<QPointF>& points,
                    const AnalysisCanvasGeometry& canvas) override;
    bool isHit(QPointF point, double tolerance,
               const AnalysisCanvasGeometry& canvas) const override;
    bool labelsGiveWay() const override { return true; }

    const QPainterPath& hitRegion() const { return range_; }

private:
    QPainterPath range_;
};

// The labels of `layers` as the canvas shows them, layer by layer, each at the height of what it
// labels: a horizontal line's label stays over its line; a golden-section label that would cover
// a label placed before it (another line's, or one of the section's own above it) stands beside
// the other end of its level instead when it is free there, and otherwise stays where it is.
// First each label is kept wholly inside `chart` (when given): one that reaches out of it takes
// its other place when that lies inside; failing that, a label whose middle lies at the chart's
// heights is moved in just far enough, so that it still covers what it labels and no other
// level. Golden-section labels whose levels lie closer than a label's height, still over one
// another, then move apart, a point between them, in the order of their levels and centred where
// they stood. No label covers one of `handles` (the selected line's, and the chart's axis labels):
// a golden-section label takes its other place when that is free of them, and any label still
// under one moves along its level just beside it.
std::vector<std::vector<AnalysisDrawLineLayer::Label>> placeLabels(
    std::span<const AnalysisDrawLineLayer* const> layers, const QRectF& chart = {},
    std::span<const QRectF> handles = {});

// The layer of a line's kind, drawn from the line; none for a line without a kind.
std::unique_ptr<AnalysisDrawLineLayer> makeAnalysisLayer(
    const std::shared_ptr<DrawLineAnalysisBody>& line, const AnalysisCanvasGeometry& canvas);

// The font of the price and ratio labels.
QFont analysisLabelFont();

}  // namespace fc
