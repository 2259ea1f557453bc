// The app context as a test builds it: fresh services and fakes drive the main menu, and while
// the context lives its presenter, session events and providers are the ones the lower layers
// reach.

#include "shell/app_context.h"

#include <gtest/gtest.h>

#include "base/app_events.h"
#include "db/db.h"
#include "drawers/drawer_right_vc.h"
#include "model/data_cache.h"
#include "model/env.h"
#include "net/data_dispatcher.h"
#include "net/rsp_trade.h"
#include "net/socket.h"
#include "platform/main_loop.h"
#include "shell/nav_view_state_behavior.h"
#include "shell/utils.h"
#include "store/order_list_providers.h"
#include "store/user_message_provider.h"
#include "support/picture.h"
#include "support/recording_services.h"
#include "support/temp_dir.h"
#include "support/ui_driver.h"
#include "ui/window.h"

namespace fc {
namespace {

using testing::RecordingPresenter;
using testing::RecordingSession;

// A context of fresh instances, with recording presenter and session events.
std::unique_ptr<AppContext> freshContext(const std::filesystem::path& folder,
                                         RecordingPresenter& presenter, RecordingSession& session) {
    const auto nowhere = [] { return std::string("ws://127.0.0.1:1/"); };
    auto db = std::make_shared<DB>(folder / "db.sqlite3");
    auto cache = std::make_shared<DataCache>();
    auto market =
        std::make_shared<Socket>(nowhere, SocketType::market, platform::MainLoop::shared());
    auto trade = std::make_shared<Socket>(nowhere, SocketType::trade, platform::MainLoop::shared());
    auto hub =
        std::make_shared<DataDispatcher>(*market, *trade, platform::MainLoop::shared(), *cache);
    auto stops = StopLossDataProvider::create(stopLossConfig(), TradeChannel{});
    auto conditions = ConditionOrdersProvider::create(conditionOrdersConfig(), TradeChannel{});
    auto messages = UserMessageProvider::create(platform::MainLoop::shared());
    auto shell = std::make_shared<ShellState>();
    auto env = std::make_shared<EnvState>();
    auto events = std::make_shared<AppEvents>();
    AppContext::Services services{
        .loop = &platform::MainLoop::shared(),
        .db = db.get(),
        .quoteCache = cache.get(),
        .marketSocket = market.get(),
        .tradeSocket = trade.get(),
        .hub = hub.get(),
        .events = events.get(),
        .shell = shell.get(),
        .env = env.get(),
        .providers = {.stopLosses = stops.get(),
                      .conditionOrders = conditions.get(),
                      .messages = messages.get()},
        .presenter = &presenter,
        .session = &session,
    };
    return std::make_unique<AppContext>(
        services, std::vector<std::shared_ptr<void>>{events, db, cache, market, trade, hub, stops,
                                                     conditions, messages, shell, env});
}

std::shared_ptr<const RspTrade> messagePush(const char* id, const char* title) {
    return std::make_shared<const RspTrade>(std::string(R"({"code":"4000","data":{"id":")") + id +
                                            R"(","messageTitle":")" + title + R"("}})");
}

class AppContextTest : public ::testing::Test {
protected:
    void TearDown() override { Env::reset(); }

    fc::testing::FreshAppFolders folders;
    fc::testing::TempDir dir;
    RecordingPresenter presenter;
    RecordingSession session;
};

