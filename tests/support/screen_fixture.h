#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/app_events.h"
#include "db/db.h"
#include "model/data_cache.h"
#include "model/env.h"
#include "net/data_dispatcher.h"
#include "net/deployment_settings.h"
#include "net/network_monitor.h"
#include "net/socket.h"
#include "platform/clock.h"
#include "platform/main_loop.h"
#include "platform/secret_store.h"
#include "platform/user_defaults.h"
#include "shell/app_context.h"
#include "shell/toasts.h"
#include "shell/utils.h"
#include "store/global.h"
#include "store/providers.h"
#include "support/chart_audit.h"
#include "support/outage_audit.h"
#include "support/shown_again_audit.h"
#include "support/temp_dir.h"
#include "support/theme_audit.h"
#include "support/ui_driver.h"
#include "ui/navigation_controller.h"
#include "ui/window.h"

namespace broker {
struct DemoOptions;
}

namespace fc::testing {

class DemoBrokerThread;
class BrokerThread;

// The world of a screen test: a phone window (the HUD's too), a navigation stack to push on,
// fresh app folders with a database, a hub on sockets that reach nothing, and on request an
// in-process broker. The screens take their services from the test's app context (`context()`),
// made fresh for each test: its own shell, session and chart state and app events (which the
// hub follows and the window's input views announce on), the fixture's database, hub
// and sockets, its own providers of live data on them and network monitor, a secret store in the
// test's folder and toasts on the window. The app clock is
// frozen and the device's clock reads the same time as the app's, so the clock check stays quiet
// unless a test moves one of them. The process-wide states below the screens are reset before
// and after each test, in resetGlobals.
//
// With FC_TEST_LATE_LINK=1 in the environment the fixture also tries each test's screens against
// links that come up late: it holds the screens on show (as a container, a presenter or a late
// answer may) past the test's end, deletes their widgets as the window's end does, then connects
// the hub's sockets again (to the broker, or failing to reach nowhere) and runs the loop while
// the links' news reach whatever still listens, before it lets the screens go. Off by default.
class ScreenFixture : public ::testing::Test {
protected:
    static constexpr const char* kNowhere = "ws://127.0.0.1:1/";

    ScreenFixture();
    ~ScreenFixture() override;
    void SetUp() override;
    void TearDown() override;

    // The process-wide states below the screens, back to how a fresh process has it.
    static void resetGlobals();

    // The test's app context (made with the fixture, before the test's own members).
    AppContext& context() const { return *context_; }
    // Makes the context again, in the same place, with `change` applied to its services (a
    // test's own providers, presenter or database); its shell, session and chart state stay as
    // they are, and the screens made before reach the new one.
    void changeServices(const std::function<void(AppContext::Services&)>& change);

    // Shows `screen` as the window's root and runs the loop until idle.
    template <class S>
    std::shared_ptr<S> showRoot(std::shared_ptr<S> screen) {
        showRootScreen(screen);
        return screen;
    }
    // Shows a navigation stack as the window's root, `root` (a plain screen when none) at its
    // bottom; `nav` is that stack.
    ui::NavigationController& showStack(std::shared_ptr<ui::Screen> root = nullptr);
    // Pushes `screen` without animation on `nav` (made first when there is none).
    template <class S>
    std::shared_ptr<S> pushScreen(std::shared_ptr<S> screen) {
        pushOnStack(screen);
        return screen;
    }

    Driver driver() const { return Driver(window.widget()); }
    // Writes the window as it is now to the pictures of the run.
    std::filesystem::path savePicture(const std::string& name) const;
    static std::filesystem::path savePicture(const std::string& name, QWidget* widget);
    // The window in both themes, "<name>-light" and "<name>-dark"; the theme it was in stays.
    void saveLightAndDark(const std::string& name) const;
    // The app's theme switch on the context's settings and events.
    void applyTheme(bool dark) const;
    static void processUntilIdle() { fc::testing::processUntilIdle(); }
    static void advance(platform::Clock::duration d,
                        platform::Clock::duration step = std::chrono::milliseconds(16)) {
        fc::testing::advance(d, step);
    }

    // Runs the loop in real time, moving the app clock by 50 ms every 20 ms or so, until `done`
    // holds (at most `rounds` steps); the result of `done`. For screens that wait on a broker
    // while their own timers must move too.
    static bool untilWithClock(const std::function<bool()>& done, int rounds = 250);
    // Asks the broker for the trading calendar and keeps it where the app does
    // (Global::tradingCalendar); whether it came.
    static bool loadTradingCalendar();

