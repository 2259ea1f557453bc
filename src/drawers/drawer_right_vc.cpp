#include "drawers/drawer_right_vc.h"

#include <QtCore/qurl.h>
#include <QtCore/qvariantanimation.h>
#include <QtGui/qevent.h>
#include <QtGui/qpainter.h>
#include <QtWidgets/qlabel.h>

#include <algorithm>
#include <cmath>

#include "base/app_events.h"
#include "log/log.h"
#include "model/env.h"
#include "net/net_errors.h"
#include "net/session_operations.h"
#include "platform/system_services.h"
#include "shell/utils.h"
#include "store/global.h"
#include "ui/alert_controller.h"
#include "ui/drawer_controller.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/hud.h"
#include "ui/layout_constants.h"
#include "ui/named_image.h"
#include "ui/navigation_controller.h"
#include "ui/safe_area.h"
#include "ui/tab_controller.h"
#include "ui/text_metrics.h"

namespace fc {

namespace {

constexpr int kMenuMargin = static_cast<int>(ui::margin);
constexpr int kIconSide = 25;
// The section of the sign-out row while the list shows the home list's menu.
constexpr std::size_t kSignOutSection = 3;

// The payment page gets the login token in its address: only over TLS, or to this machine.
bool mayCarryToken(const QUrl& url) {
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0) return true;
    const QString host = url.host();
    return host == QLatin1String("localhost") || host == QLatin1String("::1") ||
           host.startsWith(QLatin1String("127."));
}

// The unread dot: a red disc (a label, as the row's marks are).
class RedDot : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(232, 79, 60));
        painter.drawRoundedRect(QRectF(rect()), RightItemCell::redDotRadius,
                                RightItemCell::redDotRadius);
    }
};

}  // namespace

RightItemCell::RightItemCell(QWidget* parent) : BaseTableViewCell(parent) {}

RightItemCell::~RightItemCell() {
    // The marks are kept off the row while hidden; then the row still owns them.
    if (badge_ && !badge_->parentWidget()) delete badge_.data();
    if (redDot_ && !redDot_->parentWidget()) delete redDot_.data();
}

void RightItemCell::setupUI() {
    ui::setBackground(this, ui::DynamicColor::named("c.bg.table"));
    iv_ = new QLabel(this);
    iv_->setAlignment(Qt::AlignCenter);
    lbl_ = new QLabel(this);
    lbl_->setFont(ui::qtFont(ui::Font::system(17)));
    ui::setTextColor(lbl_, ui::DynamicColor::named("c.main"));
    setBottomLine(false, ui::DynamicColor::named("c.separator"));
    layoutContent();
}

BadgeView* RightItemCell::badge() {
    if (!badge_) badge_ = makeView<BadgeView>();
    return badge_;
}

QLabel* RightItemCell::redDot() {
    if (!redDot_) {
        redDot_ = new RedDot;
        redDot_->setFixedSize(static_cast<int>(2 * redDotRadius),
                              static_cast<int>(2 * redDotRadius));
    }
    return redDot_;
}

bool RightItemCell::isBadgeShown() const {
    return badge_ && badge_->parentWidget() == this;
}

bool RightItemCell::isRedDotShown() const {
    return redDot_ && redDot_->parentWidget() == this;
}

void RightItemCell::updateBadge() {
    if (badgeNumber < 1) {
        if (badge_) badge_->setParent(nullptr);
        return;
    }
    BadgeView* b = badge();
    b->setBadgeNumber(badgeNumber);
    if (b->parentWidget() != this) b->setParent(this);
    b->show();
    layoutContent();
}

void RightItemCell::updateRedDot() {
    if (!showRedDot) {
        if (redDot_) redDot_->setParent(nullptr);
        return;
    }
    QLabel* dot = redDot();
    if (dot->parentWidget() != this) dot->setParent(this);
    dot->show();
    layoutContent();
}

void RightItemCell::setIcon(std::string_view image) {
    image_ = std::string(image);
    const qreal scale = devicePixelRatioF();
    QPixmap pixmap = ui::namedPixmap(image, QSize(kIconSide, kIconSide), scale);
    pixmap.setDevicePixelRatio(scale);
    iv_->setPixmap(pixmap);
}

void RightItemCell::setTitle(const std::string& title) {
    lbl_->setText(QString::fromStdString(title));
    layoutContent();
}

void RightItemCell::resizeEvent(QResizeEvent* event) {
    BaseTableViewCell::resizeEvent(event);
    layoutContent();
}

