/*
 * Places the cells in one pass while keeping a pending line of indexes into the frames. A cell
 * that fits is placed at once with the normal gap. The first cell that does not fit decides how
 * the pending line ends: squeezed together to take it in, or spread out before a new line starts.
 * Frames come out in item order, so a cell's index is also its frame's index.
 */
#include "quotes/custom_collection_view_layout.h"

#include <algorithm>

namespace fc {

CustomCollectionViewLayout::Result CustomCollectionViewLayout::layout(
    const std::vector<LabelCellLayout>& items, double width, double height) const {
    Result result;
    const double L = insetLeft, T = insetTop, R = insetRight, s = innerSpacing, g = lineSpacing;
    double x = L, y = T, bottom = T;
    std::vector<std::size_t> line;  // indexes of the current line's cells
    auto spread = [&](double gap) {
        for (std::size_t k = 1; k < line.size(); ++k) {
            const auto& prev = result.frames[line[k - 1]];
            result.frames[line[k]].x = prev.x + prev.width + gap;
        }
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        const double w = items[i].width, h = items[i].height;
        if (w <= width - R - x) {  // fits
            result.frames.push_back({x, y, w, h});
            line.push_back(i);
            x += w + s;
            bottom = y + h;
            continue;
        }
        if (line.empty()) {  // too wide for a line of its own
            result.frames.push_back({L, y, w, h});
            y += h + g;
            x = L;
            bottom = y + h;
            continue;
        }
        double sum = 0;
        for (auto k : line) sum += result.frames[k].width;
        const double n = static_cast<double>(line.size());
        // The gap if this cell joined the line, with one gap per cell before it. Width 100, no
        // insets, gap 10, cells 30, 30 and 23: (100 - 83) / 2 = 8.5, a shrink of 0.15, so the cell
        // is taken in; a third cell of 30 gives 5 and goes to a new line.
        const double squeezed = (width - L - R - (sum + w)) / n;
        if ((s - squeezed) / s < 0.2) {  // squeeze the item into the line
            spread(squeezed);
            const auto& last = result.frames[line.back()];
            result.frames.push_back({last.x + last.width + squeezed, y, w, h});
            y += h + g;
            x = L;
            line.clear();
            continue;
        }
        // A lone cell has no gap to widen, and n - 1 would be zero. Two cells of 30 in a width of
        // 100 get a gap of 40.
        if (line.size() >= 2) spread((width - L - R - sum) / (n - 1));  // justify
        y += h + g;
        x = L;
        line.clear();
        result.frames.push_back({x, y, w, h});
        line.push_back(i);
        x += w + s;
        bottom = y + h;
    }
    result.contentBottom = bottom;
    result.contentWidth = width;
    result.contentHeight = std::max(height, bottom + insetBottom);
    return result;
}

}  // namespace fc
