#include "shell/base_table_view.h"

#include <QtGui/qevent.h>
#include <QtGui/qpainter.h>
#include <QtGui/qscreen.h>
#include <QtWidgets/qapplication.h>
#include <QtWidgets/qstyleditemdelegate.h>

#include <algorithm>
#include <cmath>

namespace fc {

namespace {

// One device pixel, in points.
double onePixel(const QWidget* widget) {
    const double ratio = widget->devicePixelRatioF();
    return ratio > 0 ? 1.0 / ratio : 1.0;
}

// Draws the rows as the style does and a hairline under each in the list's separator colour.
class SeparatorDelegate : public QStyledItemDelegate {
public:
    explicit SeparatorDelegate(BaseTableView* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const QColor color = ui::resolveToQColor(list_->separatorColor());
        if (!color.isValid()) return;
        const double h = onePixel(list_);
        painter->fillRect(
            QRectF(option.rect.left(), option.rect.bottom() + 1 - h, option.rect.width(), h),
            color);
    }

private:
    BaseTableView* list_;
};

}  // namespace

BaseTableView::BaseTableView(QWidget* parent) : ThemeBordered<QListView>(parent) {
    ui::setBackground(this, ui::DynamicColor::named("c.bg.table"));
    ui::setBackground(viewport(), ui::DynamicColor::named("c.bg.table"));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemDelegate(new SeparatorDelegate(this));
    separatorColor_ = ui::DynamicColor::named("c.separator");
}

void BaseTableView::setSeparatorColor(std::optional<ui::DynamicColor> color) {
    separatorColor_ = std::move(color);
    viewport()->update();
}

bool BaseTableView::viewportEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            pressed_ = true;
            break;
        case QEvent::MouseButtonRelease:
            pressed_ = false;
            break;
        case QEvent::MouseMove:
            // A drag puts the keyboard away.
            if (pressed_) {
                if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
            }
            break;
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
            // The row under the pointer, for the rows drawn by number.
            hover_ = indexAt(static_cast<QHoverEvent*>(event)->position().toPoint());
            break;
        case QEvent::HoverLeave:
            hover_ = QPersistentModelIndex();
            break;
        default:
            break;
    }
    return ThemeBordered<QListView>::viewportEvent(event);
}

