/*
 * Supplies the charts' named colours, each looked up once for the light and once for the dark
 * appearance and then served from memory. An accessor holds its own function-local static
 * ChartColor, so a name is looked up only when its colour is first asked for, and the current
 * appearance picks which of the two cached slots is returned. The slots are filled without a lock,
 * which is why calls belong on the main loop.
 */
#include "chartstyle/chart_colors.h"

#include <optional>

#include "ui/named_color.h"

namespace fc {

namespace {

constexpr ui::Color kWhite{1, 1, 1};

// A chart colour in the appearance shown now, resolved once per appearance on first use.
class ChartColor {
public:
    // Keeps only the pointer to the name, so the text must outlive the object; the string literals
    // used below do.
    explicit ChartColor(const char* name, double alpha = 1) : name_(name), alpha_(alpha) {}

    // The reference points into the slot of the appearance shown at this call. A later theme
    // switch fills or reads the other slot and leaves this one as it is, so callers must ask again
    // to get the new colour.
    const ui::Color& now() {
        const ui::Appearance appearance = ui::currentAppearance();
        auto& slot = appearance == ui::Appearance::light ? light_ : dark_;
        if (!slot) {
            slot = ui::namedColor(name_, appearance).value_or(kWhite);
            // An alpha other than 1 replaces the colour's own alpha, on the white fallback too; 1
            // leaves the named colour as it was found.
            if (alpha_ != 1) slot->alpha = alpha_;
        }
        return *slot;
    }

private:
    const char* name_;
    double alpha_;
    std::optional<ui::Color> light_;
    std::optional<ui::Color> dark_;
};

}  // namespace

// Each colour follows the appearance shown when it is asked for: a chart set up after a theme
// switch takes the new theme's colours.
const ui::Color& ChartColors::lineMain() {
    // Static so that the cached slots, and the references handed out to them, last beyond the
    // call.
    static ChartColor c("c.line.main");
    return c.now();
}
const ui::Color& ChartColors::lineAvg() {
    static ChartColor c("c.line.avg");
    return c.now();
}
const ui::Color& ChartColors::reticle() {
    static ChartColor c("c.line.reticle");
    return c.now();
}
const ui::Color& ChartColors::candleRise() {
    static ChartColor c("c.line.candle.rise");
    return c.now();
}
const ui::Color& ChartColors::candleFall() {
    static ChartColor c("c.line.candle.fall");
    return c.now();
}
const ui::Color& ChartColors::lineFall() {
    static ChartColor c("c.line.fall");
    return c.now();
}
const ui::Color& ChartColors::candleFlat() {
    static ChartColor c("c.line.candle.flat");
    return c.now();
}
const ui::Color& ChartColors::main() {
    static ChartColor c("c.main");
    return c.now();
}
const ui::Color& ChartColors::common1() {
    static ChartColor c("c.line.common.1");
    return c.now();
}
const ui::Color& ChartColors::common2() {
    static ChartColor c("c.line.common.2");
    return c.now();
}
const ui::Color& ChartColors::common3() {
    static ChartColor c("c.line.common.3");
    return c.now();
}
const ui::Color& ChartColors::common4() {
    static ChartColor c("c.line.common.4");
    return c.now();
}
const ui::Color& ChartColors::common5() {
    static ChartColor c("c.line.common.5");
    return c.now();
}
const ui::Color& ChartColors::common6() {
    static ChartColor c("c.line.common.6");
    return c.now();
}
const ui::Color& ChartColors::common7() {
    static ChartColor c("c.line.common.7");
    return c.now();
}
const ui::Color& ChartColors::common8() {
    static ChartColor c("c.line.common.8");
    return c.now();
}
const ui::Color& ChartColors::common9() {
    static ChartColor c("c.line.common.9");
    return c.now();
}

const ui::Color& ChartColors::grid() {
    // Shares its name with no other accessor here; the 0.4 alpha is applied once, when a slot is
    // filled.
    static ChartColor c("c.rise", 0.4);
    return c.now();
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
            // Static, since a reference to an ordinary local would dangle after the return.
            static const ui::Color white = kWhite;
            return white;
        }
    }
}

}  // namespace fc
