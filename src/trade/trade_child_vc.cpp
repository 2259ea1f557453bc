/*
 * Shows one trade list as a header over a grid and keeps it in step with the records, quotes and
 * links behind it. Provider signals end in reload for a whole list or update for one push; both
 * change model_ through the row model, so the grid is told of row changes. A position list then
 * subscribes to its contracts' quotes, whose prices reach the screen through refresh_ as a repaint
 * of two columns. Header and grid share one TradeGridColumns, so one offset moves both. Nothing is
 * drawn before viewDidLoad has built the views.
 */
#include "trade/trade_child_vc.h"

#include <QtCore/qpointer.h>
#include <QtGui/qregion.h>
#include <QtWidgets/qscrollbar.h>

#include <cmath>

#include "net/data_dispatcher.h"
#include "net/live_figure.h"
#include "net/socket.h"
#include "shell/router.h"
#include "store/position_details_provider.h"
#include "trade/trade_list_view.h"
#include "trade/trade_row_menus.h"
#include "ui/gesture.h"
#include "ui/layout_builder.h"
#include "ui/while_alive.h"

namespace fc {

struct TradeChildVC::Views {
    TradeGridColumns columns;
    // Gone with the screen's view (a host that drops its view takes them along).
    QPointer<TradeListHeader> header;
    QPointer<TradeListGridView> grid;
    QPointer<TradeListItemModel> rows;
    std::unique_ptr<ui::TapGesture> tap;
    std::unique_ptr<ui::PanGesture> rowsPan;
    std::unique_ptr<ui::PanGesture> headerPan;
    // The drag under way: sideways or along the list, and where it started.
    bool sideways = true;
    // A drag is worked from these start values and its whole translation, not by adding up steps,
    // so rounding does not pile up.
    double startOffset = 0;
    int startScroll = 0;
};

TradeChildVC::TradeChildVC(TradeListType type, RecordShowStyle style, TradeListSources sources,
                           DataDispatcher& hub, Router& router, const ui::Window* window)
    : model_(type, style, TradeListSources{sources.provider, sources.quotes, sources.db}),
      hub_(hub),
      router_(router),
      window_(window) {
    auto& provider = sources.provider;
    // A full list reloads the rows; a push changes those of its record.
    auto reloadOn = [this](Signal<>& signal) {
        observers_.push_back(ui::connectWhileAlive(*this, signal, [this] { reload(); }));
    };
    auto updateOn = [this](Signal<>& signal) {
        observers_.push_back(ui::connectWhileAlive(*this, signal, [this] { update(); }));
    };
    // Pending orders and orders come from the same full list, so both reload on ordersChanged;
    // only their push signals differ.
    switch (type) {
        case TradeListType::position:
            reloadOn(provider.positionsChanged);
            updateOn(provider.positionChanged);
            break;
        case TradeListType::pending:
            reloadOn(provider.ordersChanged);
            updateOn(provider.pendingChanged);
            break;
        case TradeListType::entrust:
            reloadOn(provider.ordersChanged);
            updateOn(provider.entrustChanged);
            break;
        case TradeListType::deal:
            reloadOn(provider.dealsChanged);
            updateOn(provider.dealChanged);
            break;
    }
    // A link lost or back: the rows take the look of their figures' links.
    observers_.push_back(
        ui::connectWhileAlive(*this, hub.liveness().changed, [this] { linkStateChanged(); }));
}

TradeChildVC::~TradeChildVC() {
    // Only a position list subscribes, and only after viewDidLoad has set receiver_. The pointer
    // can no longer be locked during destruction, but it still identifies the subscriber to the
    // hub.
    if (type() == TradeListType::position && views_) hub_.unsubscribe(receiver_);
}

std::shared_ptr<TradeChildVC> TradeChildVC::self() {
    return std::static_pointer_cast<TradeChildVC>(shared_from_this());
}

void TradeChildVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    // Set here and not in the constructor, because shared_from_this works only once a shared_ptr
    // owns the object. applySubscription and the destructor depend on it.
    receiver_ = std::static_pointer_cast<DataReceiver>(self());
    ui::setBackground(view(), ui::DynamicColor::named("c.bg.table"));
    ui::setBackground(contentView(), ui::DynamicColor::named("c.bg.table"));
    views_ = std::make_unique<Views>();
    auto& v = *views_;
    v.header = new TradeListHeader(v.columns);
    v.grid = new TradeListGridView(model_, v.columns);
    // Every figure of the rows came over the trade link; a position's price and floating profit
    // are worked from its contract's quote too (the two figures of one list).
    const TradeListType t = type();
    recordsFigure_ = std::make_unique<LiveFigure>(hub_.liveness(), v.grid,
                                                  t == TradeListType::position  ? "交易 持仓"
                                                  : t == TradeListType::pending ? "交易 挂单"
                                                  : t == TradeListType::entrust ? "交易 委托"
                                                                                : "交易 成交",
                                                  FigureSource::tradeRecords());
    if (type() == TradeListType::position) {
        pricesFigure_ = std::make_unique<LiveFigure>(hub_.liveness(), v.grid, "交易 持仓价格",
                                                     FigureSource::quote());
    }
    model_.followFigures(recordsFigure_.get(), pricesFigure_.get());
    v.rows = new TradeListItemModel(model_, v.grid);
    v.grid->setModel(v.rows);
    auto column = ui::Column(contentView());
    column.add(v.header, {.height = kTradeHeaderHeight});
    column.add(v.grid, {.stretch = 1});

