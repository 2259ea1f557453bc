// The bars tell the state of the market stream and what waits in the main menu: the tint of the
// content row, the icon at the settings button's corner and its badges, driven by the sockets'
// state changes on the app clock and by the providers' lists.

#include <QtGui/qimage.h>
#include <gtest/gtest.h>

#include <string>

#include "net/broker_fixture.h"
#include "net/response.h"
#include "net/rsp_trade.h"
#include "net/socket.h"
#include "shell/base_vc.h"
#include "shell/layer_rotation.h"
#include "shell/nav_view_background_behavior.h"
#include "shell/nav_view_state_behavior.h"
#include "shell/utils.h"
#include "store/order_list_providers.h"
#include "store/user_message_provider.h"
#include "support/picture.h"
#include "support/screen_fixture.h"
#include "support/ui_driver.h"
#include "ui/window.h"

using namespace std::chrono_literals;

namespace fc {
namespace {

using fc::testing::processUntilIdle;

// Moves the app clock, running timers and animations on the way.
void elapse(platform::Clock::duration d) {
    fc::testing::advance(d, std::chrono::milliseconds(16));
}

void postSocket(SocketType socket, SocketState state) {
    Socket::stateChanges().emit(SocketStateNoti{socket, state});
}

void postMarket(SocketState state) {
    postSocket(SocketType::market, state);
}

std::shared_ptr<const RspTrade> order(const char* code, int id, int state) {
    return std::make_shared<const RspTrade>(
        std::string(R"({"code":")") + code + R"(","errorCode":0,"data":{"orderId":")" +
        std::to_string(id) + R"(","state":)" + std::to_string(state) +
        R"(,"createTime":"2026-12-11 09:00:00"}})");
}

// Replaces a provider's list as a full answer does (and announces it).
template <class Provider>
void fillOrders(Provider& provider, const char* code, int stateZero, int others = 0) {
    RspTradeList parts;
    for (int i = 0; i < stateZero; ++i) parts.push_back(order(code, i, 0));
    for (int i = 0; i < others; ++i) parts.push_back(order(code, 1000 + i, 1));
    provider.handleFullList(parts);
}

class NavConnectionTest : public fc::testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        marketConnected = false;
        NavViewBackgroundBehavior::marketConnected() = [this] { return marketConnected; };
        clearCounts();
    }
    void TearDown() override {
        window.setRootScreen(nullptr);
        ScreenFixture::TearDown();
    }
    void clearCounts() {
        context().stopLosses().clear();
        context().conditionOrders().clear();
        context().messages().loggedOut();
    }
    void setUnread(std::int64_t n) {
        ResponseModel<std::int64_t> answer;
        answer.data = n;
        context().messages().handleUnreadCount(answer);
    }

    // A screen with the quote list's bar, shown in the window.
    BtnsNavView* showBar(std::vector<NavButtonType> buttons = {
                             NavButtonType::set, NavButtonType::reload, NavButtonType::search}) {
        screen = ui::Screen::make<BaseVC>();
        window.setRootScreen(screen);
        window.show();
        screen->setupBtnsNav(buttons);
        screen->btnsNav()->setBigTitle("主力合约");
        processUntilIdle();
        return screen->btnsNav();
    }
    // The overlay's colour as drawn (8 bits a channel).
    QRgb tint() { return screen->btnsNav()->backgroundBehavior()->maskColor().rgba(); }
    bool tinted() { return screen->btnsNav()->backgroundBehavior()->maskColor().isValid(); }
    NavViewStateBehavior& state() { return *screen->btnsNav()->stateBeahvior(); }
    NavStateImageView* icon() { return state().stateImageView(); }
    std::optional<std::string> iconName() { return icon()->imageName(); }
    bool turning() { return LayerRotation::isAnimating(icon()); }
    bool badgeShown() {
        BadgeView* b = state().badge();
        return b->parentWidget() != nullptr && b->isVisible();
    }

    bool marketConnected = false;
    std::shared_ptr<BaseVC> screen;
};

