#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ui/chart/y_axis_renderer.h"
#include "ui/color.h"

namespace fc {

// The percentage labels of a right value axis whose values are fractions (-0.02 for -2 %),
// coloured by their side of a reference percentage.
class KLineRightYAxisRenderer : public ui::chart::YAxisRenderer {
public:
    using YAxisRenderer::YAxisRenderer;

    double gain = 0.0;  // the reference percentage
    std::vector<ui::Color> labelTextColorList;
    // The price the fractions are taken of, and the decimals its axis on the left writes prices
    // with. With a reference, a label is the percentage of the price the left axis writes at the
    // same height, so the two labels agree ("3506" beside "0.17 %", not the unrounded "0.16 %").
    double reference = 0.0;
    int precision = 0;
    // While set, the colour of every label (the scale of figures kept through an outage).
    std::optional<ui::Color> stale;

    // The label of a value: the percentage with two fraction digits and "%" (`percentText`).
    std::string labelText(double value) const;
    // The percentage at two fraction digits against `gain`: above "c.line.candle.rise", below
    // "c.line.fall", equal "c.line.candle.flat"; `stale` while set.
    const ui::Color& labelColor(double value) const;

    std::string axisLabelText(double value, std::size_t) const override { return labelText(value); }
    ui::Color axisLabelColor(double value, std::size_t) const override { return labelColor(value); }
};

}  // namespace fc
