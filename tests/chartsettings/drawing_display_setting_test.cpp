// The drawing display setting: the stored list and its switches, the announcement of a change,
// and the row's other role on a chart page's temporary panel.

#include <QtWidgets/qlabel.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chartsettings/drawing_display_setting_vc.h"
#include "chartsettings/watchlist_line_routes.h"
#include "drawing/drawing_display_setting_cell.h"
#include "shell/app_context.h"
#include "shell/router.h"
#include "shell/routes.h"
#include "shell/theme.h"
#include "store/chart_setting_events.h"
#include "store/pref.h"
#include "support/screen_fixture.h"
#include "ui/appearance.h"

namespace fc::chartsettings {
namespace {

using DisplayItem = DrawingDisplayItem;

// Each test compares up to three records of one tap: the list in the preferences, the copies
// collected in `announced`, and the switches as the row widgets show them. A change that reaches
// one but not another therefore fails.
class DrawingDisplaySettingTest : public fc::testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        registerWatchlistAndLineScreens(context());
        events = context().router().service<ChartSettingEvents>();
        // A fatal failure here leaves SetUp before the null pointer is used, and GoogleTest then
        // skips the test body.
        ASSERT_TRUE(events);
        heard = events->drawingDisplay.connect(
            [this](const DrawingDisplaySetting& s) { announced.push_back(s); });
    }
    std::shared_ptr<DrawingDisplaySettingVC> open() {
        // The stack is made on the first call only, so a later call pushes onto the same one.
        if (!nav) showStack();
        auto screen = context().router().push(nav.get(), routes::DrawingDisplaySetting{}, false);
        processUntilIdle();
        // The cast gives null for a screen of another class, which is why the first test asserts
        // the result.
        return std::dynamic_pointer_cast<DrawingDisplaySettingVC>(screen);
    }
    // Taps the half of the row's switch: 0 "隐藏", 1 "显示".
    void tapSwitch(DrawingDisplaySettingCell& cell, int half) {
        auto* sw = cell.switchView();
        // Aims at the middle of a half: on a switch 100 wide, half 0 gives 100 * 1 / 4 = 25 and
        // half 1 gives 100 * 3 / 4 = 75. Multiplying before dividing keeps the integer arithmetic
        // from losing the fraction.
        driver().tap(sw, QPoint(sw->width() * (2 * half + 1) / 4, sw->height() / 2));
        processUntilIdle();
    }
    // Reads titles and states from the widgets in row order, not from the preferences, so a row
    // that was stored but not redrawn shows up.
    static std::vector<std::pair<std::string, int>> shown(const DrawingDisplaySettingVC& screen) {
        std::vector<std::pair<std::string, int>> rows;
        for (auto* cell : screen.cells()) {
            rows.emplace_back(cell->titleLabel()->text().toStdString(),
                              cell->switchView()->state());
        }
        return rows;
    }
    std::vector<std::int64_t> storedStates() const {
        std::vector<std::int64_t> states;
        for (const auto& s : context_prefs()) states.push_back(s.state);
        return states;
    }
    std::vector<DrawingDisplaySetting> context_prefs() const {
        return context().prefs().drawingDisplaySettings();
    }
    std::shared_ptr<ChartSettingEvents> events;
    std::vector<DrawingDisplaySetting> announced;
    // Declared last and so destroyed first, ahead of `announced`, which its callback appends to.
    Connection heard;
};

