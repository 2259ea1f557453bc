/*
 * Places trading lines over a chart, one child view per line, and turns taps, drags and calls from
 * the overlay into edits of the shared line objects. `models` and `slots_` run in parallel, so one
 * index names both a line and its view, while a tag keeps naming the same view when indexes shift.
 * setPriceRange() has to build the views before an index counts as valid; followScale() and a
 * resize then move those views in place. An edited price waits in `changePrice` with `isChange`
 * set until saveCurrentLine() copies it into `price`. After views move, hide or change their text,
 * arrangeTitles() must run again, because one title's place depends on the others.
 */
#include "drawing/draw_canvas.h"

#include <cmath>

#include "charts/kline_xy_view.h"
#include "charts/line_titles.h"
#include "charts/price_line_view.h"
#include "log/log.h"
#include "ui/alert_controller.h"
#include "ui/chart/chart_renderer.h"
#include "ui/chart/chart_widget.h"

namespace fc {

namespace {

constexpr const char* kWrongKind = "当前选择的线类型不对";

// A line without a kind matches no mode, so the edits guarded by this check leave it alone.
bool ofKind(const DrawLineBody& line, DrawLineType type) {
    return line.lineType && *line.lineType == type;
}

}  // namespace

// Owns one line's view together with its recognizers. The view is also a Qt child of the canvas,
// and the QPointer turns null if Qt deletes it first, which makes the delete in the destructor
// harmless.
struct DrawCanvas::Slot {
    int tag = 0;
    QPointer<PriceLineView> view;
    std::unique_ptr<ui::TapGesture> tap;
    std::unique_ptr<ui::PanGesture> pan;

    ~Slot() {
        // The recognizers go before their view.
        tap.reset();
        pan.reset();
        delete view.data();
    }
};

// Stores the lines without making views for them. Until setPriceRange() or addLineView() adds
// slots, validIndex() is false for every index and currentLine() returns null.
DrawCanvas::DrawCanvas(std::vector<std::shared_ptr<DrawLineBody>> models,
                       std::optional<RspQuote> quote, double safeTop, double safeBottom,
                       QWidget* parent)
    : QWidget(parent),
      quote(std::move(quote)),
      safeTop(safeTop),
      safeBottom(safeBottom),
      models(std::move(models)) {
    setObjectName("drawCanvas");
    setAttribute(Qt::WA_NoSystemBackground);
}

// Deletes the views through their slots while the canvas is still whole, before QWidget's
// destructor would delete them as children.
DrawCanvas::~DrawCanvas() {
    slots_.clear();
}

// Measures the price up from the band's bottom, then takes off half the view's height so that the
// line itself lies on the price. With height 300, `safeTop` 20, `safeBottom` 30 and a range of 100
// to 200, the band is 250; price 150 lies 125 above its bottom, so the top is 20 + 250 - 125 - 10
// = 135 and the line runs at 145.
std::optional<double> DrawCanvas::lineViewTop(double price) const {
    const double band = height() - safeTop - safeBottom;
    const double span = maxPrice - minPrice;
    // A range of one price would divide by zero; the line is put at the band's bottom instead.
    const double fromBottom = span == 0 ? 0 : (price - minPrice) * band / span;
    const double top = safeTop + band - fromBottom - kLineViewHeight / 2.0;
    if (!std::isfinite(top)) return std::nullopt;
    return top;
}

// With height 300, insets 20 and 30 and a range of 100 to 200, y = 145 gives 200 - 125 * 100 / 250
// = 150. The result is not clamped: y = 10, above the band, gives 204.
double DrawCanvas::priceAtDrag(double y) const {
    // The finger holds the line's middle: the price there on the chart's scale, the exact
    // inverse of the placement.
    const double band = height() - safeTop - safeBottom;
    // Insets that use up the whole height leave no scale to divide by, so the top price is the
    // answer.
    if (band <= 0) return maxPrice;
    return maxPrice - (y - safeTop) * (maxPrice - minPrice) / band;
}

// Checks both lists because callers go on to use the index in `models` and in `slots_`, which have
// no bounds check of their own.
bool DrawCanvas::validIndex(std::size_t index) const {
    return index < models.size() && index < slots_.size();
}

std::shared_ptr<DrawLineBody> DrawCanvas::currentLine() const {
    if (!selectedIndex || !validIndex(*selectedIndex)) return nullptr;
    return models[*selectedIndex];
}

std::optional<std::size_t> DrawCanvas::indexOfTag(int tag) const {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i]->tag == tag) return i;
    }
    return std::nullopt;
}

