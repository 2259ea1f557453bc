/*
 * Shows the main menu as rows grouped in sections and carries out the row the user taps. Each time
 * the screen appears, it tells the model what the centre stack is showing and whether a user is
 * logged in, then rebuilds the rows from the model's sections. A tap goes from the row, once its
 * mouse event is over, to performAction, which has the model turn the position into a choice and
 * hands it to carryOut; the menu closes after that. Between rebuilds, a changed mark touches the
 * one row concerned, while a changed login state rebuilds the table.
 */
#include "drawers/drawer_right_vc.h"

#include <QtCore/qpointer.h>
#include <QtCore/qurl.h>
#include <QtCore/qvariantanimation.h>
#include <QtGui/qevent.h>
#include <QtGui/qpainter.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qscrollarea.h>

#include <algorithm>
#include <cmath>

#include "base/app_events.h"
#include "base/result.h"
#include "drawers/main_menu_model.h"
#include "log/log.h"
#include "model/env.h"
#include "net/net_errors.h"
#include "net/session_operations.h"
#include "platform/system_services.h"
#include "shell/app_context.h"
#include "shell/badge_view.h"
#include "shell/base_table_view.h"
#include "shell/login_gate.h"
#include "shell/router.h"
#include "shell/routes.h"
#include "shell/toasts.h"
#include "shell/utils.h"
#include "store/global.h"
#include "ui/alert_controller.h"
#include "ui/drawer_controller.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/hud.h"
#include "ui/layout_builder.h"
#include "ui/layout_constants.h"
#include "ui/named_image.h"
#include "ui/navigation_controller.h"
#include "ui/safe_area.h"
#include "ui/tab_controller.h"
#include "ui/text_metrics.h"
#include "ui/while_alive.h"

namespace fc {

namespace {

constexpr int kMenuMargin = static_cast<int>(ui::margin);
constexpr int kIconSide = 25;
constexpr double kRedDotRadius = 3.5;

// The payment page gets the login token in its address: only over TLS, or to this machine.
bool mayCarryToken(const QUrl& url) {
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0) return true;
    const QString host = url.host();
    return host == QLatin1String("localhost") || host == QLatin1String("::1") ||
           host.startsWith(QLatin1String("127."));
}

// The server's word on a logout, accepting or refusing, is shown, in its turn with the login
// screen's own toasts; a failure to reach it is only logged.
void showSignOutAnswer(const Result<std::string>& answer, const Toasts& toasts) {
    // A refusal arrives as an error too, but in the server's own domain; an error from another
    // domain counts as no answer and goes to the log.
    const bool heard = answer || answer.error().domain == kServerErrorDomain;
    if (!heard) {
        Log::info("The server was not told of the logout: " + answer.error().description());
        return;
    }
    const std::string& message = answer ? *answer : answer.error().message;
    if (!message.empty()) toasts.toastInTurn(message, ui::ToastPosition::center, 2.0);
}

// The unread dot: a red disc (a label, as the row's marks are).
class RedDot : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // The dot is 7 by 7, twice the radius of 3.5, so the rounded rectangle comes out as a full
    // circle.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(232, 79, 60));
        painter.drawRoundedRect(QRectF(rect()), kRedDotRadius, kRedDotRadius);
    }
};

// One menu row: icon, title, and on the right a count badge or a red dot beside the title.
class RightItemCell : public BaseTableViewCell {
public:
    static constexpr int iconWidth = 49;  // 2 × 12 + 25
    static constexpr int badgeSize = 20;
    static constexpr int badgeRightInset = 16;
    static constexpr double redDotRadius = 3.5;
    static constexpr double unhighlightSeconds = 0.3;

    explicit RightItemCell(QWidget* parent = nullptr);
    ~RightItemCell() override;

    // Shows the row as `row` reads.
    void showRow(const MainMenuRow& row);
    // Shows the row's badge (none below 1) and dot.
    void setMarks(int badgeNumber, bool redDot);

    QLabel* lbl() const { return lbl_; }
    BadgeView* badgeView() const { return badge_; }
    // Whether the badge and the dot are on the row now.
    bool isBadgeShown() const;
    bool isRedDotShown() const;

