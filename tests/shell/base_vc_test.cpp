/*
 * Builds real screens and views and reads back what a user would meet: geometry, painted pixels,
 * focus and the actions behind the bars' buttons. The small screens defined here set up their bars
 * and forms in viewDidLoad, which runs when the view is first needed, so a test sets options
 * before that point and reads the layout after it. The screen tests share the fixture's window,
 * driver and navigation stack, while the view tests below them make and own their widgets.
 * advance() carries time past animations and processUntilIdle() lets pending layout and events
 * run, so both come before the checks that depend on them.
 */
#include "shell/base_vc.h"

#include <QtGui/qimage.h>
#include <QtWidgets/qapplication.h>
#include <QtWidgets/qlineedit.h>
#include <gtest/gtest.h>

#include <initializer_list>

#include "shell/base_table_view.h"
#include "shell/base_view.h"
#include "support/picture.h"
#include "support/screen_fixture.h"
#include "support/ui_driver.h"
#include "ui/alert_controller.h"
#include "ui/appearance.h"
#include "ui/layout_builder.h"
#include "ui/navigation_controller.h"
#include "ui/safe_area.h"
#include "ui/window.h"

using namespace std::chrono_literals;

namespace fc {
namespace {

using fc::testing::advance;
using fc::testing::Driver;
using fc::testing::processUntilIdle;

// The smallest screen with a title bar. setupNavView comes after the base viewDidLoad, and the
// tests find the bar ready once the view has been loaded.
struct TitledScreen : BaseVC {
    void viewDidLoad() override {
        BaseVC::viewDidLoad();
        setupNavView("行情");
    }
};

using BaseVCTest = fc::testing::ScreenFixture;

// Setting up the bar again must reuse it: a second bar would hide the first, and a reset back
// action would lose what the caller had installed in between.
TEST_F(BaseVCTest, SecondSetUpOnlyChangesTheTitleAndKeepsTheFirstBackAction) {
    auto screen = ui::Screen::make<TitledScreen>();
    screen->view();
    int first = 0;
    screen->navView()->backAction = [&] { ++first; };
    screen->setupNavView("持仓");
    // Searches the whole tree under the view, so a second bar stacked on the first would give 2
    // even though navView() returns a single one.
    int bars = 0;
    for (QWidget* w : screen->view()->findChildren<QWidget*>())
        bars += dynamic_cast<TitleNavView*>(w) != nullptr;
    EXPECT_EQ(bars, 1);
    EXPECT_EQ(screen->navView()->titleLabel()->text(), QString("持仓"));
    // The counter can move only if the action stored before the second set-up is still the one
    // behind the button.
    screen->navView()->btnLeft()->click();
    EXPECT_EQ(first, 1);

    screen->setupNavView(std::nullopt);  // no title clears the label
    EXPECT_TRUE(screen->navView()->titleLabel()->text().isEmpty());
}

// Walks Esc down from a stack of three pages to its root and then over a presented page. The
// stages depend on each other, since each one starts from the page the previous one left on top.
TEST_F(BaseVCTest, EscapeGoesBackOnePageAsTheBackButtonDoes) {
    struct ButtonBarScreen : BaseVC {
        void viewDidLoad() override {
            BaseVC::viewDidLoad();
            setupBtnsNav({});
        }
    };
    ui::NavigationController& stack = showStack(ui::Screen::make<TitledScreen>());
    auto second = pushScreen(ui::Screen::make<TitledScreen>());
    auto third = pushScreen(ui::Screen::make<ButtonBarScreen>());
    ASSERT_EQ(stack.screens().size(), 3u);

    // The third page sets up only a button bar, with no buttons asked for, so this shows that Esc
    // does not need a title bar to go back.
    driver().key(Qt::Key_Escape);
    advance(1s);
    EXPECT_EQ(stack.top(), second.get());
    // A page with its own back action runs it, as a tap on its back button would.
    int backs = 0;
    // The page's own action takes the place of the pop: the counter goes to 1 and the second page
    // stays on top.
    second->navView()->backAction = [&] { ++backs; };
    driver().key(Qt::Key_Escape);
    advance(1s);
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(stack.top(), second.get());
    // The own action popped nothing, so the second page is removed by hand to leave the root alone
    // on the stack.
    stack.pop(false);
    processUntilIdle();
    // The root of the stack has nowhere to go back to.
    driver().key(Qt::Key_Escape);
    advance(1s);
    EXPECT_EQ(stack.screens().size(), 1u);

    // A page presented over the stack's page is dismissed by its back button; an open question
    // takes Esc itself.
    auto presented = ui::Screen::make<TitledScreen>();
    // By now the top page is the root, and it is the one that presents the next screen.
    ui::Screen& page = *stack.top();
    page.present(presented, false);
    processUntilIdle();
    int cancels = 0;
    // The question is opened over the presented page's view, so two layers could answer Esc: the
    // alert and the page under it.
    ui::AlertController::present(
        ui::AlertController::alert(
            "是否保存修改？", std::nullopt, ui::AlertStyle::alert, {"取消", "保存"},
            {ui::AlertActionStyle::cancel, ui::AlertActionStyle::defaultStyle},
            {[&] { ++cancels; }, nullptr}),
        presented->view());
    processUntilIdle();
    // The first Esc must reach the alert alone: its cancel handler runs once and the page under it
    // stays presented. Only the second Esc, with the question gone, dismisses the page.
    driver().key(Qt::Key_Escape);
    advance(1s);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(page.presentedScreen(), presented);
    driver().key(Qt::Key_Escape);
    advance(1s);
    EXPECT_EQ(page.presentedScreen(), nullptr);
    (void)third;
}

TEST_F(BaseVCTest, BarHeightIsTheStoredTopInsetPlusTheRow) {
    // The row under the inset is 44 high: 20 + 44 = 64 and 47 + 44 = 91.
    for (auto [top, height] : {std::pair{20.0, 64}, std::pair{47.0, 91}}) {
        ui::setSafeAreaInsets({top, 0, 0, 0});
        auto screen = ui::Screen::make<TitledScreen>();
        screen->view()->resize(390, 844);
        // A hidden widget gets its pending resize event only when it is shown, so the bar can be
        // measured against the width of 390 only after this.
        screen->view()->show();
        EXPECT_EQ(screen->navView()->geometry(), QRect(0, 0, 390, height)) << top;
        // The button bar is held to the same height as the title bar, so a screen can have either
        // without its content shifting.
        screen->setupBtnsNav({NavButtonType::search});
        EXPECT_EQ(screen->btnsNav()->height(), height) << top;
        // The inset is read when the bar is added; later changes do not move it.
        ui::setSafeAreaInsets({top + 10, 0, 0, 0});
        // The resize forces a new layout while the stored inset is 10 larger. In the first round
        // the bar must stay 64 high, not grow to 74, and only its width follows the screen.
        screen->view()->resize(320, 600);
        EXPECT_EQ(screen->navView()->geometry(), QRect(0, 0, 320, height)) << top;
    }
}

// A form laid out in the content area: a fixed-height field under the bar with its margins,
// and a row of two buttons sharing the width.
struct FormScreen : BaseVC {
    // Null until viewDidLoad has run. The three widgets end up below the screen's view, which
    // mapTo() in the tests requires.
    QLineEdit* field = nullptr;
    QWidget* cancel = nullptr;
    QWidget* confirm = nullptr;
    // Read once, in viewDidLoad, so a test must change it before anything loads the view.
    bool withBar = true;

