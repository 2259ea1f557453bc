// The floating message banners on the app clock: sliding in, the five-second time-out and the
// provider's thirty-second reappearance, replacement by a newer message, swipes and taps.

#include "shell/float_banner.h"

#include <QtWidgets/qlabel.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "base/app_events.h"
#include "model/env.h"
#include "net/service_links.h"
#include "shell/base_vc.h"
#include "shell/screen_presenter.h"
#include "shell/utils.h"
#include "store/user_message_provider.h"
#include "support/picture.h"
#include "support/screen_fixture.h"
#include "support/ui_driver.h"
#include "ui/navigation_controller.h"
#include "ui/safe_area.h"
#include "ui/window.h"

using namespace std::chrono_literals;

namespace fc {
namespace {

using fc::testing::advance;
using fc::testing::Driver;
using fc::testing::processUntilIdle;

// The screen that the message centre's route makes in these tests; the fixture counts how often it
// is asked for.
class MessageCenterVC : public BaseVC {
protected:
    void viewDidLoad() override {
        BaseVC::viewDidLoad();
        setupNavView("消息中心");
    }
};

// Builds the notice directly for behavior.show(), which bypasses the provider and with it the
// counting of showings.
RspUserMessage message(const char* id, const char* title, const char* content = "") {
    RspUserMessage m;
    m.id = id;
    m.messageTitle = title;
    m.messageContent = content;
    return m;
}

// The message as the trade stream pushes it.
std::shared_ptr<const RspTrade> push(const char* id, const char* title, const char* content = "") {
    // The texts are pasted into the JSON as they are, so they must not contain quotes or
    // backslashes.
    return std::make_shared<const RspTrade>(std::string(R"({"code":"4000","data":{"id":")") + id +
                                            R"(","messageTitle":")" + title +
                                            R"(","messageContent":")" + content + R"("}})");
}

// A pushed message goes from provider->handle() to the installed presenter, which counts it in
// shown, and on to behavior, which puts the banner on the window. Tests about the banner alone
// call behavior.show() and skip the first two steps.
class FloatBannerTest : public fc::testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        ShellEnv::router().registerRoute<routes::MessageCenter>([this](const auto&) {
            ++messageCentersMade;
            return ui::Screen::make<MessageCenterVC>();
        });
        showStack(ui::Screen::make<BaseVC>());
        ShellEnv::setNavigationController(nav);
        // The window's presenter, as the app's context installs it.
        links.emplace(ServiceLinks{.presenter = &presenter});
    }
    void TearDown() override {
        // The links hold a plain pointer to the presenter, so they are withdrawn before the rest
        // of the fixture is taken down.
        links.reset();
        ScreenFixture::TearDown();
    }

    // The banner that is currently the shown one, or null. A banner that has been replaced and is
    // still sliding out is no longer listed here, though bannersOnWindow() can still find it.
    FloatBanner* banner() const {
        return behavior.banners().empty() ? nullptr : behavior.banners().front().data();
    }
    // Banners on the window now, sliding or still.
    int bannersOnWindow() const {
        int count = 0;
        for (QWidget* w : window.widget()->findChildren<QWidget*>())
            count += dynamic_cast<FloatBanner*>(w) != nullptr;
        return count;
    }
    // The resting position: the safe area's top plus the same inset that is kept at the sides.
    int shownTop() const {
        return static_cast<int>(ui::safeAreaInsets().top) + FloatBannerBehavior::sideInset;
    }

    // Declared before the presenter, which is constructed with a reference to it. Members are
    // destroyed in reverse order, so the presenter also goes first.
    std::shared_ptr<UserMessageProvider> provider =
        UserMessageProvider::create(platform::MainLoop::shared());
    // Counts the banners the store asks for.
    struct CountingPresenter : ScreenPresenter {
        using ScreenPresenter::ScreenPresenter;
        // Counts first and then does the real work, so shown covers each request that comes
        // through the presenter, including a message's later reappearance.
        void showBanner(const RspUserMessage& message) override {
            ++shown;
            ScreenPresenter::showBanner(message);
        }
        int shown = 0;
    } presenter{window.widget(), *provider, context().events()};
    // This reference and the next point into the presenter and must stay declared after it.
    FloatBannerBehavior& behavior = *presenter.banners();
    const int& shown = presenter.shown;
    // Optional because it is filled only in SetUp, once the navigation is in place, and emptied in
    // TearDown.
    std::optional<ServiceLinksScope> links;
    int messageCentersMade = 0;
};