    std::function<void()> onSelect;

protected:
    void setupUI() override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    BadgeView* badge();
    QLabel* redDot();
    void setIcon(std::string_view image);
    void layoutContent();

    // Both marks are created on first use. Being a child of this row is what counts as shown: a
    // mark taken off the row has no parent, is kept for reuse, and must be deleted by the
    // destructor, because Qt deletes a widget's children but not parentless widgets.
    QPointer<BadgeView> badge_;
    QPointer<QLabel> redDot_;
    QPointer<QLabel> iv_;
    QPointer<QLabel> lbl_;
    bool pressed_ = false;
};

RightItemCell::RightItemCell(QWidget* parent) : BaseTableViewCell(parent) {}

RightItemCell::~RightItemCell() {
    // The marks are kept off the row while hidden; then the row still owns them.
    if (badge_ && !badge_->parentWidget()) delete badge_.data();
    if (redDot_ && !redDot_->parentWidget()) delete redDot_.data();
}

// The two labels come before layoutContent, which gives up without lbl_; showRow uses both without
// a check, so it needs this to have run.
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

// Attaches or detaches the two marks independently, then lays the row out again, since
// layoutContent places just the marks that are on the row. A count of 0 or less takes the badge
// off.
void RightItemCell::setMarks(int badgeNumber, bool showRedDot) {
    if (badgeNumber < 1) {
        if (badge_) badge_->setParent(nullptr);
    } else {
        BadgeView* b = badge();
        b->setBadgeNumber(badgeNumber);
        if (b->parentWidget() != this) b->setParent(this);
        // Qt hides a widget when its parent changes, so the badge has to be shown again after
        // setParent.
        b->setVisible(true);
    }
    if (!showRedDot) {
        if (redDot_) redDot_->setParent(nullptr);
    } else {
        QLabel* dot = redDot();
        if (dot->parentWidget() != this) dot->setParent(this);
        dot->setVisible(true);
    }
    layoutContent();
}

void RightItemCell::showRow(const MainMenuRow& row) {
    setIcon(row.image);
    lbl_->setText(QString::fromStdString(row.title));
    setMarks(row.badge, row.redDot);
}

void RightItemCell::setIcon(std::string_view image) {
    const qreal scale = devicePixelRatioF();
    QPixmap pixmap = ui::namedPixmap(image, QSize(kIconSide, kIconSide), scale);
    // Tagged with the screen's pixel density, so a pixmap drawn at that density still measures 25
    // by 25 in layout units.
    pixmap.setDevicePixelRatio(scale);
    iv_->setPixmap(pixmap);
}

void RightItemCell::resizeEvent(QResizeEvent* event) {
    BaseTableViewCell::resizeEvent(event);
    layoutContent();
}

// Places the parts in order of dependence: the title's font decides its width, and the red dot
// stands at the title's end. It runs at setup, on a resize and after the marks change; a call
// before setupUI has made the title does nothing.
void RightItemCell::layoutContent() {
    if (!lbl_) return;
    iv_->setGeometry(0, 0, iconWidth, height());
    // The title takes its text's width, ending at most one margin before the right edge; a title
    // too long for a narrow drawer takes a smaller font (down to 12 points) rather than losing
    // its end.
    const int maxWidth = std::max(0, width() - iconWidth - kMenuMargin);
    // Tries 17, 16.5 and so on down to 12 and keeps the first size that fits. If none fits, the
    // font stays at 12 and the label's width is cut to maxWidth below.
    for (double size = 17; size >= 12; size -= 0.5) {
        lbl_->setFont(ui::qtFont(ui::Font::system(size)));
        if (lbl_->sizeHint().width() <= maxWidth) break;
    }
    const int textWidth = lbl_->sizeHint().width();
    const int labelHeight = lbl_->sizeHint().height();
    lbl_->setGeometry(iconWidth, (height() - labelHeight) / 2, std::min(textWidth, maxWidth),
                      labelHeight);
    if (isBadgeShown()) {
        // Measured from the right edge: in a row 300 wide the badge starts at 300 - 16 - 20 = 264.
        badge_->setGeometry(width() - badgeRightInset - badgeSize, (height() - badgeSize) / 2,
                            badgeSize, badgeSize);
        badge_->raise();
    }
    if (isRedDotShown()) {
        // QRect::right() is the last column inside the rectangle, so one more puts the dot
        // directly after the title, level with its top.
        redDot_->move(lbl_->geometry().right() + 1, lbl_->y());
        redDot_->raise();
    }
    if (ui::Hairline* bottom = line()) {
        // onePixel may be a fraction that rounds to 0, so the line is kept at least 1 thick.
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

// The highlight fades on a release that follows a left press, wherever the pointer is, but the
// action needs the pointer to be still inside the row.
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
    // The animation sets plain colour values; setting the named colour again at the end ties the
    // row back to the theme.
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
                // Runs the copy: a rebuild could destroy the row's own onSelect while it is still
                // executing.
                action();
            },
            Qt::QueuedConnection);
    }
}

}  // namespace