    // A tap selects a row; a drag sideways anywhere on the rows or the header moves the
    // scrolling columns of all of them, a drag along the list scrolls it.
    v.tap = std::make_unique<ui::TapGesture>(v.grid->viewport());
    v.tap->action = [this](ui::GestureRecognizer& g) {
        // The gesture sits on the viewport, whose coordinates indexAt expects; a tap below the
        // last row gives an invalid index and is ignored.
        const QModelIndex index = views_->grid->indexAt(g.location().toPoint());
        if (index.isValid()) tapRow(std::size_t(index.row()));
    };
    auto drag = [this](ui::GestureRecognizer& g, bool alongToo) {
        auto& pan = static_cast<ui::PanGesture&>(g);
        auto& views = *views_;
        const QPointF t = pan.translation();
        if (pan.state() == ui::GestureState::began) {
            // Decided once, when the drag begins, so it cannot switch direction midway: (6, -4)
            // goes sideways, (3, -8) along the list, a tie sideways. The header passes false and
            // so moves sideways only.
            views.sideways = !alongToo || std::abs(t.x()) >= std::abs(t.y());
            views.startOffset = views.columns.offset;
            views.startScroll = views.grid->verticalScrollBar()->value();
        }
        if (views.sideways) {
            setOffset(views.startOffset - t.x());
        } else {
            views.grid->verticalScrollBar()->setValue(views.startScroll - int(std::lround(t.y())));
        }
    };
    v.rowsPan = std::make_unique<ui::PanGesture>(v.grid->viewport());
    v.rowsPan->action = [drag](ui::GestureRecognizer& g) { drag(g, true); };
    v.headerPan = std::make_unique<ui::PanGesture>(v.header);
    v.headerPan->action = [drag](ui::GestureRecognizer& g) { drag(g, false); };

    // A strong pointer in an action held by this screen's own refresh_ would keep the screen alive
    // for good.
    std::weak_ptr<TradeChildVC> weak = self();
    refresh_.setAction([weak] {
        if (auto me = weak.lock()) me->refreshFloatingProfit();
    });
    reload();
}

void TradeChildVC::setShowStyle(RecordShowStyle style) {
    model_.setShowStyle(style);
}

bool TradeChildVC::hasViews() const {
    // views_ alone is not enough: Qt can delete the widgets with the view while views_ stays set,
    // and then the QPointers turn null.
    return views_ && views_->header && views_->grid && views_->rows;
}

void TradeChildVC::reload() {
    if (!hasViews()) return;
    auto& v = *views_;
    // The model loads inside the reset, so the grid keeps no index into the old rows. A reset also
    // drops index widgets, so an open menu has to be made again.
    v.rows->reset([this] { model_.load(); });
    // A menu that stays open under its record after the reload.
    if (const auto selected = model_.selectedRow()) showMenuCell(*selected);
    v.columns.widths = tradeColumnWidths(model_.titles(), tradeScreenWidth(window_));
    v.header->setTitles(model_.titles());
    // Same offset, new limit: if narrower columns bring the limit from 200 down to 150, an offset
    // of 180 becomes 150. The widths must be set before this.
    setOffset(v.columns.offset);
    positionsTaken();
}