// `index` must lie within `slots_`; it is not checked here. A view outside the price range is
// still moved to its computed place and merely hidden, so its frame stays in step with its price.
void DrawCanvas::place(std::size_t index, std::optional<double> price, bool arrange) {
    PriceLineView* view = slots_[index]->view;
    if (!view) return;
    const auto top = price ? lineViewTop(*price) : std::nullopt;
    if (!top) {
        view->hide();
    } else {
        moveFrame(*view, *top);
        view->setVisible(*price >= minPrice && *price <= maxPrice);
    }
    if (arrange) arrangeTitles();
}

void DrawCanvas::moveFrame(PriceLineView& view, double top) {
    // The side of the title is decided from the rounded position, the same one the view moves to,
    // so the two cannot disagree by a fraction of a point.
    const int frame = static_cast<int>(std::lround(top));
    // The title hangs from the line's top edge; it stands on that edge, above the line, when it
    // would pass the band's bottom (the volume panel under the chart would cover it).
    const double lineTop = frame + kLineViewHeight / 2.0 - 0.5;
    view.setTitleAbove(lineTop + PriceLineView::kTitleHeight > height() - safeBottom);
    view.moveFrame(frame);
}

void DrawCanvas::keepClearOfLabels(ui::chart::ChartWidget* chart) {
    labelChart_ = chart;
    placeAll();
}

// Takes over the cross-hair's `alertMoved` handler, replacing one set before. The handler may be
// called after the canvas is gone, hence the QPointer check. The gaps are looked up before the
// titles are arranged, since arrangeTitles() reads them.
void DrawCanvas::keepClearOfReadOut(KLineXYView& crossHair) {
    readOut_ = &crossHair;
    QPointer<DrawCanvas> self = this;
    crossHair.alertMoved = [self] {
        if (!self) return;
        self->findLabelGaps();
        self->arrangeTitles();
    };
    findLabelGaps();
    arrangeTitles();
}

// Rebuilds the gaps from nothing and converts each box from its own widget's coordinates to the
// canvas's. The views get the list even when it is empty, which closes gaps left by labels that
// have gone. Titles are not moved here; the caller arranges them afterwards.
void DrawCanvas::findLabelGaps() {
    labelGaps_.clear();
    if (labelChart_) {
        const QPointF origin = mapFromGlobal(labelChart_->mapToGlobal(QPointF(0, 0)));
        // Two points clear of the text on either side.
        for (const QRectF& box : ui::chart::valueLabelBoxes(labelChart_->chart()))
            labelGaps_.push_back(box.translated(origin).adjusted(-2, 0, 2, 0));
    }
    if (readOut_) {
        if (const auto box = readOut_->alertBox())
            labelGaps_.push_back(
                box->translated(mapFromGlobal(readOut_->mapToGlobal(QPointF(0, 0)))));
    }
    for (const auto& slot : slots_)
        if (slot->view) slot->view->setStrokeGaps(labelGaps_);
}

void DrawCanvas::placeAll() {
    findLabelGaps();
    for (std::size_t i = 0; i < slots_.size() && i < models.size(); ++i) {
        PriceLineView* view = slots_[i]->view;
        const auto& line = models[i];
        // A view that does not show the line at its own index is skipped, so it is never moved to
        // another line's price.
        if (!view || !line || view->model() != line) continue;
        view->resize(width(), view->height());
        // Titles are arranged once after the loop, not per line: halfway through, some views would
        // still stand at their old heights.
        place(i, line->isChange ? line->changePrice : line->price, false);
    }
    arrangeTitles();
}

void DrawCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeAll();
}

// New text can change a title's width, so the titles are arranged again even though the view has
// not moved.
void DrawCanvas::redraw(std::size_t index) {
    if (PriceLineView* view = slots_[index]->view) view->update(models[index]);
    arrangeTitles();
}

