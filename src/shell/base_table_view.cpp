#include "shell/base_table_view.h"

#include <QtGui/qevent.h>
#include <QtGui/qpainter.h>
#include <QtGui/qscreen.h>
#include <QtWidgets/qapplication.h>
#include <QtWidgets/qstyleditemdelegate.h>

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
        default:
            break;
    }
    return ThemeBordered<QListView>::viewportEvent(event);
}

void BaseTableView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                const QList<int>& roles) {
    // The list mode's own step only schedules a layout of every row, for a size that may have
    // changed: rows that keep their size skip it and are just repainted.
    if (rowsKeepSize_ && viewMode() == QListView::ListMode) {
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    ThemeBordered<QListView>::dataChanged(topLeft, bottomRight, roles);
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
