#pragma once

// The canvases of the two drawing overlays: `DrawCanvas` holds the trading lines (one
// `PriceLineView` each) and `DrawAnalysisCanvas` (drawing/analysis_canvas.h) the analysis lines of
// a chart. Both map prices to heights over the chart's price range: the band between `safeTop`
// and the height less `safeBottom` runs from `maxPrice` at the top to `minPrice` at the bottom.
//
// The trading canvas keeps one view per line, always: a line it cannot place (no price, a range
// of one price, a height that is not finite) or whose price lies outside the range has a hidden
// view, so the lines and their views never drift apart. Each view carries a tag (its index when
// the lines were rebuilt, one more than the last view's for a line added later) by which a tap
// finds its line. The user taps a line of the canvas's mode to make it the current one (status
// drawing) and drags the current line to a new price (`changePrice`, `isChange`); the overlay
// (its `DrawCanvasDelegate`) saves or deletes it through the canvas. Main loop only.

#include <QtCore/qpointer.h>
#include <QtWidgets/qwidget.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "drawing/analysis_canvas.h"
#include "model/contract_model.h"
#include "model/draw_line_body.h"
#include "model/quote.h"
#include "model/shared_enums.h"
#include "ui/gesture.h"

namespace ui::chart {
class ChartWidget;
}

namespace fc {

class KLineXYView;
class PriceLineView;

// What the trading canvas tells its overlay.
class DrawCanvasDelegate {
public:
    virtual ~DrawCanvasDelegate() = default;
    // `line` has just become the current line, in the canvas's mode `type`.
    virtual void didSelectLine(const std::shared_ptr<DrawLineBody>& line, DrawLineType type) = 0;
    // In stop-loss mode the position line `position` was tapped.
    virtual void addStopLossLine(const std::shared_ptr<DrawLineBody>& position) = 0;
    // The answers of the save-changes question: "保存" saves the current line of the mode,
    // "不保存" drops its edit and makes the tapped line (index `to`) current.
    virtual void saveChangedLine(DrawLineType type) = 0;
    virtual void discardChangedLine(std::size_t from, std::size_t to) = 0;
};

class DrawCanvas : public QWidget {
public:
    // The height of a line's view; the line runs through its middle.
    static constexpr int kLineViewHeight = 20;
    static constexpr const char* kSaveChangesTitle = "是否保存刚才修改的画线?";

    DrawCanvas(std::vector<std::shared_ptr<DrawLineBody>> models, std::optional<RspQuote> quote,
               double safeTop, double safeBottom, QWidget* parent = nullptr);
    ~DrawCanvas() override;

    DrawLineType lineType = DrawLineType::conditionOrder;
    std::optional<RspQuote> quote;
    LinksLive links;  // which links the lines' figures can come from are live
    double minPrice = 0;
    double maxPrice = 0;
    double centerPrice = 0;  // where new lines start
    double safeTop = 0;
    double safeBottom = 0;
    // The lines, shared with the overlay; `selectedIndex` is the current one.
    std::vector<std::shared_ptr<DrawLineBody>> models;
    std::optional<std::size_t> selectedIndex;
    DrawCanvasDelegate* delegate = nullptr;
    // How the line views find the contract of a quote (its decimals); the database when none.
    std::function<std::shared_ptr<const ContractModel>(const std::string&)> contractLookup;

    // Adds the view of `model` with `tag`: the canvas's width, 20 points high, centred on the
    // line's price; hidden when the line cannot be placed or lies outside the range.
    void addLineView(int tag, const std::shared_ptr<DrawLineBody>& model);
    // Removes every line view.
    void removeLineViews();
    std::vector<PriceLineView*> lineViews() const;
    std::vector<int> lineTags() const;
    // Hands `quote` to every line view and redraws them.
    void updateQuote();
    // Takes the chart's price range and centre and rebuilds every line view on it.
    void setPriceRange(double minimum, double maximum, double centre);

