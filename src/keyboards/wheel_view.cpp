/*
 * Shows lists that turn like a wheel, with the chosen row resting in a centre band, and joins
 * three of them into a date picker. Scroll values are shifted by the space above the band, which
 * lets the first and last rows reach it. Drags, taps on other rows and wheel notches go through
 * settleOn(), which turns to a row and then emits rowSettled, while selectRow() emits nothing. The
 * picker answers rowSettled by reading its three rows as a date, holding it within the bounds and
 * rebuilding the lists.
 */
#include "keyboards/wheel_view.h"

#include <QtGui/qevent.h>
#include <QtGui/qpainter.h>
#include <QtWidgets/qboxlayout.h>
#include <QtWidgets/qscrollbar.h>
#include <QtWidgets/qstyleditemdelegate.h>

#include <algorithm>
#include <cmath>

#include "ui/layout_constants.h"
#include "ui/text_metrics.h"
#include "ui/while_alive.h"

namespace fc {

namespace {

// Movement in points after which a press on the wheel is a drag, not a tap.
constexpr double kWheelDragSlop = 5.0;

// A row of a wheel: its text centred, as tall as the wheel's rows.
class WheelRowDelegate : public QStyledItemDelegate {
public:
    explicit WheelRowDelegate(WheelView* wheel) : QStyledItemDelegate(wheel), wheel_(wheel) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Has to equal the wheel's row height, because the offset arithmetic multiplies and
        // divides by it.
        return {QStyledItemDelegate::sizeHint(option, index).width(), wheel_->rowHeight()};
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        painter->save();
        painter->setFont(option.font);
        painter->setPen(wheel_->palette().color(QPalette::Text));
        painter->drawText(option.rect, Qt::AlignCenter, index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

private:
    WheelView* wheel_;
};

}  // namespace

WheelView::WheelView(QWidget* parent) : QListView(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // offsetOf() and rowAt() work in pixels; scrolling per item would make the scroll bar count
    // rows.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setUniformItemSizes(true);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setFont(ui::qtFont(ui::Font::system(20)));
    setItemDelegate(new WheelRowDelegate(this));
    // The animation runs over a fraction from 0 to 1, and the real ends are in settleFrom_ and
    // settleTo_, so a new target needs no change to the animation itself.
    settle_.setStartValue(0.0);
    settle_.setEndValue(1.0);
    settle_.setDuration(settleMilliseconds);
    settle_.setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(&settle_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        setOffset(settleFrom_ + (settleTo_ - settleFrom_) * v.toDouble());
    });
    QObject::connect(&settle_, &QVariantAnimation::finished, this, [this] {
        setOffset(settleTo_);
        // The flag is cleared before the signal goes out, so a listener that starts another turn
        // keeps the flag it sets. The row test covers a model that shrank during the turn.
        if (std::exchange(tellOnSettle_, false) && row_ < rowCount()) rowSettled.emit(row_);
    });
}

WheelView::~WheelView() {
    settle_.stop();
}

void WheelView::setRowHeight(int height) {
    // At least 1, because rowAt() and the tap handling divide by it.
    rowHeight_ = std::max(height, 1);
    doItemsLayout();
    updateGeometries();
}

int WheelView::rowCount() const {
    return model() != nullptr ? model()->rowCount(rootIndex()) : 0;
}

int WheelView::selectedRow() const {
    return rowCount() > 0 ? std::clamp(row_, 0, rowCount() - 1) : -1;
}

void WheelView::selectRow(int row, bool animated) {
    const int count = rowCount();
    row = count > 0 ? std::clamp(row, 0, count - 1) : 0;
    if (animated) {
        settleOn(row, false);
        return;
    }
    // A jump also cancels a turn under way together with the signal it still owed.
    settle_.stop();
    tellOnSettle_ = false;
    row_ = row;
    setOffset(offsetOf(row));
}

QRect WheelView::centreBand() const {
    return QRect(0, static_cast<int>(padding()), viewport()->width(), rowHeight_);
}

void WheelView::reloadRows() {
    doItemsLayout();
    updateGeometries();
    // Keeps the remembered row if it still exists, otherwise takes the last one: row 7 becomes row
    // 4 when five rows are left.
    selectRow(row_);
}

double WheelView::padding() const {
    // The space above the band: a view 200 high with rows of 40 gives 80. It is negative when the
    // view is lower than one row.
    return std::floor((viewport()->height() - rowHeight_) / 2.0);
}

double WheelView::offsetOf(int row) const {
    return row * rowHeight_ - padding();
}

int WheelView::rowAt(double offset) const {
    const int count = rowCount();
    if (count == 0) return 0;
    // The inverse of offsetOf(), rounded to the nearest row. With padding 80 and rows of 40, row 3
    // rests at 3 * 40 - 80 = 40, and an offset of 55 gives 135 / 40 = 3.375, so row 3 again.
    const int row = static_cast<int>(std::lround((offset + padding()) / rowHeight_));
    return std::clamp(row, 0, count - 1);
}

double WheelView::offset() const {
    return verticalScrollBar()->value();
}

void WheelView::setOffset(double offset) {
    verticalScrollBar()->setValue(static_cast<int>(std::lround(offset)));
}

void WheelView::settleOn(int row, bool tell) {
    settle_.stop();
    // Set to the target before the turn starts, so a further wheel notch counts on from the target
    // and not from the row passing by.
    row_ = row;
    settleFrom_ = offset();
    settleTo_ = offsetOf(row);
    tellOnSettle_ = tell;
    // Already in place, so no animation runs and the signal goes out within this call instead of
    // later.
    if (std::abs(settleTo_ - settleFrom_) < 0.5) {
        setOffset(settleTo_);
        tellOnSettle_ = false;
        if (tell && row < rowCount()) rowSettled.emit(row);
        return;
    }
    settle_.start();
}

// The scroll range lets the first and the last row reach the centre band.
void WheelView::updateGeometries() {
    QListView::updateGeometries();
    const int pad = static_cast<int>(padding());
    const int last = std::max(rowCount() - 1, 0);
    // Replaces the range the base class has just set. Ten rows of 40 with padding 80 run from -80
    // (row 0 in the band) to 280 (row 9 in the band).
    verticalScrollBar()->setRange(-pad, last * rowHeight_ - pad);
    verticalScrollBar()->setSingleStep(rowHeight_);
    // New geometry changes the padding and so the resting offset of each row; a wheel at rest is
    // put back on its row.
    if (!isMoving()) setOffset(offsetOf(selectedRow() < 0 ? 0 : row_));
    updateEditorGeometries();
}

// Row widgets follow the turn wherever the scroll range lets it go (above the first row too).
void WheelView::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    updateEditorGeometries();
}