// Timeline in seconds: slid in by 0.3, still there at 4.8, timed out and gone by 5.8, not back at
// 34.8, back at 35.8. That fits a time-out of 5 followed by a pause of 30.
TEST_F(FloatBannerTest, ABannerSlidesInStaysFiveSecondsAndComesBackThirtySecondsLater) {
    provider->handle(push("m1", "停牌通知", "沪铜2502今日停牌一天，明日恢复交易。"));
    ASSERT_EQ(shown, 1);
    FloatBanner* b = banner();
    ASSERT_NE(b, nullptr);
    EXPECT_LT(b->y(), 0);  // starts above the window
    advance(300ms);
    // The width is the window's 390 less 16 on each side, and a fractional height is rounded up so
    // that nothing is cut off.
    EXPECT_EQ(b->geometry(),
              QRect(16, shownTop(), 390 - 32, static_cast<int>(std::ceil(b->bannerHeight()))));
    EXPECT_EQ(b->lblTitle()->text(), "停牌通知");
    fc::testing::savePicture("float-banner", window.widget());

    advance(4500ms);
    EXPECT_EQ(bannersOnWindow(), 1);
    // The count is already 1 while the message is on show for the first time; the time-out's
    // report raises it to 2.
    EXPECT_EQ(provider->showings("m1"), 1);
    advance(1s);  // the time-out: reported and slid away
    EXPECT_EQ(provider->showings("m1"), 2);
    EXPECT_EQ(bannersOnWindow(), 0);

    advance(29s);
    EXPECT_EQ(shown, 1);
    advance(1s);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(bannersOnWindow(), 1);
}

TEST_F(FloatBannerTest, TheBannerIsReadableInBothThemes) {
    int messages = 0;
    // Each call pushes a new id, so it is a new message that replaces the banner on show. The wait
    // lets it reach its place before the picture is judged.
    const auto showBanner = [&] {
        const std::string id = "m" + std::to_string(++messages);
        provider->handle(push(id.c_str(), "停牌通知", "沪铜2502今日停牌一天，明日恢复交易。"));
        advance(300ms);
    };
    showBanner();
    expectReadableInBothThemes(showBanner);
}

// The second message arrives at 1 s. At 5.3 s the first one's time is up but the second one's is
// not, so both counts are still 1; at 7.3 s the second has timed out and its count is 2.
TEST_F(FloatBannerTest, ANewerMessageReplacesTheShownOneWithoutAReport) {
    provider->handle(push("m1", "第一条"));
    advance(1s);
    // A QPointer turns null when the widget is deleted, so the old banner can be asked about after
    // it has gone.
    QPointer<FloatBanner> first = banner();
    provider->handle(push("m2", "第二条"));
    ASSERT_EQ(behavior.banners().size(), 1u);
    EXPECT_EQ(banner()->lblTitle()->text(), "第二条");
    advance(300ms);
    EXPECT_TRUE(first.isNull());  // slid up and away
    EXPECT_EQ(bannersOnWindow(), 1);
    // The first one's timer finds it gone and tells nobody.
    advance(4s);
    EXPECT_EQ(provider->showings("m1"), 1);
    EXPECT_EQ(provider->showings("m2"), 1);
    advance(2s);
    EXPECT_EQ(provider->showings("m2"), 2);
}

