#pragma once

#include <vector>

#include "quotes/commodity_list_view.h"

namespace fc {

// Flows label cells of different widths into lines, left to right and top to bottom. A full
// line is evened out: it takes one more cell with a slightly smaller gap when the gap shrinks by
// less than a fifth of `innerSpacing`, else its cells are spread to span the whole width. The
// last line keeps the normal gap. A cell wider than the room between the insets sits alone on
// its line at the left inset.
struct CustomCollectionViewLayout {
    double insetTop = 0, insetLeft = 0, insetBottom = 0, insetRight = 0;
    double innerSpacing = 10;
    double lineSpacing = 10;

    struct Result {
        std::vector<LabelListLayout::Frame> frames;
        double contentBottom = 0;
        double contentWidth = 0, contentHeight = 0;
    };
    Result layout(const std::vector<LabelCellLayout>& items, double width, double height) const;
};

}  // namespace fc