    void viewDidLoad() override {
        BaseVC::viewDidLoad();
        if (withBar) setupNavView("表单");
        field = new QLineEdit;
        cancel = new QWidget;
        confirm = new QWidget;
        // The 20 is the gap above the first row and the two 12s are the gaps at the sides; the
        // spacing of 10 goes between the field and the button row.
        auto column = ui::Column(contentView(), {.margins = {12, 20, 12, 0}, .spacing = 10});
        column.add(field, {.height = 40});
        auto buttons = column.row({.spacing = 12});
        // Equal stretch halves what the margins and the gap leave: on a width of 390 that is (390
        // - 24 - 12) / 2 = 177 for each button.
        buttons.add(cancel, {.height = 44, .stretch = 1});
        buttons.add(confirm, {.height = 44, .stretch = 1});
        // Takes up the height left below the rows, so they stay packed at the top of the content
        // area.
        column.addStretch();
    }
};

// Checks the form twice, at the window's size and after a resize, because the content must be laid
// out again and not just once at loading.
TEST_F(BaseVCTest, ContentIsLaidOutUnderTheBarAndFollowsTheScreensSize) {
    ui::setSafeAreaInsets({47, 0, 34, 0});
    auto screen = ui::Screen::make<FormScreen>();
    window.setRootScreen(screen);
    processUntilIdle();
    // The top inset of 47 plus the bar's row of 44, so the content starts at 91.
    const int top = 47 + 44;
    EXPECT_EQ(screen->contentTop(), top);
    // geometry() is relative to the parent, which for these widgets lies below the bar. Mapping to
    // the screen's view gives positions that include the bar's height.
    const auto inRoot = [&](QWidget* w) {
        return QRect(w->mapTo(screen->view(), QPoint(0, 0)), w->size());
    };
    EXPECT_EQ(inRoot(screen->field), QRect(12, top + 20, 390 - 24, 40));
    // The 70 is the margin of 20, the field's 40 and the spacing of 10.
    EXPECT_EQ(inRoot(screen->cancel), QRect(12, top + 70, (390 - 24 - 12) / 2, 44));
    // QRect::right() is left + width - 1, hence the extra 1: the last column of the button is 377.
    EXPECT_EQ(inRoot(screen->confirm).right(), 390 - 12 - 1);

    screen->view()->resize(320, 600);
    processUntilIdle();
    EXPECT_EQ(inRoot(screen->field), QRect(12, top + 20, 320 - 24, 40));
    // The bottom inset of 34 is not taken off: the content runs to the lower edge of the screen,
    // 600 - 91 = 509 high.
    EXPECT_EQ(screen->contentView()->geometry(), QRect(0, top, 320, 600 - top));
}

// A bar added after the content has been laid out must push it down, since a screen may set up its
// bar at a later time than viewDidLoad.
TEST_F(BaseVCTest, ContentMovesDownWhenABarArrivesLater) {
    auto screen = ui::Screen::make<FormScreen>();
    screen->withBar = false;
    window.setRootScreen(screen);
    processUntilIdle();
    EXPECT_EQ(screen->contentTop(), 0);
    EXPECT_EQ(screen->contentView()->geometry().top(), 0);

    screen->setupBtnsNav({NavButtonType::search});
    processUntilIdle();
    // Taken from the bar itself because this test sets no inset of its own, so the height is not
    // fixed here. The check that it is above 0 keeps the comparisons below from passing with a bar
    // of no height.
    const int top = screen->btnsNav()->height();
    EXPECT_GT(top, 0);
    EXPECT_EQ(screen->contentView()->geometry(), QRect(0, top, 390, 844 - top));
    // The form keeps its margin of 20 inside the moved content area, so the field moves by exactly
    // the bar's height.
    EXPECT_EQ(screen->field->mapTo(screen->view(), QPoint(0, 0)).y(), top + 20);
}

// The same back button has two meanings, chosen by how the screen was shown: pop when it was
// pushed, dismiss when it was presented.
TEST_F(BaseVCTest, TitleBarBackPopsInAStackAndDismissesWhenPresented) {
    auto root = ui::Screen::make<TitledScreen>();
    auto nav = ui::Screen::make<ui::NavigationController>(root);
    window.setRootScreen(nav);
    auto pushed = ui::Screen::make<TitledScreen>();
    nav->push(pushed, false);
    Driver(window.widget()).tap(pushed->navView()->btnLeft());
    // Gives the animated pop time to finish before the top page is read.
    advance(500ms);
    EXPECT_EQ(nav->top(), root.get());

    // Presented: the title bar closes it, the button bar does not.
    auto modal = ui::Screen::make<TitledScreen>();
    root->present(modal, false);
    // The presented screen now has both bars, so each bar's left button can be tried on the same
    // screen.
    modal->setupBtnsNav({NavButtonType::reload});
    modal->btnsNav()->btnLeft()->click();
    advance(500ms);
    // Checked after the same wait that the title bar's dismissal gets below, so a dismissal still
    // under way would not pass for none.
    EXPECT_EQ(root->presentedScreen(), modal);
    modal->navView()->btnLeft()->click();
    advance(500ms);
    EXPECT_EQ(root->presentedScreen(), nullptr);
}

TEST_F(BaseVCTest, OwnBackActionSurvivesSetUpAndReleasedScreenIsNotKeptAlive) {
    auto screen = std::make_shared<BaseVC>();
    int own = 0;
    // Here the action is set before the title bar has been set up at all, so it is the first
    // set-up that must leave it in place.
    screen->navView()->backAction = [&] { ++own; };
    screen->setupNavView("设置");
    screen->navView()->btnLeft()->click();
    EXPECT_EQ(own, 1);

    std::weak_ptr<BaseVC> weak;
    std::function<void()> action;
    {
        auto other = std::make_shared<BaseVC>();
        other->setupNavView("x");
        // The copy outlives both the bar and the screen. If it held a shared pointer to the
        // screen, the weak pointer would not expire at the end of this block.
        action = other->navView()->backAction;
        weak = other;
    }
    EXPECT_TRUE(weak.expired());  // the bar's action does not hold its screen
    action();                     // and does nothing afterwards
}

TEST_F(BaseVCTest, ButtonBarShowsTheButtonsFromTheRightAndReportsTaps) {
    struct Delegate : BtnsNavViewDelegate {
        std::vector<NavButtonType> taps;
        // Keeps the types in the order of the taps, so a wrong button or a double report would
        // show in the comparison.
        void didTapNavButton(NavButton& b) override { taps.push_back(b.type()); }
    };
    auto delegate = std::make_shared<Delegate>();
    auto screen = std::make_shared<BaseVC>();
    screen->view()->resize(390, 844);
    screen->view()->show();
    screen->setupBtnsNav({NavButtonType::set, NavButtonType::search});
    screen->btnsNav()->delegate = delegate;
    const auto& buttons = screen->btnsNav()->buttons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_GT(buttons[0]->x(), buttons[1]->x());  // the first is the rightmost
    buttons[1]->click();
    EXPECT_EQ(delegate->taps, std::vector<NavButtonType>{NavButtonType::search});
    // Setting up the buttons again replaces them: one button is left, not three.
    screen->setupBtnsNav({NavButtonType::reload});
    EXPECT_EQ(screen->btnsNav()->buttons().size(), 1u);
}

// A view whose hook reads its own field and adds a child.
struct ProbeView : BaseView {
    // Initialised only when ProbeView's own construction starts. A hook called from the base
    // constructor could not see 42, nor would it reach this override.
    int answer = 42;
    // Stays 0 until the hook has run, which tells a hook that never ran from one that read the
    // field.
    int seen = 0;
    int runs = 0;
    void setupUI() override {
        seen = answer;
        ++runs;
    }
};

TEST(BaseViewTest, SetupRunsOnceAfterTheSubclassFieldsEitherWayItIsMade) {
    auto* made = makeView<ProbeView>();
    EXPECT_EQ(made->seen, 42);
    // Showing is the other moment that can trigger the hook, so a view from the factory must not
    // run it a second time here.
    made->show();
    EXPECT_EQ(made->runs, 1);
    delete made;

    ProbeView plain;  // made without the factory: the hook runs before it is first shown
    EXPECT_EQ(plain.runs, 0);
    plain.show();
    EXPECT_EQ(plain.seen, 42);
    EXPECT_EQ(plain.runs, 1);
}

// Covers both the resolved colour and the painting, since a border could resolve properly and
// still not be drawn.
TEST(BaseViewTest, ThemedBorderIsResolvedWhenSetAndPainted) {
    auto* view = makeView<BaseView>();
    view->resize(40, 20);
    view->setLayerBorderWidth(2);
    view->setTheme_borderColor(ui::DynamicColor::fixed(ui::Color(1, 0, 0)));
    EXPECT_EQ(view->layerBorderColor(), QColor(255, 0, 0));
    const QImage image = view->grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 10), QColor(255, 0, 0));  // the left edge
    // The middle of the 40 by 20 view lies well inside the 2-pixel border, so red here would mean
    // the whole view had been filled.
    EXPECT_NE(image.pixelColor(20, 10), QColor(255, 0, 0));

