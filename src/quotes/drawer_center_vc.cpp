/*
 * Shows the quote list of the chosen entry, keeps the rows on screen subscribed to live quotes and
 * handles the gestures on the list. Choosing an entry goes through selectExchange to home_, whose
 * rowsReplaced callback leads to showRows. That fills the list, and updateVisibleRows then passes
 * the change in visible codes to the hub. Quotes come back through didReceiveQuote, are parked in
 * home_ and reach the rows when refresh_ runs refreshVisibleRows. A long press opens the contract
 * menu, whose state is shared through selectedRow_ and the delegate's highlightedRow. The views
 * and callbacks are set up in viewDidLoad, so code that may run earlier has to check for them or
 * load the view first.
 */
#include "quotes/drawer_center_vc.h"

#include <QtCore/qcoreevent.h>
#include <QtCore/qvariantanimation.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qscrollbar.h>
#include <QtWidgets/qtoolbutton.h>

#include "base/app_events.h"
#include "db/db.h"
#include "log/log.h"
#include "model/data_cache.h"
#include "model/env.h"
#include "model/watchlist_model.h"
#include "net/data_dispatcher.h"
#include "net/socket.h"
#include "platform/main_loop.h"
#include "quotes/quote_sizes.h"
#include "shell/app_context.h"
#include "shell/login_gate.h"
#include "shell/router.h"
#include "shell/toasts.h"
#include "shell/utils.h"
#include "store/contracts_data_provider.h"
#include "store/pref.h"
#include "ui/animation.h"
#include "ui/drawer_controller.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/hud.h"
#include "ui/layout_builder.h"
#include "ui/named_color.h"
#include "ui/named_image.h"
#include "ui/navigation_controller.h"
#include "ui/safe_area.h"
#include "ui/text_metrics.h"
#include "ui/while_alive.h"

namespace fc {
namespace {

// The loading overlay of a contract reload is shown, updated and hidden under this one key.
constexpr std::string_view kContractsOverlay = "contracts";

}  // namespace

// Follows the list's viewport: a resize changes which rows are on screen.
class DrawerCenterVC::ViewportWatcher : public QObject {
public:
    // The parent owns the watcher, but the screen is held by plain reference, so the watched
    // viewport must not send resizes once the screen is gone.
    ViewportWatcher(DrawerCenterVC& screen, QObject* parent) : QObject(parent), screen_(screen) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) screen_.updateVisibleRows();
        // False lets the viewport handle the event itself as usual.
        return false;
    }

private:
    DrawerCenterVC& screen_;
};

// Follows the bar's buttons: the title gives way to them wherever they are laid out.
class DrawerCenterVC::ButtonsWatcher : public QObject {
public:
    ButtonsWatcher(DrawerCenterVC& screen, QObject* parent) : QObject(parent), screen_(screen) {}
    bool eventFilter(QObject*, QEvent* event) override {
        // A move counts as well as a resize, since the title's right limit is taken from the
        // buttons' x.
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move) screen_.fitBigTitle();
        return false;
    }

private:
    DrawerCenterVC& screen_;
};

DrawerCenterVC::DrawerCenterVC(AppContext& context)
    : context_(context),
      hub_(context.hub()),
      db_(context.db()),
      home_(HomeListModel::make(context.db(), context.loop(), context.env())),
      refresh_(refreshInterval) {}

DrawerCenterVC::~DrawerCenterVC() {
    // Without subscribed codes there is nothing to drop at the hub. The last owner is gone at this
    // point, so receiver_ can no longer be locked and is passed as it is.
    if (!home_->subscribedCodes().empty()) hub_.unsubscribe(receiver_);
}

std::shared_ptr<ContractCellModel> DrawerCenterVC::firstDisplayedContract() const {
    // Null before the view is loaded and while the list is empty.
    if (!model_ || model_->rows().empty()) return nullptr;
    return model_->rows().front();
}

std::shared_ptr<DrawerCenterVC> DrawerCenterVC::self() {
    // Works only while a shared_ptr owns the screen, so it must not be called from the constructor
    // or the destructor.
    return std::static_pointer_cast<DrawerCenterVC>(shared_from_this());
}

void DrawerCenterVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    // Set here because the constructor cannot call self(). It has to come before the first
    // updateVisibleRows, which subscribes nothing when receiver_ does not lock.
    receiver_ = std::static_pointer_cast<DataReceiver>(self());
    setupBtnsNav(
        {NavButtonType::set, NavButtonType::search, NavButtonType::order, NavButtonType::reload});
    navActions_ = NavActionBehavior::make(std::static_pointer_cast<ui::Screen>(self()));
    btnsNav()->delegate = navActions_;
    // The entry's name, big, beside the drawer button.
    bigTitle_ = new QLabel(btnsNav()->contentView());
    bigTitle_->setObjectName("bigTitle");
    QFont big = ui::qtFont(ui::Font::system(22, ui::Font::Weight::semibold));
    bigTitle_->setFont(big);
    // The bar is dark in both themes.
    ui::setTextColor(bigTitle_, ui::DynamicColor::named("c.main"), ui::Appearance::dark);
    bigTitle_->move(quote_sizes::bigTitleLeft, quote_sizes::bigTitleTop);
    // The watcher is a child of the title it serves, so it is deleted together with the label.
    btnsNav()->rightView()->installEventFilter(new ButtonsWatcher(*this, bigTitle_));
    btnsNav()->btnLeft()->setIcon(ui::namedImage("i.nav.folder"));
    btnsNav()->backAction = [this] {
        dismissContractMenu();
        if (auto* drawer = ui::DrawerController::of(*this))
            drawer->toggleDrawer(ui::DrawerSide::left, true);
    };

    sectionView_ = new DrawerCenterSectionView;
    bottomView_ = new QWidget;
    ui::setBackground(bottomView_, ui::DynamicColor::named("c.bg.table"));
    commodityView_ = new CommodityListView;
    // Callbacks kept by views, models and events hold the screen weakly: they do not keep it
    // alive, and a call that comes late does nothing.
    std::weak_ptr<DrawerCenterVC> weak = self();
    commodityView_->onSelect = [weak](int index) {
        if (auto screen = weak.lock()) screen->jumpToProduct(index);
    };

    tableView_ = new BaseTableView;
    tableView_->setObjectName("quoteList");
    // The view measures one row and uses that size for the rest, so the delegate must give all
    // rows the same height.
    tableView_->setUniformItemSizes(true);
    tableView_->setSeparatorColor(std::nullopt);
    tableView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableView_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    ui::setBackground(tableView_, ui::DynamicColor::named("c.bg.main"));
    ui::setBackground(tableView_->viewport(), ui::DynamicColor::named("c.bg.main"));
    model_ = new ContractListModel(tableView_);
    rowsFigure_ = std::make_unique<LiveFigure>(hub_.liveness(), tableView_, "行情列表",
                                               FigureSource::quote());
    // The delegate asks for the two column types through this callback, so after a change of
    // title1_ or title2_ a repaint is enough.
    cellDelegate_ = new DrawerContractCell(
        [this] {
            return std::pair{title1_, title2_};
        },
        context_.quoteCache(), *rowsFigure_, tableView_);
    tableView_->setItemDelegate(cellDelegate_);
    tableView_->setModel(model_);

    // The column header, the list, and the label strip above the bottom inset.
    auto column = ui::Column(contentView());
    column.add(sectionView_, {.height = columnHeaderHeight()});
    column.add(tableView_, {.stretch = 1});
    column.add(bottomView_, {.height = quote_sizes::labelStripHeight +
                                       static_cast<int>(std::lround(ui::safeAreaInsets().bottom))});
    auto strip = ui::Column(bottomView_);
    strip.add(commodityView_, {.height = quote_sizes::labelStripHeight});
    strip.addStretch();
    tableView_->viewport()->installEventFilter(new ViewportWatcher(*this, tableView_));
    QScrollBar* bar = tableView_->verticalScrollBar();
    // The menu is placed below its row in window coordinates and would not follow the scrolling,
    // so it closes. The new position also changes which rows need quotes.
    QObject::connect(bar, &QScrollBar::valueChanged, tableView_, [this] {
        dismissContractMenu();
        updateVisibleRows();
    });
    longPress_ = std::make_unique<ui::LongPressGesture>(tableView_->viewport());
    longPress_->action = [this](ui::GestureRecognizer& g) {
        if (g.state() != ui::GestureState::began) return;
        // The location is in the viewport's coordinates, as indexAt expects; below the last row
        // the index is not valid and nothing opens.
        QModelIndex at = tableView_->indexAt(g.location().toPoint());
        if (at.isValid()) showContractMenu(at.row());
    };
    tap_ = std::make_unique<ui::TapGesture>(tableView_->viewport());
    // The tap waits for the long press to fail, and further down for the swipe too, so holding a
    // row or swiping over it does not also open the contract.
    tap_->requireToFail(longPress_.get());
    tap_->action = [this](ui::GestureRecognizer& g) {
        if (g.state() != ui::GestureState::ended) return;
        // The menu closes even when the tap lands below the last row.
        dismissContractMenu();
        QModelIndex at = tableView_->indexAt(g.location().toPoint());
        if (at.isValid()) openContract(at.row());
    };
    swipe_ = std::make_unique<ui::SwipeGesture>(tableView_->viewport(),
                                                ui::SwipeGesture::left | ui::SwipeGesture::right);
    tap_->requireToFail(swipe_.get());
    swipe_->action = [weak = std::weak_ptr<DrawerCenterVC>(self())](ui::GestureRecognizer& g) {
        auto screen = weak.lock();
        if (screen && g.state() == ui::GestureState::ended)
            screen->handleSwipe(static_cast<ui::SwipeGesture&>(g).direction());
    };
    QObject::connect(bar, &QScrollBar::sliderPressed, tableView_, [this] { setTracing(true); });
    QObject::connect(bar, &QScrollBar::sliderReleased, tableView_, [this] { setTracing(false); });

    // Buttons 2 and 3 are the header's switchable columns; the first two let mouse events through.
    titleBehavior1_ = QuoteTitleSwitchBehavior::column1(sectionView_->btns()[2], context_.prefs());
    titleBehavior2_ = QuoteTitleSwitchBehavior::column2(sectionView_->btns()[3], context_.prefs());
    titleBehavior1_->delegate = this;
    titleBehavior2_->delegate = this;
    // Later changes arrive through quoteTitleDidChange, but the starting types have to be read
    // here for the first paint.
    title1_ = titleBehavior1_->currentType();
    title2_ = titleBehavior2_->currentType();

    refresh_.setAction([weak] {
        if (auto screen = weak.lock()) screen->refreshVisibleRows();
    });
    home_->rowsReplaced = [weak] {
        if (auto screen = weak.lock()) screen->showRows();
    };

    auto& events = context_.events();
    // Serves both the watchlist event and a change of login state. Selecting the current entry
    // again asks for its rows anew; with another entry on show, neither event concerns the list.
    auto reloadWatchlist = [weak] {
        auto screen = weak.lock();
        if (screen && screen->home_->showsWatchlist())
            screen->selectExchange(screen->currentExchange());
    };
    observers_.push_back(ui::connectWhileAlive(*this, events.reloadWatchlist, reloadWatchlist));
    observers_.push_back(ui::connectWhileAlive(*this, events.loginState, reloadWatchlist));
    observers_.push_back(
        ui::connectWhileAlive(*this, Socket::stateChanges(), [weak](const SocketStateNoti& state) {
            auto screen = weak.lock();
            if (!screen || state.socket != SocketType::market ||
                state.state == SocketState::connecting)
                return;
            // Rows show their own or the cache's quote again, or, with the connection lost, their
            // prices as not live; the hub subscribes anew itself.
            if (screen->isViewLoaded()) screen->model_->reloadAll();
        }));
}

