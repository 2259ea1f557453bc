/*
 * Draws the watchlist manager as a column of row widgets, one for each row of the model, and
 * passes taps back to the model. The model's signals drive the redraw: rowsChanged reconciles the
 * widgets with the rows, commodityChanged reloads one detail row, and leafChanged repaints the
 * contract grids. A detail row joins a commodity strip to a grid that is painted by hand through a
 * small item model and a delegate. The grid's measures are taken once, when the view loads, and
 * shared by the detail rows. Taps that rebuild rows are deferred to the event loop, so a widget is
 * not replaced while it still handles its click.
 */
#include "chartsettings/contract_manager_vc.h"

#include <QtCore/qcoreevent.h>
#include <QtCore/qpointer.h>
#include <QtCore/qtimer.h>
#include <QtGui/qevent.h>
#include <QtGui/qfontmetrics.h>
#include <QtGui/qpainter.h>
#include <QtGui/qtextoption.h>
#include <QtWidgets/qboxlayout.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qpushbutton.h>
#include <QtWidgets/qscrollarea.h>
#include <QtWidgets/qscrollbar.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "chartsettings/exchange_commodities_vc.h"
#include "keyboards/fu_button.h"
#include "quotes/commodity_list_view.h"
#include "quotes/watchlist_change.h"
#include "shell/app_context.h"
#include "shell/base_view.h"
#include "shell/toasts.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/layout_builder.h"
#include "ui/named_image.h"
#include "ui/text_metrics.h"
#include "ui/while_alive.h"
#include "ui/window.h"

namespace fc::chartsettings {
namespace {

constexpr int kMargin = 12;
constexpr int kButtonHeight = 37;
constexpr int kTopBarHeight = kButtonHeight + 2 * kMargin;  // 61
constexpr int kIconSize = 25;
constexpr int kSectionHeaderHeight = 12;
constexpr int kTitleTop = 20;
constexpr int kCommodityHeight = 44;
// Also taken off the strip's width in ExchangeExpansionCell, so the button and the strip share the
// card's line.
constexpr int kShowAllSize = 30;
constexpr double kCellFont = 15;
constexpr double kMinCellFont = 8;
constexpr double kCellRadius = 2;
constexpr double kStripInset = 15;
constexpr double kStripSpacing = 20;
constexpr double kStripPadding = 10;

QString qs(std::string_view s) {
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QFont systemFont(double size) {
    return ui::qtFont(ui::Font::system(size));
}

// A button with a one-point black border whose title can sit at the left.
BaseButton* borderedButton(const QString& title) {
    auto* button = new BaseButton;
    button->setText(title);
    button->setFont(systemFont(17));
    button->setFlat(true);
    ui::setTextColor(button, ui::DynamicColor::named("c.main"));
    button->setTheme_borderColor(ui::DynamicColor(QColor(Qt::black)));
    button->setLayerBorderWidth(1);
    return button;
}

// Whether a tap ended on `watched`: a release inside it.
bool isTap(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonRelease) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    auto* mouse = static_cast<QMouseEvent*>(event);
    // The widget that took the press also gets the release, even when the pointer has left it, so
    // the position has to be checked. It is in the widget's own coordinates, as rect() is.
    return widget && widget->rect().contains(mouse->position().toPoint());
}

}  // namespace

// ---- The grid's model and delegate

void ContractGridModel::setNode(std::shared_ptr<ManagedCommodityModel> node) {
    // The reset tells the grid to repaint. A null node is allowed and leaves the model with no
    // rows.
    beginResetModel();
    node_ = std::move(node);
    endResetModel();
}

std::shared_ptr<ManagedContractModel> ContractGridModel::leafAt(int row) const {
    // A negative row is turned away before the cast below, which would make it a huge index.
    if (!node_ || row < 0) return nullptr;
    const auto& leaves = node_->items();
    const auto index = static_cast<std::size_t>(row);
    return index < leaves.size() ? leaves[index] : nullptr;
}

int ContractGridModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is a cell, and cells have no children.
    if (parent.isValid() || !node_) return 0;
    return static_cast<int>(node_->items().size());
}

