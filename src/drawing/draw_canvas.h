#pragma once

// The canvases of the two drawing overlays: `DrawCanvas` holds the trading lines (one
// `PriceLineView` each) and `DrawAnalysisCanvas` the analysis lines of a chart. Both map prices
// to heights over the chart's price range: the band between `safeTop` and the height less
// `safeBottom` runs from `maxPrice` at the top to `minPrice` at the bottom.

#include <QtCore/qpointer.h>
#include <QtWidgets/qwidget.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "model/draw_line_analysis_body.h"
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

class DrawAnalysisCanvas : public QWidget {
public:
    DrawAnalysisCanvas(bool isTimeLine, double safeTop, double safeBottom,
                       QWidget* parent = nullptr);

    const bool isTimeLine;
    DrawLineType lineType = DrawLineType::conditionOrder;
    std::optional<RspQuote> quote;
    double minPrice = 0;
    double maxPrice = 0;
    double centerPrice = 0;
    double safeTop = 0;
    double safeBottom = 0;
    // The shown lines, shared with the overlay and the store; `currentIndex` the selected one.
    std::vector<std::shared_ptr<DrawLineAnalysisBody>> models;
    std::optional<std::size_t> currentIndex;

    // Adds the layer of one line; a selected line's layer becomes the current one.
    void addLayer(const std::shared_ptr<DrawLineAnalysisBody>& model);
    // Removes the point handles of the current line.
    void removePointViews();
    // Removes every line layer, point handle and child view.
    void removeAllLines();
    // Takes the chart's price range and centre and rebuilds every line layer on it.
    void setPriceRange(double minimum, double maximum, double centre);

    // The lines that have a layer, in the order they were added.
    const std::vector<std::shared_ptr<DrawLineAnalysisBody>>& layers() const { return layers_; }
    const std::shared_ptr<DrawLineAnalysisBody>& currentLayer() const { return currentLayer_; }

private:
    std::vector<std::shared_ptr<DrawLineAnalysisBody>> layers_;
    std::shared_ptr<DrawLineAnalysisBody> currentLayer_;
};

}  // namespace fc