int DrawerCenterVC::columnHeaderHeight() {
    // The header and its two hairlines, each a whole point at most.
    const int hairline = static_cast<int>(std::lround(1.0 / view()->devicePixelRatioF()));
    return quote_sizes::columnHeaderHeight + 2 * hairline;
}

void DrawerCenterVC::viewDidLayoutSubviews() {
    // The height depends on the pixel ratio, which can differ from the one at load when the window
    // is on another display.
    sectionView_->setFixedHeight(columnHeaderHeight());
    fitBigTitle();
}

// Always shortens from fullTitle_, not from the label's present text, so a name cut earlier grows
// back when there is more room. Called when the entry changes, on layout and when the buttons move
// or resize.
void DrawerCenterVC::fitBigTitle() {
    if (!bigTitle_) return;
    constexpr int kLeft = quote_sizes::bigTitleLeft;
    // The buttons keep their place; the name gives way, up to a gap before the first button.
    int right = btnsNav()->contentView()->width();
    // With no buttons laid out, the name may use the bar up to its right edge.
    if (QWidget* buttons = btnsNav()->rightView(); buttons && buttons->width() > 0)
        right = buttons->x() - BtnsNavView::buttonSpacing;
    // Buttons that reach past the title's left edge leave a width of 0, not a negative one.
    const int available = std::max(0, right - kLeft);
    bigTitle_->setText(bigTitle_->fontMetrics().elidedText(fullTitle_, Qt::ElideRight, available));
    bigTitle_->adjustSize();
    bigTitle_->move(kLeft, quote_sizes::bigTitleTop);
    // The label can still be wider than the room, for instance when not even the ellipsis fits; it
    // is then cut off.
    if (bigTitle_->width() > available) bigTitle_->resize(available, bigTitle_->height());
}