void RightItemCell::layoutContent() {
    if (!lbl_) return;
    iv_->setGeometry(0, 0, iconWidth, height());
    // The title takes its text's width, ending at most one margin before the right edge.
    const int textWidth = lbl_->sizeHint().width();
    const int maxWidth = std::max(0, width() - iconWidth - kMenuMargin);
    const int labelHeight = lbl_->sizeHint().height();
    lbl_->setGeometry(iconWidth, (height() - labelHeight) / 2, std::min(textWidth, maxWidth),
                      labelHeight);
    if (isBadgeShown()) {
        badge_->setGeometry(width() - badgeRightInset - badgeSize, (height() - badgeSize) / 2,
                            badgeSize, badgeSize);
        badge_->raise();
    }
    if (isRedDotShown()) {
        redDot_->move(lbl_->geometry().right() + 1, lbl_->y());
        redDot_->raise();
    }
    if (ui::Hairline* bottom = line()) {
        const int thickness = std::max(1, static_cast<int>(std::lround(ui::onePixel())));
        bottom->setGeometry(iconWidth, height() - thickness, std::max(0, width() - iconWidth),
                            thickness);
    }
}

void RightItemCell::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = true;
    ui::setBackground(this, ui::DynamicColor::named("c.light"));
}

void RightItemCell::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed_) return;
    pressed_ = false;
    auto* fade = new QVariantAnimation(this);
    fade->setStartValue(ui::namedQColor("c.light"));
    fade->setEndValue(ui::namedQColor("c.bg.table"));
    fade->setDuration(static_cast<int>(unhighlightSeconds * 1000));
    QObject::connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        ui::setBackground(this, ui::DynamicColor(v.value<QColor>()));
    });
    QObject::connect(fade, &QVariantAnimation::finished, this,
                     [this] { ui::setBackground(this, ui::DynamicColor::named("c.bg.table")); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    if (rect().contains(event->position().toPoint()) && onSelect) {
        // The list may be rebuilt by the action: run it once this event is over.
        QPointer<RightItemCell> self = this;
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (!self || !self->onSelect) return;
                // The action may rebuild the list and take this row with it.
                auto action = self->onSelect;
                action();
            },
            Qt::QueuedConnection);
    }
}

DrawerRightVC::DrawerRightVC(StopLossDataProvider& stopLoss, ConditionOrdersProvider& conditions,
                             UserMessageProvider& messages)
    : stopLoss_(stopLoss), conditions_(conditions), messages_(messages) {}

DrawerRightVC::~DrawerRightVC() = default;

void DrawerRightVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    setupNavView("主菜单");
    navView()->btnLeft()->hide();
    setupUI();
    normalMenus_ = {{MainMenu::sysSetting},
                    {MainMenu::contractManager, MainMenu::msgCenter, MainMenu::stopLossOrder,
                     MainMenu::conditionalOrder, MainMenu::historyBill, MainMenu::transactionLog,
                     MainMenu::bfTransfer},
                    {MainMenu::about, MainMenu::signOut}};
    addObservers();
}

void DrawerRightVC::viewWillAppear(bool animated) {
    BaseVC::viewWillAppear(animated);
    rebuild();
}

void DrawerRightVC::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    if (!tableView_) return;
    const int top = static_cast<int>(std::lround(ui::safeAreaInsets().top)) + ui::navBarHeight;
    tableView_->setGeometry(0, top, view()->width(), std::max(0, view()->height() - top));
    layoutTable();
}

void DrawerRightVC::setupUI() {
    tableView_ = new BaseScrollView(view());
    tableView_->setWidgetResizable(false);
    tableView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui::setBackground(tableView_->viewport(), ui::DynamicColor::named("c.bg.table"));
    content_ = new QWidget;
    tableView_->setWidget(content_);
    tableView_->show();
    viewDidLayoutSubviews();
}

void DrawerRightVC::addObservers() {
    std::weak_ptr<ui::Screen> weak = weak_from_this();
    auto on = [this, weak](Signal<>& change, void (DrawerRightVC::*f)()) {
        observers_.push_back(change.connect([weak, f] {
            if (auto screen = std::static_pointer_cast<DrawerRightVC>(weak.lock()))
                (screen.get()->*f)();
        }));
    };
    on(conditions_.orderChanged, &DrawerRightVC::updateConditionOrderBadge);
    on(conditions_.recordsChanged, &DrawerRightVC::updateConditionOrderBadge);
    on(messages_.unreadChanged, &DrawerRightVC::updateUnreadDot);
    on(stopLoss_.recordsChanged, &DrawerRightVC::updateStopLossDot);
    on(stopLoss_.orderChanged, &DrawerRightVC::updateStopLossDot);
    // The sign-in row follows the login state, also after a login started from this menu.
    on(AppEvents::shared().loginState, &DrawerRightVC::reloadTable);
}

