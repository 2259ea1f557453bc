#include "quotes/drawer_center_vc.h"

#include <QtCore/qcoreevent.h>
#include <QtCore/qvariantanimation.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qscrollbar.h>
#include <QtWidgets/qtoolbutton.h>

#include "base/notifications.h"
#include "log/log.h"
#include "model/env.h"
#include "model/watchlist_model.h"
#include "net/http.h"
#include "net/socket.h"
#include "platform/main_loop.h"
#include "quotes/handicap_vc.h"
#include "quotes/watchlist_change.h"
#include "shell/screen_factories.h"
#include "shell/utils.h"
#include "store/contracts_data_provider.h"
#include "ui/animation.h"
#include "ui/drawer_controller.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/hud.h"
#include "ui/named_color.h"
#include "ui/named_image.h"
#include "ui/navigation_controller.h"
#include "ui/safe_area.h"
#include "ui/text_metrics.h"

namespace fc {
namespace {

constexpr std::string_view kContractsOverlay = "contracts";
constexpr std::string_view kContractDetail = "ContractDetailVC";

}  // namespace

// Follows the list's viewport: a resize changes which rows are on screen.
class DrawerCenterVC::ViewportWatcher : public QObject {
public:
    ViewportWatcher(DrawerCenterVC& screen, QObject* parent) : QObject(parent), screen_(screen) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) screen_.updateVisibleRows();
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
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move) screen_.fitBigTitle();
        return false;
    }

private:
    DrawerCenterVC& screen_;
};

DrawerCenterVC::DrawerCenterVC(DataDispatcher& hub, DB& db)
    : hub_(hub),
      db_(db),
      contracts_(ContractsDataProvider::create(db, platform::MainLoop::shared())),
      refresh_(refreshInterval) {
    watchlistCall = [&db](const ContractCellModel& row, bool add,
                          std::function<void(bool, std::optional<std::string>)> done) {
        changeWatchlist(row, add, std::move(done), db);
    };
    watchlistLoader = [&db](WatchlistRowsCompletion completion) {
        if (!Env::isLoggedIn()) {
            completion({});
            return;
        }
        Http::requestAPI(API::watchlist, HttpMethod::post, std::nullopt, ParameterEncoding::json,
                         true, [completion, &db](const HttpResponse& response) {
                             decodeWatchlistResponse(response, [&](auto decoded) {
                                 handleWatchlistResponse(decoded, completion, db);
                             });
                         });
    };
}

DrawerCenterVC::~DrawerCenterVC() {
    if (!codeCounts_.empty()) hub_.unsubscribe(receiver_);
}

std::shared_ptr<ContractCellModel> DrawerCenterVC::firstDisplayedContract() const {
    if (!model_ || model_->rows().empty()) return nullptr;
    return model_->rows().front();
}

std::shared_ptr<DrawerCenterVC> DrawerCenterVC::self() {
    return std::static_pointer_cast<DrawerCenterVC>(shared_from_this());
}

void DrawerCenterVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    receiver_ = std::static_pointer_cast<DataReceiver>(self());
    setupBtnsNav(
        {NavButtonType::set, NavButtonType::search, NavButtonType::order, NavButtonType::reload});
    navActions_ = NavActionBehavior::make(std::static_pointer_cast<ui::Screen>(self()));
    btnsNav()->delegate = navActions_;
    QWidget* root = view();
    // The entry's name, big, beside the drawer button.
    bigTitle_ = new QLabel(btnsNav()->contentView());
    bigTitle_->setObjectName("bigTitle");
    QFont big = ui::qtFont(ui::Font::system(22, ui::Font::Weight::semibold));
    bigTitle_->setFont(big);
    bigTitle_->setStyleSheet(
        QStringLiteral("color: %1;").arg(ui::toQColor(ui::namedColor("c.main")).name()));
    bigTitle_->move(48, 6);
    btnsNav()->rightView()->installEventFilter(new ButtonsWatcher(*this, bigTitle_));
    btnsNav()->btnLeft()->setIcon(ui::namedImage("i.nav.folder"));
    btnsNav()->backAction = [this] {
        dismissContractMenu();
        if (auto* drawer = ui::DrawerController::of(*this))
            drawer->toggleDrawer(ui::DrawerSide::left, true);
    };

    content_ = new QWidget(root);
    sectionView_ = new DrawerCenterSectionView(content_);
    bottomView_ = new QWidget(content_);
    ui::setBackground(bottomView_, ui::DynamicColor::named("c.bg.table"));
    commodityView_ = new CommodityListView(bottomView_);
    std::weak_ptr<DrawerCenterVC> weak = self();
    commodityView_->onSelect = [weak](int index) {
        if (auto screen = weak.lock()) screen->jumpToProduct(index);
    };

    tableView_ = new BaseTableView(content_);
    tableView_->setObjectName("quoteList");
    tableView_->setUniformItemSizes(true);
    tableView_->setSeparatorColor(std::nullopt);
    tableView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableView_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    tableView_->setStyleSheet(
        QStringLiteral("QListView { background: %1; border: none; }")
            .arg(ui::toQColor(ui::namedColor("c.bg.main")).name(QColor::HexArgb)));
    model_ = new ContractListModel(tableView_);
    cellDelegate_ = new DrawerContractCell(
        [this] {
            return std::pair{title1_, title2_};
        },
        tableView_);
    tableView_->setItemDelegate(cellDelegate_);
    tableView_->setModel(model_);
    tableView_->viewport()->installEventFilter(new ViewportWatcher(*this, tableView_));
    QScrollBar* bar = tableView_->verticalScrollBar();
    QObject::connect(bar, &QScrollBar::valueChanged, tableView_, [this] {
        dismissContractMenu();
        updateVisibleRows();
    });
    longPress_ = std::make_unique<ui::LongPressGesture>(tableView_->viewport());
    longPress_->action = [this](ui::GestureRecognizer& g) {
        if (g.state() != ui::GestureState::began) return;
        QModelIndex at = tableView_->indexAt(g.location().toPoint());
        if (at.isValid()) showContractMenu(at.row());
    };
    tap_ = std::make_unique<ui::TapGesture>(tableView_->viewport());
    tap_->requireToFail(longPress_.get());
    tap_->action = [this](ui::GestureRecognizer& g) {
        if (g.state() != ui::GestureState::ended) return;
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

    titleBehavior1_ = QuoteTitleSwitchBehavior::column1(sectionView_->btns()[2]);
    titleBehavior2_ = QuoteTitleSwitchBehavior::column2(sectionView_->btns()[3]);
    titleBehavior1_->delegate = this;
    titleBehavior2_->delegate = this;
    title1_ = titleBehavior1_->currentType();
    title2_ = titleBehavior2_->currentType();

    refresh_.setAction([weak] {
        if (auto screen = weak.lock()) screen->refreshVisibleRows();
    });

    auto& center = platform::NotificationCenter::shared();
    auto reloadWatchlist = [weak](const platform::Notification&) {
        auto screen = weak.lock();
        if (screen && screen->currentExchange_ == ExchangeModel::watchlist())
            screen->selectExchange(screen->currentExchange_);
    };
    observers_.push_back(center.addObserver(std::string(noti::kReloadWatchlist), reloadWatchlist));
    observers_.push_back(center.addObserver(std::string(noti::kLoginState), reloadWatchlist));
    observers_.push_back(center.addObserver(
        std::string(noti::kSocketState), [weak](const platform::Notification& n) {
            auto screen = weak.lock();
            const auto* state = n.value<SocketStateNoti>(uik::kSocketState);
            if (!screen || !state || state->socket != SocketType::market ||
                state->state != SocketState::connected)
                return;
            // Rows show their own or the cache's quote again; the hub subscribes anew itself.
            if (screen->isViewLoaded()) screen->model_->reloadAll();
        }));
}

