#include "chartstyle/kline_right_y_axis_renderer.h"

#include "base/decimal.h"
#include "chartstyle/chart_colors.h"
#include "chartstyle/chart_number_text.h"
#include "intl/number_text.h"

namespace fc {

std::string KLineRightYAxisRenderer::labelText(double value) const {
    return percentText(value);
}

const ui::Color& KLineRightYAxisRenderer::labelColor(double value) const {
    Decimal percent = (Decimal::fromDouble(value) * Decimal::fromInt(100)).rounded(2);
    double shown = doubleFromText(formatNumber(percent, 2, 2));
    if (shown > gain) return ChartColors::candleRise();
    if (shown < gain) return ChartColors::lineFall();
    return ChartColors::candleFlat();
}

}  // namespace fc