// Collects the titles of the views not hidden and gives each the left offset computed for it.
// `shown` and `titles` are filled together, so entry i of the offsets belongs to view i.
void DrawCanvas::arrangeTitles() {
    std::vector<PriceLineView*> shown;
    std::vector<LineTitle> titles;
    for (const auto& slot : slots_) {
        PriceLineView* view = slot->view;
        // isHidden() rather than !isVisible(): a view counts even while the canvas itself is not
        // on screen yet.
        if (!view || view->isHidden()) continue;
        shown.push_back(view);
        titles.push_back({view->y() + view->titleRect().top(), view->titleWidth()});
    }
    // Nor an axis label of the chart.
    std::vector<KeptBox> labels;
    for (const QRectF& gap : labelGaps_)
        labels.push_back({gap.left(), gap.top(), gap.width(), gap.height()});
    const auto lefts = lineTitleOffsets(titles, kLineViewHeight, 4, labels);
    for (std::size_t i = 0; i < shown.size(); ++i) shown[i]->setTitleLeft(lefts[i]);
}

// Appends the slot at the end, so the line must already stand at the matching place in `models`;
// otherwise its view stays hidden.
void DrawCanvas::addLineView(int tag, const std::shared_ptr<DrawLineBody>& model) {
    auto slot = std::make_unique<Slot>();
    slot->tag = tag;
    const QRect frame(0, 0, width(), kLineViewHeight);
    auto* view = new PriceLineView(frame, model, quote, contractLookup, this);
    view->setStrokeGaps(labelGaps_);
    if (links != LinksLive{}) {
        view->links = links;
        view->update(model);
    }
    slot->view = view;
    slot->tap = std::make_unique<ui::TapGesture>(view);
    slot->tap->action = [this, tag](ui::GestureRecognizer&) { tapLine(tag); };
    slot->pan = std::make_unique<ui::PanGesture>(view);
    // The drag position comes in the view's coordinates, and the view moves along with the finger,
    // so it is mapped to the canvas, which stays still.
    slot->pan->action = [this, tag, view](ui::GestureRecognizer& g) {
        dragLine(tag, g.state(), view->mapTo(this, g.location().toPoint()));
    };
    // The slot goes into the list before place(), which looks the view up by index.
    slots_.push_back(std::move(slot));
    const std::size_t index = slots_.size() - 1;
    view->show();
    if (index < models.size() && models[index] == model) {
        place(index, model ? model->price : std::nullopt);
    } else {
        // A view whose line is not at its place in the list: shown nowhere.
        view->hide();
        arrangeTitles();
    }
}

// Leaves `models` and `selectedIndex` as they are; the selection counts as valid again once views
// are rebuilt for those lines.
void DrawCanvas::removeLineViews() {
    slots_.clear();
}

std::vector<PriceLineView*> DrawCanvas::lineViews() const {
    std::vector<PriceLineView*> out;
    for (const auto& slot : slots_) {
        if (slot->view) out.push_back(slot->view.data());
    }
    return out;
}

std::vector<int> DrawCanvas::lineTags() const {
    std::vector<int> out;
    for (const auto& slot : slots_) out.push_back(slot->tag);
    return out;
}

void DrawCanvas::updateQuote() {
    for (const auto& slot : slots_) {
        if (!slot->view) continue;
        slot->view->quote = quote;
        slot->view->links = links;
        slot->view->update(slot->view->model());
    }
    arrangeTitles();
}

// The range is set first and the gaps are looked up before the loop, because addLineView() uses
// both. Tags start again from 0, equal to the indexes.
void DrawCanvas::setPriceRange(double minimum, double maximum, double centre) {
    minPrice = minimum;
    maxPrice = maximum;
    centerPrice = centre;
    removeLineViews();
    findLabelGaps();
    for (std::size_t i = 0; i < models.size(); ++i) addLineView(static_cast<int>(i), models[i]);
}

void DrawCanvas::followScale(double top, double bottomInset, double minimum, double maximum,
                             double centre) {
    centerPrice = centre;
    safeTop = top;
    safeBottom = bottomInset;
    minPrice = minimum;
    maxPrice = maximum;
    placeAll();
}

// ---- Editing

