/*
 * Finds the detail hosting a page by climbing the screen parents, and edits the detail's
 * drawing-display settings in place, emitting one signal per accepted call.
 */
#include "shell/detail_page.h"

#include "ui/screen.h"

namespace fc {

DetailContainer* DetailContainer::of(const ui::Screen& page) {
    for (auto* s = const_cast<ui::Screen*>(&page); s; s = s->parent()) {
        // The search starts with the page itself, and the nearest match wins. The cast crosses
        // from Screen to DetailContainer, so it matches screens deriving from both.
        if (auto* detail = dynamic_cast<DetailContainer*>(s)) return detail;
    }
    return nullptr;
}

std::vector<DrawingDisplaySetting> DetailContainer::drawingDisplayOf(const ui::Screen& page) {
    DetailContainer* detail = of(page);
    return detail ? detail->drawingDisplayTemp() : std::vector<DrawingDisplaySetting>{};
}

void DetailContainer::setDrawingDisplay(std::size_t index, int state) {
    auto& settings = drawingDisplayTemp();
    if (index >= settings.size()) return;
    settings[index].state = state;
    drawingDisplayChanged.emit();
}

void DetailContainer::setAllDrawingDisplay(int state) {
    for (auto& setting : drawingDisplayTemp()) setting.state = state;
    drawingDisplayChanged.emit();
}

}  // namespace fc