namespace {

// A push's changes of the rows, told to the grid.
class GridSteps : public TradeRowSteps {
public:
    explicit GridSteps(TradeListItemModel& rows) : rows_(rows) {}
    void insertRows(std::size_t row, std::size_t count,
                    const std::function<void()>& change) override {
        // The change is handed on, not run here, so the row model can make it between the notices
        // a Qt view needs before and after its rows change.
        rows_.insertRowRange(int(row), int(count), change);
    }
    void removeRows(std::size_t row, std::size_t count,
                    const std::function<void()>& change) override {
        rows_.removeRowRange(int(row), int(count), change);
    }
    void rowsChanged(std::size_t first, std::size_t last) override {
        rows_.rowsChanged(int(first), int(last));
    }

private:
    TradeListItemModel& rows_;
};

}  // namespace

void TradeChildVC::update() {
    if (!hasViews()) return;
    GridSteps steps(*views_->rows);
    // A menu opened again under its record's new row.
    if (model_.update(steps)) showMenuCell(*model_.selectedRow());
    positionsTaken();
}

void TradeChildVC::positionsTaken() {
    // The other lists subscribe to no quotes, so they end here. For positions the subscription
    // comes first, so that listeners of positionsReloaded find it already changed.
    if (type() != TradeListType::position) return;
    applySubscription();
    if (model_.hasPendingPrices()) refresh_.signal();
    positionsReloaded.emit();
}

void TradeChildVC::applySubscription() {
    // Only the difference goes to the hub: going from contracts A and B to B and C unsubscribes A,
    // subscribes C and leaves B alone.
    const auto& change = model_.subscription();
    if (!change.removed.empty()) hub_.unsubscribe(receiver_, change.removed);
    if (auto me = receiver_.lock(); me && !change.added.empty()) {
        hub_.subscribe(me, change.added, false);
    }
}

void TradeChildVC::didReceiveQuote(const RspQuote& quote) {
    if (model_.takePrice(quote.cd, quote.lp)) refresh_.signal();
    // A fresh quote at the price kept changes no text, only the colours. A quote taken before the
    // connection was lost can still be delivered after it: only the cache tells a fresh one.
    if (model_.isLive(quote.cd) && notLiveShown_.erase(quote.cd) > 0) {
        // erase finds a code once until linkStateChanged marks it again, so the first live quote
        // repaints and later ones do not. isLive is tested first, so a stale quote leaves the mark
        // in place.
        if (hasViews()) views_->grid->viewport()->update();
        livenessChanged.emit();
    }
}

void TradeChildVC::linkStateChanged() {
    const auto codes = model_.notLiveCodes();
    notLiveShown_ = std::set<std::string>(codes.begin(), codes.end());
    if (hasViews()) views_->grid->viewport()->update();
    livenessChanged.emit();
}

void TradeChildVC::refreshFloatingProfit() {
    if (!hasViews()) return;
    if (model_.refreshFloatingProfit().empty()) return;
    // Only the price and profit columns change: their strips of the visible rows are repainted.
    auto& v = *views_;
    QRegion strips;
    const int height = v.grid->viewport()->height();
    for (const auto column : {kProfitColumn, kPriceColumn}) {
        const auto [x, w] = v.columns.columnSpan(column);
        // The strip is widened to whole pixels, and the extra one makes up for the fraction cut
        // off at the left: x 100.6 and width 80 give pixels 100 to 180, and the column ends at
        // 180.6.
        strips += QRect(int(std::floor(x)), 0, int(std::ceil(w)) + 1, height);
    }
    v.grid->viewport()->update(strips);
}

void TradeChildVC::setOffset(double offset) {
    if (!hasViews()) return;
    auto& v = *views_;
    const double most = v.columns.maxOffset(v.grid->viewport()->width());
    // The limit is worked out on each call from the current viewport width and must not be
    // negative for std::clamp. With a limit of 50, 65 becomes 50 and -10 becomes 0.
    v.columns.offset = std::clamp(offset, 0.0, most);
    v.grid->viewport()->update();
    v.header->update();
}

