/*
 * Checks the provider of drawn analysis lines against a test database, comparing its in-memory
 * list with the row count of the analysis_line table after its operations. Rows are first saved
 * straight through the model; then a provider over the same database adds, removes or reloads
 * lines. The current user comes from a callback that reads a fixture field, so a test can switch
 * user after the provider exists.
 */
#include "drawing/analysis_line_provider.h"

#include <gtest/gtest.h>

#include "db/filter.h"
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
    std::optional<std::string> user;
    AnalysisLineProvider provider() {
        // The lambda holds the fixture's this pointer, so the provider must not outlive the test
        // object. An empty user means nobody is logged in.
        return AnalysisLineProvider(db_, [this] { return user; });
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
    user = "u1";
    auto provider = this->provider();

    // Of the unfinished b and c the first call takes b, the second c; the third finds only the
    // finished a and returns false.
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
    auto provider = this->provider();
    EXPECT_TRUE(ids(provider).empty());
    EXPECT_FALSE(provider.removeUnfinishedLine());  // nobody logged in: nothing goes
    EXPECT_EQ(count("analysis_line"), 2);

    user = "u2";
    // The same provider follows the new user without an explicit reload.
    EXPECT_EQ(ids(provider), std::vector<std::string>{"b"});
    user = "u1";
    EXPECT_TRUE(provider.removeUnfinishedLine());
    EXPECT_EQ(count("analysis_line"), 1);  // u2's line stays
}

TEST_F(AnalysisLineProviderTest, AddingStoresAndKeepsThePlaceDeletingNeedsTheLineInTheList) {
    store("a", "u1", true);
    store("stray", "u1", true);
    user = "u1";
    auto provider = this->provider();
    auto b = std::make_shared<DrawLineAnalysisBody>();
    b->lineId = "b";
    b->userId = "u1";
    provider.addLine(b);
    EXPECT_EQ(ids(provider), (std::vector<std::string>{"a", "stray", "b"}));
    EXPECT_EQ(count("analysis_line"), 3);

    // Stored again after an edit: the row is replaced, the place kept.
    auto a = std::make_shared<DrawLineAnalysisBody>(*provider.lines()[0]);
    a->isChange = false;
    provider.addLine(a);
    EXPECT_EQ(ids(provider), (std::vector<std::string>{"a", "stray", "b"}));
    // Pointer equality: the list now holds the passed object itself in place of the one it was
    // copied from.
    EXPECT_EQ(provider.lines()[0], a);
    EXPECT_EQ(count("analysis_line"), 3);
    EXPECT_FALSE(DrawLineAnalysisModel::query(db::Filter("lineId", "a"), db_)[0].isChange);

    auto anonymous = std::make_shared<DrawLineAnalysisBody>();
    // A line with an empty id enters neither the table nor the list.
    anonymous->lineId = "";
    provider.addLine(anonymous);
    EXPECT_EQ(count("analysis_line"), 3);
    EXPECT_EQ(provider.lines().size(), 3u);

    DrawLineAnalysisBody unknown;
    unknown.lineId = "zzz";
    provider.deleteLine(unknown);
    provider.deleteLine(*b);
    EXPECT_EQ(ids(provider), (std::vector<std::string>{"a", "stray"}));
    EXPECT_EQ(count("analysis_line"), 2);

    // Lines read back start unselected.
    a->isSelect = true;
    provider.addLine(a);
    // Until this call the list holds the object a itself, whose isSelect is true; only rebuilding
    // from the rows resets it.
    provider.loadLines();
    EXPECT_FALSE(provider.lines()[0]->isSelect);
}

}  // namespace
}  // namespace fc
