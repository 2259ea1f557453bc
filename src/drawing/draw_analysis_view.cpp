/*
 * Runs the overlay on the chart in which analysis lines are drawn, selected and edited.
 * `lineTypeChange` prepares `tempLine`, points from the canvas go through `addAnalysisLine`, and
 * later choices from the tool bar go through `editSelected`. `models` holds the lines shown,
 * `currentIndex` points into it, and the tool bar's `model` is the same shared object as the
 * selected line. The provider is the store: `reloadLines` rebuilds `models` from it, so a change
 * must be stored before a reload or the list loses it. Price and pixel conversions are passed on
 * to `delegate`.
 */
#include "drawing/draw_analysis_view.h"

#include <QtWidgets/qwidget.h>

#include <algorithm>

#include "drawing/analysis_canvas.h"
#include "drawing/analysis_line_provider.h"
#include "drawing/analysis_tool_bar.h"
#include "drawing/point_view.h"
#include "model/contract_model.h"
#include "ui/gesture.h"
#include "ui/key_answers.h"

namespace fc {

namespace {

// Two absent cycles match, while an absent and a present one do not. Otherwise number and unit
// must both agree, so 5 and 15 of the same unit differ.
bool sameCycle(const std::optional<KlineCycleModel>& a, const std::optional<KlineCycleModel>& b) {
    if (!a || !b) return !a && !b;
    return a->number == b->number && a->unit == b->unit;
}

// When disabled, presses go through the overlay and its children to the widget beneath.
void setOverlayTakesTouches(QWidget* view, bool enabled) {
    view->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

}  // namespace

// The first entry for the item decides and later duplicates are not looked at. An item without an
// entry counts as not shown.
bool isDrawingShown(const std::vector<DrawingDisplaySetting>& settings, DrawingDisplayItem item) {
    for (const auto& setting : settings) {
        if (setting.item == item) return setting.state == 1;
    }
    return false;
}

// Only keeps the values. The views are made in `viewDidLoad`, which is why the methods below test
// `canvas_` and `toolBar_` first.
DrawAnalysisView::DrawAnalysisView(bool isTimeLine, std::optional<KlineCycleModel> cycleModel,
                                   double safeTop, double safeBottom,
                                   DrawLineAnalysisDelegate* delegate)
    : cycleModel(std::move(cycleModel)),
      safeTop(safeTop),
      safeBottom(safeBottom),
      isTimeLine(isTimeLine),
      delegate(delegate) {}

DrawAnalysisView::~DrawAnalysisView() = default;

void DrawAnalysisView::viewDidLoad() {
    auto* root = view();
    root->setAttribute(Qt::WA_NoSystemBackground);
    canvas_ = new DrawAnalysisCanvas(isTimeLine, safeTop, safeBottom, this, root);
    // A quote or lines that arrived before loading were only kept; the canvas gets them here.
    canvas_->quote = quote_;
    canvas_->models = models;
    canvas_->toast = [this](const std::string& text) { showToast(text); };

    // Taps under the main chart are not on it.
    bottomView_ = new QWidget(root);
    bottomView_->setObjectName("analysisBottomView");
    auto* bottomTap = new ui::TapGesture(bottomView_);
    // No member holds this recognizer, so its life is tied to the widget it listens to.
    QObject::connect(bottomView_, &QObject::destroyed, [bottomTap] { delete bottomTap; });
    bottomTap->action = [this](ui::GestureRecognizer&) {
        showToast(DrawAnalysisCanvas::kOutsideMainChart);
    };

    toolBar_ = new DrawLineAnalysisButtonsView(tempLine, this, root);
    toolBar_->toast = [this](const std::string& text) { showToast(text); };
    ui::answerKeys(toolBar_, {.enter = ui::ignoreKey, .escape = [this] {
                                  // `closeByKey`, when set, handles Esc alone. Otherwise the
                                  // overlay goes passive, which hides the tool bar and drops the
                                  // selection.
                                  if (closeByKey) {
                                      closeByKey();
                                      return;
                                  }
                                  setUserInteractionEnabled(false);
                                  updateInteractionState();
                              }});
    // The overlay starts passive, whatever was set before loading. To begin drawing, the owner
    // enables it, sets `lineType` to `analysisLine` and calls `updateInteractionState`.
    setUserInteractionEnabled(false);
    lineType = DrawLineType::conditionOrder;
    updateInteractionState();
}

void DrawAnalysisView::viewDidLayoutSubviews() {
    QWidget* root = view();
    if (bottomView_) {
        // Covers what is left under the main chart: with a frame 500 high in a root of 800 it
        // starts at 500 and is 300 high. A frame taller than the root gives height 0, not a
        // negative one.
        bottomView_->setGeometry(0, frame_.height(), root->width(),
                                 std::max(0, root->height() - frame_.height()));
    }
    if (toolBar_) {
        const int h = toolBar_->preferredHeight();
        // The tool bar stands on the chart's bottom edge but never below the root's. With a chart
        // bottom of 700, a root of 800 and a tool bar of 158 its top is 542; without a chart
        // bottom it is 642.
        const int bottom = std::min(chartBottom_.value_or(root->height()), root->height());
        toolBar_->setGeometry(0, bottom - h, root->width(), h);
        toolBar_->raise();
    }
}

void DrawAnalysisView::setQuote(std::optional<RspQuote> quote) {
    quote_ = std::move(quote);
    if (canvas_) canvas_->quote = quote_;
}

// Switches the touches only. `updateInteractionState` must follow, or the tool bar's visibility
// and the selection keep their former state.
void DrawAnalysisView::setUserInteractionEnabled(bool enabled) {
    interactive_ = enabled;
    if (isViewLoaded()) setOverlayTakesTouches(view(), enabled);
}

void DrawAnalysisView::updateInteractionState() {
    if (!canvas_) return;
    canvas_->lineType = lineType;
    toolBar_->setVisible(interactive_ && lineType == DrawLineType::analysisLine);
    // Going passive also gives up the selection and the line being drawn; points already stored
    // remain with the provider.
    if (!interactive_) cancelAnalysisLine();
}

void DrawAnalysisView::showToast(const std::string& text) const {
    if (toast) toast(text);
}

// ---- Lines shown

std::vector<std::shared_ptr<DrawLineAnalysisBody>> DrawAnalysisView::linesToShow() const {
    std::vector<std::shared_ptr<DrawLineAnalysisBody>> out;
    // Without a contract or a provider the list is empty, and so it is when the display setting
    // for analysis lines is off.
    if (!model || !model->contract || !lineProvider) return out;
    if (!isDrawingShown(drawingDisplayTemp, DrawingDisplayItem::analysisLine)) return out;
    const auto& code = model->contract->contractCode;
    for (const auto& line : lineProvider->lines()) {
        if (!line->contractCode || *line->contractCode != code) continue;
        // A line that does not say whether it belongs to the main series is left out, as is one
        // without a contract code.
        if (!line->isMainSeriel || *line->isMainSeriel != model->isMainSeriel) continue;
        if (isTimeLine) {
            // A time-line chart shows the lines of its own trade date only; other charts go by the
            // cycle instead.
            if (line->isTimeLine != true || line->tradeDate != tradeDate) continue;
        } else if (!sameCycle(line->cycleModel, cycleModel)) {
            continue;
        }
        out.push_back(line);
    }
    return out;
}

void DrawAnalysisView::reloadLines(bool resetSelection) {
    if (!canvas_) return;
    // Taken before `models` is replaced, because `currentIndex` refers to the old list. The line
    // is then found again by pointer: if it was at 2 and an earlier line has gone, the index
    // becomes 1.
    const auto selected = selectedLine();
    models = linesToShow();
    // The selection follows its line into the new list; a selected line no longer shown (the
    // display switched off, another contract or cycle) is no longer selected, and the tool bar
    // leaves it. The line being drawn stays the tool bar's.
    if (selected) {
        const auto at = std::find(models.begin(), models.end(), selected);
        if (at != models.end()) {
            currentIndex = static_cast<std::size_t>(at - models.begin());
        } else if (selected != tempLine) {
            selected->isSelect = false;
            currentIndex.reset();
            canvas_->removePointViews();
            if (toolBar_ && toolBar_->model == selected) showOnToolBar(nullptr);
        }
    }
    canvas_->models = models;
    // Resets the canvas's own index only; `currentIndex` here has been dealt with above.
    if (resetSelection) canvas_->currentIndex.reset();
    canvas_->removeAllLines();
    // Layers are added in the order of `models`, which matters because `recallBrokenLine` uses the
    // canvas's layer index as an index into `models`.
    for (const auto& line : models) canvas_->addLayer(line);
}

void DrawAnalysisView::refreshCurrentLine() {
    if (auto line = selectedLine(); line && canvas_) canvas_->refreshLine(line);
}

void DrawAnalysisView::updateFrame(const QRect& frame, std::optional<int> chartBottom) {
    frame_ = frame;
    chartBottom_ = chartBottom;
    if (!canvas_) return;
    // The canvas takes only the size of the frame and always starts at the root's top left corner.
    canvas_->setGeometry(QRect(QPoint(0, 0), frame.size()));
    viewDidLayoutSubviews();
}

std::shared_ptr<DrawLineAnalysisBody> DrawAnalysisView::selectedLine() const {
    // The index can outlive a shorter list, so one past the end counts as no selection.
    if (!currentIndex || *currentIndex >= models.size()) return nullptr;
    return models[*currentIndex];
}

void DrawAnalysisView::store(const std::shared_ptr<DrawLineAnalysisBody>& line) {
    if (lineProvider && line) lineProvider->addLine(line);
}

void DrawAnalysisView::showOnToolBar(std::shared_ptr<DrawLineAnalysisBody> line) {
    if (!toolBar_) return;
    // The assignment alone changes nothing on screen, hence the update right after it. Null leaves
    // only the kind cell active.
    toolBar_->model = std::move(line);
    toolBar_->updateButtonsState();
}

// Gives a new line the look of the last line shown, so settings carry on from one line to the
// next. It has to run before the line joins `models`: afterwards `back()` would be the line itself
// and nothing would be copied. With no line shown, it gets the default ratios, all checked.
void DrawAnalysisView::applyLastStyle(DrawLineAnalysisBody& line) const {
    if (models.empty()) {
        line.goldRatios.assign(kDefaultGoldRatios.begin(), kDefaultGoldRatios.end());
        line.goldRatioSelects.assign(kDefaultGoldRatios.size(), true);
        return;
    }
    const DrawLineAnalysisBody& last = *models.back();
    if (&last == &line) return;
    line.goldRatios = last.goldRatios;
    line.goldRatioSelects = last.goldRatioSelects;
    line.lineColor = last.lineColor;
    line.lineStyle = last.lineStyle;
    line.lineSpecies = last.lineSpecies;
    line.lineThickness = last.lineThickness;
    line.goldPriceType = last.goldPriceType;
}

// ---- Drawing a new line

void DrawAnalysisView::lineTypeChange(DrawAnalysisType type) {
    // Takes away the provisional body the tool bar made for the chosen kind; the real line arrives
    // there with its first point.
    showOnToolBar(nullptr);
    if (auto line = selectedLine()) {
        line->isSelect = false;
        if (canvas_) canvas_->removePointViews();
        // Cleared before the reload below, which would otherwise carry the old selection into the
        // new list.
        currentIndex.reset();
        tempLine.reset();
    }
    // A line left half drawn was stored with its first point, so it has to be removed from the
    // provider and the list rebuilt.
    if (lineProvider && lineProvider->removeUnfinishedLine()) reloadLines(true);

    const ContractModel* contract = model && model->contract ? model->contract.get() : nullptr;
    auto line = std::make_shared<DrawLineAnalysisBody>(DrawLineAnalysisBody::forContract(
        contract, lineProvider ? lineProvider->userId() : std::nullopt));
    line->isTimeLine = isTimeLine;
    if (contract) {
        // On the main series the line is named after the product, not after the contract of the
        // moment.
        line->contractName =
            model->isMainSeriel ? contract->productName + "主连" : contract->contractName;
    }
    line->cycleModel = cycleModel;
    line->isMainSeriel = model ? model->isMainSeriel : false;
    line->lineType = type;
    line->tradeDate = tradeDate;
    // Until it has a point the line lives only here, neither in `models` nor in the store.
    tempLine = std::move(line);
}

std::shared_ptr<DrawLineAnalysisBody> DrawAnalysisView::addAnalysisLine(
    const AnalysisPoint& point) {
    // Without a prepared line no kind has been chosen, and the point is refused with null.
    if (!tempLine) return nullptr;
    // A copy of the pointer, since `tempLine` may be reset below while the line is still needed.
    auto line = tempLine;
    if (line->lineType == DrawAnalysisType::straight) {
        // A straight line has one point, so a further one replaces it; the other kinds collect
        // theirs.
        line->linePoints = {point};
    } else {
        line->linePoints.push_back(point);
    }
    line->isSelect = true;
    if (line->lineType) {
        const auto needed = pointsToComplete(*line->lineType);
        // A kind with a set number of points ends itself here: if 2 are needed, the second point
        // marks it done and empties `tempLine`. A kind without a number keeps taking points.
        if (needed && line->linePoints.size() >= *needed) {
            line->isDone = true;
            tempLine.reset();
        }
    }
    const auto shown = std::find(models.begin(), models.end(), line);
    if (shown == models.end()) {
        // The first point, or a line no longer among the shown ones (the display was switched
        // off meanwhile): it joins the list.
        applyLastStyle(*line);
        models.push_back(line);
    }
    // One selected line at most.
    for (const auto& other : models) {
        if (other != line) other->isSelect = false;
    }
    showOnToolBar(line);
    // Stored after every point and before the reload, which reads the provider and would otherwise
    // drop the line again.
    store(line);
    reloadLines(true);
    const auto at = std::find(models.begin(), models.end(), line);
    // A line filtered out by `linesToShow` leaves no selection, though it is still returned to the
    // canvas.
    currentIndex =
        at == models.end() ? std::nullopt : std::optional<std::size_t>(at - models.begin());
    return line;
}

// ---- Selection

void DrawAnalysisView::selectAnalysisLine(const std::shared_ptr<DrawLineAnalysisBody>& line,
                                          std::size_t index) {
    currentIndex = index;
    showOnToolBar(line);
    // Must follow `showOnToolBar`, which may just have shown the button. Recall needs a picked
    // point, so it waits for `selectNodePoint`.
    if (toolBar_) toolBar_->showRecallButton(false);
    if (line && index < models.size()) models[index] = line;
}

void DrawAnalysisView::selectNodePoint(const std::shared_ptr<DrawLineAnalysisBody>&) {
    if (toolBar_) toolBar_->showRecallButton(true);
}

// Ends selection and drawing without deleting anything from the provider. The tool bar calls it
// when the kind picker opens, so a new kind is not written into the old line.
void DrawAnalysisView::cancelAnalysisLine() {
    if (canvas_) canvas_->deselectCurrentLine();
    currentIndex.reset();
    tempLine.reset();
    showOnToolBar(nullptr);
    if (canvas_) canvas_->update();
}

void DrawAnalysisView::modelChange(const std::shared_ptr<DrawLineAnalysisBody>& line) {
    store(line);
}

std::optional<AnalysisPoint> DrawAnalysisView::touchPointGetModel(double x, double y,
                                                                  double price) {
    return delegate ? delegate->touchPointGetModel(x, y, price) : std::nullopt;
}

QPointF DrawAnalysisView::getPixelForValues(const std::optional<std::string>& date, double price) {
    // Without a delegate the result is the origin, which a caller cannot tell from a real
    // position.
    return delegate ? delegate->getPixelForValues(date, price) : QPointF();
}

// ---- Editing the selected line

void DrawAnalysisView::editSelected(const std::function<void(DrawLineAnalysisBody&)>& edit) {
    // The common path of all edits: change, store, redraw. Without a selection nothing happens. A
    // line being drawn can be edited too, because it is selected from its first point on.
    auto line = selectedLine();
    if (!line) return;
    edit(*line);
    store(line);
    refreshCurrentLine();
}

void DrawAnalysisView::lineColorChange(DrawLineAnalysisColors color) {
    editSelected([color](DrawLineAnalysisBody& line) { line.lineColor = color; });
}

void DrawAnalysisView::lineSpeciesChange(DrawLineAnalysisSpecies species) {
    editSelected([species](DrawLineAnalysisBody& line) { line.lineSpecies = species; });
}

void DrawAnalysisView::lineStyleChange(DrawLineAnalysisStyle style) {
    editSelected([style](DrawLineAnalysisBody& line) { line.lineStyle = style; });
}

void DrawAnalysisView::lineThicknessChange(DrawLineThickness thickness) {
    editSelected([thickness](DrawLineAnalysisBody& line) { line.lineThickness = thickness; });
}

void DrawAnalysisView::lineGoldPriceChange(DrawLineGoldPrice position,
                                           const std::vector<bool>& goldRatioSelects,
                                           const std::vector<double>& goldRatios) {
    // Capturing by reference is enough, as `editSelected` runs the function before it returns.
    editSelected([&](DrawLineAnalysisBody& line) {
        line.goldPriceType = position;
        line.goldRatioSelects = goldRatioSelects;
        line.goldRatios = goldRatios;
    });
}

void DrawAnalysisView::lockAnalysisLine() {
    // The tool bar has switched only its picture; this is where the line itself becomes locked.
    editSelected([](DrawLineAnalysisBody& line) { line.isChange = false; });
}

void DrawAnalysisView::unLockAnalysisLine() {
    editSelected([](DrawLineAnalysisBody& line) { line.isChange = true; });
}

void DrawAnalysisView::saveBrokenLine() {
    // The broken line being drawn, once it has a point; else the selected line.
    auto line = selectedLine();
    if (tempLine && tempLine->lineType == DrawAnalysisType::broken &&
        !tempLine->linePoints.empty()) {
        line = tempLine;
    }
    if (!line) return;
    // The drawing ends here, while `line` keeps the object alive for the steps below.
    tempLine.reset();
    if (line->lineType == DrawAnalysisType::broken && line->linePoints.size() < 2) {
        // A broken line of one point shows nothing: it is not kept.
        removeLine(line);
        return;
    }
    // A saved broken line stays unlocked, so its points can still be changed.
    line->isChange = true;
    line->isDone = true;
    store(line);
    // A selected line only needs redrawing. Any other is brought in by rebuilding the list, with
    // the canvas's selection left alone.
    if (line == selectedLine()) {
        refreshCurrentLine();
    } else {
        reloadLines(false);
    }
}

void DrawAnalysisView::deleteAnalysisLine() {
    // The selected line is removed from the store as well. Otherwise there is at most a prepared
    // line without a selection, which is dropped before the list is rebuilt.
    if (auto line = selectedLine()) {
        removeLine(line);
        return;
    }
    tempLine.reset();
    if (canvas_) canvas_->removePointViews();
    showOnToolBar(nullptr);
    reloadLines(true);
}

// `line` must be a pointer of the caller's own, as both callers pass, not a reference to an
// element of `models`, which the erase moves. The provider's entry goes first, since the reload at
// the end would bring the line back.
void DrawAnalysisView::removeLine(const std::shared_ptr<DrawLineAnalysisBody>& line) {
    if (lineProvider) lineProvider->deleteLine(*line);
    std::erase(models, line);
    currentIndex.reset();
    tempLine.reset();
    if (canvas_) canvas_->removePointViews();
    showOnToolBar(nullptr);
    reloadLines(true);
}

void DrawAnalysisView::cancelBrokenLine() {
    // Once a point is set the broken line is normally the selected one, so cancelling deletes what
    // was stored of it.
    deleteAnalysisLine();
}

void DrawAnalysisView::recallBrokenLine() {
    // Works on the point picked on the canvas; with none picked there is nothing to take back.
    if (!canvas_ || !canvas_->currentPointView()) return;
    const auto i = canvas_->currentLayerIndex();
    if (!i || *i >= models.size()) return;
    // The view's tag is the point's index in the line. With points A, B, C, D and tag 2, C goes
    // and A, B, D remain, so index 2 now means D.
    const auto t = static_cast<std::size_t>(canvas_->currentPointView()->tag);
    auto line = models[*i];
    if (t < line->linePoints.size()) {
        line->linePoints.erase(line->linePoints.begin() + static_cast<std::ptrdiff_t>(t));
    }
    // Refreshes the recall button with the new count: from 5 points to 4 it stays, from 4 to 3 it
    // goes.
    showOnToolBar(line);
    // The removal is stored at once, so that a restart does not bring the point back.
    store(line);
    if (canvas_) canvas_->refreshLine(line);
    canvas_->selectPointView(t);
}

}  // namespace fc
