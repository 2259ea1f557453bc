#pragma once

// Where the titles of the trading lines go along their lines, free of Qt. A title hangs under
// its line at the left end; titles of lines so close that they would overlap move to the right,
// each just past the titles already placed that it would cover, and past the chart's axis labels
// that it would cover.

#include <vector>

namespace fc {

struct LineTitle {
    double top = 0;    // the title's top edge
    double width = 0;  // its width
};

// A box that stays where it is and that no title covers (an axis label of the chart).
struct KeptBox {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

// The left edge of each title, in the order given: the first title of a crowd keeps the left
// end, every later one the first place to the right where it covers none placed before it.
// Titles are `height` high and keep `gap` between them side by side; a title that would cover
// one of `kept` moves past it in the same way.
std::vector<double> lineTitleOffsets(const std::vector<LineTitle>& titles, double height,
                                     double gap, const std::vector<KeptBox>& kept = {});

}  // namespace fc
