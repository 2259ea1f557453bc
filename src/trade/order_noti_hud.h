#pragma once

// The order notices: every change of state of one of the user's orders that the trade server
// pushes on its own (trade code 3000) is reported at once. A banner (MNotiView) slides in under
// the window's top inset over whatever screen is showing and hides itself after three seconds
// (or at its close button); the reminder settings decide the reminder sound and the vibration;
// the notice goes to the trade log and to the application log. A filled opening order can also
// add its contract to the watchlist. Answers to the client's own queries are not reported.
//
// One handler serves the app: the feature makes it when it registers (registerOrderNotices) and
// it starts listening to the hub at the first login. Other screens show a plain message in the
// same banner through `showNoti`. Main loop only.

#include <QtCore/qpointer.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/signal.h"
#include "model/shared_enums.h"
#include "net/data_dispatcher.h"
#include "trade/m_noti_view.h"

class QWidget;

namespace platform {
class Timer;
class UserDefaults;
}  // namespace platform

namespace fc {

class AppContext;
class AppEvents;
class DB;
class TradeLog;
struct RspOrder;

class OrderNotiHUD : public ResponseHandler,
                     public MNotiViewDelegate,
                     public std::enable_shared_from_this<OrderNotiHUD> {
public:
    // How long a banner stays before it hides by itself, and how long it takes to slide in or out.
    static constexpr auto delayTime = std::chrono::seconds(3);
    static constexpr double slideSeconds = 0.2;

    // The window the banners go on, asked at each banner; none: nothing is shown.
    using WindowProvider = std::function<QWidget*()>;

    // The reminders sound as the reminder settings in `defaults` ask.
    OrderNotiHUD(DataDispatcher& hub, DB& db, platform::UserDefaults& defaults, TradeLog& tradeLog,
                 WindowProvider window);
    ~OrderNotiHUD() override;
    OrderNotiHUD(const OrderNotiHUD&) = delete;
    OrderNotiHUD& operator=(const OrderNotiHUD&) = delete;

    // Registers with the hub for 3000, the first time only. Must be owned by a shared_ptr.
    void listen();
    bool isListening() const { return listening_; }
    // Listens from the first time `events` tell of a login that `loggedIn` confirms (at once
    // when a user is logged in).
    void followLogins(AppEvents& events, std::function<bool()> loggedIn);

    // A pushed order (no serial number) is reported; anything else is ignored.
    void handle(const std::shared_ptr<const RspTrade>& message) override;

    // Reports one order: the reminder of its state's group, the watchlist addition of a filled
    // opening order, the banner, the trade-log entry and the log lines.
    void showOrderNotice(const RspOrder& order);
    // Writes the text to the application log and shows it in a banner, without a sound and
    // without a trade-log entry.
    void showNoti(const std::string& text);

    void notiViewDidClose(MNotiView& view) override;
    // The hide timer of a banner fired.
    void hideNotiView(const platform::Timer* timer);

    // The banners on the window, in order of arrival.
    const std::vector<QPointer<MNotiView>>& notiViews() const { return notiViews_; }

    // "(stateName)contractName,volume,price", the price "市价" for a market order, else rounded
    // half up to the commodity's decimals (8 places without trailing zeros when the commodity is
    // not known).
    static std::string noticeText(const RspOrder& order, DB& db);
    // The reminder of an order state: order 1-2, deal 3-4, withdrawal 5-10; none for the rest.
    static std::optional<ReminderType> reminderTypeOf(std::int64_t state);

private:
    void remind(ReminderType type);
    void addToWatchlistIfNeeded(const RspOrder& order);
    void hide(MNotiView* view);

    DataDispatcher& hub_;
    DB& db_;
    platform::UserDefaults& defaults_;
    TradeLog& tradeLog_;
    WindowProvider window_;
    std::vector<QPointer<MNotiView>> notiViews_;
    bool listening_ = false;
    Connection loginState_;
};

// Makes the app's order-notice handler on the context's hub, database and window (the window of
// the context's presenter when it is the screen presenter; none otherwise), lets it start at the
// first login and offers it to the other features (router service OrderNotiHUD). The notices go
// to `tradeLog`, the account's trade log unless a test gives its own.
std::shared_ptr<OrderNotiHUD> registerOrderNotices(AppContext& context);
std::shared_ptr<OrderNotiHUD> registerOrderNotices(AppContext& context, TradeLog& tradeLog);

}  // namespace fc
