/*
 * Hands out a view of one constant array, so the returned span stays valid for the whole process.
 */
#include "store/drawing_display.h"

namespace fc {

namespace {

constexpr std::array kItems{DrawingDisplayItem::analysisLine, DrawingDisplayItem::orderLine,
                            DrawingDisplayItem::stopLossLine, DrawingDisplayItem::positionLine,
                            DrawingDisplayItem::pendingLine};

}  // namespace

std::span<const DrawingDisplayItem> allDrawingDisplayItems() {
    return kItems;
}

}  // namespace fc