void TradeChildVC::tapRow(std::size_t row) {
    if (!hasViews()) return;
    auto& v = *views_;
    const auto change = model_.tap(row);
    if (change == TradeListModel::MenuChange::none) return;
    if (change != TradeListModel::MenuChange::open) {
        const auto selected = *model_.selectedRow();
        v.rows->removeRow(int(selected) + 1, [this] { model_.closeMenu(); });
        if (change == TradeListModel::MenuChange::close) {
            v.grid->viewport()->update();
            return;
        }
        // The menu row just removed lay above the tapped one, which therefore moves up: with a
        // menu under row 2 and a tap on row 6, row 3 goes, the record is now row 5 and its menu
        // comes in at row 6.
        if (selected < row) --row;
    }
    v.rows->insertRow(int(row) + 1, [this, row] { model_.openMenuBelow(row); });
    showMenuCell(row);
}

// Expects live views and a menu row already present at row + 1; it tests neither.
void TradeChildVC::showMenuCell(std::size_t row) {
    auto& v = *views_;
    QWidget* menu = nullptr;
    if (type() == TradeListType::position) {
        auto* cell = makeView<PositionMenuCell>();
        cell->setScreenWidth(tradeScreenWidth(window_));
        cell->onTap = [this](PositionMenuCell::Button b) { menuTapped(int(b)); };
        menu = cell;
    } else {
        auto* cell = makeView<PendingMenuCell>();
        ui::setBackground(cell, ui::DynamicColor::named("c.cell.menu"));
        cell->onTap = [this](PendingMenuCell::Button b) { menuTapped(int(b)); };
        menu = cell;
    }
    // The grid takes ownership of the widget and deletes the one it had at this index.
    v.grid->setIndexWidget(v.rows->index(int(row) + 1), menu);
    v.grid->viewport()->update();
}

void TradeChildVC::menuTapped(int button) {
    const auto row = model_.menuRow();
    if (!row) return;
    auto& actions = tradeRowActions(router_);
    // The int carries the enum of whichever cell was shown, so the list type must decide which
    // enum it is turned back into.
    if (type() == TradeListType::position) {
        auto position = model_.positionAt(*row);
        if (!position) return;
        const auto host = model_.host.lock();
        switch (PositionMenuCell::Button(button)) {
            case PositionMenuCell::Button::reverse:
                actions.reverse(*this, host, position);
                break;
            case PositionMenuCell::Button::stopLoss:
                actions.openStopLoss(*this, position);
                break;
            case PositionMenuCell::Button::marketClose:
                actions.closeAtMarket(*this, host, position);
                break;
            case PositionMenuCell::Button::counterPriceClose:
                actions.closeAtCounterPrice(*this, host, position);
                break;
            case PositionMenuCell::Button::clearAccount:
                break;  // offered under the totals row only, which opens no menu
        }
        return;
    }
    if (PendingMenuCell::Button(button) != PendingMenuCell::Button::cancel) return;
    if (auto order = model_.orderAt(*row)) actions.cancel(*this, order);
}

QStringList TradeChildVC::titles() const {
    QStringList out;
    for (const auto& t : model_.titles()) out << QString::fromStdString(t);
    return out;
}

QStringList TradeChildVC::rowTexts(std::size_t row) {
    QStringList out;
    // A row past the end, such as one remembered from before a reload, gives an empty list instead
    // of reading outside the model.
    if (row >= model_.rowCount()) return out;
    for (const auto& cell : model_.cells(row)) out << QString::fromStdString(cell.text);
    return out;
}

double TradeChildVC::horizontalOffset() const {
    return views_ ? views_->columns.offset : 0;
}
QWidget* TradeChildVC::listView() const {
    // Null before the views exist, and also after Qt has deleted the grid, as the QPointer then
    // reads null.
    return views_ ? views_->grid : nullptr;
}
QWidget* TradeChildVC::headerView() const {
    return views_ ? views_->header : nullptr;
}

}  // namespace fc