TEST_F(NavConnectionTest, TintFollowsOnlyTheMarketStream) {
    showBar();
    auto* behavior = screen->btnsNav()->backgroundBehavior();
    const QRgb red = behavior->networkDisconnectColor.rgba();
    const QRgb yellow = behavior->networkPoorColor.rgba();
    EXPECT_EQ(tint(), red);  // made while the market stream is down
    EXPECT_NEAR(qAlpha(red) / 255.0, 0.3, 0.01);
    EXPECT_NEAR(qAlpha(yellow) / 255.0, 0.2, 0.01);

    postSocket(SocketType::trade, SocketState::connected);
    EXPECT_EQ(tint(), red);
    postMarket(SocketState::connecting);
    EXPECT_EQ(tint(), yellow);
    postMarket(SocketState::connected);
    EXPECT_EQ(tint(), QColor(Qt::transparent).rgba());
    postSocket(SocketType::trade, SocketState::disconnected);
    EXPECT_EQ(tint(), QColor(Qt::transparent).rgba());
    postMarket(SocketState::disconnected);
    EXPECT_EQ(tint(), red);

    // The tint covers the whole row, back button included, but lies under the title and the
    // buttons, and takes no touches.
    QWidget* mask = behavior->maskView();
    BtnsNavView* bar = screen->btnsNav();
    EXPECT_EQ(mask->geometry(), bar->contentView()->rect());
    EXPECT_TRUE(mask->testAttribute(Qt::WA_TransparentForMouseEvents));
    const auto children = bar->contentView()->children();
    EXPECT_LT(children.indexOf(bar->btnLeft()), children.indexOf(mask));
    EXPECT_LT(children.indexOf(mask), children.indexOf(bar->lblBigTitle()));
    EXPECT_LT(children.indexOf(mask), children.indexOf(bar->rightView()));
}

TEST_F(NavConnectionTest, StartingTintComesFromTheMarketSocketUnlessReloginIsPending) {
    marketConnected = true;
    showBar();
    EXPECT_EQ(tint(), QColor(Qt::transparent).rgba());

    marketConnected = false;
    Utils::setNeedsRelogin(true);
    showBar();
    EXPECT_FALSE(tinted());  // no tint at all
}

TEST_F(NavConnectionTest, IconTurnsWhileReconnectingAndConfirmsTheConnectionForOneSecond) {
    showBar();
    setUnread(3);
    EXPECT_EQ(iconName(), "i.net.dot");  // made while the stream's state is unknown: normal
    EXPECT_EQ(icon()->size(), QSize(8, 8));

    postMarket(SocketState::disconnected);
    EXPECT_EQ(iconName(), "i.net.disc");
    EXPECT_EQ(icon()->size(), QSize(18, 18));
    EXPECT_FALSE(turning());
    postMarket(SocketState::connecting);
    EXPECT_EQ(iconName(), "i.net.disc");  // the image stays, turning
    EXPECT_TRUE(turning());
    elapse(5s);
    EXPECT_TRUE(turning());
    // A change of the lists while it turns re-renders the icon and keeps it turning.
    fillOrders(context().conditionOrders(), "3003", 2);
    EXPECT_TRUE(turning());
    EXPECT_FALSE(badgeShown());

    // A drop stops the turning: the broken-connection icon stands still.
    postMarket(SocketState::disconnected);
    EXPECT_FALSE(turning());
    EXPECT_EQ(iconName(), "i.net.disc");
    postMarket(SocketState::connecting);
    EXPECT_TRUE(turning());

    postMarket(SocketState::connected);
    EXPECT_FALSE(turning());
    EXPECT_EQ(iconName(), "i.net.conn");
    elapse(900ms);
    EXPECT_EQ(iconName(), "i.net.conn");
    elapse(200ms);
    EXPECT_EQ(state().socketState(), NavBadgeState::normal);
    EXPECT_TRUE(badgeShown());  // the waiting condition orders
    EXPECT_EQ(state().badge()->lblBadge()->text(), QString("2"));

    // The trade stream never changes the icon.
    postSocket(SocketType::trade, SocketState::disconnected);
    EXPECT_EQ(state().socketState(), NavBadgeState::normal);
}

