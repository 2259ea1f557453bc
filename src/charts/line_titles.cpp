#include "charts/line_titles.h"

#include <algorithm>
#include <cmath>

namespace fc {

std::vector<double> lineTitleOffsets(const std::vector<LineTitle>& titles, double height,
                                     double gap) {
    std::vector<double> offsets(titles.size(), 0);
    for (std::size_t i = 0; i < titles.size(); ++i) {
        double x = 0;
        // Each move goes past one placed title, so this ends after at most i moves.
        for (bool moved = true; moved;) {
            moved = false;
            for (std::size_t j = 0; j < i; ++j) {
                const bool sameRow = std::abs(titles[i].top - titles[j].top) < height;
                const bool covers = x < offsets[j] + titles[j].width + gap &&
                                    offsets[j] < x + titles[i].width + gap;
                if (sameRow && covers) {
                    x = offsets[j] + titles[j].width + gap;
                    moved = true;
                }
            }
        }
        offsets[i] = x;
    }
    return offsets;
}

}  // namespace fc
