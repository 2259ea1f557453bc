/*
 * Writes the left axis's price labels and colours each by comparing the written price with
 * closePrice.
 */
#include "chartstyle/kline_left_y_axis_renderer.h"

#include "chartstyle/chart_colors.h"
#include "chartstyle/chart_number_text.h"
#include "intl/number_text.h"

namespace fc {

std::string KLineLeftYAxisRenderer::labelText(double value) const {
    return decimalText(precision, value);
}

const ui::Color& KLineLeftYAxisRenderer::labelColor(double value) const {
    if (stale) return *stale;
    // Reads the label back as a number: at precision 2 with closePrice 10, a value of 10.004 shows
    // "10.00" and is flat.
    double shown = doubleFromText(labelText(value));
    if (shown > closePrice) return ChartColors::candleRise();
    if (shown < closePrice) return ChartColors::lineFall();
    return ChartColors::candleFlat();
}

}  // namespace fc