TEST_F(FloatBannerTest, SwipesPushTheBannerOutAndReportItOnce) {
    // The points are given in the banner's own coordinates, as the driver takes them together with
    // the banner.
    struct Case {
        const char* name;
        QPoint from, to;
        bool dismissed;
        int endX;  // where it went, -1 for "not checked"
    };
    const int width = 390 - 32;
    // Swiped left, the banner ends at -16 - 358 = -374, and swiped right at 390 + 16 = 406, both a
    // full inset outside the window. Swiped up it keeps x = 16 and leaves over the top.
    const std::vector<Case> cases{
        {"left", {300, 40}, {100, 40}, true, -16 - width},
        {"right", {50, 40}, {300, 40}, true, 390 + 16},
        {"up", {150, 60}, {150, 5}, true, 16},
        // Nothing listens for a swipe down.
        {"down", {150, 10}, {150, 70}, false, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's name is both the id and the title, so the count can be looked up by the same
        // name.
        provider->handle(push(c.name, c.name));
        advance(300ms);
        QPointer<FloatBanner> b = banner();
        Driver(window.widget()).swipe(b, c.from, c.to);
        // Stops shortly before the end of the slide, while the banner still exists and its
        // position can be read within 8 pixels.
        advance(100ms);
        if (c.dismissed) {
            EXPECT_NEAR(b->x(), c.endX, 8);  // nearly there
            // An end at 16 is the upward case, whose height does change, so the height is checked
            // only for the sideways ones.
            if (c.endX != 16) {
                EXPECT_EQ(b->y(), shownTop());  // sideways at its shown height
            }
            advance(200ms);
            EXPECT_TRUE(b.isNull());
            EXPECT_EQ(provider->showings(c.name), 2);
            // Runs past the five-second time-out. The count must stay at 2, since a swipe has
            // already reported this showing.
            advance(6s);  // its timer does nothing more
            EXPECT_EQ(provider->showings(c.name), 2);
        } else {
            ASSERT_FALSE(b.isNull());
            EXPECT_EQ(b->pos(), QPoint(16, shownTop()));
            EXPECT_EQ(provider->showings(c.name), 1);
            // Lets the banner that was not dismissed time out, so the next case starts with an
            // empty window.
            advance(6s);
        }
        provider->loggedOut();  // no comebacks between the cases
    }
}

TEST_F(FloatBannerTest, ATapOpensTheMessageCentreOnceAndDropsTheMessage) {
    // The second round starts with the message centre already on top. The totals are therefore the
    // same after both rounds: one screen made and two on the stack.
    for (int round = 0; round < 2; ++round) {
        provider->handle(push("m1", "重要通知"));
        advance(300ms);
        Driver(window.widget()).tap(banner());
        processUntilIdle();
        advance(1s);
        EXPECT_EQ(bannersOnWindow(), 0);
        EXPECT_FALSE(provider->showings("m1"));  // never shown again
        // The message centre is pushed once; on top already, not again.
        EXPECT_EQ(messageCentersMade, 1);
        EXPECT_EQ(nav->screens().size(), 2u);
    }
    // Twice the pause of thirty seconds, so a planned comeback would have shown. The 2 is one
    // showing for each round.
    advance(60s);
    EXPECT_EQ(shown, 2);
}

// Login and logout emit the same event, so what tells them apart is whether Env holds a user at
// that moment.
TEST_F(FloatBannerTest, ALogoutTakesTheShownBannerAwayForGood) {
    auto user = std::make_shared<UserInfo>();
    user->token = "T0KEN-1";
    Env::setUserInfo(user);
    provider->handle(push("m1", "停牌通知"));
    advance(1s);
    // A login that succeeds leaves it.
    context().events().loginState.emit();
    advance(300ms);
    EXPECT_EQ(bannersOnWindow(), 1);

    Env::setUserInfo(nullptr);
    // Has the provider forget the message; without it the banner could leave the window and still
    // come back later.
    provider->loggedOut();
    context().events().loginState.emit();
    advance(300ms);
    EXPECT_EQ(bannersOnWindow(), 0);
    advance(60s);
    EXPECT_EQ(shown, 1);
}

TEST_F(FloatBannerTest, ABannerWithoutANoticeIsBlankAndReportsNothing) {
    behavior.show(std::nullopt);
    advance(300ms);
    ASSERT_NE(banner(), nullptr);
    EXPECT_EQ(banner()->lblTitle()->text(), " ");
    EXPECT_TRUE(banner()->lblContent()->text().isEmpty());
    // Together with the first wait this is 5.1 s after show(), and the banner is still on the
    // window; by 5.6 s it has gone.
    advance(4800ms);
    EXPECT_EQ(bannersOnWindow(), 1);
    advance(500ms);
    EXPECT_EQ(bannersOnWindow(), 0);
    advance(60s);
    // Stays 0 because show() was called on the behaviour directly and no notice was there to
    // report to the provider.
    EXPECT_EQ(shown, 0);
}

TEST_F(FloatBannerTest, TheHeightDoesNotDependOnTheMessage) {
    std::string longText;
    for (int i = 0; i < 40; ++i) longText += "交易所公告第" + std::to_string(i) + "条，";
    behavior.show(message("a", "短"));
    // Measured with a one-character title and no content, then compared exactly with the long
    // message: a height that depended on the text would differ.
    const double height = banner()->bannerHeight();
    behavior.show(
        message("b", "一个很长很长很长很长很长很长很长很长很长很长的标题", longText.c_str()));
    advance(300ms);
    FloatBanner* b = banner();
    EXPECT_EQ(b->bannerHeight(), height);
    EXPECT_EQ(b->height(), static_cast<int>(std::ceil(height)));
    // Long content keeps to two lines; the title runs on past the card and is cut there.
    const int twoLines = b->lblContent()->fontMetrics().lineSpacing() * 2;
    // The 2 extra pixels leave room for rounding in the label's layout.
    EXPECT_LE(b->lblContent()->height(), twoLines + 2);
    EXPECT_GT(b->lblTitle()->geometry().right(), b->width());
    fc::testing::savePicture("float-banner-long", window.widget());
}

}  // namespace
}  // namespace fc