void DrawerCenterVC::viewWillAppear(bool animated) {
    BaseVC::viewWillAppear(animated);
    const auto drawer = leftDrawer();
    if (drawer) drawer->showMainContractsEntry();
    auto chosen = drawer ? drawer->chosenEntry() : nullptr;
    // An entry chosen in the drawer while this screen was away wins over the one on show. The
    // pointers are compared, not the contents, so a new object for the same entry is selected
    // again.
    if (chosen && chosen != currentExchange())
        selectExchange(chosen);
    else if (home_->showsWatchlist())
        selectExchange(currentExchange());  // the watchlist is asked again on every return
    titleBehavior1_->refreshTitles();
    titleBehavior2_->refreshTitles();
    tableView_->viewport()->update();
    // Leaving dropped every subscription: the rows on screen subscribe again.
    updateVisibleRows();
}

void DrawerCenterVC::viewDidAppear(bool animated) {
    BaseVC::viewDidAppear(animated);
    // The list may only be on screen now (the end of a slide back).
    updateVisibleRows();
}

void DrawerCenterVC::viewWillDisappear(bool animated) {
    BaseVC::viewWillDisappear(animated);
    // The rows must be forgotten along with the subscriptions: updateVisibleRows subscribes only
    // the codes reported as added, so remembered rows would stay without quotes after the return.
    hub_.unsubscribe(receiver_);
    home_->forgetVisibleRows();
}

void DrawerCenterVC::selectExchange(const std::shared_ptr<const ExchangeModel>& exchange) {
    // Makes sure the view is loaded first: the rowsReplaced callback and the title label come from
    // viewDidLoad.
    view();
    home_->select(exchange);
    // A null entry is still handed to home_, but the bar keeps the last title.
    if (!exchange) return;
    fullTitle_ = QString::fromStdString(home_->title());
    fitBigTitle();
}

void DrawerCenterVC::showRows() {
    // Only this screen's codes: a chart or market-depth page open meanwhile keeps its quotes.
    forgetVisibleRows();
    context_.shell().navigation().setGroupContracts(home_->rows());
    model_->setRows(home_->rows());
    tableView_->scrollToTop();
    showLabels();
    // When scrollToTop moves the bar, valueChanged has already brought this call; a list that was
    // at the top sends no signal and needs it here.
    updateVisibleRows();
}

void DrawerCenterVC::showLabels() {
    commodityView_->setLabels(home_->labelNames());
}

void DrawerCenterVC::switchExchange(bool next) {
    // The menu goes with the old list; the selected row is forgotten only by a dismissal.
    if (selectedRow_ >= 0) {
        cellDelegate_->highlightedRow = -1;
        tableView_->viewport()->update();
        if (menu_) menu_->hide();
    }
    const auto drawer = leftDrawer();
    if (!drawer) return;
    // Without a neighbour in that direction the choice stays as it is. The new entry is set in the
    // drawer, which holds the choice, and not directly on this screen.
    auto entry = HomeListModel::neighbourEntry(drawer->entries(), drawer->chosenEntry(), next);
    if (entry) drawer->chooseEntry(entry);
}

