#pragma once

#include <QtWidgets/qwidget.h>

#include <optional>

#include "ui/dynamic_color.h"

namespace ui {

// A separator one device pixel thick (a third of a point at 3×), drawn along the bottom edge of
// a one-point-high widget in a dynamic colour, resolved at every paint. No colour draws nothing.
class Hairline : public QWidget {
public:
    explicit Hairline(QWidget* parent = nullptr);

    const std::optional<DynamicColor>& color() const { return color_; }
    void setColor(std::optional<DynamicColor> color);

    // The thickness in points on this widget's screen.
    double thickness() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<DynamicColor> color_;
};

}  // namespace ui
