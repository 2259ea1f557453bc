#pragma once

// Where the titles of the trading lines go along their lines, free of Qt. A title hangs under
// its line at the left end; titles of lines so close that they would overlap move to the right,
// each just past the titles already placed that it would cover.

#include <vector>

namespace fc {

struct LineTitle {
    double top = 0;    // the title's top edge
    double width = 0;  // its width
};

// The left edge of each title, in the order given: the first title of a crowd keeps the left
// end, every later one the first place to the right where it covers none placed before it.
// Titles are `height` high and keep `gap` between them side by side.
std::vector<double> lineTitleOffsets(const std::vector<LineTitle>& titles, double height,
                                     double gap);

}  // namespace fc
