#pragma once

#include <QtCore/qrect.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/outage_audit.h"

class QWidget;

namespace fc {
class DataCache;
}

namespace ui::chart {
class CombinedChart;
}

namespace fc::testing {

// One series a chart draws: its chart, the set's kind and label, and its entries by x (a point's
// value, a bar's height, a candle's high, low, open and close); and, as the series "shown x",
// the lowest and highest x it shows.
struct DrawnSeries {
    std::string chart;  // the chart widget's class, name and place in the window
    std::string set;    // "line 0_price", "bar 0_volume", ...
    std::vector<std::pair<double, std::vector<double>>> entries;
};

// Every series the visible charts under `root` draw now.
std::vector<DrawnSeries> drawnSeries(QWidget* root);
// Every series `chart` draws now (shown or not), each named `name`.
std::vector<DrawnSeries> chartSeries(const ui::chart::CombinedChart& chart,
                                     const std::string& name);

// The shown-again audit: a page shown again after a gap (another tab or screen over it, a link
// lost, the market closed) must show what the same page opened fresh at that moment shows: no
// figure it kept or worked out from what it saw before the gap. It compares every text the window
// draws (text, ink and box, widget by widget as the outage audit reads them) and every series of
// every chart (entry by entry) with the fresh page's. While a link is lost the page cannot know
// better: a text may differ when it has the outage look, a chart may lack the points it could not
// hear; a point it draws must still be the market's. The page is read as it shows, before any
// quote is sent again: a figure worked from the quotes that changes while the market sends
// nothing new (`quotes`, the quotes the app holds, stand still) was out of date when it showed.
class ShownAgainAudit {
public:
    ShownAgainAudit(QWidget* window, const DataCache* quotes);

    struct Options {
        // The links lost while the page shown again is read.
        std::set<Link> lost;
        // Runs between reading the page shown again and opening the fresh one (the link back,
        // the market held still: the fresh page then reads the market at the same moment).
        std::function<void()> beforeFresh;
    };
    // Reads the window (the page shown again), runs `showFresh` (which opens the same page anew
    // in its place, as a person would now, and returns once it has what it asked for), reads the
    // window again, runs `closeFresh` and fails the test on every difference the options do not
    // allow. `page` names the page in the findings.
    void expectAsFresh(const std::string& page, const std::function<void()>& showFresh,
                       const std::function<void()>& closeFresh, const Options& options);
    void expectAsFresh(const std::string& page, const std::function<void()>& showFresh,
                       const std::function<void()>& closeFresh) {
        expectAsFresh(page, showFresh, closeFresh, Options{});
    }

private:
    void report(const std::string& finding);

    QWidget* window_;
    const DataCache* quotes_;
};

}  // namespace fc::testing