QVariant ContractGridModel::data(const QModelIndex& index, int role) const {
    auto leaf = leafAt(index.row());
    if (!leaf) return {};
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString(ContractManagerModel::leafTitle(*leaf));
        case Qt::CheckStateRole:
            return static_cast<int>(leaf->isChecked ? Qt::Checked : Qt::Unchecked);
        // Whether a change is in flight is asked of the manager at each read, not stored here, so
        // a repaint is enough to show a request's start or end.
        case Qt::UserRole:
            return manager_.isPending(*leaf);
        default:
            return {};
    }
}

void ContractCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const QRectF box = QRectF(option.rect);
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    const bool pending = index.data(Qt::UserRole).toBool();
    const QColor main = ui::DynamicColor::named("c.main").resolved();
    // One painter serves the cells in turn; save and restore keep this cell's pen, brush, font and
    // hints from reaching the next one.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (checked) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(ui::DynamicColor::named("c.cell.light").resolved());
        painter->drawRoundedRect(box, kCellRadius, kCellRadius);
    } else {
        QPen pen(main);
        pen.setCosmetic(true);
        pen.setWidth(1);  // one device pixel
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // Moved in by half a point so that the outline lies inside the cell instead of straddling
        // its edge.
        painter->drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kCellRadius, kCellRadius);
    }
    // The text shrinks until it fits the cell in two lines.
    const QString text = index.data(Qt::DisplayRole).toString();
    QTextOption wrap(Qt::AlignCenter);
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    double size = kCellFont;
    QFont f = systemFont(size);
    // Goes down from 15 in steps of 1 until the text fits. The floor of 8 is taken without
    // measuring again, so the loop ends for a text of any length.
    while (size > kMinCellFont) {
        const QFontMetricsF metrics(f);
        // An estimate from the total advance, not a real line break: a text 100 wide in a cell 75
        // wide counts as 2 lines. The lower bound of 1 avoids dividing by zero for an empty cell.
        const double lines =
            std::ceil(metrics.horizontalAdvance(text) / std::max(box.width(), 1.0));
        // One line is accepted on its width alone; two lines must also fit the height. In a cell
        // 38 high a line spacing of 18 passes with 36, while 21 needs 42 and the font shrinks.
        if (lines <= 1 || (lines <= 2 && 2 * metrics.lineSpacing() <= box.height())) break;
        size -= 1;
        f = systemFont(size);
    }
    QColor textColor = main;
    if (pending) textColor.setAlphaF(0.5f);  // a change is on its way
    painter->setFont(f);
    painter->setPen(textColor);
    painter->drawText(box, text, wrap);
    painter->restore();
}

// ---- The grid

ContractListView::ContractListView(const ContractManagerModel& manager, ContractGrid grid,
                                   QWidget* parent)
    : QWidget(parent), model_(manager), grid_(grid) {
    QObject::connect(&model_, &QAbstractItemModel::dataChanged, this, [this] { update(); });
    // This is how a change of node in setNode reaches the screen. Changes to a single leaf do not
    // pass through the model; the screen calls update() for them.
    QObject::connect(&model_, &QAbstractItemModel::modelReset, this, [this] { update(); });
}

QRect ContractListView::cellRect(int row) const {
    const int columns = std::max(grid_.columns, 1);
    const int column = row % columns;
    const int line = row / columns;
    const double x = column * (grid_.itemWidth + grid_.gap);
    const double y = line * (grid_.itemHeight + kContractLineSpacing);
    return QRectF(x, y, grid_.itemWidth, grid_.itemHeight).toAlignedRect();
}