void DrawCanvas::addNewLine(const std::shared_ptr<DrawLineBody>& line,
                            const std::function<void()>& onReject,
                            const std::function<void()>& onAdded) {
    if (!line) return;
    // Only an unsaved change blocks a new line; a current line without one simply goes back to
    // await below.
    if (auto current = currentLine();
        current && current->status == DrawLineStatus::drawing && current->isChange) {
        if (onReject) onReject();
        return;
    }
    if (!ofKind(*line, lineType)) {
        Log::debug(kWrongKind);
        return;
    }
    if (auto current = currentLine()) {
        current->status = DrawLineStatus::await;
        current->isChange = false;
        redraw(*selectedIndex);
    }
    models.push_back(line);
    selectedIndex = models.size() - 1;
    // Counting on from the last tag keeps tags unique after a deletion: with tags 0, 1, 2 and the
    // middle one removed, the new line gets 3, whereas the list's size would give 2 again.
    const int tag = slots_.empty() ? 1 : slots_.back()->tag + 1;
    addLineView(tag, line);
    redraw(*selectedIndex);
    if (onAdded) onAdded();
}

// Leaves `selectedIndex` to the caller, as tapLine() does after the call. `changePrice` is kept
// although `isChange` is cleared. An invalid `from` stops everything before `to` is touched.
void DrawCanvas::select(std::optional<std::size_t> from, std::size_t to) {
    if (!validIndex(to)) return;
    if (from) {
        if (!validIndex(*from)) return;
        models[*from]->status = DrawLineStatus::await;
        models[*from]->isChange = false;
        redraw(*from);
    }
    models[to]->status = DrawLineStatus::drawing;
    models[to]->isChange = false;
    redraw(to);
    if (delegate) delegate->didSelectLine(models[to], lineType);
}

// Unlike select(), this drops `changePrice`, moves the old line's view back to its stored price
// and sets `selectedIndex` itself, after the delegate has been told.
void DrawCanvas::revertAndSelect(std::size_t from, std::size_t to) {
    if (!validIndex(from) || !validIndex(to)) return;
    auto& old = *models[from];
    old.isChange = false;
    old.changePrice.reset();
    old.status = DrawLineStatus::await;
    place(from, old.price.value_or(0));
    redraw(from);
    auto& next = *models[to];
    next.isChange = false;
    next.status = DrawLineStatus::drawing;
    place(to, next.price.value_or(0));
    redraw(to);
    if (delegate) delegate->didSelectLine(models[to], lineType);
    selectedIndex = to;
}

void DrawCanvas::tapLine(int tag) {
    const auto index = indexOfTag(tag);
    if (!index || !validIndex(*index)) return;
    const auto& line = models[*index];
    // Has to come before the kind check: a position line is not of the stop-loss kind and would be
    // turned away there.
    if (lineType == DrawLineType::stopLoss && line->status == DrawLineStatus::finish &&
        line->lineType == DrawLineType::positionLine) {
        if (delegate) delegate->addStopLossLine(line);
        return;
    }
    if (!ofKind(*line, lineType)) {
        Log::debug(kWrongKind);
        return;
    }
    if (line->status == DrawLineStatus::drawing || line->status == DrawLineStatus::finish) return;
    // With an unsaved edit the selection stays as it is, and the answer is passed to the delegate.
    // The indexes and the mode are captured as they were at the tap, and the QPointer covers a
    // canvas destroyed while the question is open.
    if (auto current = currentLine(); current && current->isChange) {
        Log::debug("数据切换之前请先保存");
        const std::size_t from = *selectedIndex;
        const std::size_t to = *index;
        const DrawLineType type = lineType;
        QPointer<DrawCanvas> self(this);
        auto alert = ui::AlertController::saveChanges(
            kSaveChangesTitle,
            [self, type] {
                if (self && self->delegate) self->delegate->saveChangedLine(type);
            },
            [self, from, to] {
                if (self && self->delegate) self->delegate->discardChangedLine(from, to);
            });
        ui::AlertController::present(std::move(alert), this);
        return;
    }
    select(selectedIndex, *index);
    selectedIndex = *index;
}

