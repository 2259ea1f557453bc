/*
 * Turns pushed order records into banners, reminders, watchlist additions and log entries. A push
 * enters at handle, is decoded there and runs through showOrderNotice, which hands its text to
 * showNoti. Each banner is a widget with its own timer, kept in notiViews_ until the timer or the
 * close button passes it to hide, which animates it out and deletes it. The timer and login
 * callbacks hold the handler weakly, so it has to be owned by a shared_ptr before it listens or
 * shows banners.
 */
#include "trade/order_noti_hud.h"

#include <QtCore/qpropertyanimation.h>
#include <QtWidgets/qgraphicseffect.h>
#include <QtWidgets/qwidget.h>

#include <algorithm>
#include <cmath>

#include "base/app_events.h"
#include "base/decimal.h"
#include "intl/number_text.h"
#include "log/log.h"
#include "model/commodity_model.h"
#include "model/env.h"
#include "model/order.h"
#include "model/watchlist_model.h"
#include "net/rest_calls.h"
#include "net/rsp_trade.h"
#include "net/trade_log.h"
#include "net/trade_log_entries.h"
#include "platform/timer.h"
#include "shell/app_context.h"
#include "shell/router.h"
#include "shell/screen_presenter.h"
#include "shell/sound_player.h"
#include "store/pref.h"
#include "store/reminder_item_setting.h"
#include "store/system_setting.h"
#include "store/trade_channel.h"
#include "ui/animation.h"
#include "ui/safe_area.h"

