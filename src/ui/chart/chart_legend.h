#pragma once

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ui/color.h"
#include "ui/font.h"

namespace ui::chart {

// The symbol drawn before a legend text.
enum class LegendForm {
    fromLegend,  // an entry's form: the legend's own
    none,        // no symbol and no room for one
    empty,       // no symbol, but its room is kept
    square,
    circle,
    line,
};

// One text of a legend.
struct LegendEntry {
    std::string label{};
    std::optional<Color> labelColor{};  // the legend's text colour when absent
    LegendForm form = LegendForm::fromLegend;

    friend bool operator==(const LegendEntry&, const LegendEntry&) = default;
};

// The row of texts over or under a chart's content. The charts here always give it custom
// entries; it never makes entries from the data sets.
class Legend {
public:
    enum class HorizontalAlignment { left, center, right };
    enum class VerticalAlignment { top, center, bottom };

    bool enabled = true;
    LegendForm form = LegendForm::square;
    double formSize = 8.0;
    double formToTextSpace = 3.0;
    double xEntrySpace = 6.0;  // between one entry and the next
    double xOffset = 5.0;
    double yOffset = 3.0;
    HorizontalAlignment horizontalAlignment = HorizontalAlignment::left;
    VerticalAlignment verticalAlignment = VerticalAlignment::bottom;
    Color textColor{0, 0, 0};
    Font font = Font::system(10);

    // The entries shown, in order; each call replaces the previous list.
    void setCustom(std::vector<LegendEntry> entries) { entries_ = std::move(entries); }
    std::span<const LegendEntry> entries() const { return entries_; }

    // The height the legend's texts take, in points; set by the layout that measures the texts
    // (0 until then). The content of the chart starts below a top legend.
    double neededHeight = 0.0;

private:
    std::vector<LegendEntry> entries_;
};

}  // namespace ui::chart
