#pragma once

#include <QtCore/qabstractitemmodel.h>
#include <QtGui/qfont.h>
#include <QtWidgets/qstyleditemdelegate.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/contract_cell_model.h"
#include "model/data_cache.h"
#include "model/shared_enums.h"
#include "net/live_figure.h"

namespace fc {

// What one row of the quote list shows: four column texts and their named colours, and whether
// the main-contract mark "M" follows the name.
struct ContractRowContent {
    std::array<std::string, 4> texts;
    std::array<std::string, 4> colors;
    bool showMark = false;

    friend bool operator==(const ContractRowContent&, const ContractRowContent&) = default;
};

// The row of `model` with the third column showing `title1` and the fourth `title2`; the quote
// is the row's own or, without one, the cache's entry of its code. Its figures take the look of
// `figure` for the row's contract (none: the live look).
ContractRowContent contractRowContent(const ContractCellModel& model, QuoteTitleType title1,
                                      QuoteTitleType title2, const DataCache& cache,
                                      const LiveFigure* figure = nullptr);

// The rows of the quote list, in display order. A row changed in place is announced with
// rowChanged, so the view repaints that row alone.
class ContractListModel : public QAbstractListModel {
public:
    using Rows = std::vector<std::shared_ptr<ContractCellModel>>;

    explicit ContractListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    const Rows& rows() const { return rows_; }
    void setRows(Rows rows);
    void removeRow(int row);
    void rowChanged(int row);
    // Every row is drawn again from its model (or the cache).
    void reloadAll();
    std::shared_ptr<ContractCellModel> rowAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    Rows rows_;
};

// Draws a row of the quote list: the name column (5 points in, a quarter of the width plus 10)
// with its mark, then three value columns of a quarter minus 5, right-aligned, and the bottom
// separator. Rows are 45 points high.
class DataCache;

class DrawerContractCell : public QStyledItemDelegate {
public:
    static constexpr int rowHeight = 45;

    // `titles` gives the types of the two switchable columns at paint time; the values come
    // from `quotes` and take the look of `figure`, which outlives the cell.
    DrawerContractCell(std::function<std::pair<QuoteTitleType, QuoteTitleType>()> titles,
                       DataCache& quotes, const LiveFigure& figure, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The row whose contract menu is open is drawn on "c.light" (none: -1).
    int highlightedRow = -1;
    // A row lit on "c.light" at `flashOpacity` over its background (none: -1), as a jump to a
    // product shows where it landed.
    int flashRow = -1;
    double flashOpacity = 0;

private:
    std::function<std::pair<QuoteTitleType, QuoteTitleType>()> titles_;
    DataCache& quotes_;
    const LiveFigure& figure_;
    QFont nameFont_, valueFont_, markFont_;  // made once: rows repaint several times a second
};

}  // namespace fc
