#include "drawing/draw_view.h"

#include <QtWidgets/qwidget.h>

#include "drawing/analysis_line_provider.h"
#include "drawing/draw_canvas.h"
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

void placeAtBottom(QWidget* bar, QWidget* over) {
    if (!bar || !over) return;
    bar->setGeometry(0, over->height() - kModeBarHeight, over->width(), kModeBarHeight);
    bar->raise();
}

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
        case DrawLineType::warning:
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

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

DrawView::~DrawView() = default;

void DrawView::viewDidLoad() {
    auto* root = view();
    root->setAttribute(Qt::WA_NoSystemBackground);
    canvas_ = new DrawCanvas({}, quote_, safeTop, safeBottom, root);
    orderBar_ = makeModeBar(root, "drawOrderBar");
    warningBar_ = makeModeBar(root, "drawWarningBar");
    stopLossBar_ = makeModeBar(root, "drawStopLossBar");
    setUserInteractionEnabled(false);
    lineType = DrawLineType::conditionOrder;
    updateInteractionState();
}

void DrawView::viewDidLayoutSubviews() {
    for (QWidget* bar : {orderBar_.data(), warningBar_.data(), stopLossBar_.data()}) {
        placeAtBottom(bar, view());
    }
}

void DrawView::setQuote(std::optional<RspQuote> quote) {
    quote_ = std::move(quote);
    if (!canvas_) return;
    canvas_->quote = quote_;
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
    if (!interactive_) reloadLines(true);
}

void DrawView::reloadLines(bool resetSelection) {
    if (!canvas_) return;
    canvas_->models.clear();
    for (const auto& line : models) {
        if (!line) continue;
        const auto item = displayItemOf(line->lineType);
        if (item && !isDrawingShown(drawingDisplayTemp, *item)) continue;
        canvas_->models.push_back(line);
    }
    if (resetSelection) canvas_->selectedIndex.reset();
    canvas_->removeLineViews();
    for (std::size_t i = 0; i < canvas_->models.size(); ++i) {
        canvas_->addLineView(i, canvas_->models[i]);
    }
}

void DrawView::updateButtons(DrawLineType type) {
    (void)type;
}

}  // namespace fc