ui::Screen* DrawerRightVC::detailsTab(RouteKind page) const {
    auto* container = ui::DrawerController::of(*this);
    if (!container) return nullptr;
    auto* nav = dynamic_cast<ui::NavigationController*>(container->centerScreen().get());
    if (!nav || nav->screens().empty()) return nullptr;
    ui::Screen* top = nav->screens().back().get();
    if (!isRoute(top, RouteKind::contractDetail)) return nullptr;
    auto* tabs = dynamic_cast<ui::TabController*>(top);
    if (!tabs) return nullptr;
    ui::Screen* selected = tabs->selectedScreen();
    return isRoute(selected, page) ? selected : nullptr;
}

ui::Screen* DrawerRightVC::klineVC() const {
    return detailsTab(RouteKind::detailKLinePage);
}

ui::Screen* DrawerRightVC::timelineVC() const {
    return detailsTab(RouteKind::detailTimeLinePage);
}

bool DrawerRightVC::isShowingDetails() const {
    auto* container = ui::DrawerController::of(*this);
    if (!container) return false;
    auto* nav = dynamic_cast<ui::NavigationController*>(container->centerScreen().get());
    return nav && !nav->screens().empty() &&
           isRoute(nav->screens().back().get(), RouteKind::contractDetail);
}

void DrawerRightVC::rebuild() {
    ds_ = normalMenus_;
    auto beforeLast = [this](std::vector<MainMenu> section) {
        ds_.insert(ds_.empty() ? ds_.end() : ds_.end() - 1, std::move(section));
    };
    ui::Screen* kline = klineVC();
    ui::Screen* timeline = timelineVC();
    if (kline || timeline) {
        ds_.insert(ds_.begin() + std::min<std::ptrdiff_t>(2, std::ssize(ds_)),
                   {MainMenu::drawlineAnalysis, MainMenu::drawlineAnalysisAdmin});
        ds_.insert(ds_.begin() + std::min<std::ptrdiff_t>(3, std::ssize(ds_)),
                   {MainMenu::drawlineStopLoss, MainMenu::drawlineOrder, MainMenu::drawingDisplay});
    }
    if (isShowingDetails()) {
        beforeLast({MainMenu::setPriceWarning, MainMenu::drawlinePriceWarning});
    } else {
        beforeLast({MainMenu::priceWarning});
    }
    if (kline) beforeLast({MainMenu::clearKlineCache});
    if (timeline) beforeLast({MainMenu::clearTimelineCache});
    reloadTable();
}

void DrawerRightVC::reloadTable() {
    if (!content_) return;
    for (auto& section : cells_)
        for (auto& c : section) delete c.data();
    for (auto& f : footers_) delete f.data();
    cells_.clear();
    footers_.clear();
    for (std::size_t s = 0; s < ds_.size(); ++s) {
        std::vector<QPointer<RightItemCell>> row;
        for (std::size_t r = 0; r < ds_[s].size(); ++r) {
            auto* c = makeView<RightItemCell>(content_);
            configure(*c, ds_[s][r]);
            std::weak_ptr<ui::Screen> weak = weak_from_this();
            c->onSelect = [weak, s, r] {
                if (auto screen = std::static_pointer_cast<DrawerRightVC>(weak.lock()))
                    screen->performAction(s, r);
            };
            c->show();
            row.emplace_back(c);
        }
        cells_.push_back(std::move(row));
        auto* footer = new QWidget(content_);
        ui::setBackground(footer, ui::DynamicColor::named("c.separator"));
        footer->setVisible(s + 1 < ds_.size());
        footers_.emplace_back(footer);
    }
    layoutTable();
}

void DrawerRightVC::layoutTable() {
    if (!content_ || !tableView_) return;
    const int width = tableView_->viewport()->width();
    int y = 0;
    for (std::size_t s = 0; s < cells_.size(); ++s) {
        for (auto& c : cells_[s]) {
            if (c) c->setGeometry(0, y, width, rowHeight);
            y += rowHeight;
        }
        if (s + 1 < cells_.size()) {
            if (s < footers_.size() && footers_[s])
                footers_[s]->setGeometry(0, y, width, footerHeight);
            y += footerHeight;
        }
    }
    const int bottom = static_cast<int>(std::lround(ui::safeAreaInsets().bottom));
    content_->resize(width, y + bottom);
}

