#include "chartstyle/chart_colors.h"

#include <optional>

#include "ui/named_color.h"

namespace fc {

namespace {

constexpr ui::Color kWhite{1, 1, 1};

ui::Color lazyChartColor(const char* name) {
    return ui::namedColor(name).value_or(kWhite);
}

}  // namespace

// Each colour is made on first use, once (function-local statics).
const ui::Color& ChartColors::lineMain() {
    static const ui::Color c = lazyChartColor("c.line.main");
    return c;
}
const ui::Color& ChartColors::lineAvg() {
    static const ui::Color c = lazyChartColor("c.line.avg");
    return c;
}
const ui::Color& ChartColors::reticle() {
    static const ui::Color c = lazyChartColor("c.line.reticle");
    return c;
}
const ui::Color& ChartColors::candleRise() {
    static const ui::Color c = lazyChartColor("c.line.candle.rise");
    return c;
}
const ui::Color& ChartColors::candleFall() {
    static const ui::Color c = lazyChartColor("c.line.candle.fall");
    return c;
}
const ui::Color& ChartColors::lineFall() {
    static const ui::Color c = lazyChartColor("c.line.fall");
    return c;
}
const ui::Color& ChartColors::candleFlat() {
    static const ui::Color c = lazyChartColor("c.line.candle.flat");
    return c;
}
const ui::Color& ChartColors::main() {
    static const ui::Color c = lazyChartColor("c.main");
    return c;
}
const ui::Color& ChartColors::common1() {
    static const ui::Color c = lazyChartColor("c.line.common.1");
    return c;
}
const ui::Color& ChartColors::common2() {
    static const ui::Color c = lazyChartColor("c.line.common.2");
    return c;
}
const ui::Color& ChartColors::common3() {
    static const ui::Color c = lazyChartColor("c.line.common.3");
    return c;
}
const ui::Color& ChartColors::common4() {
    static const ui::Color c = lazyChartColor("c.line.common.4");
    return c;
}
const ui::Color& ChartColors::common5() {
    static const ui::Color c = lazyChartColor("c.line.common.5");
    return c;
}
const ui::Color& ChartColors::common6() {
    static const ui::Color c = lazyChartColor("c.line.common.6");
    return c;
}
const ui::Color& ChartColors::common7() {
    static const ui::Color c = lazyChartColor("c.line.common.7");
    return c;
}
const ui::Color& ChartColors::common8() {
    static const ui::Color c = lazyChartColor("c.line.common.8");
    return c;
}
const ui::Color& ChartColors::common9() {
    static const ui::Color c = lazyChartColor("c.line.common.9");
    return c;
}

const ui::Color& ChartColors::grid() {
    static const ui::Color c = [] {
        std::optional<ui::Color> rise = ui::namedColor("c.rise");
        if (!rise) return kWhite;
        rise->alpha = 0.4;
        return *rise;
    }();
    return c;
}

const ui::Color& ChartColors::common(int k) {
    switch (k) {
        case 1:
            return common1();
        case 2:
            return common2();
        case 3:
            return common3();
        case 4:
            return common4();
        case 5:
            return common5();
        case 6:
            return common6();
        case 7:
            return common7();
        case 8:
            return common8();
        case 9:
            return common9();
        default: {
            static const ui::Color white = kWhite;
            return white;
        }
    }
}

}  // namespace fc