// Slides a picture of the old list out while the real content, already switched to the new entry,
// slides in. The picture therefore has to be taken before switchExchange. If it cannot be taken,
// the entry does not change either.
void DrawerCenterVC::handleSwipe(ui::SwipeGesture::Direction direction) {
    if (direction != ui::SwipeGesture::left && direction != ui::SwipeGesture::right) return;
    QWidget* content = contentView();
    QPixmap picture = content->grab();
    if (picture.isNull()) return;
    if (snapshot_) delete snapshot_.data();  // a swipe during the last slide ends it
    // A child of the screen's view and not of the content, which moves on its own and would carry
    // the picture along.
    auto* snapshot = new QLabel(view());
    snapshot->setObjectName("swipeSnapshot");
    snapshot->setPixmap(picture);
    snapshot->setGeometry(content->geometry());
    snapshot->show();
    snapshot->raise();
    snapshot_ = snapshot;
    const bool next = direction == ui::SwipeGesture::left;
    const QPoint home = content->pos();
    const int width = content->width();
    // A right swipe brings the previous entry in from the left; a left swipe the next one from
    // the right.
    const QPoint offset(next ? width : -width, 0);
    content->move(home + offset);
    // A later swipe may delete the picture before this slide ends; the guarded pointer is then
    // null and the completion does nothing.
    QPointer<QLabel> done = snapshot;
    ui::slide({{snapshot, home, home - offset}, {content, home + offset, home}}, 0.25, [done] {
        if (done) done->deleteLater();
    });
    switchExchange(next);
}

// Reloads the contracts under a blocking overlay. The sockets are looked after first: the market
// one is reconnected only with an account, no login due, and no connection present or under way.
void DrawerCenterVC::updateContracts() {
    if (context_.env().account() && !context_.shell().needsRelogin()) {
        Socket& market = hub_.client();
        if (!market.isConnected() && !market.isConnecting()) market.tryReconnect();
    }
    reconnectTradeSocketIfNeeded();
    // The lambdas below capture this by value, so each has its own Toasts and does not depend on
    // the screen.
    Toasts& toasts = context_.toasts();
    toasts.showLoading({}, kContractsOverlay);
    // The overlay is made on the loop's next turn; from then on it takes every touch.
    context_.loop().post([toasts] {
        if (auto* overlay = toasts.loadingOverlay(kContractsOverlay))
            overlay->setTakesTouches(true);
    });
    std::weak_ptr<DrawerCenterVC> weak = self();
    home_->contracts().update(
        true,
        [weak, toasts](Result<void> result) {
            // Comes before the screen is checked: the overlay takes all touches and has to go even
            // when the screen no longer exists.
            toasts.hideLoading(kContractsOverlay);
            auto screen = weak.lock();
            if (!screen) return;
            // The reload button turns while this reload runs, and no longer.
            if (auto* bar = screen->btnsNav()) bar->stopReloadButton();
            if (!result) {
                toasts.imageToast(result.error().message, ui::namedImage("i.hud.error"));
                return;
            }
            // Selecting the same entry again brings the reloaded contracts into the list.
            if (screen->currentExchange()) screen->selectExchange(screen->currentExchange());
        },
        [toasts](const std::string& text) { toasts.updateLoading(kContractsOverlay, text); });
}

void DrawerCenterVC::openContract(int row) {
    auto model = home_->rowAt(row);
    if (!model) return;
    // The detail and its pages read the contract from here when they build.
    context_.shell().navigation().setCurrentContract(model);
    // The shell's navigation controller comes first, the screen's own stack only when there is
    // none. The local nav keeps the controller alive during the push.
    auto nav = context_.shell().navigationController();
    ui::NavigationController* stack = nav ? nav.get() : navigationController();
    context_.router().push(stack, routes::ContractDetail{model, DetailTab::timeLine});
}

