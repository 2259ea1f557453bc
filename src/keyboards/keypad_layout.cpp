/*
 * Computes key frames and heights for three keypads from the screen's width and the gap alone. The
 * key width follows from the screen's width, the key height from the key width, and the grid's
 * height from the key height. A shared helper lays out the three left columns, and each keypad
 * then appends its own fourth column. The condition-order keypad starts from the finished
 * stop-loss layout and only adds a row above it.
 */
#include "keyboards/keypad_layout.h"

#include <array>
#include <string_view>

#include "model/price_terms.h"

namespace fc {

namespace {

constexpr double kKeypadHeaderHeight = 40.0;

// The twelve keys of the three-column grid, row by row, at their frames.
std::vector<KeypadKey> keypadGrid(const std::array<std::string_view, 12>& titles, double w,
                                  double h, double gap) {
    std::vector<KeypadKey> keys;
    // Room for the fourth column too, which the callers append: two keys or three.
    keys.reserve(titles.size() + 3);
    // j % 3 is the column and j / 3 the row: "0" at j = 10 falls in column 1, row 3. With w = 93,
    // h = 46.5 and a gap of 1 its frame starts at (94, 142.5).
    for (std::size_t j = 0; j < titles.size(); ++j) {
        keys.push_back({std::string(titles[j]),
                        {(w + gap) * static_cast<double>(j % 3),
                         (h + gap) * static_cast<double>(j / 3), w, h}});
    }
    return keys;
}

// Four rows with three gaps between them; no gap is added above or below.
double keypadGridHeight(double h, double gap) {
    return 3 * gap + 4 * h;
}

}  // namespace

double keypadKeyWidth(double screenWidth, double gap) {
    // Four columns have three gaps between them: a width of 375 with a gap of 1 gives (375 - 3) /
    // 4 = 93, and so a key height of 46.5.
    return (screenWidth - 3 * gap) / 4;
}

double keypadKeyHeight(double screenWidth, double gap) {
    return keypadKeyWidth(screenWidth, gap) / 2;
}

KeypadLayout stopLossKeypadLayout(double screenWidth, double gap) {
    const double w = keypadKeyWidth(screenWidth, gap);
    const double h = keypadKeyHeight(screenWidth, gap);
    KeypadLayout layout;
    layout.keys =
        keypadGrid({"1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "0", "⌫"}, w, h, gap);
    const double x = 3 * (w + gap);
    // Each tall key covers two rows and the gap between them. With h = 46.5 and a gap of 1, "+"
    // runs from 0 to 94 and "-" from 95 to 189, which is the grid's height, so both columns end
    // level.
    layout.keys.push_back({"+", {x, 0, w, 2 * h + gap}});
    layout.keys.push_back({"-", {x, 2 * (h + gap), w, 2 * h + gap}});
    layout.height = kKeypadHeaderHeight + keypadGridHeight(h, gap);
    return layout;
}

KeypadLayout conditionOrderKeypadLayout(double screenWidth, double gap) {
    KeypadLayout layout = stopLossKeypadLayout(screenWidth, gap);
    const double t = 0.9 * keypadKeyHeight(screenWidth, gap);
    // Three terms share the full width with two gaps, so their edges do not line up with the four
    // columns below.
    const double v = (screenWidth - 2 * gap) / 3;
    int i = 0;
    for (std::string_view title : {price_terms::trigger, price_terms::market, price_terms::over}) {
        layout.termKeys.push_back({std::string(title), {(v + gap) * i++, 0, v, t}});
    }
    layout.termRowHeight = t;
    // The grid's frames stay as they were; this offset is what moves them, and the height must
    // grow by the same amount or the last row would not fit.
    layout.keyAreaTop = t + gap;
    layout.height += t + gap;
    return layout;
}

KeypadLayout fluctuationKeypadLayout(double screenWidth, double gap) {
    const double w = keypadKeyWidth(screenWidth, gap);
    const double h = keypadKeyHeight(screenWidth, gap);
    const double gridHeight = keypadGridHeight(h, gap);
    KeypadLayout layout;
    // "±" takes the place "⌫" has in the stop-loss grid, so the delete key goes into the fourth
    // column.
    layout.keys =
        keypadGrid({"1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "0", "±"}, w, h, gap);
    int i = 0;
    for (std::string_view title : {"+", "-", "⌫"}) {
        layout.keys.push_back(
            {std::string(title), {3 * (w + gap), (gridHeight / 3 + gap) * i++, w, gridHeight / 3}});
    }
    layout.height = kKeypadHeaderHeight + gridHeight;
    return layout;
}

}  // namespace fc