void DrawerCenterVC::viewDidLayoutSubviews() {
    QWidget* root = view();
    const int top = btnsNav() ? btnsNav()->geometry().bottom() + 1 : 0;
    content_->setGeometry(0, top, root->width(), root->height() - top);
    const int header = 32 + 2 * static_cast<int>(std::lround(1.0 / root->devicePixelRatioF()));
    sectionView_->setGeometry(0, 0, content_->width(), header);
    const int bottom = 44 + static_cast<int>(std::lround(ui::safeAreaInsets().bottom));
    bottomView_->setGeometry(0, content_->height() - bottom, content_->width(), bottom);
    commodityView_->setGeometry(0, 0, content_->width(), 44);
    tableView_->setGeometry(0, header, content_->width(), content_->height() - header - bottom);
    fitBigTitle();
}

void DrawerCenterVC::fitBigTitle() {
    if (!bigTitle_) return;
    constexpr int kLeft = 48;
    // The buttons keep their place; the name gives way, up to a gap before the first button.
    int right = btnsNav()->contentView()->width();
    if (QWidget* buttons = btnsNav()->rightView(); buttons && buttons->width() > 0)
        right = buttons->x() - BtnsNavView::buttonSpacing;
    const int available = std::max(0, right - kLeft);
    bigTitle_->setText(bigTitle_->fontMetrics().elidedText(fullTitle_, Qt::ElideRight, available));
    bigTitle_->adjustSize();
    bigTitle_->move(kLeft, 6);
    if (bigTitle_->width() > available) bigTitle_->resize(available, bigTitle_->height());
}

void DrawerCenterVC::viewWillAppear(bool animated) {
    BaseVC::viewWillAppear(animated);
    if (leftDrawer.showMainContractsEntry) leftDrawer.showMainContractsEntry();
    auto chosen = leftDrawer.currentExchange ? leftDrawer.currentExchange() : nullptr;
    if (chosen && chosen != currentExchange_)
        selectExchange(chosen);
    else if (currentExchange_ == ExchangeModel::watchlist())
        selectExchange(currentExchange_);  // the watchlist is asked again on every return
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
    hub_.unsubscribe(receiver_);
    visibleRows_.clear();
    codeCounts_.clear();
}

void DrawerCenterVC::selectExchange(const std::shared_ptr<const ExchangeModel>& exchange) {
    view();
    ++selection_;
    currentExchange_ = exchange;
    if (!exchange) return;
    fullTitle_ = QString::fromStdString(exchange->exchangeName.empty() ? exchange->exchangeCode
                                                                       : exchange->exchangeName);
    fitBigTitle();
    // Only this screen's codes: a chart or market-depth page open meanwhile keeps its quotes.
    forgetVisibleRows();
    if (exchange == ExchangeModel::watchlist()) {
        showRows({}, false);
        loadWatchlist();
        return;
    }
    auto contracts = contracts_->contractsOfExchange(exchange);
    ContractListModel::Rows rows;
    rows.reserve(contracts.size());
    if (exchange == ExchangeModel::mainContracts() || exchange == ExchangeModel::mainSeries()) {
        bool series = exchange == ExchangeModel::mainSeries();
        for (const auto& c : contracts)
            rows.push_back(std::make_shared<ContractCellModel>(c, series));
    } else {
        auto grouped = groupContracts(contracts, true);
        for (const auto& group : grouped.groups) {
            auto series = grouped.mainSeries.find(group.front()->productCode);
            if (series != grouped.mainSeries.end()) rows.push_back(series->second);
            for (const auto& c : group)
                rows.push_back(std::make_shared<ContractCellModel>(c, false));
        }
    }
    showRows(std::move(rows), false);
}

