#pragma once

// A one-line view: a dashed line along its top edge (horizontal) or down its left edge, or, when
// solid, the whole view filled with the line's colour. The chart's crosshair and marker lines and
// the order, stop-loss and warning lines use it.

#include <QtCore/qline.h>
#include <QtCore/qrect.h>

#include <optional>
#include <vector>

#include "shell/base_view.h"
#include "ui/dynamic_color.h"

namespace fc {

class DashedLineView : public BaseView {
public:
    // What draws the current dashes: laid out for the bounds at the time of drawLine().
    struct ShapeLayer {
        QLineF path;  // empty when the view had no length
        std::optional<ui::DynamicColor> strokeColor;
        double lineWidth = 0.5;
        std::optional<std::vector<double>> dashPattern;  // none: a continuous stroke
    };

    DashedLineView(bool isDash, std::optional<ui::DynamicColor> bgColor,
                   std::optional<ui::DynamicColor> layerColor, bool isHorizontal,
                   std::optional<std::vector<double>> lineDashPattern, const QRectF& frame,
                   double lineWidth, QWidget* parent = nullptr);
    explicit DashedLineView(QWidget* parent = nullptr);

    bool isDash() const { return isDash_; }
    const std::optional<ui::DynamicColor>& bgColor() const { return bgColor_; }
    const std::optional<ui::DynamicColor>& layerColor() const { return layerColor_; }
    double lineWidth() const { return lineWidth_; }
    const std::optional<ShapeLayer>& shapeLayer() const { return shapeLayer_; }
    bool isHorizontal() const { return isHorizontal_; }
    const std::optional<std::vector<double>>& lineDashPattern() const { return lineDashPattern_; }

    // Restyles the line; direction and width stay.
    using QWidget::update;
    void update(bool isDash, std::optional<std::vector<double>> lineDashPattern,
                std::optional<ui::DynamicColor> bgColor,
                std::optional<ui::DynamicColor> layerColor);

    // Lays the dashes out anew for the current bounds; the view does not do it when resized.
    void drawLine();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyStyle();

    bool isDash_ = false;
    std::optional<ui::DynamicColor> bgColor_;
    std::optional<ui::DynamicColor> layerColor_;
    double lineWidth_ = 0.5;
    std::optional<ShapeLayer> shapeLayer_;
    bool isHorizontal_ = false;
    std::optional<std::vector<double>> lineDashPattern_ = std::vector<double>{2, 2};
};

}  // namespace fc
