/*
 * Writes the right axis's percentage labels and colours them against gain, after first snapping
 * each fraction to the price as written.
 */
#include "chartstyle/kline_right_y_axis_renderer.h"

#include <cmath>

#include "base/decimal.h"
#include "chartstyle/chart_colors.h"
#include "chartstyle/chart_number_text.h"
#include "intl/number_text.h"

namespace fc {

namespace {

// The fraction of the price written at `precision` decimals whose raw fraction is `value`.
double shownFraction(double value, double reference, int precision) {
    // Without a positive reference there is no price to divide by, so the raw fraction is kept.
    if (!(reference > 0) || !std::isfinite(value)) return value;
    // With reference 3500 and precision 0, 0.0016 gives 3505.6, written 3506; 6 / 3500 then shows
    // as 0.17%.
    const double shown = doubleFromText(decimalText(precision, reference * (1 + value)));
    return std::isfinite(shown) ? (shown - reference) / reference : value;
}

}  // namespace

std::string KLineRightYAxisRenderer::labelText(double value) const {
    return percentText(shownFraction(value, reference, precision));
}

const ui::Color& KLineRightYAxisRenderer::labelColor(double raw) const {
    if (stale) return *stale;
    const double value = shownFraction(raw, reference, precision);
    // Repeats percentText's rounding but without the sign, so the colour follows the digits shown;
    // gain is therefore compared in percent.
    Decimal percent = (Decimal::fromDouble(value) * Decimal::fromInt(100)).rounded(2);
    double shown = doubleFromText(formatNumber(percent, 2, 2));
    if (shown > gain) return ChartColors::candleRise();
    if (shown < gain) return ChartColors::lineFall();
    return ChartColors::candleFlat();
}

}  // namespace fc
