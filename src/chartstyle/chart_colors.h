#pragma once

#include "ui/color.h"

namespace fc {

// The colours of every chart from the app's named colours, in the appearance shown when asked
// (each resolved once per appearance); white where the app has no such colour. Main loop only.
struct ChartColors {
    static const ui::Color& lineMain();    // "c.line.main": price line, DIFF, OBV
    static const ui::Color& grid();        // "c.rise" at alpha 0.4: grid, limit lines, borders
    static const ui::Color& lineAvg();     // "c.line.avg"
    static const ui::Color& reticle();     // "c.line.reticle": highlight colour of the lines
    static const ui::Color& candleRise();  // "c.line.candle.rise"
    static const ui::Color& candleFall();  // "c.line.candle.fall"
    static const ui::Color& lineFall();    // "c.line.fall"
    static const ui::Color& candleFlat();  // "c.line.candle.flat"
    static const ui::Color& main();        // "c.main": the text of an empty chart
    // The indicator line palette "c.line.common.1" ... "c.line.common.9".
    static const ui::Color& common1();
    static const ui::Color& common2();
    static const ui::Color& common3();
    static const ui::Color& common4();
    static const ui::Color& common5();
    static const ui::Color& common6();
    static const ui::Color& common7();
    static const ui::Color& common8();
    static const ui::Color& common9();
    // common1() ... common9() by number; white for another number.
    static const ui::Color& common(int k);
};

}  // namespace fc
