/*
 * Lays out the enabled cycles as a grid of cells, marks the current one and reports taps to a
 * delegate. The list travels through Preferences: a test stores it, and the view reads it when it
 * is built or when setupCollectionView() runs again. Picked keeps the reported cycles so that they
 * can be counted.
 */
#include "charts/kline_cycle_view.h"

#include <gtest/gtest.h>

#include "platform/user_defaults.h"
#include "store/pref.h"
#include "support/picture.h"
#include "support/temp_dir.h"
#include "support/ui_driver.h"

namespace fc {
namespace {

using U = KlineCycleUnit;

struct Picked : KLineCycleDelegate {
    std::vector<KlineCycleModel> cycles;
    void didSelectCycle(const KlineCycleModel& c) override { cycles.push_back(c); }
};

// Yields n different minute cycles, 5, 10, 15 and so on, so that no two cells stand for the same
// cycle.
std::vector<KlineCycleModel> cycles(int n) {
    std::vector<KlineCycleModel> out;
    for (int i = 1; i <= n; ++i) out.push_back({i * 5, U::minute, true});
    return out;
}

TEST(KLineCycleView, GridOfSixALineHighlightsTheCurrentCycleAndReportsTaps) {
    fc::testing::FreshAppFolders folders;
    const Preferences prefs(platform::UserDefaults::standard());
    // A row holds six cells and is 50 high: 6 cycles fill one row, while 7 and 10 need a second
    // and give 100.
    for (auto [n, height] : {std::pair{10, 100}, {6, 50}, {7, 100}}) {
        prefs.setEnabledKlineCycles(cycles(n));
        KLineCycleView view(prefs);
        EXPECT_EQ(view.gridHeight(), height) << n;
        EXPECT_EQ(view.cells().size(), static_cast<std::size_t>(n));
    }
    // Six columns over a width of 390 make cells 65 wide. Index 7 is the second cell of the second
    // row, at (65, 50); a second argument of 1 moves the frame right by a whole 390.
    CustomKlineCollectionViewLayout layout{6, 0, 390, 390};
    EXPECT_EQ(layout.frame(0), QRectF(0, 0, 65, 50));
    EXPECT_EQ(layout.frame(7), QRectF(65, 50, 65, 50));
    EXPECT_EQ(layout.frame(1, 1), QRectF(390 + 65, 0, 65, 50));

    std::vector<KlineCycleModel> enabled{
        {1, U::minute, true}, {15, U::minute, true}, {1, U::day, true}, {1, U::week, true}};
    prefs.setEnabledKlineCycles(enabled);
    // The current cycle carries a false enable flag while the stored one has true; cell 1 must
    // still be highlighted.
    KLineCycleView view(prefs, KlineCycleModel{15, U::minute, false});
    auto picked = std::make_shared<Picked>();
    view.delegate = picked;
    view.resize(view.sizeHint());
    view.show();
    fc::testing::processUntilIdle();
    ASSERT_EQ(view.cells().size(), 4u);
    EXPECT_EQ(view.gridHeight(), 50);
    EXPECT_EQ(view.cells()[1]->backgroundName(), "c.line.dash");
    for (std::size_t i : {0u, 2u, 3u}) EXPECT_EQ(view.cells()[i]->backgroundName(), "c.nav");
    EXPECT_EQ(view.cells()[2]->text(), "1日");  // the cycle's own title, not 日线
    EXPECT_EQ(view.cells()[2]->geometry(), QRect(130, 0, 65, 50));
    fc::testing::savePicture("kline-cycle-view", &view);

    fc::testing::Driver driver(&view);
    driver.tap(view.cells()[2]);
    ASSERT_EQ(picked->cycles.size(), 1u);
    EXPECT_EQ(picked->cycles[0], (KlineCycleModel{1, U::day, true}));

    // A current cycle that is not enabled highlights nothing; without a delegate a tap is
    // harmless. The grid is rebuilt from the list as it now is.
    view.model = KlineCycleModel{2, U::hour, true};
    view.delegate.reset();
    prefs.setEnabledKlineCycles(cycles(8));
    view.setupCollectionView();
    ASSERT_EQ(view.cells().size(), 8u);
    EXPECT_EQ(view.gridHeight(), 100);
    for (auto* cell : view.cells()) EXPECT_FALSE(cell->isSelect());
    // Qt keeps a child added to a visible parent hidden until it is shown, so the cell is shown
    // before it is tapped.
    view.cells()[0]->show();
    driver.tap(view.cells()[0]);
    EXPECT_EQ(picked->cycles.size(), 1u);
}

}  // namespace
}  // namespace fc
