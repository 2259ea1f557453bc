// The bars at the top of the screens, worked as a person would: the button row's layout and
// taps, the titles, the reload spin, the title bar's right button and the search bar.

#include <QtGui/qevent.h>
#include <QtWidgets/qapplication.h>
#include <gtest/gtest.h>

#include <numbers>

#include "shell/base_vc.h"
#include "shell/layer_rotation.h"
#include "shell/search_nav_view.h"
#include "support/screen_fixture.h"
#include "support/ui_driver.h"
#include "ui/window.h"

using namespace std::chrono_literals;

namespace fc {
namespace {

using fc::testing::advance;
using fc::testing::Driver;
using fc::testing::processUntilIdle;

// Keeps two parallel lists, so the same index in both describes the same tap.
struct TapLog : BtnsNavViewDelegate {
    std::vector<NavButtonType> taps;
    std::vector<bool> reloadTurningWhenTold;
    void didTapNavButton(NavButton& b) override {
        taps.push_back(b.type());
        // Sampled inside the callback, because a check made after the tap returns could not tell
        // whether the turning began before or after the delegate was told.
        reloadTurningWhenTold.push_back(LayerRotation::isAnimating(&b));
    }
};

// SetUp shows one plain screen as the root, and each test then configures its bars. The helpers go
// through `screen` at every call, so a test that assigns a new screen needs no other change.
class NavBarTest : public fc::testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        showRoot(screen);
    }

    BtnsNavView* bar() { return screen->btnsNav(); }
    // A button's frame in the content row's points.
    QRect inRow(QWidget* w) {
        // mapTo needs the content view to be an ancestor of the widget. It adds up the offsets of
        // the views between them, so buttons nested in the row view still compare in the row's own
        // points.
        return QRect(w->mapTo(bar()->contentView(), QPoint(0, 0)), w->size());
    }

    std::shared_ptr<BaseVC> screen = ui::Screen::make<BaseVC>();
};

TEST_F(NavBarTest, ButtonsRunFromTheRightEdgeLeftwardsAndAreReusedByType) {
    // List order is screen order from the right: index 0 sits at the right edge.
    const std::vector<NavButtonType> types{NavButtonType::set,       NavButtonType::reload,
                                           NavButtonType::lighting,  NavButtonType::search,
                                           NavButtonType::lineOrder, NavButtonType::optional};
    screen->setupBtnsNav(types);
    processUntilIdle();
    const int row = bar()->contentView()->width();
    ASSERT_EQ(row, 390);
    for (std::size_t i = 0; i < types.size(); ++i) {
        NavButton* b = bar()->btns().at(types[i]);
        ASSERT_TRUE(b->isVisible()) << i;
        const QRect frame = inRow(b);
        EXPECT_EQ(frame.size(), QSize(24, 24)) << i;
        // x + width is the edge just past the button. Each step of 32 is a 24-point button and an
        // 8-point gap, so the edges run 382, 350 and so on down to 222 for index 5.
        EXPECT_EQ(frame.x() + frame.width(), row - 8 - static_cast<int>(i) * 32) << i;
        // QRect::center rounds down, so both sides go through it: the 44-point row gives 21, as
        // does a 24-point button at y = 10.
        EXPECT_EQ(frame.center().y(), QRect(0, 0, row, 44).center().y()) << i;
    }
    // The last button's left edge is the row view's left edge.
    EXPECT_EQ(bar()->rightView()->x(), inRow(bar()->btns().at(NavButtonType::optional)).x());

    // The pointer is kept across the next two layouts. A button left out of the list must
    // therefore be hidden and not destroyed, or the checks below would read a dead object.
    NavButton* search = bar()->btns().at(NavButtonType::search);
    screen->setupBtnsNav({NavButtonType::set, NavButtonType::reload});
    EXPECT_FALSE(search->isVisible());
    EXPECT_EQ(bar()->buttons().size(), 2u);
    screen->setupBtnsNav({NavButtonType::search});
    EXPECT_EQ(bar()->btns().at(NavButtonType::search), search);  // the same button again
    EXPECT_TRUE(search->isVisible());
    // Position follows the new list and not the earlier slot: alone in the row, the button moves
    // to x = 358.
    EXPECT_EQ(inRow(search).x() + 24, row - 8);

    screen->setupBtnsNav({});
    EXPECT_EQ(bar()->rightView()->width(), 0);
}