// Only the current line follows a drag. A position outside the canvas's sides or the allowed
// heights is ignored, so the line keeps the last price it was given.
void DrawCanvas::dragLine(int tag, ui::GestureState state, QPointF at) {
    if (!selectedIndex || !validIndex(*selectedIndex)) return;
    if (slots_[*selectedIndex]->tag != tag) return;
    const double h = kLineViewHeight;
    if (at.x() < 0 || at.x() > width() || at.y() < safeTop - h / 2 || at.y() > height() - h / 2) {
        return;
    }
    const std::size_t index = *selectedIndex;
    auto& line = *models[index];
    if (state == ui::GestureState::began) {
        // select() clears `isChange` and tells the delegate that the line is current, so the flag
        // is set only after it.
        select(std::nullopt, index);
        line.isChange = true;
    }
    if (state != ui::GestureState::began && state != ui::GestureState::changed &&
        state != ui::GestureState::ended) {
        return;
    }
    line.changePrice = priceAtDrag(at.y());
    line.isChange = true;
    redraw(index);
    if (PriceLineView* view = slots_[index]->view) {
        // The view is put straight under the finger instead of through place(), which would hide
        // it when the price leaves the range; the upper limit allows half a view's height above
        // the band.
        moveFrame(*view, at.y() - h / 2);
        view->show();
    }
    arrangeTitles();
}

// Values not passed keep their old state. A price goes to `changePrice`, while direction and
// volume are written to the line at once.
void DrawCanvas::updateCurrentLine(std::optional<double> price,
                                   std::optional<TradeDirection> direction,
                                   std::optional<std::int64_t> volume) {
    if (!price && !direction && !volume) return;
    auto line = currentLine();
    if (!line) return;
    if (!ofKind(*line, lineType)) {
        Log::debug(kWrongKind);
        return;
    }
    line->isChange = true;
    if (price) {
        line->changePrice = *price;
        place(*selectedIndex, *price);
    }
    if (direction) line->direction = *direction;
    if (volume) line->volume = *volume;
    redraw(*selectedIndex);
}

// `check` is called only when the save is refused, with empty values when there is no usable line;
// `onSave` is called only when it goes through.
void DrawCanvas::saveCurrentLine(
    const std::function<void(std::optional<std::int64_t>, std::optional<TradeDirection>)>& check,
    const std::function<void(const std::shared_ptr<DrawLineBody>&)>& onSave) {
    const auto report = [&](std::optional<std::int64_t> volume,
                            std::optional<TradeDirection> direction) {
        if (check) check(volume, direction);
    };
    if (!selectedIndex || *selectedIndex >= models.size()) {
        report(std::nullopt, std::nullopt);
        return;
    }
    const auto line = models[*selectedIndex];
    if (!ofKind(*line, lineType)) {
        report(std::nullopt, std::nullopt);
        Log::debug(kWrongKind);
        return;
    }
    // A condition order needs a direction other than none and a volume other than zero. What the
    // line has is reported, so the listener can tell which one is missing.
    if (lineType == DrawLineType::conditionOrder &&
        (!line->direction || *line->direction == TradeDirection::none || !line->volume ||
         *line->volume == 0)) {
        report(line->volume, line->direction);
        return;
    }
    if (line->changePrice) line->price = line->changePrice;
    // A warning line is finished here: it returns to await and nothing stays selected. In the
    // other modes `isChange`, the status and the selection are left as they are when `onSave`
    // runs.
    if (lineType == DrawLineType::warning) {
        line->isChange = false;
        line->status = DrawLineStatus::await;
        if (validIndex(*selectedIndex)) redraw(*selectedIndex);
        selectedIndex.reset();
    }
    if (onSave) onSave(line);
}

void DrawCanvas::deleteCurrentLine(
    const std::function<void()>& onNone,
    const std::function<void(const std::shared_ptr<DrawLineBody>&)>& onDelete) {
    if (!selectedIndex || *selectedIndex >= slots_.size()) {
        if (onNone) onNone();
        return;
    }
    const std::size_t index = *selectedIndex;
    if (index >= models.size()) {
        if (onNone) onNone();
        return;
    }
    // A copy of the pointer, not a reference into `models`: the line must survive the erase below
    // to reach `onDelete`.
    const auto line = models[index];
    if (!ofKind(*line, lineType)) {
        Log::debug(kWrongKind);
        if (onNone) onNone();
        return;
    }
    // A line with an order id, outside warning mode, stays in both lists and stays selected;
    // `onDelete` is merely told about it. Otherwise view and line are erased at the same index,
    // and later lines move down by one while keeping their tags, so taps still find them.
    if (lineType == DrawLineType::warning || !line->orderId || line->orderId->empty()) {
        slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(index));
        models.erase(models.begin() + static_cast<std::ptrdiff_t>(index));
        selectedIndex.reset();
        arrangeTitles();
    }
    if (onDelete) onDelete(line);
}

}  // namespace fc