void DrawerCenterVC::jumpToProduct(int index) {
    dismissContractMenu();
    auto row = home_->firstRowOfLabel(index);
    // A label without a row leaves the scroll position, the flash and the label strip alone.
    if (!row) return;
    tableView_->scrollTo(model_->index(*row), QAbstractItemView::PositionAtTop);
    flashRow(*row);
    commodityView_->centerLabel(index);
}

void DrawerCenterVC::flashRow(int row) {
    // The earlier flash is stopped before flashRow is overwritten, so two animations do not drive
    // the same opacity.
    if (flash_) flash_->stop();
    auto* flash = new QVariantAnimation(tableView_);
    // The fade is linear over one second: 0.3 at the start, 0.15 after 500 ms, 0 at the end.
    flash->setStartValue(0.3);
    flash->setEndValue(0.0);
    flash->setDuration(1000);
    cellDelegate_->flashRow = row;
    QPointer<DrawerContractCell> cell = cellDelegate_;
    QPointer<QWidget> viewport = tableView_->viewport();
    QObject::connect(flash, &QVariantAnimation::valueChanged, flash,
                     [cell, viewport](const QVariant& value) {
                         if (!cell) return;
                         cell->flashOpacity = value.toDouble();
                         if (viewport) viewport->update();
                     });
    QObject::connect(flash, &QAbstractAnimation::finished, flash, [cell, viewport] {
        if (!cell) return;
        // -1 stands for no row, so later repaints do not tint the row that flashed.
        cell->flashRow = -1;
        cell->flashOpacity = 0;
        if (viewport) viewport->update();
    });
    flash_ = flash;
    // The animation deletes itself once stopped, so flash_ must be a pointer that clears itself,
    // or the next stop() would touch freed memory.
    flash->start(QAbstractAnimation::DeleteWhenStopped);
}

void DrawerCenterVC::forgetVisibleRows() {
    // The hub is asked only if home_ had rows to forget, and only this screen's receiver is
    // removed.
    if (home_->forgetVisibleRows()) hub_.unsubscribe(receiver_);
}

// Works out which rows are on screen and passes only the difference to the hub, so a repeated call
// without a change costs no subscriptions. An empty or hidden list leaves the map empty, which
// gives up all the rows held so far.
void DrawerCenterVC::updateVisibleRows() {
    if (!tableView_ || !model_) return;
    std::map<int, std::string> now;
    const int count = model_->rowCount();
    if (count > 0 && tableView_->isVisible()) {
        // indexAt answers from the item layout, which may still be pending after the rows or the
        // size changed.
        tableView_->doItemsLayout();
        QWidget* viewport = tableView_->viewport();
        QModelIndex first = tableView_->indexAt(QPoint(1, 0));
        // With rows of 50 in a viewport of 400, scrolled by 25, y 0 hits row 0 and y 399 hits row
        // 8, so partly visible rows count. A list that ends higher up gives no valid index here,
        // and the last row is taken instead.
        QModelIndex last = tableView_->indexAt(QPoint(1, viewport->height() - 1));
        int from = first.isValid() ? first.row() : 0;
        int to = last.isValid() ? last.row() : count - 1;
        for (int row = from; row <= to; ++row)
            now.emplace(row, model_->rowAt(row)->contract->contractCode);
    }
    auto change = home_->setVisibleRows(std::move(now));
    if (!change.gone.empty()) hub_.unsubscribe(receiver_, change.gone);
    // Once the screen has no owner left there is nobody to receive quotes, so nothing is
    // subscribed.
    if (auto me = receiver_.lock()) {
        for (const auto& code : change.added) hub_.subscribe(me, {code}, false);
    }
}

// Opens the menu just below the pressed row. The choice comes back through contractMenu, which
// finds the contract by selectedRow_, so that has to be set before the menu is shown.
void DrawerCenterVC::showContractMenu(int row) {
    auto model = model_->rowAt(row);
    if (!model) return;
    selectedRow_ = row;
    cellDelegate_->highlightedRow = row;
    tableView_->viewport()->update();
    const bool inWatchlist = WatchlistModel::count(*model->contract, model->isMainSeriel, db_);
    QWidget* window = view()->window();
    QRect cell = tableView_->visualRect(model_->index(row));
    // The rectangle's bottom is its last pixel row, so a cell of height 50 at y 100 ends at 149
    // and the menu starts at 150.
    const int top = tableView_->viewport()->mapTo(window, cell.bottomLeft()).y() + 1;
    // The menu is made on first use and then reused; its state and callbacks are set anew at each
    // opening.
    if (!menu_) menu_ = new ContractMenu(window);
    std::weak_ptr<DrawerCenterVC> weak = self();
    menu_->delegate = [weak](ContractMenuType type) {
        if (auto screen = weak.lock()) screen->contractMenu(type);
    };
    menu_->dismissed = [weak] {
        if (auto screen = weak.lock()) screen->dismissContractMenu();
    };
    menu_->show(window, inWatchlist, top);
}

