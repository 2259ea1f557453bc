#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "ui/chart/y_axis_renderer.h"
#include "ui/color.h"

namespace fc {

// The price labels of a left value axis, coloured by their side of a reference price.
class KLineLeftYAxisRenderer : public ui::chart::YAxisRenderer {
public:
    using YAxisRenderer::YAxisRenderer;

    double closePrice = 0.0;  // the reference price
    int precision = 4;        // fraction digits of the labels
    // While set, the colour of every label (the scale of figures kept through an outage).
    std::optional<ui::Color> stale;

    // The label of a value: rounded at `precision` (a tie away from zero) with exactly that many
    // fraction digits.
    std::string labelText(double value) const;
    // The label's colour, comparing its text (so a label that rounds to the reference is flat):
    // above `closePrice` "c.line.candle.rise", below "c.line.fall", equal "c.line.candle.flat";
    // `stale` while set.
    const ui::Color& labelColor(double value) const;

    std::string axisLabelText(double value, std::size_t) const override { return labelText(value); }
    ui::Color axisLabelColor(double value, std::size_t) const override { return labelColor(value); }
};

}  // namespace fc