TEST_F(NavConnectionTest, DropWithinTheConfirmationSecondKeepsShowingTheDrop) {
    showBar();
    postMarket(SocketState::connected);
    elapse(500ms);
    postMarket(SocketState::disconnected);
    elapse(2s);
    EXPECT_EQ(state().socketState(), NavBadgeState::disconnect);
    EXPECT_EQ(iconName(), "i.net.disc");
}

TEST_F(NavConnectionTest, CountsPickTheBadgeWhileTheStreamIsNormal) {
    showBar();
    struct Case {
        std::int64_t unread;
        int stopLoss;  // in state 0, beside one in another state
        int conditions;
        std::optional<std::string> icon;
        std::optional<QString> number;
    };
    const Case cases[] = {
        {0, 0, 0, std::nullopt, std::nullopt},
        {3, 0, 0, "i.net.dot", std::nullopt},
        {0, 1, 0, "i.net.dot", std::nullopt},
        {0, 0, 7, std::nullopt, "7"},
        {0, 0, 99, std::nullopt, "99"},
        {0, 0, 120, std::nullopt, "99+"},
        // The number tells more than the dot and wins over it.
        {2, 1, 4, std::nullopt, "4"},
    };
    for (const Case& c : cases) {
        setUnread(c.unread);
        fillOrders(context().stopLosses(), "3004", c.stopLoss, 1);
        fillOrders(context().conditionOrders(), "3003", c.conditions, 1);
        const std::string label = std::to_string(c.unread) + "/" + std::to_string(c.stopLoss) +
                                  "/" + std::to_string(c.conditions);
        EXPECT_EQ(iconName(), c.icon) << label;
        EXPECT_EQ(badgeShown(), c.number.has_value()) << label;
        if (c.number) {
            EXPECT_EQ(state().badge()->lblBadge()->text(), *c.number) << label;
            EXPECT_EQ(state().badge()->geometry().center(), icon()->geometry().center());
            EXPECT_EQ(state().badge()->size(), QSize(20, 20));
        }
    }
    // A connection state always wins over the badges.
    postMarket(SocketState::disconnected);
    EXPECT_FALSE(badgeShown());
    EXPECT_EQ(iconName(), "i.net.disc");
}

TEST_F(NavConnectionTest, IconSitsOnTheSettingsButtonsCornerAndOnlyThere) {
    BtnsNavView* bar = showBar();
    postMarket(SocketState::disconnected);
    NavButton* set = bar->btns().at(NavButtonType::set);
    const QRect button = set->geometry();
    EXPECT_EQ(icon()->parentWidget(), bar->rightView());
    EXPECT_EQ(QRectF(icon()->geometry()).center(),
              QPointF(button.x() + button.width() - 4, button.y() + 4));

    // A bar without the settings button shows no icon.
    showBar({NavButtonType::reload, NavButtonType::search});
    EXPECT_EQ(screen->btnsNav()->stateBeahvior(), nullptr);
    // One that had it and no longer shows it keeps a behaviour that shows nothing.
    showBar({NavButtonType::set, NavButtonType::reload});
    screen->setupBtnsNav({NavButtonType::reload});
    postMarket(SocketState::disconnected);
    EXPECT_EQ(icon(), nullptr);
    EXPECT_EQ(screen->btnsNav()->rightView()->findChildren<NavStateImageView*>().size(), 0);
}

TEST_F(NavConnectionTest, TheBadgeLeavesTheButtonItsTapsAndTheDotShowsRed) {
    BtnsNavView* bar = showBar();
    NavButton* set = bar->btns().at(NavButtonType::set);
    int taps = 0;
    QObject::connect(set, &QAbstractButton::clicked, [&] { ++taps; });
    fillOrders(context().conditionOrders(), "3003", 7);
    ASSERT_TRUE(badgeShown());
    // A click on the button's upper right, under the badge, is the button's.
    const QRect button = set->geometry();
    fc::testing::Driver(bar).tap(bar->rightView(), button.topRight() + QPoint(-2, 2));
    EXPECT_EQ(taps, 1);

    clearCounts();
    setUnread(3);
    ASSERT_EQ(iconName(), "i.net.dot");
    const QImage dot = icon()->grab().toImage();
    const QColor centre = dot.pixelColor(dot.width() / 2, dot.height() / 2);
    EXPECT_GT(centre.red(), 200);
    EXPECT_LT(centre.green(), 120);
}