// cells mirrors the model's sections: cells[s][r] is the row for item r of section s. The
// QPointers turn null when the table replaces its content and the old rows are deleted.
struct DrawerRightVC::Widgets {
    QPointer<QScrollArea> tableView;
    std::vector<std::vector<QPointer<RightItemCell>>> cells;
    std::vector<Connection> observers;

    RightItemCell* cell(std::size_t section, std::size_t row) const {
        if (section >= cells.size() || row >= cells[section].size()) return nullptr;
        return cells[section][row];
    }
};

DrawerRightVC::DrawerRightVC(AppContext& context)
    : context_(context),
      model_(std::make_unique<MainMenuModel>(context.stopLosses(), context.conditionOrders(),
                                             context.messages())),
      ui_(std::make_unique<Widgets>()) {}

DrawerRightVC::~DrawerRightVC() = default;

// Builds the empty table and subscribes to changes; the rows come with viewWillAppear. The
// subscriptions are made after tableView is stored, so a login event finds a table to fill.
void DrawerRightVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    setupNavView("主菜单");
    navView()->btnLeft()->hide();

    auto* table = new BaseScrollView;
    table->setWidgetResizable(true);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui::setBackground(table->viewport(), ui::DynamicColor::named("c.bg.table"));
    ui::Column(contentView()).add(table, {.stretch = 1});
    ui_->tableView = table;

    std::weak_ptr<ui::Screen> weak = weak_from_this();
    auto self = [weak] { return std::static_pointer_cast<DrawerRightVC>(weak.lock()); };
    ui_->observers.push_back(
        ui::connectWhileAlive(*this, model_->markChanged, [self](MainMenu item) {
            if (auto screen = self()) screen->updateMark(item);
        }));
    // The sign-in row follows the login state, also after a login started from this menu.
    ui_->observers.push_back(ui::connectWhileAlive(*this, context_.events().loginState, [self] {
        if (auto screen = self()) screen->reloadTable();
    }));
}

void DrawerRightVC::viewWillAppear(bool animated) {
    BaseVC::viewWillAppear(animated);
    ui::Screen* kline = klineVC();
    ui::Screen* timeline = timelineVC();
    // The centre's state is sampled here, as the menu comes up. A later login change refreshes
    // just the login part of it, in reloadTable.
    model_->update({.loggedIn = context_.env().isLoggedIn(),
                    .showingDetails = isShowingDetails(),
                    .klineShown = kline != nullptr,
                    .timelineShown = timeline != nullptr});
    reloadTable();
}

// Returns the selected tab of the contract detail if it is the wanted page. A missing link gives
// null: no container, an empty centre stack, another screen on top of it, or another tab selected.
// klineVC and timelineVC both ask about that one selected tab.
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

