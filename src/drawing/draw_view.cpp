/*
 * Shows a set of trading lines on a canvas and keeps three mode bars along the bottom of the
 * window. Lines pass from `models` through the display settings in `reloadLines` to `showLines`,
 * which rebuilds the canvas's views. Quotes and link states may arrive before the view loads: they
 * are stored, then given to the canvas when `viewDidLoad` creates it. After changing `lineType` or
 * the touch flag, call `updateInteractionState`, since neither change moves the canvas's mode or
 * the bars by itself.
 */
#include "drawing/draw_view.h"

#include <QtWidgets/qwidget.h>

#include "drawing/analysis_line_provider.h"
#include "drawing/draw_canvas.h"
#include "shell/router.h"
#include "ui/dynamic_color.h"

namespace fc {

namespace {

// The height of a mode's bar at the bottom of an overlay.
constexpr int kModeBarHeight = 49;

QWidget* makeModeBar(QWidget* parent, const char* name) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(name);
    ui::setBackground(bar, ui::DynamicColor::named("c.nav"));
    bar->hide();
    return bar;
}

// Qt applies this attribute to the children too, so the canvas goes deaf together with the root
// view; bars already moved to the window are not affected.
void setTakesTouches(QWidget* view, bool enabled) {
    view->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

// The display item that shows the trading lines of `type`; none for the kinds always shown.
std::optional<DrawingDisplayItem> displayItemOf(std::optional<DrawLineType> type) {
    if (!type) return std::nullopt;
    switch (*type) {
        case DrawLineType::conditionOrder:
            return DrawingDisplayItem::orderLine;
        case DrawLineType::stopLoss:
            return DrawingDisplayItem::stopLossLine;
        case DrawLineType::positionLine:
            return DrawingDisplayItem::positionLine;
        case DrawLineType::pendingLine:
            return DrawingDisplayItem::pendingLine;
        case DrawLineType::analysisLine:
            return DrawingDisplayItem::analysisLine;
        // No display item means no switch can hide the line: `reloadLines` lets it through, as it
        // does a line without a type.
        case DrawLineType::warning:
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

// Keeps the input order and skips null entries; the result shares the position objects rather than
// copying them.
std::vector<std::shared_ptr<RspPosition>> filterPositionsByContract(
    const std::vector<std::shared_ptr<RspPosition>>& positions, std::string_view contractCode) {
    std::vector<std::shared_ptr<RspPosition>> out;
    for (const auto& position : positions) {
        if (position && position->contractCode == contractCode) out.push_back(position);
    }
    return out;
}

// ---- DrawView

DrawView::DrawView(double safeTop, double safeBottom,
                   std::vector<std::shared_ptr<DrawLineBody>> models)
    : safeTop(safeTop), safeBottom(safeBottom), models(std::move(models)) {}

// The bars are held by QPointer, so if the window was destroyed first and took them along, these
// read null and the delete does nothing.
DrawView::~DrawView() {
    // The bars live on the window, not in the overlay: they go with it.
    for (QWidget* bar : {orderBar_.data(), warningBar_.data(), stopLossBar_.data()}) delete bar;
}

// The order is fixed: `viewDidLoad` takes order, warning and stop-loss by index, and `at` throws
// if an override returns fewer than three.
std::vector<QWidget*> DrawView::makeModeBars() {
    return {makeModeBar(view(), "drawOrderBar"), makeModeBar(view(), "drawWarningBar"),
            makeModeBar(view(), "drawStopLossBar")};
}

int DrawView::modeBarHeight(QWidget*) const {
    return kModeBarHeight;
}

void DrawView::viewDidLoad() {
    auto* root = view();
    root->setAttribute(Qt::WA_NoSystemBackground);
    canvas_ = new DrawCanvas({}, quote_, safeTop, safeBottom, root);
    canvas_->links = links_;
    const auto bars = makeModeBars();
    orderBar_ = bars.at(0);
    warningBar_ = bars.at(1);
    stopLossBar_ = bars.at(2);
    // The flag starts out true, so it must be off before `updateInteractionState` runs: that call
    // then hides the bars and loads the first lines onto the still empty canvas.
    setUserInteractionEnabled(false);
    lineType = DrawLineType::conditionOrder;
    updateInteractionState();
}

void DrawView::viewDidLayoutSubviews() {
    placeModeBars();
}

void DrawView::placeModeBars() {
    if (!isViewLoaded()) return;
    QWidget* host = view()->window();
    if (!host) return;
    for (QWidget* bar : {orderBar_.data(), warningBar_.data(), stopLossBar_.data()}) {
        if (!bar) continue;
        if (bar->parentWidget() != host) {
            // `setParent` hides a widget, so its state is read first and put back after.
            // `isHidden` asks for the bar's own flag, while `isVisible` would also be false under
            // a hidden parent.
            const bool shown = !bar->isHidden();
            bar->setParent(host);
            bar->setVisible(shown);
        }
        const int height = modeBarHeight(bar);
        // In a window 800 high, a bar of 49 starts at y = 751. Raising it keeps it above its
        // siblings in the window.
        bar->setGeometry(0, host->height() - height, host->width(), height);
        bar->raise();
    }
}

void DrawView::setQuote(std::optional<RspQuote> quote) {
    quote_ = std::move(quote);
    if (!canvas_) return;
    canvas_->quote = quote_;
    canvas_->updateQuote();
}

void DrawView::setLinksLive(LinksLive links) {
    if (links_ == links) return;
    links_ = links;
    if (!canvas_) return;
    canvas_->links = links;
    canvas_->updateQuote();
}

void DrawView::setUserInteractionEnabled(bool enabled) {
    interactive_ = enabled;
    if (isViewLoaded()) setTakesTouches(view(), enabled);
}

void DrawView::updateInteractionState() {
    if (!canvas_) return;
    canvas_->lineType = lineType;
    orderBar_->setVisible(interactive_ && lineType == DrawLineType::conditionOrder);
    warningBar_->setVisible(interactive_ && lineType == DrawLineType::warning);
    stopLossBar_->setVisible(interactive_ && lineType == DrawLineType::stopLoss);
    placeModeBars();
    // Turning touches off drops the selection and rebuilds the lines; turning them on leaves both
    // as they are.
    if (!interactive_) reloadLines(true);
}

// Line views are numbered by place in the filtered list, not in `models`: with three lines and the
// second hidden, the third gets index 1.
void DrawView::reloadLines(bool resetSelection) {
    if (!canvas_) return;
    std::vector<std::shared_ptr<DrawLineBody>> shown;
    for (const auto& line : models) {
        if (!line) continue;
        const auto item = displayItemOf(line->lineType);
        if (item && !isDrawingShown(drawingDisplayTemp, *item)) continue;
        shown.push_back(line);
    }
    showLines(shown, resetSelection);
}

void DrawView::showLines(const std::vector<std::shared_ptr<DrawLineBody>>& lines,
                         bool resetSelection) {
    if (!canvas_) return;
    // The canvas gets its new list before the old views are replaced, so each index handed to
    // `addLineView` already refers to that list.
    canvas_->models = lines;
    if (resetSelection) canvas_->selectedIndex.reset();
    canvas_->removeLineViews();
    for (std::size_t i = 0; i < canvas_->models.size(); ++i) {
        canvas_->addLineView(static_cast<int>(i), canvas_->models[i]);
    }
}

void DrawView::updateButtons(DrawLineType type) {
    (void)type;
}

std::shared_ptr<DrawView> makeTradingLineOverlay(Router& router, double safeTop,
                                                 double safeBottom) {
    // Falls back to the plain overlay both when no service is registered and when the service
    // returns null.
    if (auto overlays = router.service<TradingLineOverlays>()) {
        if (auto overlay = overlays->make(safeTop, safeBottom)) return overlay;
    }
    return ui::Screen::make<DrawView>(safeTop, safeBottom,
                                      std::vector<std::shared_ptr<DrawLineBody>>{});
}

}  // namespace fc