void WheelView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    updateGeometries();
}

void WheelView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // A press catches the wheel where it is. The pending signal is dropped, since the release
    // picks the row anew.
    settle_.stop();
    tellOnSettle_ = false;
    dragging_ = true;
    moved_ = false;
    pressY_ = event->position().y();
    pressOffset_ = offset();
    event->accept();
}

void WheelView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    const double dy = event->position().y() - pressY_;
    // Once past the slop the drag stays a drag, even if the pointer comes back to where it
    // started.
    if (!moved_ && std::abs(dy) < kWheelDragSlop) return;
    moved_ = true;
    setOffset(std::clamp(pressOffset_ - dy, double(verticalScrollBar()->minimum()),
                         double(verticalScrollBar()->maximum())));
}

void WheelView::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != Qt::LeftButton) return;
    dragging_ = false;
    if (rowCount() == 0) return;
    if (moved_) {
        settleOn(rowAt(offset()), true);
        return;
    }
    // A tap: a row above or below the band turns into it; the centred row stays as it is.
    const double y = event->position().y() + offset();
    // With row 3 centred (offset 40) a tap at y = 130 gives 170 / 40 = 4.25, so row 4, just below
    // the band. Rounding down makes a tap above the first row negative, where a plain cast could
    // give row 0.
    const int row = static_cast<int>(std::floor(y / rowHeight_));
    if (row < 0 || row >= rowCount() || row == row_) {
        // The press may have stopped a turn halfway, so the wheel is set back squarely on its row.
        selectRow(row_);
        return;
    }
    settleOn(row, true);
}

void WheelView::mouseDoubleClickEvent(QMouseEvent* event) {
    // A second quick press is another press, as on a phone.
    mousePressEvent(event);
}

void WheelView::wheelEvent(QWheelEvent* event) {
    // Qt reports 120 for one notch of a common mouse wheel. Smaller steps divide to 0 and are left
    // unhandled.
    const int notches = event->angleDelta().y() / 120;
    if (notches == 0 || rowCount() == 0) return;
    // Turning the wheel away from the user is positive and goes to an earlier row.
    settleOn(std::clamp(row_ - notches, 0, rowCount() - 1), true);
    event->accept();
}

void WheelView::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    QPainter p(viewport());
    const QRect band = centreBand();
    const double line = ui::onePixel();
    const QColor color = ui::namedQColor("c.separator");
    p.fillRect(QRectF(0, band.top(), band.width(), line), color);
    // QRect::bottom() is the last row of pixels inside, hence the + 1: a band from 80 with height
    // 40 has its bottom at 119, and the line ends at 120.
    p.fillRect(QRectF(0, band.bottom() + 1 - line, band.width(), line), color);
}