void DrawerCenterVC::loadWatchlist() {
    std::weak_ptr<DrawerCenterVC> weak = self();
    const auto asked = selection_;
    watchlistLoader([weak, asked](std::vector<std::shared_ptr<ContractCellModel>> rows) {
        auto screen = weak.lock();
        // An answer that comes after the user chose another entry is dropped.
        if (!screen || screen->selection_ != asked) return;
        screen->showWatchlist(std::move(rows));
    });
}

void DrawerCenterVC::showWatchlist(std::vector<std::shared_ptr<ContractCellModel>> rows) {
    if (currentExchange_ != ExchangeModel::watchlist()) return;
    forgetVisibleRows();
    showRows(std::move(rows), false);
}

void DrawerCenterVC::showRows(ContractListModel::Rows rows, bool labelsByRuns) {
    Env::setGroupContracts(rows);
    commodities_ = productLabels(rows, labelsByRuns);
    model_->setRows(std::move(rows));
    tableView_->scrollToTop();
    std::vector<std::string> names;
    for (const auto& [name, code] : commodities_) names.push_back(name);
    commodityView_->setLabels(names);
    updateVisibleRows();
}

void DrawerCenterVC::reloadCommodities() {
    commodities_ = productLabels(model_->rows(), true);
    std::vector<std::string> names;
    for (const auto& [name, code] : commodities_) names.push_back(name);
    commodityView_->setLabels(names);
}

void DrawerCenterVC::switchExchange(bool next) {
    // The menu goes with the old list; the selected row is forgotten only by a dismissal.
    if (selectedRow_ >= 0) {
        cellDelegate_->highlightedRow = -1;
        tableView_->viewport()->update();
        if (menu_) menu_->hide();
    }
    if (!leftDrawer.entries || !leftDrawer.currentExchange || !leftDrawer.select) return;
    const auto entries = leftDrawer.entries();
    auto at = std::find(entries.begin(), entries.end(), leftDrawer.currentExchange());
    if (at == entries.end()) return;
    auto index = static_cast<std::size_t>(at - entries.begin());
    index = next ? (index + 1) % entries.size() : (index + entries.size() - 1) % entries.size();
    leftDrawer.select(entries[index]);
}

void DrawerCenterVC::handleSwipe(ui::SwipeGesture::Direction direction) {
    if (direction != ui::SwipeGesture::left && direction != ui::SwipeGesture::right) return;
    QPixmap picture = content_->grab();
    if (picture.isNull()) return;
    if (snapshot_) delete snapshot_.data();  // a swipe during the last slide ends it
    auto* snapshot = new QLabel(view());
    snapshot->setObjectName("swipeSnapshot");
    snapshot->setPixmap(picture);
    snapshot->setGeometry(content_->geometry());
    snapshot->show();
    snapshot->raise();
    snapshot_ = snapshot;
    const bool next = direction == ui::SwipeGesture::left;
    const QPoint home = content_->pos();
    const int width = content_->width();
    // A right swipe brings the previous entry in from the left; a left swipe the next one from
    // the right.
    const QPoint offset(next ? width : -width, 0);
    content_->move(home + offset);
    QPointer<QLabel> done = snapshot;
    ui::slide({{snapshot, home, home - offset}, {content_, home + offset, home}}, 0.25, [done] {
        if (done) done->deleteLater();
    });
    switchExchange(next);
}

void DrawerCenterVC::updateContracts() {
    if (Env::account() && !Utils::needsRelogin()) {
        Socket& market = hub_.client();
        if (!market.isConnected() && !market.isConnecting()) market.tryReconnect();
    }
    reconnectTradeSocketIfNeeded();
    ui::HUD::showLoading({}, kContractsOverlay);
    // The overlay is made on the loop's next turn; from then on it takes every touch.
    platform::MainLoop::shared().post([] {
        if (auto* overlay = ui::HUD::shared().loadingOverlay(kContractsOverlay))
            overlay->setTakesTouches(true);
    });
    std::weak_ptr<DrawerCenterVC> weak = self();
    contracts_->update(
        true,
        [weak](Result<void> result) {
            ui::HUD::hideLoading(kContractsOverlay);
            auto screen = weak.lock();
            if (!screen) return;
            // The reload button turns while this reload runs, and no longer.
            if (auto* bar = screen->btnsNav()) bar->stopReloadButton();
            if (!result) {
                ui::HUD::imageToast(result.error().message, ui::namedImage("i.hud.error"));
                return;
            }
            if (screen->currentExchange_) screen->selectExchange(screen->currentExchange_);
        },
        [](const std::string& text) { ui::HUD::updateLoading(kContractsOverlay, text); });
}

