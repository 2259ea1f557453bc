/*
 * Builds the option cells and square buttons for analysis lines and turns taps into calls to an
 * owner. A cell opens a picker in a popover with the tool bar as its delegate; the choice comes
 * back through that interface, is written into `model` and is then passed to `delegate`. The owner
 * shares the `model` object, so each side sees the other's edits, but nothing watches the field:
 * `updateButtonsState` must follow an assignment. For a broken line a second row of tools lies
 * over the cells until the line is saved, cancelled or deleted.
 */
#include "drawing/analysis_tool_bar.h"

#include <QtGui/qpainter.h>
#include <QtWidgets/qgraphicseffect.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qlayout.h>

#include "drawing/analysis_pickers.h"
#include "drawing/analysis_settings_view.h"
#include "ui/dynamic_color.h"
#include "ui/gesture.h"
#include "ui/key_answers.h"
#include "ui/layout_builder.h"
#include "ui/named_image.h"
#include "ui/popover.h"

namespace fc {

namespace {

constexpr double kDimmed = 0.3;
constexpr double kButtonRadius = 6;
constexpr const char* kCellImages[] = {"analysis_1", "analysis_2", "analysis_3",
                                       "analysis_4", "analysis_5", "analysis_6"};

// Sets both the mouse attribute and the enabled flag. The attribute lets a press on a dimmed view
// through to what lies beneath; the flag is what `onClick`, `onDeleteClick` and `onLockClick`
// read, so a direct call is refused as well.
void setActive(QWidget* view, bool active) {
    view->setAttribute(Qt::WA_TransparentForMouseEvents, !active);
    view->setEnabled(active);
    // Dimmed to 0.3; at full opacity without an effect.
    if (active) {
        // Qt deletes the effect set before, here and in the call below, so repeated switching
        // leaves none behind.
        view->setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = new QGraphicsOpacityEffect(view);
    effect->setOpacity(kDimmed);
    view->setGraphicsEffect(effect);
}

FUButton* squareButton(QWidget* parent, const char* image, const char* background) {
    auto* button = new FUButton(ui::namedPixmap(image, QSize(22, 22), 2.0), QString(),
                                ButtonStyle::vertical, QSize(22, 22), parent);
    ui::setBackground(button, ui::DynamicColor::named(background));
    button->setLayerCornerRadius(kButtonRadius);
    return button;
}

// One option cell: its image centred, a separator at its right edge. The separator is painted,
// not a child view: an opaque child of a dimmed cell would let the chart under the tool bar
// show through it.
class OptionCell : public QWidget {
public:
    OptionCell(const char* image, bool separated) : separated_(separated) {
        ui::setBackground(this, ui::DynamicColor::named("c.bg"));
        image_ = new QLabel(this);
        image_->setPixmap(ui::namedPixmap(image, QSize(22, 22), 2.0));
        image_->setScaledContents(true);
        // The image lets presses through to the cell, which is the widget the tap recognizer is
        // attached to.
        image_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        // 11 is half of the image's 22: in a cell 65 wide and 50 high the image stands at x 21, y
        // 14.
        image_->setGeometry(width() / 2 - 11, height() / 2 - 11, 22, 22);
    }
    void paintEvent(QPaintEvent*) override {
        if (!separated_) return;
        QPainter painter(this);
        painter.fillRect(width() - 1, 0, 1, height(),
                         ui::DynamicColor::named("c.bg.main").resolved());
    }

private:
    QLabel* image_ = nullptr;
    bool separated_ = false;
};

}  // namespace

DrawLineAnalysisButtonsView::DrawLineAnalysisButtonsView(std::shared_ptr<DrawLineAnalysisBody> line,
                                                         DrawLineAnalysisDelegate* delegate,
                                                         QWidget* parent)
    : QWidget(parent), model(std::move(line)), delegate(delegate) {
    setObjectName("drawAnalysisBar");
    // The views must exist before `updateButtonsState`, which uses the buttons and cells without a
    // null check.
    setupUI();
    updateButtonsState();
}

DrawLineAnalysisButtonsView::~DrawLineAnalysisButtonsView() {
    // The popover is made on the window, not on the tool bar, and its content holds this object as
    // delegate, so it must not stay open once the tool bar is gone.
    if (popover_) popover_->dismiss();
}

int DrawLineAnalysisButtonsView::preferredHeight() const {
    return kButtonSide + kGap + kButtonSide + kGap + kCellRowHeight + bottomInset;
}

// Null for a tag outside 0 to 5, which `onClick` takes as nothing to do.
QWidget* DrawLineAnalysisButtonsView::cell(int tag) const {
    return tag >= 0 && tag < kCellCount ? cells_[static_cast<std::size_t>(tag)] : nullptr;
}

void DrawLineAnalysisButtonsView::setupUI() {
    setAttribute(Qt::WA_NoSystemBackground);
    catcher_ = new QWidget(this);
    catcher_->setObjectName("analysisBarCatcher");
    auto catcherTap = std::make_unique<ui::TapGesture>(catcher_);
    // `toast` is read at the tap, not here, because the owner assigns it after construction.
    catcherTap->action = [this](ui::GestureRecognizer&) {
        if (toast) toast("请在主图区域画线");
    };
    // `taps_` owns the recognizers. As a member it is destroyed before the QWidget base deletes
    // the children they are attached to.
    taps_.push_back(std::move(catcherTap));

    bar_ = new QWidget(this);
    bar_->setObjectName("analysisCellRow");
    ui::setBackground(bar_, ui::DynamicColor::named("c.bg"));
    auto row = ui::Row(bar_, {});
    for (int tag = 0; tag < kCellCount; ++tag) {
        auto* cell = new OptionCell(kCellImages[tag], tag < kCellCount - 1);
        cell->setObjectName(QString("analysisCell%1").arg(tag));
        auto tap = std::make_unique<ui::TapGesture>(cell);
        // `tag` is captured by value, since the loop variable is gone when the tap comes.
        tap->action = [this, tag](ui::GestureRecognizer&) { onClick(tag); };
        taps_.push_back(std::move(tap));
        row.add(cell, {.stretch = 1});
        cells_[static_cast<std::size_t>(tag)] = cell;
    }

    delete_ = squareButton(this, "i.draw.analysis.delete", "c.bg.buy");
    delete_->setObjectName("analysisDelete");
    delete_->addTarget([this] { onDeleteClick(); });
    recall_ = squareButton(this, "i.draw.analysis.recall", "c.bg.buy");
    recall_->setObjectName("analysisRecall");
    recall_->addTarget([this] { onRecallClick(); });
    lock_ = squareButton(this, "i.draw.analysis.stop2", "c.bg");
    lock_->setObjectName("analysisLock");
    lock_->addTarget([this] { onLockClick(); });
    layoutViews();
}

void DrawLineAnalysisButtonsView::resizeEvent(QResizeEvent*) {
    layoutViews();
}

// Places everything upwards from the bottom edge. At the preferred height of 158 without an inset,
// the cell row starts at 158 - 50 = 108, delete at 108 - 10 - 44 = 54 and the lock at 54 - 10 - 44
// = 0, so any lower height cuts the lock off. A changed `bottomInset` counts only when this runs
// again, on a resize or when the broken-line tools are shown.
void DrawLineAnalysisButtonsView::layoutViews() {
    const int w = width();
    const int h = height();
    catcher_->setGeometry(rect());
    // Lowest in the stack, the catcher gets the taps that no cell or button takes, a dimmed delete
    // or lock button included.
    catcher_->lower();
    const int barTop = h - kCellRowHeight - bottomInset;
    bar_->setGeometry(0, barTop, w, kCellRowHeight + bottomInset);
    // The row's background reaches down through the inset, while the margin keeps the cells above
    // it.
    if (auto* layout = bar_->layout()) layout->setContentsMargins(0, 0, 0, bottomInset);
    delete_->setGeometry(w - kGap - kButtonSide, barTop - kGap - kButtonSide, kButtonSide,
                         kButtonSide);
    recall_->setGeometry(delete_->x() - kGap - kButtonSide, delete_->y(), kButtonSide, kButtonSide);
    lock_->setGeometry(w - kGap - kButtonSide, delete_->y() - kGap - kButtonSide, kButtonSide,
                       kButtonSide);
    if (brokenLineTools_) {
        // The tools cover the cells exactly and are raised above them, so no other option can be
        // tapped while they are up.
        brokenLineTools_->setGeometry(0, barTop, w, kCellRowHeight);
        brokenLineTools_->raise();
    }
}

// ---- State

void DrawLineAnalysisButtonsView::updateButtonsState() {
    // The state is worked out afresh from `model` each time, so calling this twice does no harm.
    // It also sets the recall button, undoing an earlier `showRecallButton`.
    const bool hasLine = model != nullptr;
    recall_->setVisible(hasLine && model->lineType == DrawAnalysisType::broken &&
                        model->linePoints.size() >= 4);
    setActive(delete_, hasLine);
    setActive(lock_, hasLine);
    // All cells first follow the presence of a line, then the exceptions are applied. The order
    // matters for cell 0: it stays usable without a line, because a new line starts there.
    for (QWidget* cell : cells_) setActive(cell, hasLine);
    setActive(cells_[0], true);
    if (hasLine && model->lineType) {
        // Straight loses the style cell (4), tendency and passage the settings cell (5), broken
        // both; gold keeps all six, as does a line whose kind is not set.
        switch (*model->lineType) {
            case DrawAnalysisType::straight:
                setActive(cells_[4], false);
                break;
            case DrawAnalysisType::tendency:
            case DrawAnalysisType::passage:
                setActive(cells_[5], false);
                break;
            case DrawAnalysisType::broken:
                setActive(cells_[4], false);
                setActive(cells_[5], false);
                break;
            case DrawAnalysisType::gold:
                break;
        }
    }
    setLockImage(hasLine && model->isChange);
}

// `updateButtonsState` shows the button by kind and point count alone, so a caller that wants it
// hidden must call this afterwards, as `selectAnalysisLine` does.
void DrawLineAnalysisButtonsView::showRecallButton(bool show) {
    recall_->setVisible(show && model && model->lineType == DrawAnalysisType::broken &&
                        model->linePoints.size() >= 4);
}

// Changes the picture and its flag only. The line's own `isChange` is written by the owner, and
// the next `updateButtonsState` sets the picture from it again.
void DrawLineAnalysisButtonsView::setLockImage(bool unlocked) {
    lockUnlocked_ = unlocked;
    lock_->setImage(ui::namedPixmap(unlocked ? "i.draw.analysis.stop" : "i.draw.analysis.stop2",
                                    QSize(22, 22), 2.0));
}

// ---- Taps

void DrawLineAnalysisButtonsView::dismissPopover() {
    if (popover_) popover_->dismiss();
    popover_ = nullptr;
}

void DrawLineAnalysisButtonsView::onClick(int tag) {
    QWidget* from = cell(tag);
    if (!from || !from->isEnabled()) return;
    const QRect frame(0, 0, width(), kCellRowHeight);
    QWidget* content = nullptr;
    switch (tag) {
        case 0:
            content =
                new DrawLineAnalysisTypeView(model ? model->lineType : std::nullopt, this, frame);
            // Must come after the picker is built: the owner answers by clearing `model`, and the
            // picker would then no longer show the current kind.
            if (delegate) delegate->cancelAnalysisLine();
            break;
        case 1:
            content = new DrawLineAnalysisColorsView(
                model ? model->lineColor : DrawLineAnalysisColors::main, this, frame);
            break;
        case 2:
            content = new DrawLineAnalysisThicknessView(
                model ? model->lineThickness : DrawLineThickness::level1, this, frame);
            break;
        case 3:
            content = new DrawLineAnalysisSpeciesView(
                model ? model->lineSpecies : DrawLineAnalysisSpecies::straight, this, frame);
            break;
        case 4:
            content = new DrawLineAnalysisStyleView(
                model ? model->lineStyle : DrawLineAnalysisStyle::straight,
                model && model->lineType ? *model->lineType : DrawAnalysisType::straight, this,
                frame);
            break;
        case 5:
            content = makeSettingsView();
            break;
        default:
            return;
    }
    // The open popover goes only now, so a tap refused above leaves it in place.
    dismissPopover();
    auto* popover = new ui::Popover(window());
    popover->backgroundColor = tag == 5 ? QColor(Qt::transparent) : QColor(Qt::white);
    popover->showContent(content, from);
    // Esc closes it; it goes with the tool bar.
    ui::answerKeys(popover, {.enter = ui::ignoreKey,
                             .escape =
                                 [p = QPointer<ui::Popover>(popover)] {
                                     // The guarded pointer covers a key that arrives after the
                                     // popover has been destroyed.
                                     if (p) p->dismiss();
                                 },
                             .page = this});
    popover_ = popover;
}

// The panel takes its own copies of the ratios and check flags, so edits reach the line only
// through `lineGoldPriceChange`. Gold gets the tall frame for its ratio rows, every other kind the
// 50 of the cell row.
QWidget* DrawLineAnalysisButtonsView::makeSettingsView() {
    const bool gold = model && model->lineType == DrawAnalysisType::gold;
    auto* view = new DrawLineAnalysisSettingsView(
        model ? model->lineType : std::nullopt,
        model ? model->goldPriceType : DrawLineGoldPrice::left,
        model ? model->goldRatios : std::vector<double>{},
        model ? model->goldRatioSelects : std::vector<bool>{}, this,
        QRect(0, 0, width(), gold ? kGoldSettingsHeight : kCellRowHeight), bottomInset);
    view->toast = [this](const std::string& text) {
        if (toast) toast(text);
    };
    return view;
}

void DrawLineAnalysisButtonsView::onDeleteClick() {
    if (!delete_->isEnabled()) return;
    // Without this the tools would stay over the cells with no line left to work on.
    removeBrokenLineTools();
    if (delegate) delegate->deleteAnalysisLine();
}

void DrawLineAnalysisButtonsView::onLockClick() {
    if (!lock_->isEnabled()) return;
    // `isChange` true means the line is unlocked. The picture changes before the owner is told;
    // the owner then flips the flag in the shared line, so the test must not be repeated after the
    // call.
    if (model && model->isChange) {
        setLockImage(false);
        if (delegate) delegate->lockAnalysisLine();
    } else {
        setLockImage(true);
        if (delegate) delegate->unLockAnalysisLine();
    }
}

void DrawLineAnalysisButtonsView::onRecallClick() {
    recallBrokenLine();
}

void DrawLineAnalysisButtonsView::showBrokenLineTools() {
    // Removing an old row first keeps it to one at most.
    removeBrokenLineTools();
    brokenLineTools_ = new BrokenLineToolsView(this, this);
    // A child added to a parent already on screen stays hidden until it is shown explicitly.
    brokenLineTools_->show();
    layoutViews();
}

// The row's own callbacks, `cancelBrokenLine` and `saveBrokenLine`, lead here, so the widget is
// deleted later and not under the running call. Hiding it uncovers the cells at once.
void DrawLineAnalysisButtonsView::removeBrokenLineTools() {
    if (brokenLineTools_) brokenLineTools_->deleteLater();
    if (brokenLineTools_) brokenLineTools_->hide();
    brokenLineTools_ = nullptr;
}

// ---- Choices

void DrawLineAnalysisButtonsView::lineTypeChange(DrawAnalysisType type) {
    dismissPopover();
    if (!model) model = std::make_shared<DrawLineAnalysisBody>();
    model->lineType = type;
    updateButtonsState();
    if (type == DrawAnalysisType::broken) showBrokenLineTools();
    if (delegate) delegate->lineTypeChange(type);
}

// The pattern of the next choices too: `model` is the very object the owner has selected, so it
// already holds the new value when the delegate stores and redraws it. Without a line the choice
// is only passed on.
void DrawLineAnalysisButtonsView::lineColorChange(DrawLineAnalysisColors color) {
    dismissPopover();
    if (model) model->lineColor = color;
    updateButtonsState();
    if (delegate) delegate->lineColorChange(color);
}

void DrawLineAnalysisButtonsView::lineSpeciesChange(DrawLineAnalysisSpecies species) {
    dismissPopover();
    if (model) model->lineSpecies = species;
    updateButtonsState();
    if (delegate) delegate->lineSpeciesChange(species);
}

void DrawLineAnalysisButtonsView::lineStyleChange(DrawLineAnalysisStyle style) {
    dismissPopover();
    if (model) model->lineStyle = style;
    updateButtonsState();
    if (delegate) delegate->lineStyleChange(style);
}

void DrawLineAnalysisButtonsView::lineThicknessChange(DrawLineThickness thickness) {
    dismissPopover();
    if (model) model->lineThickness = thickness;
    updateButtonsState();
    if (delegate) delegate->lineThicknessChange(thickness);
}

// The popover is not dismissed, unlike in the other choices: the call comes from the settings
// panel itself, which goes on being used.
void DrawLineAnalysisButtonsView::lineGoldPriceChange(DrawLineGoldPrice position,
                                                      const std::vector<bool>& goldRatioSelects,
                                                      const std::vector<double>& goldRatios) {
    if (model) {
        model->goldPriceType = position;
        model->goldRatioSelects = goldRatioSelects;
        model->goldRatios = goldRatios;
    }
    updateButtonsState();
    if (delegate) delegate->lineGoldPriceChange(position, goldRatioSelects, goldRatios);
}

void DrawLineAnalysisButtonsView::cancelBrokenLine() {
    removeBrokenLineTools();
    if (delegate) delegate->cancelBrokenLine();
}

void DrawLineAnalysisButtonsView::saveBrokenLine() {
    removeBrokenLineTools();
    if (delegate) delegate->saveBrokenLine();
}

// Reached from the square recall button as well as from the tools. The row stays up, since taking
// back a point does not end the line.
void DrawLineAnalysisButtonsView::recallBrokenLine() {
    if (delegate) delegate->recallBrokenLine();
}

void DrawLineAnalysisButtonsView::onClosePopover() {
    dismissPopover();
}

}  // namespace fc