TEST_F(AppContextTest, FreshServicesDriveTheMainMenuAndTheLayersReachTheContextsFakes) {
    auto context = freshContext(dir.path(), presenter, session);
    ui::Window window;
    auto menu = ui::Screen::make<DrawerRightVC>(*context);
    window.setRootScreen(menu);
    window.show();
    fc::testing::processUntilIdle();

    // A message pushed on the trade stream: its banner goes to the context's presenter, and the
    // menu follows the context's message provider.
    context->messages().handle(messagePush("m1", "停牌通知"));
    EXPECT_EQ(presenter.banners, std::vector<std::string>{"停牌通知"});
    ResponseModel<std::int64_t> count;
    count.data = 2;
    context->messages().handleUnreadCount(count);
    EXPECT_TRUE(menu->isRedDotShown(MainMenu::msgCenter));
    fc::testing::savePicture("app-context-main-menu", window.widget());

    // A forced logout reaches the context's session events.
    session.onLogout = [] { Env::setUserInfo(nullptr); };
    forceLogout("您的账号已在其他设备登录");
    EXPECT_EQ(session.logouts, 1);
    EXPECT_EQ(session.rootRebuilds, 1);
    EXPECT_EQ(&context->presenter(), &presenter);
    EXPECT_EQ(&fc::presenter(), &presenter);

    // Once the context is gone the lower layers reach nothing of it.
    window.setRootScreen(nullptr);
    menu.reset();
    context.reset();
    EXPECT_NE(&fc::presenter(), &presenter);
    forceLogout("again");
    EXPECT_EQ(session.logouts, 1);
}

TEST_F(AppContextTest, TheSessionOperationsReachTheProvidersOfTheContextThatLives) {
    // An unread count and one waiting stop-loss order in a context's providers.
    const auto fill = [](AppContext& context) {
        ResponseModel<std::int64_t> count;
        count.data = 2;
        context.messages().handleUnreadCount(count);
        context.stopLosses().handleFullList({std::make_shared<const RspTrade>(
            R"({"code":"3004","errorCode":0,"data":{"orderId":"1","state":0,)"
            R"("createTime":"2026-12-11 09:00:00"}})")});
    };
    auto outer = freshContext(dir.path(), presenter, session);
    fill(*outer);
    {
        fc::testing::TempDir innerDir;
        RecordingPresenter innerPresenter;
        RecordingSession innerSession;
        auto inner = freshContext(innerDir.path(), innerPresenter, innerSession);
        fill(*inner);
        inner->messages().loggedOut();
        EXPECT_EQ(NavBadgeCounts::fromProviders().unread(), 0);
        EXPECT_EQ(NavBadgeCounts::fromProviders().stopLossInStateZero(), 1);

        // A logout clears the providers of the newer context only.
        Utils::resetProviders();
        EXPECT_TRUE(inner->stopLosses().orders().empty());
        EXPECT_EQ(outer->stopLosses().orders().size(), 1u);
        EXPECT_EQ(outer->messages().unread(), 2);
    }
    // Once the newer context is gone, the earlier one's providers are the ones reached again.
    EXPECT_EQ(NavBadgeCounts::fromProviders().unread(), 2);
    Utils::resetProviders();
    EXPECT_TRUE(outer->stopLosses().orders().empty());
    EXPECT_EQ(outer->messages().unread(), 0);
}

TEST_F(AppContextTest, TheSessionsLoginStateGoesOutOnTheEventsOfTheContextThatLives) {
    auto outer = freshContext(dir.path(), presenter, session);
    int outerPosts = 0;
    auto outerHeard = outer->events().loginState.connect([&] { ++outerPosts; });
    {
        fc::testing::TempDir innerDir;
        RecordingPresenter innerPresenter;
        RecordingSession innerSession;
        auto inner = freshContext(innerDir.path(), innerPresenter, innerSession);
        int innerPosts = 0;
        auto innerHeard = inner->events().loginState.connect([&] { ++innerPosts; });
        forceLogout("您的账号已在其他设备登录");
        EXPECT_EQ(innerPosts, 1);
        EXPECT_EQ(outerPosts, 0);
    }
    forceLogout("again");
    EXPECT_EQ(outerPosts, 1);
    // Without a context the operations announce to nobody.
    outer.reset();
    EXPECT_EQ(appEvents(), nullptr);
    forceLogout("none");
}

TEST_F(AppContextTest, AServiceTheTestDidNotGiveIsAnErrorNotANullReference) {
    AppContext context({.db = nullptr});
    EXPECT_THROW(context.db(), std::logic_error);
    EXPECT_THROW(context.positions(), std::logic_error);
    // The presenter and the session events fall back to ones that do nothing.
    EXPECT_FALSE(context.presenter().presentAlert("标题", std::nullopt, {}));
    EXPECT_FALSE(context.session().needsRelogin());
}

}  // namespace
}  // namespace fc
