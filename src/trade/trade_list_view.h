#pragma once

// The grid of a trade list as one item view: every row paints its fixed first column and, to its
// right, the other columns moved sideways by one offset that the header and all rows share, so
// the grid reads like one wide table whatever row or header the user drags. The inline menu
// row is a widget in its row; the totals row is painted like the others.

#include <QtCore/qabstractitemmodel.h>
#include <QtWidgets/qstyleditemdelegate.h>
#include <QtWidgets/qwidget.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "shell/base_table_view.h"
#include "trade/trade_list_model.h"

namespace ui {
class GestureRecognizer;
}

namespace fc {

// Row heights and the header's.
inline constexpr int kTradeRowHeight = 44;
inline constexpr int kPositionMenuRowHeight = 50;
inline constexpr int kTradeHeaderHeight = 40;

// The column widths and the horizontal offset of the scrolling columns, shared by a list's
// header and rows.
struct TradeGridColumns {
    std::vector<double> widths;
    double offset = 0;
    // How far the scrolling columns reach past the visible width `viewWidth`.
    double maxOffset(double viewWidth) const;
    // Where column `i` lies in a row, at the current offset (the first column never moves).
    std::pair<double, double> columnSpan(std::size_t i) const;
};

// Paints one row of the grid (header titles or a row's cells) into `rect`.
void paintTradeGridRow(QPainter& painter, const QRect& rect, const TradeCells& cells,
                       const TradeGridColumns& columns, bool header);

// The list's rows for Qt's item view: one row per row of the list model; the display text of a
// row is its cells' texts joined by blanks.
class TradeListItemModel : public QAbstractListModel {
public:
    explicit TradeListItemModel(TradeListModel& model, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Runs `change` of the list model inside the matching notification of the view.
    void reset(const std::function<void()>& change);
    void removeRow(int row, const std::function<void()>& change);
    void insertRow(int row, const std::function<void()>& change);
    // The same for `count` rows from `row`; the texts of rows [`first`, `last`] changed.
    void removeRowRange(int row, int count, const std::function<void()>& change);
    void insertRowRange(int row, int count, const std::function<void()>& change);
    void rowsChanged(int first, int last);

private:
    TradeListModel& model_;
};

// The header: the list's titles on "c.cell.header2".
class TradeListHeader : public QWidget {
public:
    TradeListHeader(const TradeGridColumns& columns, QWidget* parent = nullptr);
    void setTitles(const std::vector<std::string>& titles);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const TradeGridColumns& columns_;
    TradeCells titles_;
};

// The rows.
class TradeListGridView : public BaseTableView {
public:
    TradeListGridView(TradeListModel& model, const TradeGridColumns& columns,
                      QWidget* parent = nullptr);

    TradeListModel& listModel() const { return model_; }
    const TradeGridColumns& columns() const { return columns_; }

    // Lays the rows out as rows of one height while they are (every row but a position's menu
    // row): a push that adds or removes a row then costs no measure of every row, and while the
    // rows are of one height no layout of every row either (they are placed by number).
    void doItemsLayout() override;

protected:
    void rowsInserted(const QModelIndex& parent, int start, int end) override;

private:
    TradeListModel& model_;
    const TradeGridColumns& columns_;
};

}  // namespace fc