    // A name that is not in the palette gives an invalid colour, the same result as having no
    // border colour at all.
    view->setTheme_borderColor(ui::DynamicColor::named("c.no.such.colour"));
    EXPECT_FALSE(view->layerBorderColor().isValid());
    view->setTheme_borderColor(ui::DynamicColor::named("c.rise"));
    EXPECT_TRUE(view->layerBorderColor().isValid());
    view->setTheme_borderColor(std::nullopt);
    EXPECT_FALSE(view->layerBorderColor().isValid());
    delete view;

    BaseTextField field;
    field.setTheme_borderColor(ui::DynamicColor::named("c.rise"));
    EXPECT_TRUE(field.layerBorderColor().isValid());
}

TEST(BaseViewTest, SwitchingTheAppearanceRecoloursBordersAndBackgrounds) {
    // Bordered views of each kind in one window, none told about the switch.
    QWidget window;
    window.resize(300, 60);
    auto* view = makeView<BaseView>();
    auto* cell = makeView<BaseCollectionViewCell>();
    auto* field = makeView<BaseTextField>();
    int x = 0;
    // Reparenting keeps the views hidden until the window is shown. Each is 90 wide at steps of
    // 100, so their left borders fall at x = 0, 100 and 200, where the pixels are read below.
    for (QWidget* w : std::initializer_list<QWidget*>{view, cell, field}) {
        w->setParent(&window);
        w->setGeometry(x, 0, 90, 40);
        x += 100;
    }
    // The view and the cell share this base and can go through one loop; the text field gets the
    // same settings separately after it.
    for (auto* bordered :
         {static_cast<ThemeBordered<QWidget>*>(view), static_cast<ThemeBordered<QWidget>*>(cell)}) {
        bordered->setLayerBorderWidth(2);
        bordered->setTheme_borderColor(ui::DynamicColor::named("c.separator"));
    }
    field->setLayerBorderWidth(2);
    field->setTheme_borderColor(ui::DynamicColor::named("c.separator"));
    window.show();
    processUntilIdle();

    // Going back to light makes sure that at least two of the three rounds are real changes,
    // whichever appearance was set before.
    for (ui::Appearance a : {ui::Appearance::light, ui::Appearance::dark, ui::Appearance::light}) {
        ui::applyAppearance(a);
        const QColor border = ui::namedQColor("c.separator", a);
        EXPECT_EQ(view->layerBorderColor(), border);
        EXPECT_EQ(cell->layerBorderColor(), border);
        EXPECT_EQ(field->layerBorderColor(), border);
        const QImage shot = window.grab().toImage();
        for (int left : {0, 100, 200}) EXPECT_EQ(shot.pixelColor(left, 20), border) << left;
        EXPECT_EQ(shot.pixelColor(45, 20), ui::namedQColor("c.bg", a));  // BaseView's own
    }
    // The appearance belongs to the application and outlives this test, so it is left on dark and
    // not on the light of the last round.
    ui::applyAppearance(ui::Appearance::dark);
}