TEST_F(DrawingDisplaySettingTest, StoresEachSwitchAtOnceAndAnnouncesACopy) {
    auto screen = open();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(isRoute(screen.get(), RouteKind::drawingDisplaySetting));
    EXPECT_TRUE(driver().shownTexts().contains(QStringLiteral("图表显示画线设置")));
    const std::vector<std::pair<std::string, int>> fresh = {
        {"画线分析", 1}, {"画线下单", 1}, {"止损止盈线", 1}, {"持仓线", 1}, {"挂单线", 1}};
    EXPECT_EQ(shown(*screen), fresh);
    saveLightAndDark("chartsettings-drawing-display");

    tapSwitch(*screen->cells()[3], 0);  // 持仓线 to "隐藏"
    EXPECT_EQ(storedStates(), (std::vector<std::int64_t>{1, 1, 1, 0, 1}));
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], (DrawingDisplaySetting{DisplayItem::positionLine, 0}));
    // The count stays at 1, so tapping the half already chosen must not announce again.
    tapSwitch(*screen->cells()[3], 0);  // the selected half: nothing
    EXPECT_EQ(announced.size(), 1u);

    // A chart page made afterwards copies the stored list and hides the kind.
    const auto copy = context().prefs().copyDrawingDisplaySettings();
    // Fatal, because the next lines index up to 4.
    ASSERT_EQ(copy.size(), 5u);
    EXPECT_EQ(copy[3], (DrawingDisplaySetting{DisplayItem::positionLine, 0}));
    EXPECT_EQ(copy[4], (DrawingDisplaySetting{DisplayItem::pendingLine, 1}));

    // The second `open()` pushes anew after the pop, so the 0 read back has to come from the
    // stored list.
    nav->pop(false);
    auto again = open();
    EXPECT_EQ(shown(*again)[3], (std::pair<std::string, int>{"持仓线", 0}));
    expectReadableInBothThemes([&] { open(); });
}

TEST_F(DrawingDisplaySettingTest, AShorterStoredListShowsJustItsItems) {
    // Stored before the screen opens, with two kinds in the reverse of their default order: the
    // rows must follow the list, not the full set of kinds.
    context().prefs().setDrawingDisplaySettings(
        {{DisplayItem::pendingLine, 0}, {DisplayItem::analysisLine, 1}});
    auto screen = open();
    const std::vector<std::pair<std::string, int>> rows = {{"挂单线", 0}, {"画线分析", 1}};
    EXPECT_EQ(shown(*screen), rows);
    // Row 0 is `pendingLine` here, though it comes last by default. The write must land on that
    // item and leave the list at two entries, in the same order.
    tapSwitch(*screen->cells()[0], 1);
    EXPECT_EQ(context().prefs().drawingDisplaySettings(),
              (std::vector<DrawingDisplaySetting>{{DisplayItem::pendingLine, 1},
                                                  {DisplayItem::analysisLine, 1}}));
}

// On a chart page's panel the row tells its owner only: the stored list stays.
TEST_F(DrawingDisplaySettingTest, OnAPagesPanelTheRowChangesOnlyThePagesCopy) {
    struct Owner : DrawingDisplayOwner {
        std::vector<DrawingDisplaySetting> told;
        void drawingDisplayChanged(const DrawingDisplaySetting& s) override { told.push_back(s); }
    } owner;
    // Shared with the cell, so the test sees the switch's write through its own pointer.
    auto page =
        std::make_shared<DrawingDisplaySetting>(DrawingDisplaySetting{DisplayItem::orderLine, 1});
    auto* cell = makeView<DrawingDisplaySettingCell>();
    cell->resize(375, 44);
    // Owner and setting are both in place before `updateContent()` and the tap.
    cell->owner = &owner;
    cell->setting = page;
    cell->updateContent();
    cell->show();
    processUntilIdle();
    tapSwitch(*cell, 0);
    EXPECT_EQ(page->state, 0);
    ASSERT_EQ(owner.told.size(), 1u);
    EXPECT_EQ(owner.told[0].state, 0);
    // Nothing was stored in this test, so the list must still equal the defaults, where
    // `orderLine` is 1 although the page's copy is now 0.
    EXPECT_EQ(context().prefs().drawingDisplaySettings(), defaultDrawingDisplaySettings());
    EXPECT_TRUE(announced.empty());
    // The cell points at the local `owner`, so it goes before that leaves scope.
    delete cell;
}

}  // namespace
}  // namespace fc::chartsettings
