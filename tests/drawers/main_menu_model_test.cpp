// The main menu's model without a window: what each item does in each state, and the live
// marks following the order lists and the message count.

#include "drawers/main_menu_model.h"

#include <gtest/gtest.h>

namespace fc {
namespace {

namespace c = menu_choice;

// Covers the menu in two parts: chooseMenuItem, which maps an item and a context to a choice, and
// MainMenuModel, which joins a context with three data providers. The model tests feed order
// pushes and an unread count straight into the providers' handlers, then read the reported items
// from markChanged and the resulting marks from row. The providers are created before the model in
// each test and so outlive it.
TEST(MainMenuModelTest, ChoosingAnItemDependsOnTheLoginAndTheShownChart) {
    const MainMenuContext home{};
    const MainMenuContext homeIn{.loggedIn = true};
    const MainMenuContext kline{.showingDetails = true, .klineShown = true};
    const MainMenuContext klineIn{.loggedIn = true, .showingDetails = true, .klineShown = true};
    // A details page with neither chart flag set: drawlinePriceWarning does nothing here even with
    // a login, while setPriceWarning still opens its editor.
    const MainMenuContext tradeIn{.loggedIn = true, .showingDetails = true};
    struct Case {
        MainMenu item;
        MainMenuContext context;
        MainMenuChoice choice;
    };
    // Contexts that differ in one flag show what an item depends on: msgCenter asks for a login at
    // home and opens its page at homeIn. Clearing a chart cache needs no login, and the item alone
    // picks the cache, so clearTimelineCache gives kline = false even while the K-line is shown.
    const std::vector<Case> cases{
        {MainMenu::sysSetting, home, c::Open{RouteKind::systemSettings}},
        {MainMenu::about, home, c::Open{RouteKind::about}},
        {MainMenu::msgCenter, home, c::Login{}},
        {MainMenu::msgCenter, homeIn, c::Open{RouteKind::messageCenter}},
        {MainMenu::transactionLog, homeIn, c::Open{RouteKind::exchangeLog}},
        {MainMenu::bfTransfer, home, c::Login{}},
        {MainMenu::bfTransfer, homeIn, c::Payment{}},
        // These log in over the menu itself.
        {MainMenu::drawlineAnalysisAdmin, kline, c::Login{.overMenu = true}},
        {MainMenu::drawlineAnalysisAdmin, klineIn, c::Open{RouteKind::analysisAdmin}},
        {MainMenu::signOut, home, c::Login{.overMenu = true}},
        {MainMenu::signOut, homeIn, c::AskSignOut{}},
        // Drawing needs a chart page and a login.
        {MainMenu::drawlineStopLoss, kline, c::Login{.overMenu = true}},
        {MainMenu::drawlineStopLoss, klineIn, c::ToggleDrawing{DrawLineType::stopLoss}},
        {MainMenu::drawlinePriceWarning, klineIn, c::ToggleDrawing{DrawLineType::warning}},
        {MainMenu::drawlinePriceWarning, tradeIn, c::Nothing{}},
        {MainMenu::drawlinePriceWarning,
         {.showingDetails = true, .timelineShown = true},
         c::Login{.overMenu = true}},
        {MainMenu::drawingDisplay, kline, c::DrawingDisplay{}},
        {MainMenu::setPriceWarning, tradeIn, c::EditPriceWarning{}},
        {MainMenu::clearKlineCache, kline, c::ClearChartCache{.kline = true}},
        {MainMenu::clearTimelineCache, kline, c::ClearChartCache{.kline = false}},
        {MainMenu::feedback, homeIn, c::Nothing{}},
    };
    for (const auto& k : cases) {
        // The title is built with a fixed true, so it does not follow the case's login state; the
        // flag printed after it does.
        EXPECT_TRUE(chooseMenuItem(k.item, k.context) == k.choice)
            << titleAndImage(k.item, true).title << " logged in " << k.context.loggedIn;
    }
}

// Builds the push as JSON text: "3003", "c1" and 0 give
// {"code":"3003","data":{"orderId":"c1","state":0}}. Code and id are pasted in unescaped, so they
// must hold no quotes or backslashes.
std::shared_ptr<const RspTrade> menuOrderPush(const char* code, const char* id, int state) {
    return std::make_shared<const RspTrade>(std::string(R"({"code":")") + code +
                                            R"(","data":{"orderId":")" + id + R"(","state":)" +
                                            std::to_string(state) + "}}");
}

TEST(MainMenuModelTest, RowsCarryTheMarksOfTheProvidersAndTellWhichRowChanged) {
    auto stops = StopLossDataProvider::create(stopLossConfig(), TradeChannel{});
    auto conditions = ConditionOrdersProvider::create(conditionOrdersConfig(), TradeChannel{});
    auto messages = UserMessageProvider::create(platform::MainLoop::shared());
    MainMenuModel model(*stops, *conditions, *messages);
    model.update({.loggedIn = true});
    std::vector<MainMenu> changed;
    // Connected after update, so the list records just what the pushes and the count below cause.
    Connection listening =
        model.markChanged.connect([&](MainMenu item) { changed.push_back(item); });

    for (const char* id : {"c1", "c2"}) conditions->handlePush(*menuOrderPush("3003", id, 0));
    // An order in state 1 still reports its row but adds nothing to the badge: three pushes give
    // three signals and a badge of 2, from c1 and c2.
    conditions->handlePush(*menuOrderPush("3003", "c3", 1));
    stops->handlePush(*menuOrderPush("3004", "s1", 0));
    ResponseModel<std::int64_t> count;
    count.data = 2;
    messages->handleUnreadCount(count);
    EXPECT_EQ(changed,
              (std::vector<MainMenu>{MainMenu::conditionalOrder, MainMenu::conditionalOrder,
                                     MainMenu::conditionalOrder, MainMenu::stopLossOrder,
                                     MainMenu::msgCenter}));
    EXPECT_EQ(model.row(MainMenu::conditionalOrder).badge, 2);
    EXPECT_TRUE(model.row(MainMenu::stopLossOrder).redDot);
    EXPECT_TRUE(model.row(MainMenu::msgCenter).redDot);
    // None of the three providers feeds this row, so it stays unmarked while the others carry
    // marks; its title follows the login state.
    const MainMenuRow signOut = model.row(MainMenu::signOut);
    EXPECT_EQ(signOut.title, "退出登录");
    EXPECT_EQ(signOut.badge, 0);
    EXPECT_FALSE(signOut.redDot);

    // The same id arrives again with state 1 in place of 0. It was the one order behind the red
    // dot, so the dot goes out.
    stops->handlePush(*menuOrderPush("3004", "s1", 1));
    count.data = 0;
    messages->handleUnreadCount(count);
    EXPECT_FALSE(model.row(MainMenu::stopLossOrder).redDot);
    EXPECT_FALSE(model.row(MainMenu::msgCenter).redDot);
    // The login state can change by itself, without a new update, and the title must follow at
    // once.
    model.setLoggedIn(false);
    EXPECT_EQ(model.row(MainMenu::signOut).title, "登录");
}

TEST(MainMenuModelTest, ChoosingOutsideTheSectionsDoesNothing) {
    auto stops = StopLossDataProvider::create(stopLossConfig(), TradeChannel{});
    auto conditions = ConditionOrdersProvider::create(conditionOrdersConfig(), TradeChannel{});
    auto messages = UserMessageProvider::create(platform::MainLoop::shared());
    MainMenuModel model(*stops, *conditions, *messages);
    model.update({.loggedIn = true});
    // Fixes the number of sections, so that index 4 below is the first one past the end; a
    // different count stops the test here.
    ASSERT_EQ(model.sections().size(), 4u);
    // Sign-out is the last row of the last section, so (3, 2) is one row too far and (4, 0) one
    // section too far. Both must give Nothing.
    EXPECT_TRUE(model.choose(3, 1) == MainMenuChoice{c::AskSignOut{}});
    EXPECT_TRUE(model.choose(3, 2) == MainMenuChoice{c::Nothing{}});
    EXPECT_TRUE(model.choose(4, 0) == MainMenuChoice{c::Nothing{}});
}

}  // namespace
}  // namespace fc