void BaseTableView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                const QList<int>& roles) {
    // The list mode's own step only schedules a layout of every row, for a size that may have
    // changed: rows that keep their size skip it and are just repainted.
    if (rowsKeepSize() && viewMode() == QListView::ListMode) {
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    ThemeBordered<QListView>::dataChanged(topLeft, bottomRight, roles);
}

// Rows placed by number: Qt's list mode places every row of a layout at the first row's place plus
// its number times the step, and keeps those places, the first row's among them, until it lays the
// list out again. The rows that come or go after a layout are placed, found and drawn here from the
// first row alone, and only the contents size and the scroll range change with them.

bool BaseTableView::placesRowsByNumber() const {
    return rowsOneHeight_ && model() != nullptr && uniformItemSizes() &&
           viewMode() == QListView::ListMode && flow() == QListView::TopToBottom && !isWrapping() &&
           !gridSize().isValid() && layoutMode() == QListView::SinglePass &&
           verticalScrollMode() == QAbstractItemView::ScrollPerPixel;
}

QRect BaseTableView::firstRowRect() const {
    // Runs a layout still pending.
    const QModelIndex first = model()->index(0, modelColumn(), rootIndex());
    return first.isValid() ? ThemeBordered<QListView>::visualRect(first) : QRect();
}

void BaseTableView::setRowsOneHeight(bool one) {
    if (one == rowsOneHeight_) return;
    rowsOneHeight_ = one;
    // Qt's list mode places rows from its own layout again.
    scheduleDelayedItemsLayout();
}

void BaseTableView::doItemsLayout() {
    ThemeBordered<QListView>::doItemsLayout();
    laidOutRows_ = model() != nullptr ? model()->rowCount(rootIndex()) : 0;
}

QRect BaseTableView::visualRect(const QModelIndex& index) const {
    if (placesRowsByNumber() && index.isValid() && index.model() == model() &&
        index.parent() == rootIndex() && index.column() == modelColumn()) {
        if (const QRect first = firstRowRect(); first.isValid()) {
            return first.translated(0, index.row() * rowStep(first));
        }
    }
    return ThemeBordered<QListView>::visualRect(index);
}

QModelIndex BaseTableView::indexAt(const QPoint& point) const {
    const QRect first = placesRowsByNumber() ? firstRowRect() : QRect();
    if (!first.isValid()) return ThemeBordered<QListView>::indexAt(point);
    if (point.y() < first.top()) return {};
    const QModelIndex index =
        model()->index((point.y() - first.top()) / rowStep(first), modelColumn(), rootIndex());
    return index.isValid() && visualRect(index).contains(point) ? index : QModelIndex();
}

void BaseTableView::paintEvent(QPaintEvent* event) {
    const QRect first = placesRowsByNumber() ? firstRowRect() : QRect();
    if (!first.isValid()) {
        ThemeBordered<QListView>::paintEvent(event);
        return;
    }
    // The rows the event's rect crosses, drawn as the list mode draws them.
    const int step = rowStep(first);
    const QRect area = event->rect();
    const int top = std::max(0, (area.top() - first.top()) / step);
    const int bottom =
        std::min(model()->rowCount(rootIndex()) - 1, (area.bottom() - first.top()) / step);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State state = option.state;
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const int widest = std::max(viewport()->width(), contentsSize().width()) - 2 * spacing();
    QPainter painter(viewport());
    for (int row = top; row <= bottom; ++row) {
        const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
        QAbstractItemDelegate* delegate = itemDelegateForIndex(index);
        if (delegate == nullptr) continue;
        option.rect = first.translated(0, row * step);
        option.rect.setWidth(std::min(widest, option.rect.width()));
        option.state = state;
        if (selectionModel() != nullptr && selectionModel()->isSelected(index)) {
            option.state |= QStyle::State_Selected;
        }
        if (state & QStyle::State_Enabled) {
            const bool enabled = (model()->flags(index) & Qt::ItemIsEnabled) != 0;
            option.state.setFlag(QStyle::State_Enabled, enabled);
            option.palette.setCurrentColorGroup(enabled ? QPalette::Normal : QPalette::Disabled);
        }
        if (focus && index == current) {
            option.state |= QStyle::State_HasFocus;
            if (this->state() == QAbstractItemView::EditingState) {
                option.state |= QStyle::State_Editing;
            }
        }
        option.state.setFlag(QStyle::State_MouseOver, index == hover_);
        option.features.setFlag(QStyleOptionViewItem::Alternate,
                                alternatingRowColors() && row % 2 == 1);
        delegate->paint(&painter, option, index);
    }
}

void BaseTableView::setModel(QAbstractItemModel* model) {
    QObject::disconnect(rowsRemoved_);
    ThemeBordered<QListView>::setModel(model);
    if (model == nullptr) return;
    // Rows gone are taken once the model holds its rows without them (some models tell of rows
    // about to go when they are gone already).
    rowsRemoved_ = QObject::connect(model, &QAbstractItemModel::rowsRemoved, this,
                                    [this](const QModelIndex& parent, int start, int end) {
                                        if (!placesRowsByNumber() || parent != rootIndex()) return;
                                        if (!takeRows(start, start - end - 1)) {
                                            scheduleDelayedItemsLayout();
                                        }
                                    });
}

bool BaseTableView::takeRows(int start, int count) {
    // A layout still pending runs first. A list left empty has no first row to place rows by.
    const QRect first = firstRowRect();
    if (!first.isValid() || laidOutRows_ + count != model()->rowCount(rootIndex())) return false;
    laidOutRows_ += count;
    const QSize size = contentsSize();
    resizeContents(size.width(), size.height() + count * rowStep(first));
    updateGeometries();
    // The rows from `start` on moved: what is seen of them moves with them, and only the rows that
    // came, or the strip the rows that went leave at the bottom, are drawn. Widgets over the rows
    // (a row's buttons) are placed again, not moved with the picture: where one lies, the rows
    // are drawn again.
    const QRect placed = firstRowRect();
    const int top = std::max(0, placed.top() + start * rowStep(placed));
    if (top >= viewport()->height()) return true;
    const QRect moved(0, top, viewport()->width(), viewport()->height() - top);
    const auto children = viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    if (std::any_of(children.begin(), children.end(), [&](const QWidget* w) {
            return w->isVisible() && w->geometry().intersects(moved);
        })) {
        viewport()->update(moved);
    } else {
        viewport()->scroll(0, count * rowStep(placed), moved);
    }
    return true;
}

void BaseTableView::rowsInserted(const QModelIndex& parent, int start, int end) {
    if (!placesRowsByNumber() || parent != rootIndex() || !takeRows(start, end - start + 1)) {
        ThemeBordered<QListView>::rowsInserted(parent, start, end);
        return;
    }
    QAbstractItemView::rowsInserted(parent, start, end);
}

void BaseTableView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    if (!placesRowsByNumber() || parent != rootIndex()) {
        ThemeBordered<QListView>::rowsAboutToBeRemoved(parent, start, end);
        return;
    }
    // Qt's list mode would drop its layout here: the rows are taken out once gone (setModel).
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
}

AutoLayoutTableView::AutoLayoutTableView(QWidget* parent) : BaseTableView(parent) {
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
}

BaseTableViewCell::BaseTableViewCell(QWidget* parent) : SetupHooked<QWidget>(parent) {
    ui::setBackground(this, ui::DynamicColor::named("c.bg"));
}

void BaseTableViewCell::setBottomLine(bool hidden, const std::optional<ui::DynamicColor>& color) {
    if (!hidden) {
        if (line_ == nullptr) {
            line_ = new ui::Hairline(this);
            line_->setObjectName(QStringLiteral("line"));
            placeLine();
        }
        line_->setColor(color);
        line_->raise();
    }
    if (line_ != nullptr) line_->setVisible(!hidden);
}

void BaseTableViewCell::resizeEvent(QResizeEvent* event) {
    SetupHooked<QWidget>::resizeEvent(event);
    placeLine();
}

void BaseTableViewCell::placeLine() {
    if (line_ == nullptr) return;
    line_->setGeometry(0, height() - 1, width(), 1);
}

}  // namespace fc