void DrawerCenterVC::openContract(int row) {
    auto model = model_->rowAt(row);
    if (!model) return;
    // The detail and its pages read the contract from here when they build.
    Env::setCurrentContract(model);
    std::shared_ptr<ui::Screen> detail;
    if (ScreenFactories::shared().named.contains(kContractDetail))
        detail = makeScreen(kContractDetail);
    if (!detail) detail = ui::Screen::make<HandicapVC>(hub_, db_);
    auto nav = ShellEnv::navigationController();
    ui::NavigationController* stack = nav ? nav.get() : navigationController();
    if (stack) stack->push(detail, true);
}

void DrawerCenterVC::jumpToProduct(int index) {
    dismissContractMenu();
    if (index < 0 || static_cast<std::size_t>(index) >= commodities_.size()) return;
    const auto& code = commodities_[static_cast<std::size_t>(index)].second;
    const auto& rows = model_->rows();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (rows[row]->contract->productCode != code) continue;
        tableView_->scrollTo(model_->index(static_cast<int>(row)),
                             QAbstractItemView::PositionAtTop);
        flashRow(static_cast<int>(row));
        commodityView_->centerLabel(index);
        return;
    }
}

void DrawerCenterVC::flashRow(int row) {
    if (flash_) flash_->stop();
    auto* flash = new QVariantAnimation(tableView_);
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
        cell->flashRow = -1;
        cell->flashOpacity = 0;
        if (viewport) viewport->update();
    });
    flash_ = flash;
    flash->start(QAbstractAnimation::DeleteWhenStopped);
}

void DrawerCenterVC::forgetVisibleRows() {
    if (!codeCounts_.empty()) hub_.unsubscribe(receiver_);
    visibleRows_.clear();
    codeCounts_.clear();
}

void DrawerCenterVC::updateVisibleRows() {
    if (!tableView_ || !model_) return;
    std::map<int, std::string> now;
    const int count = model_->rowCount();
    if (count > 0 && tableView_->isVisible()) {
        tableView_->doItemsLayout();
        QWidget* viewport = tableView_->viewport();
        QModelIndex first = tableView_->indexAt(QPoint(1, 0));
        QModelIndex last = tableView_->indexAt(QPoint(1, viewport->height() - 1));
        int from = first.isValid() ? first.row() : 0;
        int to = last.isValid() ? last.row() : count - 1;
        for (int row = from; row <= to; ++row)
            now.emplace(row, model_->rowAt(row)->contract->contractCode);
    }
    std::vector<std::string> gone;
    for (const auto& [row, code] : visibleRows_) {
        auto still = now.find(row);
        if (still != now.end() && still->second == code) continue;
        if (--codeCounts_[code] == 0) {
            codeCounts_.erase(code);
            gone.push_back(code);
            Log::verbose(code + " didEndDisplaying");
        }
    }
    if (!gone.empty()) hub_.unsubscribe(receiver_, gone);
    auto me = receiver_.lock();
    for (const auto& [row, code] : now) {
        auto was = visibleRows_.find(row);
        if (was != visibleRows_.end() && was->second == code) continue;
        if (codeCounts_[code]++ == 0) {
            if (me) hub_.subscribe(me, {code}, false);
            Log::verbose(code + " willDisplay");
        }
    }
    visibleRows_ = std::move(now);
}

