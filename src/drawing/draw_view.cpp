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

bool isDrawingShown(const std::vector<DrawingDisplaySetting>& settings, DrawingDisplayItem item) {
    for (const auto& setting : settings) {
        if (setting.item == item) return setting.state == 1;
    }
    return false;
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

// ---- DrawAnalysisView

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
    canvas_ = new DrawAnalysisCanvas(isTimeLine, safeTop, safeBottom, root);
    canvas_->quote = quote_;
    toolBar_ = makeModeBar(root, "drawAnalysisBar");
    setUserInteractionEnabled(false);
    lineType = DrawLineType::conditionOrder;
    updateInteractionState();
}

void DrawAnalysisView::viewDidLayoutSubviews() {
    if (toolBar_ && canvas_) {
        const int top = canvas_->geometry().bottom() + 1;
        toolBar_->setGeometry(0, top, view()->width(), kModeBarHeight);
        toolBar_->raise();
    }
}

void DrawAnalysisView::setQuote(std::optional<RspQuote> quote) {
    quote_ = std::move(quote);
    if (canvas_) canvas_->quote = quote_;
}

void DrawAnalysisView::setUserInteractionEnabled(bool enabled) {
    interactive_ = enabled;
    if (isViewLoaded()) setTakesTouches(view(), enabled);
}

void DrawAnalysisView::updateInteractionState() {
    if (!canvas_) return;
    canvas_->lineType = lineType;
    toolBar_->setVisible(interactive_ && lineType == DrawLineType::analysisLine);
    if (interactive_) return;
    // Leaving the mode drops the selection and the line being drawn.
    if (canvas_->currentIndex && *canvas_->currentIndex < canvas_->models.size()) {
        canvas_->models[*canvas_->currentIndex]->isSelect = false;
    }
    canvas_->currentIndex.reset();
    canvas_->removePointViews();
    tempLine.reset();
}

std::vector<std::shared_ptr<DrawLineAnalysisBody>> DrawAnalysisView::linesToShow() {
    std::vector<std::shared_ptr<DrawLineAnalysisBody>> out;
    if (!model || !model->contract || !lineProvider) return out;
    if (!isDrawingShown(drawingDisplayTemp, DrawingDisplayItem::analysisLine)) return out;
    const auto& code = model->contract->contractCode;
    for (const auto& line : lineProvider->lines()) {
        if (!line->contractCode || *line->contractCode != code) continue;
        if (!line->isMainSeriel || *line->isMainSeriel != model->isMainSeriel) continue;
        if (isTimeLine) {
            if (line->isTimeLine != true || line->tradeDate != tradeDate) continue;
        } else if (line->cycleModel != cycleModel) {
            continue;
        }
        out.push_back(line);
    }
    return out;
}

void DrawAnalysisView::reloadLines(bool resetSelection) {
    if (!canvas_) return;
    canvas_->models = linesToShow();
    if (resetSelection) canvas_->currentIndex.reset();
    canvas_->removeAllLines();
    for (const auto& line : canvas_->models) canvas_->addLayer(line);
}

void DrawAnalysisView::refreshCurrentLine() {
    if (canvas_) canvas_->update();
}

void DrawAnalysisView::updateFrame(const QRect& frame) {
    if (!canvas_) return;
    canvas_->setGeometry(QRect(QPoint(0, 0), frame.size()));
    viewDidLayoutSubviews();
}

}  // namespace fc
