/*
 * Paints the rows and header of a trade list and feeds the rows to Qt's list view.
 * TradeListItemModel presents the list model to Qt, and the view's delegate reads the list model
 * and the shared columns to paint each row. Delegate and header both end in paintTradeGridRow, so
 * titles and cells use the same widths and offset. A change of the list model's rows has to run
 * inside the item model's reset, insert or remove functions, which tell the view. Before each
 * layout the view works out whether its rows share one height.
 */
#include "trade/trade_list_view.h"

#include <QtGui/qpainter.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/named_color.h"
#include "ui/text_metrics.h"

namespace fc {

namespace {

constexpr double kGridFontSize = 15;
constexpr double kGridSmallestFontSize = 8;
constexpr int kFirstColumnInset = 5;
// The first column of the deals' order and deal numbers.
constexpr std::size_t kFirstNumberColumn = 8;

const QFont& gridFont() {
    static const QFont font = ui::qtFont(ui::Font::system(kGridFontSize));
    return font;
}

// Draws `text` in `rect`. A text too wide for one line goes on two when `twoLines` allows it
// and they fit; otherwise its font shrinks as far as needed (down to a smallest size).
void drawGridText(QPainter& painter, const QRectF& rect, const QString& text, int alignment,
                  bool twoLines = false) {
    if (text.isEmpty()) return;
    QFont font = gridFont();
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(text);
    if (width > rect.width() && width > 0) {
        // In a rect 60 wide, a text 100 wide goes on two lines if two line spacings fit the
        // height; one 130 wide is shrunk instead.
        if (twoLines && width <= 2 * rect.width() && 2 * metrics.lineSpacing() <= rect.height()) {
            painter.setFont(font);
            painter.drawText(rect, alignment | Qt::AlignVCenter | Qt::TextWrapAnywhere, text);
            return;
        }
        // The size shrinks by the overflow: a text 90 wide in a rect 60 wide gets 15 * 60 / 90 =
        // 10 points. At 300 wide that would be 3, so it stops at 8 and the text may still not fit.
        font.setPointSizeF(std::max(kGridSmallestFontSize, kGridFontSize * rect.width() / width));
    }
    painter.setFont(font);
    painter.drawText(rect, alignment | Qt::AlignVCenter, text);
}

QColor gridColor(std::string_view name) {
    return ui::namedQColor(name);
}

// The background of a row of the list.
std::string_view rowBackground(TradeListModel& model, std::size_t row) {
    switch (model.rowKind(row)) {
        case ListRowKind::total:
            return "c.statistic";
        case ListRowKind::menu:
            return "c.cell.menu";
        case ListRowKind::record:
            break;
    }
    // Only record rows get this far, so totals and menu rows keep their own colour; deal lists
    // show no selection at all.
    if (model.type() != TradeListType::deal && model.selectedRow() == row) return "c.cell.select";
    return "c.cell.order";
}

// Draws the rows of the grid and gives each its height.
class TradeGridDelegate : public QStyledItemDelegate {
public:
    TradeGridDelegate(TradeListGridView* view) : QStyledItemDelegate(view), view_(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        TradeListModel& model = view_->listModel();
        const auto row = std::size_t(index.row());
        if (row >= model.rowCount()) return;
        painter->fillRect(option.rect, gridColor(rowBackground(model, row)));
        if (model.rowKind(row) == ListRowKind::menu) return;
        paintTradeGridRow(*painter, option.rect, model.cells(row), view_->columns(), false);
        // The bottom line is one device pixel high: 0.5 at a pixel ratio of 2. The row's lower
        // edge is bottom() + 1, because QRect::bottom() is top + height - 1.
        const double h = 1.0 / std::max(1.0, view_->devicePixelRatioF());
        painter->fillRect(
            QRectF(option.rect.left(), option.rect.bottom() + 1 - h, option.rect.width(), h),
            gridColor("c.separator2"));
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        TradeListModel& model = view_->listModel();
        const auto row = std::size_t(index.row());
        const bool positionMenu = model.type() == TradeListType::position &&
                                  row < model.rowCount() && model.rowKind(row) == ListRowKind::menu;
        return {view_->viewport()->width(),
                positionMenu ? kPositionMenuRowHeight : kTradeRowHeight};
    }

private:
    TradeListGridView* view_;
};

}  // namespace

double TradeGridColumns::maxOffset(double viewWidth) const {
    // Returning here also keeps the unsigned widths.size() - 2 below from wrapping round.
    if (widths.size() < 2) return 0;
    const double line = columnLineWidth();
    const double right =
        std::accumulate(widths.begin() + 1, widths.end(), 0.0) + double(widths.size() - 2) * line;
    const double visible = viewWidth - widths[0] - line;
    // With widths 80, 60, 60, 60, a line of 1 and a view 200 wide, right is 182 and visible is
    // 119, so the offset may reach 63. Columns that all fit give 0, not a negative offset.
    return std::max(0.0, right - visible);
}

std::pair<double, double> TradeGridColumns::columnSpan(std::size_t i) const {
    if (i >= widths.size()) return {0, 0};
    if (i == 0) return {0, widths[0]};
    const double line = columnLineWidth();
    // With widths 80, 60, 60, a line of 1 and an offset of 30, column 1 starts at 51 and column 2
    // at 51 + 60 + 1 = 112. These steps must match those in paintTradeGridRow.
    double x = widths[0] + line - offset;
    for (std::size_t k = 1; k < i; ++k) x += widths[k] + line;
    return {x, widths[i]};
}

void paintTradeGridRow(QPainter& painter, const QRect& rect, const TradeCells& cells,
                       const TradeGridColumns& columns, bool header) {
    if (cells.empty() || columns.widths.empty()) return;
    const double line = columnLineWidth();
    const QColor separator = gridColor("c.separator2");
    const double top = rect.top();
    const double h = rect.height();
    const double first = columns.widths[0];
    // The pen, font and clip set below are undone by restore(), so the caller's next drawing is
    // not clipped to the scrolling part.
    painter.save();
    // The fixed first column.
    painter.setPen(gridColor(cells[0].color));
    if (header) {
        drawGridText(painter, QRectF(rect.left(), top, first, h),
                     QString::fromStdString(cells[0].text), Qt::AlignHCenter);
    } else {
        drawGridText(painter,
                     QRectF(rect.left() + kFirstColumnInset, top, first - 2 * kFirstColumnInset, h),
                     QString::fromStdString(cells[0].text), Qt::AlignLeft, true);
    }
    painter.fillRect(QRectF(rect.left() + first, top, line, h), separator);
    // The scrolling columns.
    const double left = rect.left() + first + line;
    // The clip keeps scrolled columns off the fixed one; right() + 1 is the true right edge, since
    // QRect::right() is left + width - 1.
    painter.setClipRect(QRectF(left, top, rect.right() + 1 - left, h));
    double x = left - columns.offset;
    const std::size_t n = std::min(cells.size(), columns.widths.size());
    for (std::size_t i = 1; i < n; ++i) {
        const double w = columns.widths[i];
        // Columns out of sight are not drawn, yet x still moves past them so that the later ones
        // land in place.
        if (x + w >= left && x <= rect.right()) {
            painter.setPen(gridColor(cells[i].color));
            // The order and deal numbers of the deals may take two lines.
            drawGridText(painter, QRectF(x, top, w, h), QString::fromStdString(cells[i].text),
                         Qt::AlignHCenter, !header && i >= kFirstNumberColumn);
        }
        x += w;
        if (i + 1 < n) {
            painter.fillRect(QRectF(x, top, line, h), separator);
            x += line;
        }
    }
    painter.restore();
}

// The item model.

TradeListItemModel::TradeListItemModel(TradeListModel& model, QObject* parent)
    : QAbstractListModel(parent), model_(model) {}

int TradeListItemModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(model_.rowCount());
}