std::optional<std::pair<std::size_t, std::size_t>> DrawerRightVC::indexPath(MainMenu item) const {
    for (std::size_t s = 0; s < ds_.size(); ++s) {
        for (std::size_t r = 0; r < ds_[s].size(); ++r) {
            if (ds_[s][r] == item) return std::pair{s, r};
        }
    }
    return std::nullopt;
}

RightItemCell* DrawerRightVC::cell(std::size_t section, std::size_t row) const {
    if (section >= cells_.size() || row >= cells_[section].size()) return nullptr;
    return cells_[section][row];
}

RightItemCell* DrawerRightVC::cell(MainMenu item) const {
    auto path = indexPath(item);
    return path ? cell(path->first, path->second) : nullptr;
}

int DrawerRightVC::pendingConditionOrders() const {
    const auto& orders = conditions_.orders();
    return static_cast<int>(
        std::count_if(orders.begin(), orders.end(), [](const auto& o) { return o->state == 0; }));
}

bool DrawerRightVC::hasPendingStopLoss() const {
    const auto& orders = stopLoss_.orders();
    return std::any_of(orders.begin(), orders.end(), [](const auto& o) { return o->state == 0; });
}

void DrawerRightVC::configure(RightItemCell& c, MainMenu item) const {
    c.item = item;
    const auto [title, image] = titleAndImage(item, Env::isLoggedIn());
    c.setIcon(image);
    c.setTitle(title);
    c.badgeNumber = item == MainMenu::conditionalOrder ? pendingConditionOrders() : 0;
    c.updateBadge();
    switch (item) {
        case MainMenu::msgCenter:
            c.showRedDot = messages_.unread() > 0;
            break;
        case MainMenu::stopLossOrder:
            c.showRedDot = hasPendingStopLoss();
            break;
        default:
            c.showRedDot = false;
    }
    c.updateRedDot();
}

void DrawerRightVC::updateConditionOrderBadge() {
    if (RightItemCell* c = cell(MainMenu::conditionalOrder)) {
        c->badgeNumber = pendingConditionOrders();
        c->updateBadge();
    }
}

void DrawerRightVC::updateStopLossDot() {
    if (RightItemCell* c = cell(MainMenu::stopLossOrder)) {
        c->showRedDot = hasPendingStopLoss();
        c->updateRedDot();
    }
}

void DrawerRightVC::updateUnreadDot() {
    if (RightItemCell* c = cell(MainMenu::msgCenter)) {
        c->showRedDot = messages_.unread() > 0;
        c->updateRedDot();
    }
}

void DrawerRightVC::pushScreen(MainMenu item) {
    auto nav = ShellEnv::navigationController();
    if (!nav) return;
    if (auto screen = ShellEnv::router().make(pushedRoute(item))) nav->push(screen, false);
}

void DrawerRightVC::presentLogin(ui::Screen& presenter) {
    ShellEnv::router().present(presenter, routes::Login{});
}