// The list is made afresh: one row per item, a separator strip after each section but the
// last, and room for the home indicator under the last row.
void DrawerRightVC::reloadTable() {
    if (!ui_->tableView) return;
    // Read again because this also runs after a login event and after signOut, without the full
    // update of viewWillAppear.
    model_->setLoggedIn(context_.env().isLoggedIn());
    // Drops the pointers, not the widgets: the old rows live until the scroll area takes the new
    // content and deletes the old one.
    ui_->cells.clear();
    auto* content = new QWidget;
    auto column = ui::Column(content);
    const MainMenuSections& sections = model_->sections();
    std::weak_ptr<ui::Screen> weak = weak_from_this();
    for (std::size_t s = 0; s < sections.size(); ++s) {
        auto& row = ui_->cells.emplace_back();
        for (std::size_t r = 0; r < sections[s].size(); ++r) {
            auto* c = makeView<RightItemCell>();
            c->showRow(model_->row(sections[s][r]));
            // The row keeps its position, not its item; performAction checks that position against
            // the model's sections as they are at the time of the tap.
            c->onSelect = [weak, s, r] {
                if (auto screen = std::static_pointer_cast<DrawerRightVC>(weak.lock()))
                    screen->performAction(s, r);
            };
            column.add(c, {.height = rowHeight});
            row.emplace_back(c);
        }
        if (s + 1 < sections.size()) {
            auto* footer = new QWidget;
            ui::setBackground(footer, ui::DynamicColor::named("c.separator"));
            column.add(footer, {.height = footerHeight});
        }
    }
    column.addSpacing(static_cast<int>(std::lround(ui::safeAreaInsets().bottom)));
    column.addStretch();
    // The old list goes with its rows.
    ui_->tableView->setWidget(content);
}

void DrawerRightVC::updateMark(MainMenu item) {
    // A change may arrive before the first table is built, or for an item that is not listed. Both
    // end as a null cell and are ignored; the next reloadTable reads the marks anew.
    if (RightItemCell* c = ui_->cells.empty() ? nullptr : static_cast<RightItemCell*>(cell(item))) {
        const MainMenuRow row = model_->row(item);
        c->setMarks(row.badge, row.redDot);
    }
}

const MainMenuSections& DrawerRightVC::ds() const {
    return model_->sections();
}

std::optional<std::pair<std::size_t, std::size_t>> DrawerRightVC::indexPath(MainMenu item) const {
    return model_->indexPath(item);
}

QWidget* DrawerRightVC::cell(std::size_t section, std::size_t row) const {
    return ui_->cell(section, row);
}

QWidget* DrawerRightVC::cell(MainMenu item) const {
    auto path = indexPath(item);
    return path ? cell(path->first, path->second) : nullptr;
}

QLabel* DrawerRightVC::titleLabel(std::size_t section, std::size_t row) const {
    RightItemCell* c = ui_->cell(section, row);
    return c ? c->lbl() : nullptr;
}

QLabel* DrawerRightVC::titleLabel(MainMenu item) const {
    auto path = indexPath(item);
    return path ? titleLabel(path->first, path->second) : nullptr;
}

bool DrawerRightVC::isBadgeShown(MainMenu item) const {
    auto* c = static_cast<RightItemCell*>(cell(item));
    return c && c->isBadgeShown();
}

QString DrawerRightVC::badgeText(MainMenu item) const {
    auto* c = static_cast<RightItemCell*>(cell(item));
    // A badge taken off the row still holds its last number, so the text is read just while the
    // badge is shown.
    return c && c->isBadgeShown() ? c->badgeView()->lblBadge()->text() : QString();
}

bool DrawerRightVC::isRedDotShown(MainMenu item) const {
    auto* c = static_cast<RightItemCell*>(cell(item));
    return c && c->isRedDotShown();
}

QScrollArea* DrawerRightVC::tableView() const {
    return ui_->tableView;
}

void DrawerRightVC::performAction(std::size_t section, std::size_t row) {
    auto* container = ui::DrawerController::of(*this);
    if (!container || !container->centerScreen()) return;
    // Login may have changed since the row was drawn, and the sections with it, so the position is
    // checked after this and not before.
    model_->setLoggedIn(context_.env().isLoggedIn());
    if (section >= model_->sections().size() || row >= model_->sections()[section].size()) return;
    carryOut(model_->choose(section, row), *container->centerScreen());
    // Closed last and without animation. With no container or no centre screen, neither the action
    // nor the closing happens.
    container->closeDrawer(false);
}

