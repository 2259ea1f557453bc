/*
 * Shows the enabled K-line cycles as a grid of tappable cells, six to a line. The grid is built
 * from the preferences: the layout gives each cell its frame, and the cell of the current cycle is
 * marked. A tap travels from the cell's mouse release through its `onTap` to `select`, which hands
 * the cycle at that row to the delegate.
 */
#include "charts/kline_cycle_view.h"

#include <QtGui/qevent.h>
#include <QtGui/qpainter.h>

#include <cmath>

#include "charts/chart_label.h"
#include "store/pref.h"
#include "ui/dynamic_color.h"
#include "ui/window.h"

namespace fc {

namespace {

constexpr double kCellHeight = 50;
constexpr int kPerLine = 6;

}  // namespace

QRectF CustomKlineCollectionViewLayout::frame(std::size_t row, std::size_t section) const {
    const double w = (screenWidth - itemW) / itemCount;
    const auto count = static_cast<std::size_t>(std::max(itemCount, 1));
    const double column = static_cast<double>(row % count);
    const double line = static_cast<double>(row / count);
    const double x = static_cast<double>(section) * gridWidth + column * w;
    const double y = line * kCellHeight;
    return {x, y, w, kCellHeight};
}

CycleCell::CycleCell(QWidget* parent)
    : QWidget(parent),
      label_(new ChartLabel("c.main", ui::Font::system(14), Qt::AlignHCenter, this)) {
    ui::setBackground(this, ui::DynamicColor::named("c.bg"));
    // The label covers the whole cell, so without this it would be the widget under the pointer
    // instead of the cell.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CycleCell::setModel(std::optional<KlineCycleModel> model, bool selected) {
    model_ = std::move(model);
    isSelect_ = selected;
    label_->setTextUtf8(model_ ? model_->description() : "--");
    // The background depends on `isSelect_`, which Qt does not know about, so the repaint must be
    // requested.
    update();
}

std::string CycleCell::backgroundName() const {
    return isSelect_ ? "c.line.dash" : "c.nav";
}

std::string CycleCell::text() const {
    return label_->textUtf8();
}

void CycleCell::resizeEvent(QResizeEvent*) {
    label_->setGeometry(0, 0, std::max(0, width()), std::max(0, height()));
}

void CycleCell::paintEvent(QPaintEvent*) {
    // The cell's own colour, leaving a 0.5-point line of the background at right and bottom.
    QPainter painter(this);
    painter.fillRect(QRectF(0, 0, width() - 0.5, height() - 0.5),
                     ui::namedQColor(backgroundName()));
}

void CycleCell::mousePressEvent(QMouseEvent*) {
    pressed_ = true;
}

void CycleCell::mouseReleaseEvent(QMouseEvent* event) {
    // Qt sends the release to the widget that was pressed even when the pointer has left it.
    // Testing the position lets the user cancel a tap by sliding off the cell.
    const bool inside = rect().contains(event->position().toPoint());
    if (pressed_ && inside && onTap) onTap();
    pressed_ = false;
}

KLineCycleView::KLineCycleView(Preferences prefs, std::optional<KlineCycleModel> current,
                               QWidget* parent)
    : QWidget(parent), model(std::move(current)), prefs_(prefs), contentView_(new QWidget(this)) {
    ui::setBackground(this, ui::DynamicColor::named("c.nav"));
    setupCollectionView();
}

void KLineCycleView::setupCollectionView() {
    models_ = prefs_.enabledKlineCycles();
    // The cells are children of this widget and are deleted with it, so the pointers in `cells_`
    // must be dropped as well.
    delete collectionView_;
    cells_.clear();
    const double screenWidth = ui::Window::phoneSize.width;
    // Rounds up to whole lines: 6 cycles need one line, 7 need two and thus a height of 100, and
    // none gives 0.
    const auto lines = (models_.size() + kPerLine - 1) / kPerLine;
    gridHeight_ = static_cast<int>(lines) * static_cast<int>(kCellHeight);
    collectionView_ = new QWidget(contentView_);
    ui::setBackground(collectionView_, ui::DynamicColor::named("c.nav"));
    collectionView_->setGeometry(0, 0, static_cast<int>(screenWidth), gridHeight_);
    contentView_->setGeometry(0, 0, static_cast<int>(screenWidth), gridHeight_);
    CustomKlineCollectionViewLayout layout{kPerLine, 0, screenWidth, screenWidth};
    for (std::size_t row = 0; row < models_.size(); ++row) {
        auto* cell = new CycleCell(collectionView_);
        // Unit and number must both match, since 1 minute and 1 hour share the number. Without a
        // current model no cell is marked.
        const bool selected =
            model && model->unit == models_[row].unit && model->number == models_[row].number;
        cell->setModel(models_[row], selected);
        const QRectF f = layout.frame(row);
        // Whole points, each cell reaching where the next begins.
        const int left = static_cast<int>(std::lround(f.left()));
        // Rounds both edges rather than the width. At 62.5 points a cell the edges are 0, 63 and
        // 125, so the cells are 63 and 62 wide with no gap between them.
        const int right = static_cast<int>(std::lround(f.right()));
        cell->setGeometry(left, static_cast<int>(f.top()), right - left,
                          static_cast<int>(f.height()));
        // Captures the row, not the cycle; `models_` and the cells are filled together, so the
        // index fits the list.
        cell->onTap = [this, row] { select(row); };
        cells_.push_back(cell);
    }
    // A child created after its parent is already visible stays hidden until it is shown. The call
    // after it tells an enclosing layout that `sizeHint` may have changed.
    collectionView_->show();
    updateGeometry();
}

// A row past the end is ignored, and so is a tap after the delegate has gone. The marked cell is
// not moved here.
void KLineCycleView::select(std::size_t row) {
    if (row >= models_.size()) return;
    if (auto d = delegate.lock()) d->didSelectCycle(models_[row]);
}

QSize KLineCycleView::sizeHint() const {
    return {static_cast<int>(ui::Window::phoneSize.width), gridHeight_};
}

}  // namespace fc