namespace fc {
namespace {

constexpr int kUnknownCommodityDecimals = 8;
constexpr std::int64_t kOpeningOrder = 1;  // OpenOffset::open on the wire

// The price part of a notice.
std::string noticePrice(const RspOrder& order, DB& db) {
    if (order.priceType == PriceType::marketPrice) return "市价";
    const auto price = Decimal::fromDouble(order.price);
    if (auto commodity = CommodityModel::find(order.productId, order.exchangeId, db)) {
        // Clamped while still 64 bits wide, so the narrowing to int cannot wrap: -1 decimals
        // become 0, and a count above kMaxFractionDigits becomes that limit.
        const auto decimals = static_cast<int>(
            std::clamp<std::int64_t>(commodity->precisions, 0, kMaxFractionDigits));
        return formatNumber(price.rounded(decimals), decimals, decimals);
    }
    return price.rounded(kUnknownCommodityDecimals).toString();
}

}  // namespace

OrderNotiHUD::OrderNotiHUD(DataDispatcher& hub, DB& db, platform::UserDefaults& defaults,
                           TradeLog& tradeLog, WindowProvider window)
    : hub_(hub), db_(db), defaults_(defaults), tradeLog_(tradeLog), window_(std::move(window)) {}

OrderNotiHUD::~OrderNotiHUD() {
    // The banners are children of the window, so they would outlive the handler unless deleted
    // here. The delegate is cleared first, so that no banner calls back into an object being
    // destroyed. Banners already sliding out have left the list and finish on their own.
    for (const auto& view : notiViews_) {
        if (!view) continue;
        view->delegate = nullptr;
        delete view.data();
    }
}

void OrderNotiHUD::listen() {
    if (listening_) return;
    hub_.addResponseHandler(TradeCode::intradayOrders, shared_from_this());
    listening_ = true;
    // Once the handler listens, later logins have nothing left to start.
    loginState_.reset();
}

void OrderNotiHUD::followLogins(AppEvents& events, std::function<bool()> loggedIn) {
    if (loggedIn()) {
        listen();
        return;
    }
    // A shared_ptr in the slot would let the event source keep the handler alive; with a weak one,
    // a login after its destruction does nothing.
    std::weak_ptr<OrderNotiHUD> weak = weak_from_this();
    loginState_ = events.loginState.connect([weak, loggedIn = std::move(loggedIn)] {
        auto self = weak.lock();
        if (self && loggedIn()) self->listen();
    });
}

void OrderNotiHUD::handle(const std::shared_ptr<const RspTrade>& message) {
    // Answers to the client's own queries carry their serial number; only pushes are reported.
    if (!message || !message->serialNum().empty()) return;
    auto order = decodeTradeRecord<RspOrder>(*message, TradeCode::intradayOrders);
    // A push that does not decode as an order is dropped without a notice.
    if (!order) return;
    showOrderNotice(*order);
}

std::optional<ReminderType> OrderNotiHUD::reminderTypeOf(std::int64_t state) {
    if (state == 1 || state == 2) return ReminderType::order;
    if (state == 3 || state == 4) return ReminderType::deal;
    if (state >= 5 && state <= 10) return ReminderType::withdrawal;
    return std::nullopt;
}

std::string OrderNotiHUD::noticeText(const RspOrder& order, DB& db) {
    return "(" + order.stateName + ")" + order.contractName + "," + std::to_string(order.volume) +
           "," + noticePrice(order, db);
}

void OrderNotiHUD::showOrderNotice(const RspOrder& order) {
    const std::string text = noticeText(order, db_);
    const auto type = reminderTypeOf(order.state);
    // A state outside the groups, such as 0 or 11, brings no reminder and no watchlist addition,
    // but its banner and log entries still come.
    if (type) remind(*type);
    if (type == ReminderType::deal) addToWatchlistIfNeeded(order);
    showNoti(text);
    trade_log::writeEntry(text + "," + order.delegateCode, tradeLog_);
}

void OrderNotiHUD::remind(ReminderType type) {
    // The settings are read for each notice, so a change counts from the next one. Sound and
    // vibration are decided apart: both, one or neither may follow.
    const auto reminder = reminderAnnouncement(type, Preferences(defaults_).reminderSettings());
    if (reminder.sound) SoundPlayer::playReminder();
    if (reminder.vibration) SoundPlayer::play(std::nullopt, SoundPlayer::vibrateSystemSound);
}

void OrderNotiHUD::addToWatchlistIfNeeded(const RspOrder& order) {
    if (order.openOffset != kOpeningOrder) return;
    // No settings row counts as on.
    if (SystemSetting::switchStateOf(SettingTitle::positionWatchlist, db_).value_or(1) != 1) return;
    // The watchlist's key of a contract is its code: the check and the request use the same.
    if (order.contractCode.empty() || WatchlistModel::exists(order.contractCode, db_)) return;
    addWatchlist(order.contractCode, false, {}, db_);
}

void OrderNotiHUD::showNoti(const std::string& text) {
    // A server's text cannot break its log line.
    Log::info(trade_log::escapeControlCharacters(text));
    // The log line is written by now, so a missing window costs only the banner.
    QWidget* window = window_ ? window_() : nullptr;
    if (!window) return;
    auto* view = new MNotiView(text, window->width(), window);
    view->delegate = this;
    view->show();
    view->raise();
    // The inset is rounded to a whole pixel: 43.6 gives a top of 44.
    const int top = static_cast<int>(std::lround(ui::safeAreaInsets().top));
    ui::slide({{view, view->pos(), QPoint(0, top)}}, slideSeconds);
    view->timer = std::make_unique<platform::Timer>();
    std::weak_ptr<OrderNotiHUD> weak = weak_from_this();
    // The raw timer pointer serves only as the banner's identity: hideNotiView compares it and
    // never dereferences it, so a stale one does no harm.
    view->timer->start(delayTime, [weak, timer = view->timer.get()] {
        if (auto self = weak.lock()) self->hideNotiView(timer);
    });
    notiViews_.emplace_back(view);
}

void OrderNotiHUD::hideNotiView(const platform::Timer* timer) {
    // An entry is null when its widget was deleted elsewhere, for instance along with the window,
    // so it is tested before its timer is read. No match means the banner was already closed by
    // its button.
    auto it = std::find_if(notiViews_.begin(), notiViews_.end(),
                           [&](const auto& view) { return view && view->timer.get() == timer; });
    if (it == notiViews_.end()) return;
    MNotiView* view = *it;
    notiViews_.erase(it);
    hide(view);
}

void OrderNotiHUD::notiViewDidClose(MNotiView& view) {
    auto it = std::find(notiViews_.begin(), notiViews_.end(), &view);
    if (it == notiViews_.end()) return;
    // Leaving the list before the slide starts makes a second closing, by timer or by button, find
    // nothing and return.
    notiViews_.erase(it);
    hide(&view);
}

void OrderNotiHUD::hide(MNotiView* view) {
    // Entries of widgets deleted elsewhere are swept out here, whichever banner is being hidden.
    std::erase_if(notiViews_, [](const auto& v) { return v.isNull(); });
    view->delegate = nullptr;
    auto* fade = new QGraphicsOpacityEffect(view);
    fade->setOpacity(1.0);
    view->setGraphicsEffect(fade);
    // No start value is set, so the animation begins at the effect's current opacity of 1.0. It
    // lasts 0.2 * 1000 = 200 ms, the same as the slide below.
    auto* fading = new QPropertyAnimation(fade, "opacity", view);
    fading->setDuration(static_cast<int>(slideSeconds * 1000));
    fading->setEndValue(0.0);
    fading->start(QAbstractAnimation::DeleteWhenStopped);
    // The window may delete the banner during the slide; the completion then finds a null pointer
    // and stops.
    QPointer<MNotiView> weak = view;
    ui::slide({{view, view->pos(), QPoint(0, -view->height())}}, slideSeconds, [weak] {
        if (!weak) return;
        // The timer may be the one whose call brought us here: it goes with the banner, later.
        if (weak->timer) weak->timer->cancel();
        weak->hide();
        weak->setParent(nullptr);
        weak->deleteLater();
    });
}

std::shared_ptr<OrderNotiHUD> registerOrderNotices(AppContext& context) {
    return registerOrderNotices(context, context.tradeLog());
}

std::shared_ptr<OrderNotiHUD> registerOrderNotices(AppContext& context, TradeLog& tradeLog) {
    // With another kind of presenter the cast gives null and no window is known: notices are then
    // logged and sounded, but no banner appears.
    auto* screen = dynamic_cast<ScreenPresenter*>(&context.presenter());
    QPointer<QWidget> window = screen ? screen->window() : nullptr;
    auto hud = std::make_shared<OrderNotiHUD>(context.hub(), context.db(), context.defaults(),
                                              tradeLog, [window] { return window.data(); });
    // The context is captured by reference, so it must outlive the login connection.
    hud->followLogins(context.events(), [&context] { return context.env().isLoggedIn(); });
    context.router().provide<OrderNotiHUD>(hud);
    return hud;
}

}  // namespace fc
