#pragma once

// What the panel "临时调整画线显示" shows and does, free of Qt: one row per entry of a contract
// detail's working copy of the drawing display (its kind's title and whether it is shown), and
// the switches that change the copy in place. Every change goes through the detail, which tells
// its pages (DetailContainer::drawingDisplayChanged); the stored settings are never touched.

#include <cstddef>
#include <string>
#include <vector>

namespace fc {

class DetailContainer;

class DrawingDisplayPanelModel {
public:
    struct Row {
        std::string title;  // the kind's name, as the settings list it ("画线分析", …)
        bool shown = false;
    };

    // Works on `detail`'s working copy, which outlives the model.
    explicit DrawingDisplayPanelModel(DetailContainer& detail) : detail_(detail) {}

    // The rows, in the order of the working copy.
    std::vector<Row> rows() const;
    // Shows a hidden row or hides a shown one; nothing past the last row.
    void toggle(std::size_t row);
    // Every row hidden (shown). The pages are told even when nothing changed.
    void setAll(bool shown);

private:
    DetailContainer& detail_;
};

}  // namespace fc
