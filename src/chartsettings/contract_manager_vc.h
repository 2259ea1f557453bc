#pragma once

// The watchlist manager "自选合约管理": the exchanges of the code table as foldable rows; an open
// exchange shows a strip of its commodity nodes and a grid of the checked node's contracts, and a
// tap on a contract adds it to the watchlist or takes it out at the server. The grid is one view
// that draws its cells through a model and a delegate, so an exchange of thousands of contracts
// opens at once.

#include <QtCore/qabstractitemmodel.h>
#include <QtWidgets/qstyleditemdelegate.h>
#include <QtWidgets/qwidget.h>

#include <functional>
#include <memory>
#include <vector>

#include "base/signal.h"
#include "chartsettings/contract_manager_model.h"
#include "shell/base_vc.h"

class QScrollArea;

namespace fc {
class AppContext;
}

namespace fc::chartsettings {

// The leaves of one commodity node: the display text, and whether the leaf is in the watchlist
// (Qt::CheckStateRole) or has a change in flight (Qt::UserRole).
class ContractGridModel : public QAbstractListModel {
public:
    ContractGridModel(const ContractManagerModel& manager, QObject* parent = nullptr)
        : QAbstractListModel(parent), manager_(manager) {}

    void setNode(std::shared_ptr<ManagedCommodityModel> node);
    const std::shared_ptr<ManagedCommodityModel>& node() const { return node_; }
    std::shared_ptr<ManagedContractModel> leafAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const ContractManagerModel& manager_;
    std::shared_ptr<ManagedCommodityModel> node_;
};

// Draws one contract cell: in the watchlist on "c.cell.light" without a border, otherwise clear
// with a one-pixel "c.main" border; the text in 15 points "c.main", at most two lines, smaller
// when it does not fit.
class ContractCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

// The contract grid of a detail row: the cells of a node in lines, placed by the grid's measures
// and drawn by the delegate. A tap on a cell is told through `tapped`.
class ContractListView : public QWidget {
public:
    ContractListView(const ContractManagerModel& manager, ContractGrid grid,
                     QWidget* parent = nullptr);

    ContractGridModel& gridModel() { return model_; }
    const ContractGrid& grid() const { return grid_; }
    // Where cell `row` lies in the view.
    QRect cellRect(int row) const;
    // The cell at `point`; -1 for none.
    int cellAt(QPoint point) const;

    std::function<void(const std::shared_ptr<ManagedContractModel>&)> onTap;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ContractGridModel model_;
    ContractCellDelegate delegate_;
    ContractGrid grid_;
};

class ExchangeExpansionCell;

class ContractManagerVC : public BaseVC {
public:
    explicit ContractManagerVC(AppContext& context);
    ~ContractManagerVC() override;

    ContractManagerModel& model() { return *model_; }
    QScrollArea* tableView() const;
    // The row widgets in row order (an exchange row or a detail row each).
    const std::vector<QWidget*>& rowViews() const;
    // The detail row shown for `state`; null when it is not shown.
    ExchangeExpansionCell* expansionCell(const ExchangeExpansionState& state) const;
    // The top bar's arrow image: "i.arrow.r" or "i.arrow.down".
    std::string_view foldAllImage() const;
    // Opens the "显示全部" panel of the detail row of `state` (the row's arrow button).
    void presentAllCommodities(const std::shared_ptr<ExchangeExpansionState>& state);

protected:
    void viewDidLoad() override;

private:
    struct Views;
    void renderRows();
    void renderCommodity(const ExchangeExpansionState& state);
    void rememberStripOffsets();

    AppContext& context_;
    std::unique_ptr<ContractManagerModel> model_;
    std::unique_ptr<Views> views_;
    std::vector<Connection> connections_;
};

// The detail row of an open exchange: the commodity strip with its arrow button, and the grid.
class ExchangeExpansionCell : public QWidget {
public:
    ExchangeExpansionCell(ContractManagerModel& manager,
                          std::shared_ptr<ExchangeExpansionState> state, ContractGrid grid,
                          QWidget* parent = nullptr);

    const std::shared_ptr<ExchangeExpansionState>& state() const { return state_; }
    ContractListView* contractList() const { return contractList_; }
    QScrollArea* commodityStrip() const { return strip_; }
    // The strip's labels, one per node.
    const std::vector<QWidget*>& commodityLabels() const { return labels_; }
    QWidget* showAllButton() const { return showAll_; }
    // Reads the checked node again: the labels' looks, the grid's node and the row's height.
    void reload();
    // Scrolls the strip so that node `index` is in the middle.
    void centerCommodity(std::size_t index);

    // The arrow button's action.
    std::function<void()> onShowAll;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ContractManagerModel& manager_;
    std::shared_ptr<ExchangeExpansionState> state_;
    ContractGrid grid_;
    QScrollArea* strip_ = nullptr;
    QWidget* stripContent_ = nullptr;
    std::vector<QWidget*> labels_;
    QWidget* showAll_ = nullptr;
    ContractListView* contractList_ = nullptr;
};

}  // namespace fc::chartsettings