TEST(BaseTableViewCellTest, BottomLineIsMadeOnlyWhenFirstShown) {
    auto* cell = makeView<BaseTableViewCell>();
    cell->resize(390, 44);
    // The first argument says whether the line is hidden. Hiding a line that does not exist yet
    // makes none, even when a colour comes with it.
    cell->setBottomLine(true, ui::DynamicColor::named("c.rise"));
    EXPECT_EQ(cell->line(), nullptr);

    const auto red = ui::DynamicColor::fixed(ui::Color(1, 0, 0));
    cell->setBottomLine(false, red);
    ASSERT_NE(cell->line(), nullptr);
    EXPECT_EQ(cell->line()->color(), red);
    // One pixel high on the last row of the cell: 44 - 1 = 43.
    EXPECT_EQ(cell->line()->geometry(), QRect(0, 43, 390, 1));
    // A child counts as visible only when its parents are shown, so the cell comes first.
    cell->show();
    EXPECT_TRUE(cell->line()->isVisible());

    ui::Hairline* first = cell->line();
    cell->setBottomLine(true, std::nullopt);  // hiding keeps the colour
    EXPECT_FALSE(cell->line()->isVisible());
    EXPECT_EQ(cell->line()->color(), red);
    // Showing the line again must reuse the same object, now with no colour given, and it must
    // then follow a resize: 50 - 1 = 49.
    cell->setBottomLine(false, std::nullopt);
    EXPECT_EQ(cell->line(), first);
    cell->resize(300, 50);
    EXPECT_EQ(cell->line()->geometry(), QRect(0, 49, 300, 1));
    delete cell;
}

TEST(BaseTableViewTest, DraggingTheListPutsTheKeyboardAway) {
    QWidget host;
    host.resize(390, 400);
    auto* field = new QLineEdit(&host);
    auto* list = new AutoLayoutTableView(&host);
    list->setGeometry(0, 40, 390, 360);
    host.show();
    host.activateWindow();
    // hasFocus() is true only in the active window, so without this the field could hold the focus
    // and still report false.
    QApplication::setActiveWindow(&host);
    field->setFocus();
    processUntilIdle();
    // Stops here if the focus was never gained, since the last check would otherwise pass without
    // a drag having done anything.
    ASSERT_TRUE(field->hasFocus());
    Driver(&host).tap(list->viewport(), QPoint(100, 100));
    EXPECT_TRUE(field->hasFocus());  // a tap is not a drag
    // Moves 200 pixels up within the list, far enough to count as a drag.
    Driver(&host).drag(list->viewport(), QPoint(100, 300), QPoint(100, 100));
    EXPECT_FALSE(field->hasFocus());
}

}  // namespace
}  // namespace fc
