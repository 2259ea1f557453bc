// The drawn-line list: the logged-in user's K-line lines grouped by contract and cycle, selected
// and deleted from the provider's list and the table; another user's lines never show.

#include <QtWidgets/qlabel.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "chartsettings/analysis_admin_vc.h"
#include "chartsettings/watchlist_line_routes.h"
#include "db/filter.h"
#include "drawing/analysis_line_provider.h"
#include "drawing/drawing_feature.h"
#include "model/env.h"
#include "model/user_info.h"
#include "shell/app_context.h"
#include "shell/router.h"
#include "shell/routes.h"
#include "shell/theme.h"
#include "store/draw_line_analysis_model.h"
#include "store/settings_tables.h"
#include "support/screen_fixture.h"
#include "ui/appearance.h"

namespace fc::chartsettings {
namespace {

using LineKind = DrawAnalysisType;

class AnalysisAdminTest : public fc::testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        db.createTables(settingsTables());
        // u1: two kinds on 沪铜2701 at 5 minutes, one at 1 day, the main series at 5 minutes, a
        // time-line line and one whose chart is unknown; u2: one line.
        store("a", "u1", "沪铜2701", LineKind::tendency, cycle(5, KlineCycleUnit::minute), false);
        store("b", "u1", "沪铜2701", LineKind::gold, cycle(5, KlineCycleUnit::minute), false);
        store("b2", "u1", "沪铜2701", LineKind::tendency, cycle(5, KlineCycleUnit::minute), false);
        store("c", "u1", "沪铜2701", LineKind::straight, cycle(1, KlineCycleUnit::day), false);
        store("d", "u1", "沪铜主连", LineKind::broken, cycle(5, KlineCycleUnit::minute), false);
        store("e", "u1", "沪铜2701", LineKind::straight, std::nullopt, true);
        store("f", "u1", "沪铜2701", LineKind::straight, std::nullopt, std::nullopt);
        store("g", "u2", "螺纹2705", LineKind::passage, std::nullopt, false);
        registerDrawingFeature(context());
        registerWatchlistAndLineScreens(context());
    }

    static KlineCycleModel cycle(std::int64_t n, KlineCycleUnit unit) { return {n, unit, true}; }
    void store(std::string id, std::string user, std::string name, LineKind kind,
               std::optional<KlineCycleModel> cycle, std::optional<bool> timeLine) {
        DrawLineAnalysisBody l;
        l.lineId = std::move(id);
        l.userId = std::move(user);
        l.contractName = std::move(name);
        l.contractCode = "code";
        l.lineType = kind;
        l.cycleModel = cycle;
        l.isTimeLine = timeLine;
        l.isDone = true;
        ASSERT_TRUE(DrawLineAnalysisModel::save(l, db));
    }
    static void logIn(const std::string& userId) {
        auto user = std::make_shared<UserInfo>();
        user->userId = userId;
        user->token = "token-" + userId;
        Env::setUserInfo(user);
    }
    std::shared_ptr<AnalysisAdminVC> open() {
        if (!nav) showStack();
        auto screen = context().router().push(nav.get(), routes::AnalysisAdmin{}, false);
        processUntilIdle();
        return std::dynamic_pointer_cast<AnalysisAdminVC>(screen);
    }
    std::set<std::string> storedIds() {
        std::set<std::string> ids;
        for (const auto& l : DrawLineAnalysisModel::query(std::nullopt, db)) ids.insert(*l.lineId);
        return ids;
    }
    // Row texts: contract, cycle and the icons' names.
    static std::vector<std::string> row(QWidget* view) {
        std::vector<std::string> out;
        for (auto* label : view->findChildren<QLabel*>()) {
            if (!label->text().isEmpty()) out.push_back(label->text().toStdString());
        }
        for (auto* w : view->findChildren<QWidget*>()) {
            if (w->objectName().startsWith("i.draw")) out.push_back(w->objectName().toStdString());
        }
        return out;
    }
    int rowIndexOf(AnalysisAdminVC& screen, const std::string& name,
                   const std::string& cycleTitle) {
        const auto& rows = screen.model().rows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].contractName == name &&
                AnalysisAdminListModel::cycleTitle(rows[i]) == cycleTitle)
                return static_cast<int>(i);
        }
        return -1;
    }
    void tapRow(AnalysisAdminVC& screen, int index) {
        driver().tap(screen.rowViews().at(static_cast<std::size_t>(index)));
        processUntilIdle();
    }
};

