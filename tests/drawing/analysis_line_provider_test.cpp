#include "drawing/analysis_line_provider.h"

#include <gtest/gtest.h>

#include "store/draw_line_analysis_model.h"
#include "store/settings_db.h"

namespace fc {
namespace {

class AnalysisLineProviderTest : public testing::SettingsDBTest {
protected:
    void store(std::string id, std::string user, bool done) {
        DrawLineAnalysisBody l;
        l.lineId = std::move(id);
        l.userId = std::move(user);
        l.isDone = done;
        ASSERT_TRUE(DrawLineAnalysisModel::save(l, db_));
    }
    std::vector<std::string> ids(AnalysisLineProvider& provider) {
        std::vector<std::string> out;
        for (const auto& l : provider.lines()) out.push_back(*l->lineId);
        return out;
    }
};

TEST_F(AnalysisLineProviderTest, RemovesOneUnfinishedLinePerCallFromListAndTable) {
    store("a", "u1", true);
    store("b", "u1", false);
    store("c", "u1", false);
    login("u1");
    AnalysisLineProvider provider(db_);

    EXPECT_TRUE(provider.removeUnfinishedLine());
    EXPECT_EQ(ids(provider), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(count("analysis_line"), 2);
    EXPECT_TRUE(provider.removeUnfinishedLine());
    EXPECT_FALSE(provider.removeUnfinishedLine());
    EXPECT_EQ(ids(provider), std::vector<std::string>{"a"});
    EXPECT_EQ(count("analysis_line"), 1);
}

TEST_F(AnalysisLineProviderTest, HoldsOnlyTheLoggedInUsersLines) {
    store("a", "u1", false);
    store("b", "u2", false);
    AnalysisLineProvider provider(db_);
    EXPECT_TRUE(ids(provider).empty());
    EXPECT_FALSE(provider.removeUnfinishedLine());  // nobody logged in: nothing goes
    EXPECT_EQ(count("analysis_line"), 2);

    login("u2");
    EXPECT_EQ(ids(provider), std::vector<std::string>{"b"});
    login("u1");
    EXPECT_TRUE(provider.removeUnfinishedLine());
    EXPECT_EQ(count("analysis_line"), 1);  // u2's line stays
}

}  // namespace
}  // namespace fc