// Picks the branch by the type of the choice at compile time; a type without a branch would do
// nothing. The chart branches also do nothing when the router has no chart service or the chart is
// not the selected tab.
void DrawerRightVC::carryOut(const MainMenuChoice& choice, ui::Screen& center) {
    namespace c = menu_choice;
    const auto charts = context_.router().service<ChartMenuActions>();
    std::visit(
        [&](const auto& what) {
            using T = std::decay_t<decltype(what)>;
            if constexpr (std::is_same_v<T, c::Open>) {
                auto nav = context_.shell().navigationController();
                if (!nav) return;
                if (auto screen = context_.router().make(what.route)) nav->push(screen, false);
            } else if constexpr (std::is_same_v<T, c::Login>) {
                // overMenu decides which screen presents the login: this menu, or the centre
                // screen.
                context_.router().present(what.overMenu ? *this : center, routes::Login{});
            } else if constexpr (std::is_same_v<T, c::Payment>) {
                openPayment();
            } else if constexpr (std::is_same_v<T, c::ToggleDrawing>) {
                if (!charts) return;
                if (ui::Screen* kline = klineVC()) charts->toggleKlineDrawing(*kline, what.type);
                if (ui::Screen* timeline = timelineVC())
                    charts->toggleTimelineDrawing(*timeline, what.type);
            } else if constexpr (std::is_same_v<T, c::DrawingDisplay>) {
                for (ui::Screen* chart : {klineVC(), timelineVC()}) {
                    if (chart && charts) charts->showDrawingDisplay(*chart);
                }
            } else if constexpr (std::is_same_v<T, c::EditPriceWarning>) {
                editPriceWarning(center);
            } else if constexpr (std::is_same_v<T, c::ClearChartCache>) {
                clearChartCache(what.kline);
            } else if constexpr (std::is_same_v<T, c::AskSignOut>) {
                askSignOut();
            }
        },
        choice);
}

// Titles, styles and handlers match by position: the first button signs out, and cancel has an
// empty handler.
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
    // The server is told (the request carries the token as it is now), but the session ends on
    // this device whatever it answers, and at once.
    std::weak_ptr<ui::Screen> weak = weak_from_this();
    // toasts is captured by itself, so the handler needs nothing from the screen but the sign that
    // it is still alive. An answer that arrives after the menu is gone is neither shown nor
    // logged.
    SessionOperations().logout([weak, toasts = context_.toasts()](Result<std::string> answer) {
        if (weak.lock()) showSignOutAnswer(answer, toasts);
    });
    context_.session().logout();
    // Redraws the menu from the ended session before the login screen is presented.
    reloadTable();
    context_.logins().presentLogin();
}

// A failed login check ends it, and so does having no current contract. The check is made with the
// centre screen, while the editor is presented over this menu.
void DrawerRightVC::editPriceWarning(ui::Screen& center) {
    const LoginGate& logins = context_.logins();
    if (!logins.check(&center)) return;
    auto contract = context_.shell().navigation().currentContract();
    if (!contract) return;
    logins.presentOver(*this, routes::EditPriceWarning{std::move(contract)});
}

void DrawerRightVC::openPayment() {
    const std::string text = context_.env().paymentURL();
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
    context_.system().openUrl(text);
}

// Empties the stored data of one chart, K-line or time line, for the contract it shows. Nothing
// happens unless that chart is the selected tab and its contract has a code.
void DrawerRightVC::clearChartCache(bool kline) {
    ui::Screen* chart = kline ? klineVC() : timelineVC();
    const auto charts = context_.router().service<ChartMenuActions>();
    if (!chart || !charts) return;
    auto contract = charts->chartContract(*chart);
    if (!contract || contract->contractCode.empty()) return;
    // A main contract has an entry of its own: code ab12 gives ab12_main for one and ab12
    // otherwise. The time-line branch uses this key; K-lines go by kLineBarCacheKey.
    const std::string key = contract->contractCode + (contract->isMain ? "_main" : "");
    if (auto& settings = context_.charts().lineSettings()) {
        if (kline) {
            clearKLineCacheOf(*settings,
                              kLineBarCacheKey(*contract, charts->chartShowsMainSeries(*chart)));
        } else {
            // The data and its update time are reset together, so that an old time does not stand
            // beside empty data.
            settings->timeLineMap[key] = {};
            settings->timeLineUpdateTimeMap[key] = 0;
        }
    }
    context_.charts().saveLineSettings();
}

}  // namespace fc