TEST_F(NavBarTest, TapsReachTheDelegateAndReloadStartsTurningFirst) {
    screen->setupBtnsNav({NavButtonType::set, NavButtonType::reload, NavButtonType::search});
    auto log = std::make_shared<TapLog>();
    bar()->delegate = log;
    Driver driver(window.widget());
    NavButton* reload = bar()->btns().at(NavButtonType::reload);
    driver.tap(bar()->btns().at(NavButtonType::search));
    driver.tap(reload);
    EXPECT_EQ(log->taps,
              (std::vector<NavButtonType>{NavButtonType::search, NavButtonType::reload}));
    // Search does not turn, hence false. For reload, true means the animation was already running
    // when the delegate heard of the tap.
    EXPECT_EQ(log->reloadTurningWhenTold, (std::vector<bool>{false, true}));

    // Half a turn every 0.5 s, without end, until the screen stops it.
    advance(250ms, 5ms);
    // A quarter turn is due after 250 ms. The 0.1 rad tolerance equals about 16 ms of turning, or
    // roughly three of the 5 ms clock steps.
    EXPECT_NEAR(LayerRotation::presentedAngle(reload), std::numbers::pi / 2, 0.1);
    advance(10s);
    EXPECT_TRUE(LayerRotation::isAnimating(reload));
    // Clears the first spin completely, so that the isAnimating check after the next tap can only
    // be satisfied by a newly started one.
    LayerRotation::removeAll(reload);
    LayerRotation::setTransform(reload, 0);
    EXPECT_EQ(LayerRotation::presentedAngle(reload), 0.0);

    // A released delegate is not told, and the spin starts all the same.
    log.reset();
    driver.tap(reload);
    EXPECT_TRUE(LayerRotation::isAnimating(reload));
    LayerRotation::removeAll(reload);
}

TEST_F(NavBarTest, BigTitleIsSqueezedBeforeAnyButtonMoves) {
    screen->setupBtnsNav({NavButtonType::set, NavButtonType::reload, NavButtonType::search});
    // Taken before any title is set, as the reference for the check after the long title.
    const QRect firstButton = inRow(bar()->btns().at(NavButtonType::search));
    bar()->setBigTitle("主力合约");
    QLabel* title = bar()->lblBigTitle();
    EXPECT_EQ(title->text(), QString("主力合约"));
    EXPECT_EQ(title->x(), 44);  // right of the back button

    // With three buttons the row view starts at 390 - 8 - 64 - 24 = 294, which leaves the title
    // 250 points from x = 44. This text is far wider, so it has to be elided.
    bar()->setBigTitle(std::string(40, 'W') + "很长很长的标题");
    processUntilIdle();
    EXPECT_TRUE(title->text().endsWith(QChar(0x2026))) << title->text().toStdString();
    EXPECT_LE(title->x() + title->width(), bar()->rightView()->x());
    EXPECT_EQ(inRow(bar()->btns().at(NavButtonType::search)), firstButton);

    bar()->setBigTitle(std::nullopt);  // no title leaves the old text
    EXPECT_TRUE(title->text().endsWith(QChar(0x2026)));
}

// The button bar with its big title and subtitles, and the title bar.
TEST_F(NavBarTest, BarsAreReadableInBothThemes) {
    // Builds everything anew on each call and reassigns `screen`, so that bar() configures the new
    // screen's bar and not the previous one's.
    const auto buttonBar = [&] {
        screen = showRoot(ui::Screen::make<BaseVC>());
        screen->setupBtnsNav({NavButtonType::set, NavButtonType::reload, NavButtonType::search});
        bar()->setBigTitle("主力合约");
        bar()->setSubtitles(std::pair{std::string("黄金2412"), std::string("au2412")});
    };
    buttonBar();
    expectReadableInBothThemes(buttonBar);
    const auto titleBar = [&] {
        screen = showRoot(ui::Screen::make<BaseVC>());
        screen->setupNavView("系统设置");
    };
    titleBar();
    expectReadableInBothThemes(titleBar);
}