QVariant TradeListItemModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() ||
        std::size_t(index.row()) >= model_.rowCount())
        return {};
    QStringList texts;
    for (const auto& cell : model_.cells(std::size_t(index.row()))) {
        if (!cell.text.empty()) texts << QString::fromStdString(cell.text);
    }
    return texts.join(QLatin1Char(' '));
}

// rowCount() reads the list model directly, so `change` must alter it between the two calls and
// not before: Qt's views expect the old rows until the notification begins.
void TradeListItemModel::reset(const std::function<void()>& change) {
    beginResetModel();
    change();
    endResetModel();
}

void TradeListItemModel::removeRow(int row, const std::function<void()>& change) {
    removeRowRange(row, 1, change);
}

void TradeListItemModel::insertRow(int row, const std::function<void()>& change) {
    insertRowRange(row, 1, change);
}

void TradeListItemModel::removeRowRange(int row, int count, const std::function<void()>& change) {
    // Qt takes an inclusive last row: 2 rows from row 3 are rows 3 to 4. `count` must be at least
    // 1, or the last row would come before the first.
    beginRemoveRows({}, row, row + count - 1);
    change();
    endRemoveRows();
}

void TradeListItemModel::insertRowRange(int row, int count, const std::function<void()>& change) {
    beginInsertRows({}, row, row + count - 1);
    change();
    endInsertRows();
}

void TradeListItemModel::rowsChanged(int first, int last) {
    Q_EMIT dataChanged(index(first), index(last));
}

// The header.

TradeListHeader::TradeListHeader(const TradeGridColumns& columns, QWidget* parent)
    : QWidget(parent), columns_(columns) {
    ui::setBackground(this, ui::DynamicColor::named("c.cell.header2"));
    setAutoFillBackground(true);
}

void TradeListHeader::setTitles(const std::vector<std::string>& titles) {
    titles_.clear();
    for (const auto& t : titles) titles_.push_back({t});
    update();
}

// The columns are read anew at each paint, but a changed offset or width does not repaint the
// header by itself: whoever changes it must call update().
void TradeListHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintTradeGridRow(painter, rect(), titles_, columns_, true);
}

// The rows.

TradeListGridView::TradeListGridView(TradeListModel& model, const TradeGridColumns& columns,
                                     QWidget* parent)
    : BaseTableView(parent), model_(model), columns_(columns) {
    setItemDelegate(new TradeGridDelegate(this));
    setSeparatorColor(ui::DynamicColor::named("c.separator2"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
    // A row's height follows its kind only (a position's menu row, or any other row).
    setRowsKeepSize(true);
    setRowsOneHeight(true);
}

namespace {

// Only an open menu row in a position list breaks the common height, 50 against 44.
bool rowsOfOneHeight(const TradeListModel& model) {
    return !(model.type() == TradeListType::position && model.menuRow());
}

}  // namespace

void TradeListGridView::doItemsLayout() {
    // Must come before the base layout, which reads the flag: with uniform sizes Qt uses one row's
    // size for all, so a menu row would get the wrong height.
    setUniformItemSizes(rowsOfOneHeight(model_));
    BaseTableView::doItemsLayout();
}

void TradeListGridView::rowsInserted(const QModelIndex& parent, int start, int end) {
    // A position's menu row that came is taller: the rows are laid out again, one by one.
    if (!rowsOfOneHeight(model_)) setUniformItemSizes(false);
    BaseTableView::rowsInserted(parent, start, end);
}

}  // namespace fc