    // The top edge of the 20-point frame of a line at `price`; none when it works out as not a
    // finite number. A title hangs under its line where it fits in the band, else it stands above
    // the line; either way it stays in the band.
    std::optional<double> lineViewTop(double price) const;
    // The price of a drag at the finger's height `y`, where the dragged line's middle lies.
    double priceAtDrag(double y) const;

    // Appends `line` and makes it current; refused (onReject) while the current line is being
    // drawn with an unsaved change; dropped when its kind is not the canvas's mode.
    void addNewLine(const std::shared_ptr<DrawLineBody>& line,
                    const std::function<void()>& onReject, const std::function<void()>& onAdded);
    // Makes line `to` current without touching its edit; `from` (the previous current line)
    // goes back to await.
    void select(std::optional<std::size_t> from, std::size_t to);
    // Drops the edit of line `from` and makes line `to` current.
    void revertAndSelect(std::size_t from, std::size_t to);
    // Edits the current line: a new price, direction or lots.
    void updateCurrentLine(std::optional<double> price, std::optional<TradeDirection> direction,
                           std::optional<std::int64_t> volume);
    // Commits the current line's edit and hands it to onSave; `check` hears what is missing.
    void saveCurrentLine(const std::function<void(std::optional<std::int64_t>,
                                                  std::optional<TradeDirection>)>& check,
                         const std::function<void(const std::shared_ptr<DrawLineBody>&)>& onSave);
    // Removes a never-saved (or any warning) current line, then hands it to onDelete.
    void deleteCurrentLine(
        const std::function<void()>& onNone,
        const std::function<void(const std::shared_ptr<DrawLineBody>&)>& onDelete);

    // Follows the chart's content area and price axis: the band runs `top` below the canvas's
    // top to `bottomInset` above its bottom, from `maximum` down to `minimum`. Each line's view
    // moves to its price (its change, while it is being changed) in place, so a drag goes on.
    void followScale(double top, double bottomInset, double minimum, double maximum, double centre);

    // The chart under the canvas, whose axis labels the lines leave free: a line's stroke breaks
    // off a little before a label's text and goes on after it, and a title that would cover a
    // label moves right past it, as past another title. The labels are looked up
    // again whenever the lines are placed anew (a new range or scale, a new size).
    void keepClearOfLabels(ui::chart::ChartWidget* chart);
    // The cross-hair's read-out panel of `crossHair`, which the lines leave free as they leave
    // the axis labels while it is shown; they give way again whenever it comes, moves or goes.
    void keepClearOfReadOut(KLineXYView& crossHair);

    // The gestures on the line view of `tag` (what a tap and a drag do; tests call them).
    void tapLine(int tag);
    void dragLine(int tag, ui::GestureState state, QPointF inCanvas);

    // The current line when there is one within both lists.
    std::shared_ptr<DrawLineBody> currentLine() const;

protected:
    // A canvas laid out anew keeps every line on its price, across the new width.
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Slot;
    // Puts `view`'s frame at `top`, its title under the line or, where the band ends too soon,
    // above it.
    void moveFrame(PriceLineView& view, double top);
    // Re-places every view at its line's price (its change while it is being changed).
    void placeAll();
    bool validIndex(std::size_t index) const;
    // Re-places view `index` at its line's price (or its change, `useChange`), and the titles
    // with it unless `arrange` is false (the caller arranges them once all are placed).
    void place(std::size_t index, std::optional<double> price, bool arrange = true);
    void redraw(std::size_t index);
    // Sets the titles of close lines side by side, so that none covers another, nor an axis
    // label of the chart.
    void arrangeTitles();
    std::optional<std::size_t> indexOfTag(int tag) const;

    // Looks the chart's axis labels and the read-out up and hands their boxes to every line
    // view.
    void findLabelGaps();

    std::vector<std::unique_ptr<Slot>> slots_;
    QPointer<ui::chart::ChartWidget> labelChart_;
    QPointer<KLineXYView> readOut_;
    std::vector<QRectF> labelGaps_;  // in the canvas
};

}  // namespace fc