TEST_F(NavBarTest, SubtitlesStackOnTheCentreLineAndFixWhereALaterTitleStarts) {
    screen->setupBtnsNav({NavButtonType::set});
    bar()->setSubtitles(std::pair{std::string("黄金2412"), std::string("au2412")});
    processUntilIdle();
    QLabel* first = bar()->lblSubtitle1();
    QLabel* second = bar()->lblSubtitle2();
    EXPECT_TRUE(bar()->hasSubtitles());
    EXPECT_EQ(first->x(), 44);
    EXPECT_EQ(second->x(), 44);
    // The two lines meet at 22, half of the 44-point row, with no gap between them.
    EXPECT_EQ(first->y() + first->height(), 22);
    EXPECT_EQ(second->y(), 22);
    EXPECT_EQ(first->text(), QString("黄金2412"));

    bar()->setBigTitle("交易");
    // Order matters here: a title set after the subtitles begins exactly where the second one
    // ends, instead of at 44.
    EXPECT_EQ(bar()->lblBigTitle()->x(), second->x() + second->width());

    // The other way round: a title placed first keeps its left edge.
    auto other = ui::Screen::make<BaseVC>();
    // This screen is never made the window's root, so the test gives its view a size itself.
    other->view()->resize(390, 844);
    other->setupBtnsNav({NavButtonType::set});
    other->btnsNav()->setBigTitle("自选合约");
    other->btnsNav()->setSubtitles(std::pair{std::string("一"), std::string("二")});
    EXPECT_EQ(other->btnsNav()->lblBigTitle()->x(), 44);
}

TEST_F(NavBarTest, TitleBarRightButtonRunsItsActionOnceShown) {
    screen->setupNavView("风险设置");
    TitleNavView* title = screen->navView();
    EXPECT_FALSE(title->rightButton()->isVisible());
    int runs = 0;
    title->rightAction = [&] { ++runs; };
    title->rightButton()->setText("保存");
    title->rightButton()->show();
    Driver(window.widget()).tap(Driver(window.widget()).byText("保存"));
    EXPECT_EQ(runs, 1);
    const QRect frame(title->rightButton()->mapTo(title->contentView(), QPoint(0, 0)),
                      title->rightButton()->size());
    // QRect::right() is x + width - 1, hence the + 1. The edge at 382 keeps the same 8-point
    // margin as the button row.
    EXPECT_EQ(frame.right() + 1, 390 - 8);
    EXPECT_EQ(frame.size(), QSize(44, 44));

    title->applyTransparentStyle();
    // isHidden reports the button's own flag, whereas isVisible would also turn false because of a
    // hidden ancestor.
    EXPECT_TRUE(title->btnLeft()->isHidden());
    EXPECT_FALSE(ui::background(title).has_value());
}

TEST(SearchNavViewTest, ReturnPutsTheKeyboardAwayAndOnlyCancelRunsTheAction) {
    QWidget host;
    host.resize(390, 91);
    auto* search = makeView<SearchNavView>(&host);
    search->setGeometry(0, 0, 390, 91);
    host.show();
    // Qt gives keyboard focus only within the active window, so without this the hasFocus check
    // after the tap would fail.
    QApplication::setActiveWindow(&host);
    processUntilIdle();
    int cancels = 0;
    search->cancelAction = [&] { ++cancels; };
    Driver driver(&host);
    driver.tap(search->searchTextField());
    // Asserted first, since the later check that focus is gone would otherwise pass without Return
    // having done anything.
    ASSERT_TRUE(search->searchTextField()->hasFocus());
    driver.type(search->searchTextField(), "au");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers the key synchronously, so the results can be read at once. Return drops
    // the focus but keeps the typed text and leaves the cancel count at 0.
    QApplication::sendEvent(search->searchTextField(), &enter);
    EXPECT_FALSE(search->searchTextField()->hasFocus());
    EXPECT_EQ(search->searchTextField()->text(), QString("au"));
    EXPECT_EQ(cancels, 0);
    driver.tap(driver.byText("取消"));
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(search->searchTextField()->placeholderText(), QString("输入文字或拼音"));
}

}  // namespace
}  // namespace fc