bool DrawerCenterVC::isContractMenuOpen() const {
    // The row alone does not tell: switchExchange hides the menu but leaves selectedRow_ set.
    return selectedRow_ >= 0 && menu_ && !menu_->isHidden();
}

// Can be called at any time, as the scrolling, tap and drawer handlers do: without a selected row
// it changes nothing.
void DrawerCenterVC::dismissContractMenu() {
    if (selectedRow_ >= 0) {
        cellDelegate_->highlightedRow = -1;
        tableView_->viewport()->update();
        if (menu_) menu_->hide();
    }
    selectedRow_ = -1;
}

void DrawerCenterVC::contractMenu(ContractMenuType type) {
    // The row is read before the menu is dismissed, because dismissing resets selectedRow_ to -1.
    auto row = model_->rowAt(selectedRow_);
    if (!row) return;
    dismissContractMenu();
    // Both actions are the user's own: without a login the login screen comes instead.
    if (!context_.logins().check(this)) return;
    if (type == ContractMenuType::order) {
        if (showTrade) showTrade(row);
        return;
    }
    // A choice that is neither an order nor an addition is a removal.
    const bool add = type == ContractMenuType::addWatchlsit;
    std::weak_ptr<DrawerCenterVC> weak = self();
    home_->changeWatchlist(
        row, add, [weak](std::optional<int> removed, std::optional<std::string> message) {
            auto screen = weak.lock();
            if (!screen) return;
            // A row number comes back when the change takes a row out of the list. Only that row
            // is removed, so the scroll position is not reset as in showRows. The model goes
            // first, since updateVisibleRows reads the shifted rows from it.
            if (removed) {
                screen->model_->removeRow(*removed);
                screen->context_.shell().navigation().setGroupContracts(screen->home_->rows());
                screen->updateVisibleRows();
                screen->showLabels();
            }
            // A message is shown whether or not a row was removed.
            if (message) screen->context_.toasts().toast(*message, ui::ToastPosition::center, 2.0);
        });
}

void DrawerCenterVC::didReceiveQuote(const RspQuote& quote) {
    // The quote is only stored here; the rows change when the refresh runs, so quotes that arrive
    // in between are applied together.
    home_->parkQuote(quote);
    refresh_.signal();
}

void DrawerCenterVC::setTracing(bool tracing) {
    isTracing_ = tracing;
    // At the start of a drag this signals nothing; at its end it brings in the quotes parked
    // meanwhile.
    requestRefresh();
}

void DrawerCenterVC::requestRefresh() {
    Log::debug(std::string("isTracing ") + (isTracing_ ? "true" : "false"));
    if (!isTracing_) refresh_.signal();
}

void DrawerCenterVC::refreshVisibleRows() {
    // Checked again here because didReceiveQuote signals during a drag too. The quotes stay parked
    // until a refresh after the release.
    if (isTracing_) return;
    // Only the rows that home_ reports as touched are announced as changed, not the whole list.
    for (int row : home_->applyParkedQuotes()) model_->rowChanged(row);
}

void DrawerCenterVC::quoteTitleDidChange(QuoteTitleSwitchBehavior& behavior,
                                         const std::optional<QuoteTitleSetting>& title) {
    QuoteTitleType type = title ? title->type : QuoteTitleType::name;
    dismissContractMenu();
    // Both columns share this delegate, so the sender's address tells which one changed.
    if (&behavior == titleBehavior1_.get())
        title1_ = type;
    else
        title2_ = type;
    tableView_->viewport()->update();
}

}  // namespace fc
