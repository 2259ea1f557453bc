#pragma once

#include <QtCore/qabstractitemmodel.h>
#include <QtCore/qpointer.h>
#include <QtWidgets/qlistview.h>

#include <optional>

#include "shell/base_view.h"
#include "ui/hairline.h"

namespace fc {

// The plain list of the app: background "c.bg.table", rows separated by hairlines in
// `separatorColor` ("c.separator"), no frame, and dragging the list puts the keyboard away
// (the focused text field loses focus).
class BaseTableView : public ThemeBordered<QListView> {
public:
    explicit BaseTableView(QWidget* parent = nullptr);

    const std::optional<ui::DynamicColor>& separatorColor() const { return separatorColor_; }
    void setSeparatorColor(std::optional<ui::DynamicColor> color);

    // Whether a row keeps its size when its data changes (the delegate sizes rows by their kind
    // only): a changed row is then repainted alone, where Qt's list mode would lay every row of
    // the list out again. Off by default.
    bool rowsKeepSize() const { return rowsKeepSize_ || rowsOneHeight_; }
    void setRowsKeepSize(bool keep) { rowsKeepSize_ = keep; }

    // Whether every row has one height, whatever its kind or data (with uniform item sizes, in the
    // list mode's single column, scrolled per pixel; for lists that hide no row and neither drag
    // nor rubber-band select): a row is then placed by its number alone, so a row that comes or
    // goes moves the rows after it without a layout of every row, where Qt's list mode lays the
    // whole list out again. Implies rowsKeepSize. Off by default.
    bool rowsOneHeight() const { return rowsOneHeight_; }
    void setRowsOneHeight(bool one);

    void setModel(QAbstractItemModel* model) override;
    void doItemsLayout() override;
    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;

protected:
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

private:
    // Whether rows are placed by number now (rowsOneHeight, in a view that allows it).
    bool placesRowsByNumber() const;
    // The first row as Qt's list mode placed it, and the distance from one row to the next; an
    // invalid rect while no row is laid out.
    QRect firstRowRect() const;
    int rowStep(const QRect& first) const { return first.height() + spacing(); }
    // Takes the `count` rows that came at `start` (`count` < 0: that went from there) without a
    // layout: the rows after them move. False, nothing taken, when the list was not laid out as
    // the model was before the change.
    bool takeRows(int start, int count);

    std::optional<ui::DynamicColor> separatorColor_;
    bool pressed_ = false;
    bool rowsKeepSize_ = false;
    bool rowsOneHeight_ = false;
    // The rows the contents size holds: the model's at the last layout, with the rows taken in or
    // out since.
    int laidOutRows_ = 0;
    QMetaObject::Connection rowsRemoved_;
    QPersistentModelIndex hover_;
};

// A list whose rows take the height their content needs, estimated at 60 until measured.
class AutoLayoutTableView : public BaseTableView {
public:
    static constexpr int estimatedRowHeight = 60;

    explicit AutoLayoutTableView(QWidget* parent = nullptr);
};

// A list row as a widget: background "c.bg", no selection highlight, the setupUI hook, and an
// optional bottom separator made on first need.
class BaseTableViewCell : public SetupHooked<QWidget> {
public:
    explicit BaseTableViewCell(QWidget* parent = nullptr);

    // The bottom separator; empty until first shown.
    ui::Hairline* line() const { return line_; }

    // Shows the separator (made on first need, one device pixel along the bottom edge, in
    // `color`) or hides it; hiding leaves its colour alone and makes none.
    void setBottomLine(bool hidden, const std::optional<ui::DynamicColor>& color);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeLine();

    QPointer<ui::Hairline> line_;
};

}  // namespace fc