// The reverse of cellRect: divides by the pitch to find the candidate cell, then checks the point
// against its real rectangle. Returns -1 for a point on no cell.
int ContractListView::cellAt(QPoint point) const {
    const int count = model_.rowCount();
    const int columns = std::max(grid_.columns, 1);
    const int line = static_cast<int>(point.y() / (grid_.itemHeight + kContractLineSpacing));
    const int column = static_cast<int>(point.x() / (grid_.itemWidth + grid_.gap));
    // Negative coordinates need their own check, since the casts above round toward zero and would
    // put a point just outside into line or column 0. A column past the last one would otherwise
    // wrap into the next line.
    if (point.x() < 0 || point.y() < 0 || column >= columns) return -1;
    const int row = line * columns + column;
    // The pitch includes the gap, so a point between two cells gets this far. With a pitch of 89,
    // x = 80 gives column 0, whose cell ends at 75, and the tap is dropped.
    if (row >= count || !cellRect(row).contains(point)) return -1;
    return row;
}

void ContractListView::paintEvent(QPaintEvent* event) {
    const int count = model_.rowCount();
    if (count == 0) return;
    QPainter painter(this);
    const int columns = std::max(grid_.columns, 1);
    const double pitch = grid_.itemHeight + kContractLineSpacing;
    // Only the lines the exposed area crosses are drawn.
    const int firstLine = std::max(static_cast<int>(event->rect().top() / pitch), 0);
    const int lastLine = static_cast<int>(event->rect().bottom() / pitch);
    QStyleOptionViewItem option;
    option.initFrom(this);
    for (int line = firstLine; line <= lastLine; ++line) {
        for (int column = 0; column < columns; ++column) {
            const int row = line * columns + column;
            // Rows grow from here on, so the first one past the end finishes the whole paint, not
            // just this line.
            if (row >= count) return;
            option.rect = cellRect(row);
            delegate_.paint(&painter, option, model_.index(row));
        }
    }
}

void ContractListView::mousePressEvent(QMouseEvent* event) {
    event->accept();  // the release that follows is a tap on a cell
}

void ContractListView::mouseReleaseEvent(QMouseEvent* event) {
    // The cell under the release decides; the place of the press is not kept.
    const int row = cellAt(event->position().toPoint());
    if (row < 0) return;
    if (auto leaf = model_.leafAt(row); leaf && onTap) onTap(leaf);
}

// ---- The detail row