void DrawerCenterVC::showContractMenu(int row) {
    auto model = model_->rowAt(row);
    if (!model) return;
    selectedRow_ = row;
    cellDelegate_->highlightedRow = row;
    tableView_->viewport()->update();
    const bool inWatchlist = WatchlistModel::count(*model->contract, model->isMainSeriel, db_);
    QWidget* window = view()->window();
    QRect cell = tableView_->visualRect(model_->index(row));
    const int top = tableView_->viewport()->mapTo(window, cell.bottomLeft()).y() + 1;
    if (!menu_) menu_ = new ContractMenu(window);
    std::weak_ptr<DrawerCenterVC> weak = self();
    menu_->delegate = [weak](ContractMenuType type) {
        if (auto screen = weak.lock()) screen->contractMenu(type);
    };
    menu_->show(window, inWatchlist, top);
}

bool DrawerCenterVC::isContractMenuOpen() const {
    return selectedRow_ >= 0 && menu_ && !menu_->isHidden();
}

void DrawerCenterVC::dismissContractMenu() {
    if (selectedRow_ >= 0) {
        cellDelegate_->highlightedRow = -1;
        tableView_->viewport()->update();
        if (menu_) menu_->hide();
    }
    selectedRow_ = -1;
}

void DrawerCenterVC::contractMenu(ContractMenuType type) {
    auto row = model_->rowAt(selectedRow_);
    if (!row) return;
    dismissContractMenu();
    // Both actions are the user's own: without a login the login screen comes instead.
    if (!Utils::checkLogin(this)) return;
    if (type == ContractMenuType::order) {
        if (showTrade) showTrade(row);
        return;
    }
    const bool add = type == ContractMenuType::addWatchlsit;
    std::weak_ptr<DrawerCenterVC> weak = self();
    watchlistCall(*row, add, [weak, row, add](bool accepted, std::optional<std::string> message) {
        auto screen = weak.lock();
        if (!screen) return;
        if (accepted && !add && screen->currentExchange_ == ExchangeModel::watchlist()) {
            const auto& rows = screen->model_->rows();
            auto at = std::find(rows.begin(), rows.end(), row);
            if (at != rows.end()) {
                screen->model_->removeRow(static_cast<int>(at - rows.begin()));
                Env::setGroupContracts(screen->model_->rows());
                screen->updateVisibleRows();
                screen->reloadCommodities();
            }
        }
        if (message) ui::HUD::toast(*message, ui::ToastPosition::center, 2.0);
    });
}

void DrawerCenterVC::didReceiveQuote(const RspQuote& quote) {
    quotes_.insert_or_assign(quote.cd, quote);
    refresh_.signal();
}

void DrawerCenterVC::setTracing(bool tracing) {
    isTracing_ = tracing;
    requestRefresh();
}

void DrawerCenterVC::requestRefresh() {
    Log::debug(std::string("isTracing ") + (isTracing_ ? "true" : "false"));
    if (!isTracing_) refresh_.signal();
}

void DrawerCenterVC::refreshVisibleRows() {
    if (isTracing_ || quotes_.empty()) return;
    for (const auto& [row, code] : visibleRows_) {
        auto found = quotes_.find(code);
        if (found == quotes_.end()) continue;
        auto model = model_->rowAt(row);
        if (!model) continue;
        model->quote = found->second;
        model_->rowChanged(row);
        // A main-series row leaves the quote for its main contract's row further down.
        if (!model->isMainSeriel) quotes_.erase(found);
    }
}

void DrawerCenterVC::quoteTitleDidChange(QuoteTitleSwitchBehavior& behavior,
                                         const std::optional<QuoteTitleSetting>& title) {
    QuoteTitleType type = title ? title->type : QuoteTitleType::name;
    dismissContractMenu();
    if (&behavior == titleBehavior1_.get())
        title1_ = type;
    else
        title2_ = type;
    tableView_->viewport()->update();
}

}  // namespace fc
