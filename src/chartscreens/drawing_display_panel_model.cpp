/*
 * Translates between the detail's numeric states and the panel's shown flags, reading the working
 * copy afresh on each call.
 */
#include "chartscreens/drawing_display_panel_model.h"

#include "base/json_codec.h"
#include "shell/detail_page.h"

namespace fc {

std::vector<DrawingDisplayPanelModel::Row> DrawingDisplayPanelModel::rows() const {
    std::vector<Row> out;
    for (const DrawingDisplaySetting& setting : detail_.drawingDisplayTemp())
        out.push_back({std::string(json::toWire(setting.item)), setting.state == 1});
    return out;
}

void DrawingDisplayPanelModel::toggle(std::size_t row) {
    const auto& settings = detail_.drawingDisplayTemp();
    if (row >= settings.size()) return;
    // A state other than 1 counts as hidden, so toggling such an entry sets it to 1.
    detail_.setDrawingDisplay(row, settings[row].state == 1 ? 0 : 1);
}

void DrawingDisplayPanelModel::setAll(bool shown) {
    detail_.setAllDrawingDisplay(shown ? 1 : 0);
}

}  // namespace fc