ExchangeExpansionCell::ExchangeExpansionCell(ContractManagerModel& manager,
                                             std::shared_ptr<ExchangeExpansionState> state,
                                             ContractGrid grid, QWidget* parent)
    : QWidget(parent), manager_(manager), state_(std::move(state)), grid_(grid) {
    ui::setBackground(this, ui::DynamicColor::named("c.bg"));
    auto* card = new BaseView;
    card->setLayerCornerRadius(2);
    card->setTheme_borderColor(ui::DynamicColor::named("c.separator"));
    card->setLayerBorderWidth(1);

    strip_ = new BaseScrollView;
    strip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stripContent_ = new QWidget;
    strip_->setWidget(stripContent_);
    strip_->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget, which turns the content's background filling on.
    stripContent_->setAutoFillBackground(false);

    // The strip's labels, placed in one row.
    const QFontMetricsF metrics(systemFont(17));
    // The strip is measured first and placed in one go afterwards; sizes and labels_ are filled in
    // the same order, so an index means the same node in both and in the frames.
    std::vector<LabelCellLayout> sizes;
    const auto& nodes = state_->allCommodities();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const auto name = QString::fromStdString(nodes[i]->commodityName);
        sizes.push_back({std::ceil(metrics.horizontalAdvance(name)) + kStripPadding,
                         static_cast<double>(kCommodityHeight)});
        auto* label = new QLabel(name, stripContent_);
        label->setFont(systemFont(17));
        label->setAlignment(Qt::AlignCenter);
        // Lets eventFilter find the node that belongs to the tapped label.
        label->setProperty("nodeIndex", static_cast<qulonglong>(i));
        // A QLabel has no click signal, so its mouse events are watched from here.
        label->installEventFilter(this);
        labels_.push_back(label);
    }
    LabelListLayout stripLayout{0, kStripInset, kStripInset, kStripSpacing};
    // The grid's width plus its two 12-point insets is the card's width, less the button. On a
    // 390-point screen that is 4 * 75 + 3 * 14 + 24 - 30 = 336.
    const double stripWidth =
        grid.columns * grid.itemWidth + (grid.columns - 1) * grid.gap + 24 - kShowAllSize;
    const auto placed = stripLayout.layout(sizes, stripWidth, kCommodityHeight);
    // Rounded up so that a fractional width does not cut the last label's edge.
    stripContent_->resize(static_cast<int>(std::ceil(placed.contentWidth)), kCommodityHeight);
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        const auto& f = placed.frames[i];
        labels_[i]->setGeometry(QRectF(f.x, f.y, f.width, f.height).toAlignedRect());
    }

    auto* showAll = new QPushButton;
    showAll->setFlat(true);
    showAll->setIcon(ui::namedImage("i.arrow.down"));
    showAll->setIconSize(QSize(kShowAllSize - 6, kShowAllSize - 6));
    // The handler is assigned after construction, so it is looked up at the click and may be
    // unset.
    QObject::connect(showAll, &QPushButton::clicked, [this] {
        if (onShowAll) onShowAll();
    });
    showAll_ = showAll;

    auto* separator = new QWidget;
    ui::setBackground(separator, ui::DynamicColor::named("c.bg.left"));

    contractList_ = new ContractListView(manager_, grid_);
    // Nothing is redrawn here: the manager's leafChanged signal brings the repaint, first for the
    // pending look and again when the answer is in.
    contractList_->onTap = [this](const std::shared_ptr<ManagedContractModel>& leaf) {
        manager_.toggleContract(leaf);
    };

    auto cardColumn = ui::Column(card);
    auto stripRow = cardColumn.row();
    stripRow.add(strip_, {.height = kCommodityHeight, .stretch = 1});
    stripRow.add(showAll, {.width = kShowAllSize, .height = kShowAllSize});
    auto separatorRow = cardColumn.row({.margins = {kMargin, 0, kMargin, 0}});
    separatorRow.add(separator, {.height = 1, .stretch = 1});
    auto gridBox = cardColumn.column({.margins = {kMargin, kMargin, kMargin, kMargin}}, 1);
    gridBox.add(contractList_, {.stretch = 1});

    auto outer = ui::Column(this, {.margins = {kMargin, kMargin, kMargin, 8}});
    outer.add(card, {.stretch = 1});
    // Needs the labels and the grid to exist, as it colours the former and fills the latter, and
    // it also sets the row's height.
    reload();
    strip_->horizontalScrollBar()->setValue(
        static_cast<int>(std::lround(state_->horizontalOffset)));
}

// Brings the strip's colours, the grid's node and the row's height in line with the checked node.
// The labels themselves are made once, in the constructor, so the exchange's node list is expected
// to stay as it was.
void ExchangeExpansionCell::reload() {
    const auto& nodes = state_->allCommodities();
    for (std::size_t i = 0; i < labels_.size() && i < nodes.size(); ++i) {
        if (nodes[i]->isChecked) {
            // The checked node stands out as a chip, readable in both themes.
            ui::setTextColor(labels_[i], ui::DynamicColor::named("c.cell.light"));
            ui::setBackground(labels_[i], ui::DynamicColor::named("c.main"));
        } else {
            ui::setTextColor(labels_[i], ui::DynamicColor::named("c.main"));
            // Takes the chip's background off again, since the label may have been the checked one
            // before.
            ui::setBackground(labels_[i], std::nullopt);
        }
    }
    auto node = state_->checkedNode();
    contractList_->gridModel().setNode(node);
    // Without a checked node the grid is empty, yet the row keeps the height of two lines: 175.5
    // points, rounded up to 176 for cells 37.5 high.
    const std::size_t count = node ? node->items().size() : 0;
    setFixedHeight(static_cast<int>(std::ceil(detailRowHeight(count, grid_))));
}