TEST_F(AnalysisAdminTest, GroupsKLineLinesByContractAndCycleAndDeletesSelectedRows) {
    logIn("u1");
    auto screen = open();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(isRoute(screen.get(), RouteKind::analysisAdmin));
    ASSERT_EQ(screen->rowViews().size(), 3u);  // the time-line and unknown lines left out
    const int copper5 = rowIndexOf(*screen, "沪铜2701", "5分钟");
    const int copperDay = rowIndexOf(*screen, "沪铜2701", "1日");
    const int main5 = rowIndexOf(*screen, "沪铜主连", "5分钟");
    ASSERT_GE(copper5, 0);
    ASSERT_GE(copperDay, 0);
    ASSERT_GE(main5, 0);
    // Two trend lines and a golden section: the two kinds once each, in kind order.
    EXPECT_EQ(row(screen->rowViews()[static_cast<std::size_t>(copper5)]),
              (std::vector<std::string>{"沪铜2701", "5分钟", "i.draw.analysis.line.type2",
                                        "i.draw.analysis.line.type5"}));
    EXPECT_FALSE(screen->bottomView()->isVisible());

    // A row tapped twice hides the bar again; "取消" clears every mark.
    tapRow(*screen, copper5);
    EXPECT_TRUE(screen->bottomView()->isVisible());
    tapRow(*screen, copper5);
    EXPECT_FALSE(screen->bottomView()->isVisible());
    tapRow(*screen, copper5);
    tapRow(*screen, main5);
    tapRow(*screen, copperDay);
    driver().tap(driver().byText(QStringLiteral("取消")));
    processUntilIdle();
    EXPECT_FALSE(screen->model().isSelecting());
    EXPECT_FALSE(screen->bottomView()->isVisible());
    EXPECT_EQ(screen->rowViews().size(), 3u);

    tapRow(*screen, copper5);
    tapRow(*screen, main5);
    saveLightAndDark("chartsettings-analysis-admin");
    driver().tap(driver().byText(QStringLiteral("删除")));
    processUntilIdle();
    // Every line of both rows left the table and the provider; the others stayed.
    EXPECT_EQ(storedIds(), (std::set<std::string>{"c", "e", "f", "g"}));
    auto provider = context().router().service<AnalysisLineProvider>();
    std::set<std::string> listed;
    for (const auto& l : provider->lines()) listed.insert(*l->lineId);
    EXPECT_EQ(listed, (std::set<std::string>{"c", "e", "f"}));
    ASSERT_EQ(screen->rowViews().size(), 1u);
    EXPECT_EQ(screen->model().rows()[0].contractName, "沪铜2701");
    EXPECT_FALSE(screen->bottomView()->isVisible());

    expectReadableInBothThemes([&] { open(); });
}

// The provider follows the logged-in user: lines stored before show after a later login, and a
// second user neither sees nor deletes the first one's lines.
TEST_F(AnalysisAdminTest, ShowsOnlyTheLoggedInUsersLines) {
    auto provider = context().router().service<AnalysisLineProvider>();
    ASSERT_TRUE(provider);
    EXPECT_TRUE(provider->lines().empty());  // nobody logged in yet

    logIn("u2");
    auto screen = open();
    ASSERT_EQ(screen->rowViews().size(), 1u);
    EXPECT_EQ(screen->model().rows()[0].contractName, "螺纹2705");
    tapRow(*screen, 0);
    driver().tap(driver().byText(QStringLiteral("删除")));
    processUntilIdle();
    EXPECT_TRUE(screen->rowViews().empty());
    EXPECT_EQ(storedIds().count("g"), 0u);
    EXPECT_EQ(storedIds().size(), 7u);  // u1's lines untouched

    Env::setUserInfo(nullptr);
    nav->pop(false);
    screen = open();
    EXPECT_TRUE(screen->rowViews().empty());
    logIn("u1");
    nav->pop(false);
    screen = open();
    EXPECT_EQ(screen->rowViews().size(), 3u);
}

}  // namespace
}  // namespace fc::chartsettings