// --- the date picker ---

WheelDatePicker::WheelDatePicker(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (std::size_t i = 0; i < 3; ++i) {
        wheels_[i] = new WheelView(this);
        models_[i] = new QStringListModel(this);
        wheels_[i]->setModel(models_[i]);
        wheels_[i]->setRowHeight(40);
        row->addWidget(wheels_[i], i == 0 ? 4 : 3);
        settled_[i] =
            ui::connectWhileAlive(this, wheels_[i]->rowSettled, [this](int) { userTurned(); });
    }
    wheels_[0]->setObjectName("yearWheel");
    wheels_[1]->setObjectName("monthWheel");
    wheels_[2]->setObjectName("dayWheel");
    // rebuild() works from date_, so it needs a valid date first.
    date_ = lower();
    rebuild();
}

QDate WheelDatePicker::lower() const {
    return minimum_.isValid() ? minimum_ : QDate(1970, 1, 1);
}

QDate WheelDatePicker::upper() const {
    const QDate top = maximum_.isValid() ? maximum_ : QDate(2100, 12, 31);
    // A maximum before the minimum is raised to it, because std::clamp in held() requires ordered
    // bounds.
    return std::max(top, lower());
}

QDate WheelDatePicker::held(QDate date) const {
    if (!date.isValid()) return lower();
    return std::clamp(date, lower(), upper());
}

void WheelDatePicker::setDate(QDate date) {
    date_ = held(date);
    rebuild();
}

void WheelDatePicker::setMinimumDate(QDate date) {
    minimum_ = date;
    // The date is moved inside the new bound before the lists are built, so its rows exist in
    // them. This sends no dateChanged; only a turn by the user does.
    date_ = held(date_);
    rebuild();
}

void WheelDatePicker::setMaximumDate(QDate date) {
    maximum_ = date;
    date_ = held(date_);
    rebuild();
}

// Each wheel lists what the bounds allow around the current date, and shows the current date.
void WheelDatePicker::rebuild() {
    const QDate lo = lower();
    const QDate hi = upper();
    const int y = date_.year();
    const int m = date_.month();
    // The bounds narrow months and days only at the edges. From 2024-03-15 to 2025-06-10, the date
    // 2024-03-20 lists years 2024 to 2025, months 3 to 12 and days 15 to 31.
    const std::array<std::pair<int, int>, 3> spans = {{
        {lo.year(), hi.year()},
        {y == lo.year() ? lo.month() : 1, y == hi.year() ? hi.month() : 12},
        {y == lo.year() && m == lo.month() ? lo.day() : 1,
         y == hi.year() && m == hi.month() ? hi.day() : date_.daysInMonth()},
    }};
    const std::array<const char*, 3> units = {"年", "月", "日"};
    const std::array<int, 3> values = {y, m, date_.day()};
    for (std::size_t i = 0; i < 3; ++i) {
        QStringList texts;
        for (int v = spans[i].first; v <= spans[i].second; ++v)
            texts << QString::number(v) + QString::fromUtf8(units[i]);
        // Unchanged lists are left alone, which spares those wheels a model reset and a new
        // layout.
        if (models_[i]->stringList() != texts) {
            models_[i]->setStringList(texts);
            wheels_[i]->reloadRows();
        }
        firsts_[i] = spans[i].first;
        // Rows count from the first value listed: with months from 3, May is row 2. selectRow() is
        // silent, so rebuilding does not lead back into userTurned().
        wheels_[i]->selectRow(values[i] - spans[i].first);
    }
}

void WheelDatePicker::userTurned() {
    // firsts_ still belongs to the lists the user turned; rebuild() replaces it only after the
    // rows are read.
    const int year = firsts_[0] + wheels_[0]->selectedRow();
    const int month = firsts_[1] + wheels_[1]->selectedRow();
    const int day = firsts_[2] + wheels_[2]->selectedRow();
    const QDate first(year, month, 1);
    // The day is cut to the month's length: turning from 31 January to February 2025 gives the
    // 28th. An invalid date would make held() fall back to the lower bound.
    const QDate next =
        held(first.isValid() ? QDate(year, month, std::min(day, first.daysInMonth())) : QDate());
    const bool changed = next != date_;
    date_ = next;
    rebuild();
    // Sent last, when date_ and the wheels agree. A turn that the bounds push back to the old date
    // sends nothing.
    if (changed) dateChanged.emit();
}

}  // namespace fc