void ExchangeExpansionCell::centerCommodity(std::size_t index) {
    if (index >= labels_.size()) return;
    const int centre = labels_[index]->geometry().center().x();
    // Puts the label's centre in the middle of the visible part: a centre at 400 in a viewport 336
    // wide scrolls to 232. The scroll bar limits the value to its range, so labels near either end
    // stay off centre.
    strip_->horizontalScrollBar()->setValue(centre - strip_->viewport()->width() / 2);
}

bool ExchangeExpansionCell::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) return true;  // the label takes the touch
    if (!isTap(watched, event)) return false;
    const auto index = static_cast<std::size_t>(watched->property("nodeIndex").toULongLong());
    // A tap on the label that is already checked changes nothing and leaves the strip where it is.
    if (manager_.selectCommodity(*state_, index)) centerCommodity(index);
    return true;
}

// ---- An exchange row

namespace {

// An exchange's row, built for one fold state: the title's alignment and the arrow are set in the
// constructor and not changed later. When the exchange opens or closes, shows() turns false and
// renderRows puts a new cell in its place.
class ExchangeFoldCell : public QWidget {
public:
    ExchangeFoldCell(const ManagedExchangeModel& exchange, std::function<void()> toggle)
        : exchange_(&exchange), folded_(!exchange.isOpen) {
        ui::setBackground(this, ui::DynamicColor::named("c.bg"));
        setFixedHeight(static_cast<int>(kExchangeRowHeight));
        const bool folded = folded_;
        title_ = borderedButton(QString::fromStdString(exchange.exchange->exchangeName));
        title_->setObjectName(QStringLiteral("exchange"));
        // The look of the fold state: the title at the left while folded, centred when open. The
        // rule is the button's own, so that the arrow inside it keeps its place.
        title_->setStyleSheet(
            folded ? QStringLiteral("QPushButton { text-align: left; padding-left: 10px; }")
                   : QStringLiteral("QPushButton { text-align: center; }"));
        // The cell is the timer's context, so a toggle still waiting is dropped if the cell is
        // destroyed first. The inner lambda has its own copy of the function.
        QObject::connect(title_, &QPushButton::clicked, [this, toggle = std::move(toggle)] {
            // After the click's own handling: the rows are rebuilt, this one among them.
            QTimer::singleShot(0, this, [toggle] { toggle(); });
        });
        // A child of the button in no layout, so placeArrow has to position it whenever the
        // title's size may have changed.
        arrow_ = new QLabel(title_);
        arrow_->setPixmap(ui::namedImage(folded ? "i.arrow.r" : "i.arrow.down")
                              .pixmap(QSize(kIconSize, kIconSize)));
        arrow_->setFixedSize(kIconSize, kIconSize);
        arrow_->setObjectName(folded ? QStringLiteral("i.arrow.r")
                                     : QStringLiteral("i.arrow.down"));
        auto column = ui::Column(this, {.margins = {kMargin, kTitleTop, kMargin, 0}});
        column.add(title_, {.height = kButtonHeight});
        column.addStretch();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        placeArrow();
    }
    // The title can get its size from a layout pass or the first show without this cell being
    // resized. The base class goes first, then the arrow is placed from the title's size.
    bool event(QEvent* e) override {
        const bool handled = QWidget::event(e);
        if (e->type() == QEvent::LayoutRequest || e->type() == QEvent::Show) placeArrow();
        return handled;
    }

private:
    // The arrow's right edge on the title's, vertically centred.
    void placeArrow() {
        if (arrow_ && title_) {
            // For a title of 366 by 37 the arrow goes to x = 341, y = 6.
            arrow_->move(title_->width() - kIconSize, (title_->height() - kIconSize) / 2);
        }
    }

public:
    // Whether the row shows `exchange` as it is now (its fold state among it).
    bool shows(const ManagedExchangeModel& exchange) const {
        // Compares the exchange by address, not by content, together with the fold state the cell
        // was built for.
        return exchange_ == &exchange && folded_ == !exchange.isOpen;
    }

private:
    const ManagedExchangeModel* exchange_;
    bool folded_;
    BaseButton* title_ = nullptr;
    QLabel* arrow_ = nullptr;
};

// "展开/折叠" with its arrow drawn right after the title.
class FoldAllButton : public BaseButton {
public:
    FoldAllButton() {
        setText(qs(ContractManagerModel::kFoldAll));
        setFont(systemFont(17));
        setFlat(true);
        setAutoFillBackground(true);
        setLayerCornerRadius(5);
        // A button draws its icon before the text in reading direction; reversing the direction
        // puts it after the text.
        setLayoutDirection(Qt::RightToLeft);
        setIconSize(QSize(kIconSize, kIconSize));
        ui::setBackground(this, ui::DynamicColor::named("c.btn.fold"));
        ui::setTextColor(this, ui::DynamicColor::named("c.main"));
    }
    void setImage(std::string_view name) {
        setIcon(ui::namedImage(name));
        // The object name follows the image, so the arrow on display can be told from outside.
        setObjectName(qs(name));
    }
};

// The section header over the rows.
QWidget* sectionHeader() {
    auto* header = new QWidget;
    ui::setBackground(header, ui::DynamicColor::named("c.bg.left"));
    header->setFixedHeight(kSectionHeaderHeight);
    return header;
}

}  // namespace

