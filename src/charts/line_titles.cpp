#include "charts/line_titles.h"

#include <algorithm>
#include <cmath>

namespace fc {

std::vector<double> lineTitleOffsets(const std::vector<LineTitle>& titles, double height,
                                     double gap, const std::vector<KeptBox>& kept) {
    std::vector<double> offsets(titles.size(), 0);
    for (std::size_t i = 0; i < titles.size(); ++i) {
        const LineTitle& title = titles[i];
        double x = 0;
        // Past the box from `left`, `width` wide, when the title at x covers it.
        const auto passes = [&](double left, double width) {
            if (!(x < left + width + gap && left < x + title.width + gap)) return false;
            x = left + width + gap;
            return true;
        };
        // Each move goes past one placed title or kept box, so this ends after at most
        // i + kept.size() moves.
        for (bool moved = true; moved;) {
            moved = false;
            for (std::size_t j = 0; j < i; ++j) {
                if (std::abs(title.top - titles[j].top) < height)
                    moved = passes(offsets[j], titles[j].width) || moved;
            }
            for (const KeptBox& box : kept) {
                if (title.top < box.top + box.height && box.top < title.top + height)
                    moved = passes(box.left, box.width) || moved;
            }
        }
        offsets[i] = x;
    }
    return offsets;
}

}  // namespace fc