    // The demo broker on a thread of its own, made the deployment's configuration source (plain
    // loopback allowed). Once per test; later calls give the same broker.
    DemoBrokerThread& startBroker();
    DemoBrokerThread& startBroker(const broker::DemoOptions& options);
    // The plain loopback broker, for tests that script its answers.
    BrokerThread& startLoopbackBroker();

    // Fails the test with every text under `root` (the window when none) that is hard to read.
    void expectReadable(QWidget* root = nullptr, const std::string& when = {}) const;
    // The theme audit of a screen: first the window as the test shows it, then with the light
    // theme stored before a fresh screen loads (`showFresh` makes and shows one), then after a
    // switch to dark and another back to light. The theme of the test is restored after.
    void expectReadableInBothThemes(const std::function<void()>& showFresh);
    // The outage audit of the window (support/outage_audit.h), following the context from the
    // test's start: a test loses a link, calls `duringOutage` on each page it shows, brings the
    // link back and calls `afterOutage` on each page again.
    OutageAudit& outageAudit();
    // The shown-again audit of the window (support/shown_again_audit.h): a test hides a page,
    // moves the market (loses a link, closes the market), shows the page again and compares it
    // with the same page opened fresh.
    ShownAgainAudit& shownAgainAudit();
    // The chart audit (support/chart_audit.h): the bars and figures of a chart page against the
    // market of the demo broker the test started, which it reads whether that broker runs or not.
    ChartAudit& chartAudit();

    // Fails the test with every number field the app's code bound during it (the census of
    // number fields hears of each) that is not driven with the shared typing while other number
    // fields of its screen are; TearDown runs it.
    void expectNumberFieldsInCensus();

private:
    // The app's shared database, its log and its trade log belong to the process's own folders,
    // not to a test's: they are opened before the fresh folders below take their place.
    static bool openProcessFiles();
    bool processFilesOpened_ = openProcessFiles();
    // The app events of the test's context, which outlive everything that announces or follows.
    AppEvents events_;

protected:
    fc::testing::FreshAppFolders folders;
    fc::testing::TempDir dir;
    DB db{dir.path() / "db.sqlite3"};
    // The hub's sockets reach nothing, unless the test makes them follow Env's chosen account.
    bool socketsFollowEnv = false;
    Socket market{[this] { return socketsFollowEnv ? Env::marketSocketURL() : kNowhere; },
                  SocketType::market, platform::MainLoop::shared()};
    Socket trade{[this] { return socketsFollowEnv ? Env::tradeSocketURL() : kNowhere; },
                 SocketType::trade, platform::MainLoop::shared()};
    // The hub's quote cache, fresh for each test.
    DataCache quoteCache;
    std::unique_ptr<DataDispatcher> hub =
        std::make_unique<DataDispatcher>(market, trade, platform::MainLoop::shared(), quoteCache);
    ui::Window window;
    std::shared_ptr<ui::NavigationController> nav;

private:
    // The test's own settings, in its folder.
    platform::UserDefaults defaults_{dir.path() / "preferences.json"};
    // The test's own deployment settings: the build's and the environment's at first.
    DeploymentSettings deployment_;
    ShellState shellState_;
    EnvState envState_;
    ChartState chartState_{defaults_};
    Toasts toasts_;
    NetworkMonitor network_{events_};
    // The providers of the context, each test's own.
    std::unique_ptr<Providers> providers_;
    std::unique_ptr<platform::SecretStore> secrets_;
    AppContext::Services services_;
    std::unique_ptr<AppContext> context_;

private:
    void showRootScreen(std::shared_ptr<ui::Screen> screen);
    // FC_TEST_LATE_LINK: the screens on show, kept; then their widgets gone and the links late.
    void keepShownScreens();
    void linkLateWithoutWidgets();
    std::vector<std::shared_ptr<ui::Screen>> keptScreens_;
    void pushOnStack(std::shared_ptr<ui::Screen> screen);
    void useBrokerConfiguration();

    std::unique_ptr<DemoBrokerThread> demoBroker_;
    std::unique_ptr<BrokerThread> loopbackBroker_;
    std::unique_ptr<OutageAudit> outageAudit_;
    std::unique_ptr<ShownAgainAudit> shownAgainAudit_;
    std::unique_ptr<ChartAudit> chartAudit_;
};

}  // namespace fc::testing
