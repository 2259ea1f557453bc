#pragma once

// The canvases of the two drawing overlays: `DrawCanvas` holds the trading lines (one
// `PriceLineView` each) and `DrawAnalysisCanvas` (drawing/analysis_canvas.h) the analysis lines of
// a chart. Both map prices to heights over the chart's price range: the band between `safeTop`
// and the height less `safeBottom` runs from `maxPrice` at the top to `minPrice` at the bottom.

#include <QtCore/qpointer.h>
#include <QtWidgets/qwidget.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "drawing/analysis_canvas.h"
#include "model/draw_line_body.h"
#include "model/quote.h"
#include "model/shared_enums.h"

namespace fc {

class PriceLineView;

class DrawCanvas : public QWidget {
public:
    DrawCanvas(std::vector<std::shared_ptr<DrawLineBody>> models, std::optional<RspQuote> quote,
               double safeTop, double safeBottom, QWidget* parent = nullptr);

    DrawLineType lineType = DrawLineType::conditionOrder;
    std::optional<RspQuote> quote;
    double minPrice = 0;
    double maxPrice = 0;
    double centerPrice = 0;
    double safeTop = 0;
    double safeBottom = 0;
    // The lines, shared with the overlay; `selectedIndex` is the one being edited.
    std::vector<std::shared_ptr<DrawLineBody>> models;
    std::optional<std::size_t> selectedIndex;

    // Adds the view of the line `model` (at `index` of `models`): the canvas's width, 20 points
    // high, centred on the line's price (a missing price counts as 0).
    void addLineView(std::size_t index, const std::shared_ptr<DrawLineBody>& model);
    // Removes every line view.
    void removeLineViews();
    std::vector<PriceLineView*> lineViews() const;
    // Hands `quote` to every line view and redraws them.
    void updateQuote();
    // Takes the chart's price range and centre and rebuilds every line view on it.
    void setPriceRange(double minimum, double maximum, double centre);

    // The top edge of the 20-point view of a line at `price`.
    double lineViewTop(double price) const;

private:
    std::vector<QPointer<PriceLineView>> lineViews_;
};

}  // namespace fc