// ---- The screen

struct ContractManagerVC::Views {
    QScrollArea* table = nullptr;
    QWidget* rowsBox = nullptr;
    QVBoxLayout* rowsLayout = nullptr;
    // In the order of the model's rows. In the layout each widget sits one place further down,
    // after the section header.
    std::vector<QWidget*> rows;
    FoldAllButton* foldAll = nullptr;
    ContractGrid grid;
};

ContractManagerVC::ContractManagerVC(AppContext& context)
    : context_(context), views_(std::make_unique<Views>()) {
    DB& db = context.db();
    model_ = std::make_unique<ContractManagerModel>(
        db, [&db](const ManagedContractModel& leaf, bool add, WatchlistChangeDone done) {
            changeWatchlist(ContractCellModel(leaf.contract, leaf.isMainSeriel), add,
                            std::move(done), db);
        });
}

// Defined here because destroying views_ needs the complete Views type.
ContractManagerVC::~ContractManagerVC() = default;

QScrollArea* ContractManagerVC::tableView() const {
    return views_->table;
}

const std::vector<QWidget*>& ContractManagerVC::rowViews() const {
    return views_->rows;
}

std::string_view ContractManagerVC::foldAllImage() const {
    return model_->allOpened() ? "i.arrow.down" : "i.arrow.r";
}

ExchangeExpansionCell* ContractManagerVC::expansionCell(const ExchangeExpansionState& state) const {
    for (auto* row : views_->rows) {
        // The list mixes two kinds of widgets; the cast skips the exchange rows. A detail row is
        // matched by the address of its state, so a folded one gives null.
        auto* cell = dynamic_cast<ExchangeExpansionCell*>(row);
        if (cell && cell->state().get() == &state) return cell;
    }
    return nullptr;
}

void ContractManagerVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    setupNavView(std::string(ContractManagerModel::kTitle));
    auto& v = *views_;
    // The grid's measures follow the window's width.
    const QWidget* top = view()->window();
    // A view without a parent is its own window, and its width says nothing of the screen yet. In
    // that case, or while the window has no width, the phone size is used.
    const double width =
        top && top != view() && top->width() > 0 ? top->width() : ui::Window::phoneSize.width;
    v.grid = contractGridLayout(width);

    auto* contentBg = new QWidget;
    ui::setBackground(contentBg, ui::DynamicColor::named("c.nav"));
    auto* topView = new QWidget;
    ui::setBackground(topView, ui::DynamicColor::named("c.bg"));

    auto* watchlist = borderedButton(qs(ContractManagerModel::kWatchlist));
    watchlist->setStyleSheet(QStringLiteral("text-align: left; padding-left: 10px;"));
    v.foldAll = new FoldAllButton;
    QObject::connect(v.foldAll, &QPushButton::clicked, [this] {
        // Toggling can discard many row widgets, so it waits until the click has been handled.
        // With the view as context the call is dropped if the view goes first.
        QTimer::singleShot(0, view(), [this] { model_->toggleAllFolds(); });
    });

    auto bar = ui::Row(
        topView, {.margins = {kMargin, kMargin, kMargin, kMargin}, .spacing = 62 - 2 * kMargin});
    bar.add(watchlist, {.height = kButtonHeight, .stretch = 1});
    bar.add(v.foldAll, {.height = kButtonHeight, .stretch = 1});

    v.table = new BaseScrollView;
    // Lets the rows' box follow the viewport's width, while its height comes from the rows.
    v.table->setWidgetResizable(true);
    // The rows span the whole width, as the grid's measures assume.
    v.table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v.table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui::setBackground(v.table->viewport(), ui::DynamicColor::named("c.bg"));
    v.rowsBox = new QWidget;
    ui::setBackground(v.rowsBox, ui::DynamicColor::named("c.bg"));
    v.rowsLayout = new QVBoxLayout(v.rowsBox);
    v.rowsLayout->setContentsMargins(0, 0, 0, 0);
    v.rowsLayout->setSpacing(0);
    // Takes position 0 of the layout for good; renderRows counts on it when it places row i at i +
    // 1.
    v.rowsLayout->addWidget(sectionHeader());
    // Stays last, as rows are inserted before it, and keeps a short list at the top instead of
    // spreading it over the height.
    v.rowsLayout->addStretch(1);
    v.table->setWidget(v.rowsBox);

    auto column = ui::Column(contentView());
    column.add(contentBg, {.stretch = 1});
    auto inner = ui::Column(contentBg);
    inner.add(topView, {.height = kTopBarHeight});
    inner.add(v.table, {.stretch = 1});

    connections_.push_back(
        ui::connectWhileAlive(*this, model_->rowsChanged, [this] { renderRows(); }));
    connections_.push_back(ui::connectWhileAlive(
        *this, model_->commodityChanged,
        [this](const ExchangeExpansionState& state) { renderCommodity(state); }));
    // The signal does not say which row holds the leaf, so the grid of each open detail row is
    // asked to repaint. Marks and pending states are read while painting, so the grid models need
    // no reset.
    connections_.push_back(
        ui::connectWhileAlive(*this, model_->leafChanged, [this](const ManagedContractModel&) {
            for (auto* row : views_->rows) {
                if (auto* cell = dynamic_cast<ExchangeExpansionCell*>(row))
                    cell->contractList()->update();
            }
        }));
    connections_.push_back(
        ui::connectWhileAlive(*this, model_->message, [this](const std::string& text) {
            context_.toasts().toast(text, ui::ToastPosition::center, 2.0);
        }));
    // The model filled its rows in its constructor, before anything was connected, so the first
    // rendering is called directly.
    renderRows();
}

// Copies the scroll positions from the widgets into the states, which outlive them while the
// exchange stays open. Folding drops the state, so a reopened exchange starts at offset 0.
void ContractManagerVC::rememberStripOffsets() {
    for (auto* row : views_->rows) {
        if (auto* cell = dynamic_cast<ExchangeExpansionCell*>(row)) {
            cell->state()->horizontalOffset =
                cell->commodityStrip()->horizontalScrollBar()->value();
        }
    }
}