void DrawerRightVC::performAction(std::size_t section, std::size_t row) {
    if (section >= ds_.size() || row >= ds_[section].size()) return;
    const MainMenu item = ds_[section][row];
    auto* container = ui::DrawerController::of(*this);
    if (!container || !container->centerScreen()) return;
    ui::Screen& center = *container->centerScreen();
    const bool loggedIn = Env::isLoggedIn();

    switch (item) {
        case MainMenu::sysSetting:
        case MainMenu::about:
            pushScreen(item);
            break;
        case MainMenu::contractManager:
        case MainMenu::realnameAuth:
        case MainMenu::msgCenter:
        case MainMenu::stopLossOrder:
        case MainMenu::conditionalOrder:
        case MainMenu::historyBill:
        case MainMenu::transactionLog:
        case MainMenu::priceWarning:
            if (loggedIn) {
                pushScreen(item);
            } else {
                presentLogin(center);
            }
            break;
        case MainMenu::bfTransfer:
            if (loggedIn) {
                openPayment();
            } else {
                presentLogin(center);
            }
            break;
        case MainMenu::drawlineAnalysisAdmin:
            if (loggedIn) {
                pushScreen(item);
            } else {
                presentLogin(*this);
            }
            break;
        case MainMenu::signOut:
            if (loggedIn) {
                askSignOut();
            } else {
                presentLogin(*this);
            }
            break;
        case MainMenu::drawlinePriceWarning:
        case MainMenu::drawlineStopLoss:
        case MainMenu::drawlineAnalysis:
        case MainMenu::drawlineOrder: {
            const DrawLineType type = item == MainMenu::drawlinePriceWarning ? DrawLineType::warning
                                      : item == MainMenu::drawlineStopLoss ? DrawLineType::stopLoss
                                      : item == MainMenu::drawlineAnalysis
                                          ? DrawLineType::analysisLine
                                          : DrawLineType::conditionOrder;
            const auto charts = ShellEnv::router().service<ChartMenuActions>();
            if (ui::Screen* kline = klineVC()) {
                if (!loggedIn) {
                    presentLogin(*this);
                } else if (charts) {
                    charts->toggleKlineDrawing(*kline, type);
                }
            }
            if (ui::Screen* timeline = timelineVC()) {
                if (!loggedIn) {
                    presentLogin(*this);
                } else if (charts) {
                    charts->toggleTimelineDrawing(*timeline, type);
                }
            }
            break;
        }
        case MainMenu::drawingDisplay: {
            const auto charts = ShellEnv::router().service<ChartMenuActions>();
            for (ui::Screen* chart : {klineVC(), timelineVC()}) {
                if (chart && charts) charts->showDrawingDisplay(*chart);
            }
            break;
        }
        case MainMenu::setPriceWarning:
            Utils::showEditPriceWarning(center, *this);
            break;
        case MainMenu::clearKlineCache:
            clearChartCache(true);
            break;
        case MainMenu::clearTimelineCache:
            clearChartCache(false);
            break;
        case MainMenu::feedback:
            break;
    }
    container->closeDrawer(false);
}

void DrawerRightVC::askSignOut() {
    std::weak_ptr<ui::Screen> weak = weak_from_this();
    auto alert = ui::AlertController::alert(
        QStringLiteral("退出登录"), std::nullopt, ui::AlertStyle::actionSheet,
        {QStringLiteral("退出登录"), QStringLiteral("取消")},
        {ui::AlertActionStyle::defaultStyle, ui::AlertActionStyle::cancel},
        {[weak] {
             if (auto screen = std::static_pointer_cast<DrawerRightVC>(weak.lock()))
                 screen->signOut();
         },
         {}});
    ui::AlertController::present(std::move(alert), view());
}

void DrawerRightVC::signOut() {
    std::weak_ptr<ui::Screen> weak = weak_from_this();
    // The server is told (the request carries the token as it is now), but the session ends on
    // this device whatever it answers, and at once.
    SessionOperations().logout([weak](Result<std::string> answer) {
        if (auto screen = std::static_pointer_cast<DrawerRightVC>(weak.lock()))
            screen->signOutFinished(answer);
    });
    Utils::logout();
    reloadTable();
    Utils::presentLogin();
}

void DrawerRightVC::signOutFinished(const Result<std::string>& answer) {
    // The server's word, accepting or refusing, is shown; a failure to reach it only logged.
    const bool heard = answer || answer.error().domain == kServerErrorDomain;
    if (!heard) {
        Log::info("The server was not told of the logout: " + answer.error().description());
        return;
    }
    const std::string& message = answer ? *answer : answer.error().message;
    if (!message.empty()) ui::HUD::toast(message, ui::ToastPosition::center, 2.0);
}

void DrawerRightVC::openPayment() {
    const std::string text = Env::paymentURL();
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    // The address carries the token: it is never written to the log.
    if (text.empty() || !url.isValid() || !platform::isOpenableUrl(text)) {
        Log::info("No payment page to open");
        return;
    }
    if (!mayCarryToken(url)) {
        Log::info("The payment page is not on https; not opened");
        return;
    }
    platform::SystemServices::shared().openUrl(text);
}

void DrawerRightVC::clearChartCache(bool kline) {
    ui::Screen* chart = kline ? klineVC() : timelineVC();
    const auto charts = ShellEnv::router().service<ChartMenuActions>();
    if (!chart || !charts) return;
    auto contract = charts->chartContract(*chart);
    if (!contract || contract->contractCode.empty()) return;
    const std::string key = contract->contractCode + (contract->isMain ? "_main" : "");
    if (auto& settings = Global::lineSettings()) {
        if (kline) {
            settings->kLineMap[key] = {};
            settings->klineUpdateTimeMap[key] = 0;
        } else {
            settings->timeLineMap[key] = {};
            settings->timeLineUpdateTimeMap[key] = 0;
        }
    }
    Global::saveLineSettings();
}

}  // namespace fc