TEST_F(NavConnectionTest, BarFollowsARealMarketSocketThroughADropAndItsReconnection) {
    fc::testing::BrokerThread broker;
    Socket market([&] { return broker.marketURL(); }, SocketType::market,
                  platform::MainLoop::shared());
    showBar();
    const QRgb red = screen->btnsNav()->backgroundBehavior()->networkDisconnectColor.rgba();
    const QRgb yellow = screen->btnsNav()->backgroundBehavior()->networkPoorColor.rgba();
    const QRgb clear = QColor(Qt::transparent).rgba();

    // Connected, in real time on the loop, moving the app clock for the socket's retries
    // (after 1, 5 and 10 s) should an attempt fail on a busy machine.
    auto untilConnected = [&] {
        for (int step = 0; step < 300 && !market.isConnected(); ++step) {
            if (fc::testing::waitUntil([&] { return market.isConnected(); }, 20ms)) break;
            elapse(50ms);
        }
        return market.isConnected();
    };
    market.connect();
    EXPECT_EQ(tint(), yellow);
    ASSERT_TRUE(untilConnected());
    EXPECT_EQ(tint(), clear);
    EXPECT_EQ(iconName(), "i.net.conn");
    elapse(1100ms);
    EXPECT_EQ(state().socketState(), NavBadgeState::normal);
    EXPECT_EQ(iconName(), std::nullopt);

    // The broker drops the connection once it has taken it in (on a busy machine it may still be
    // on its way there when the client already counts itself connected).
    ASSERT_TRUE(fc::testing::waitUntil(
        [&] { return broker->connectionCount(broker::Stream::market) > 0; }));
    broker->drop(broker::Stream::market);
    ASSERT_TRUE(fc::testing::waitUntil([&] { return !market.isConnected(); }));
    EXPECT_EQ(tint(), red);
    EXPECT_EQ(iconName(), "i.net.disc");
    // The socket tries again a second later on the app clock.
    ASSERT_TRUE(untilConnected());
    EXPECT_EQ(tint(), clear);
    EXPECT_EQ(iconName(), "i.net.conn");
    EXPECT_FALSE(turning());
    market.disconnect(true);
    fc::testing::settle(20ms);
}

// The button bar in each state, as a person sees it.
TEST_F(NavConnectionTest, Pictures) {
    struct Shot {
        const char* name;
        std::function<void()> make;
    };
    const Shot shots[] = {
        {"nav-bar-disconnected", [] { postMarket(SocketState::disconnected); }},
        {"nav-bar-connecting",
         [] {
             postMarket(SocketState::disconnected);
             postMarket(SocketState::connecting);
             elapse(100ms);  // an eighth of a turn
         }},
        {"nav-bar-connected", [] { postMarket(SocketState::connected); }},
        {"nav-bar-red-dot",
         [this] {
             setUnread(3);
             postMarket(SocketState::connected);
             elapse(1100ms);
         }},
        {"nav-bar-number",
         [this] {
             fillOrders(context().conditionOrders(), "3003", 120);
             postMarket(SocketState::connected);
             elapse(1100ms);
         }},
    };
    for (const Shot& shot : shots) {
        clearCounts();
        BtnsNavView* bar = showBar();
        shot.make();
        processUntilIdle();
        expectReadable(bar, shot.name);
        const auto file = fc::testing::savePicture(shot.name, bar);
        const QImage image(QString::fromStdString(file.string()));
        EXPECT_EQ(image.size(), QSize(390 * 3, bar->height() * 3)) << shot.name;
    }
}

}  // namespace
}  // namespace fc