void ContractManagerVC::renderRows() {
    auto& v = *views_;
    // Has to run while v.rows still holds the old widgets.
    rememberStripOffsets();
    // A row widget that still shows its row is kept (an exchange row in its fold state, the
    // detail row of an exchange still open); the others are made anew. Opening an exchange makes
    // its two rows, not the whole list.
    std::vector<QWidget*> old = std::move(v.rows);
    // A moved-from vector has no guaranteed content, so it is emptied before the new rows are
    // added.
    v.rows.clear();
    // Hands out the first old widget that fits and clears its slot, so no widget is used twice.
    // Whatever is still set in `old` after the loop has no row any more.
    const auto takeOld = [&](const auto& fits) -> QWidget* {
        for (auto& widget : old) {
            if (widget && fits(widget)) return std::exchange(widget, nullptr);
        }
        return nullptr;
    };
    const auto& rows = model_->rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        QWidget* widget = nullptr;
        if (auto* exchange = std::get_if<std::shared_ptr<ManagedExchangeModel>>(&rows[i])) {
            auto node = *exchange;
            widget = takeOld([&](QWidget* w) {
                auto* cell = dynamic_cast<ExchangeFoldCell*>(w);
                return cell && cell->shows(*node);
            });
            if (!widget) {
                // The row number is looked up when the tap comes, not captured: a kept cell moves
                // up or down as exchanges above it fold or open.
                widget = new ExchangeFoldCell(*node, [this, node] {
                    const auto& now = model_->rows();
                    for (std::size_t r = 0; r < now.size(); ++r) {
                        auto* e = std::get_if<std::shared_ptr<ManagedExchangeModel>>(&now[r]);
                        if (e && *e == node) {
                            // The toggle changes the very vector being walked, so the loop has to
                            // end right after it.
                            model_->toggleFold(r);
                            return;
                        }
                    }
                });
            }
        } else {
            auto state = std::get<std::shared_ptr<ExchangeExpansionState>>(rows[i]);
            // Matched by the state object: an exchange closed and opened again has a new state and
            // so gets a new cell.
            widget = takeOld([&](QWidget* w) {
                auto* cell = dynamic_cast<ExchangeExpansionCell*>(w);
                return cell && cell->state() == state;
            });
            if (!widget) {
                auto* cell = new ExchangeExpansionCell(*model_, state, v.grid);
                cell->onShowAll = [this, state] { presentAllCommodities(state); };
                widget = cell;
            }
        }
        v.rows.push_back(widget);
    }
    for (auto* row : old) {
        if (!row) continue;
        v.rowsLayout->removeWidget(row);
        // Hidden at once, because the deletion waits for the event loop and the widget would stay
        // visible until then.
        row->hide();
        row->deleteLater();
    }
    // In row order, after the section header.
    for (std::size_t i = 0; i < v.rows.size(); ++i) {
        const int position = static_cast<int>(i) + 1;
        // Widgets already in place are left alone. Opening B in A, B, C drops the old B, inserts
        // its new cell at 2 and the detail row at 3; C is then at 4 by itself and is not touched.
        if (v.rowsLayout->indexOf(v.rows[i]) == position) continue;
        v.rowsLayout->removeWidget(v.rows[i]);
        v.rowsLayout->insertWidget(position, v.rows[i]);
    }
    // Set on each rendering, since opening the last closed exchange by hand also changes
    // allOpened.
    v.foldAll->setImage(foldAllImage());
}

void ContractManagerVC::renderCommodity(const ExchangeExpansionState& state) {
    // The strip and the panel of all commodities both end up here through the model's signal. No
    // cell means that the row is folded, and there is nothing to refresh.
    if (auto* cell = expansionCell(state)) cell->reload();
}

void ContractManagerVC::presentAllCommodities(
    const std::shared_ptr<ExchangeExpansionState>& state) {
    auto* cell = expansionCell(*state);
    if (!cell) return;
    // The vertical margin of half the viewport asks for space around the row, not just for its
    // edge to come into view.
    views_->table->ensureWidgetVisible(cell, 0, views_->table->viewport()->height() / 2);
    // Turns null when the cell is deleted, which can happen while the panel is open; the callback
    // below tests it before touching the model or the cell.
    QPointer<ExchangeExpansionCell> weakCell(cell);
    auto panel = ui::Screen::make<ExchangeCommoditiesVC>(
        state->exchange, [this, weakCell, state](std::size_t index) {
            if (!weakCell) return;  // the row went meanwhile
            // Centres the strip only when the choice changed something; picking the commodity
            // already checked leaves the strip alone.
            if (model_->selectCommodity(*state, index)) weakCell->centerCommodity(index);
        });
    present(panel, false);
}

}  // namespace fc::chartsettings
