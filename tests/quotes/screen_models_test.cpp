// The home list's and the contract search's models on their own: no window, the operations
// replaced by the test.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/app_events.h"
#include "model/env.h"
#include "model/reference_tables.h"
#include "model/user_info.h"
#include "platform/main_loop.h"
#include "quotes/home_list_model.h"
#include "quotes/search_screen_model.h"
#include "support/temp_dir.h"

namespace fc {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs the home list's and the contract search's models against a small database in a temporary
// directory, with a user logged in. The fixture fills the tables before a model is made, and the
// tests swap the model's loader or watchlist call for a lambda that either answers at once or
// keeps the completion. Keeping it lets a test choose when and in which order answers arrive,
// which is how late, repeated and refused answers are played. Results are read back as rows,
// labels, counts and callback arguments, with codesOf turning rows into short strings.
ContractModel tableContract(const std::string& product, const std::string& name, int month,
                            const std::string& exchange, bool isMain) {
    ContractModel c;
    c.contractCode = product + std::to_string(month);
    c.contractId = "id-" + c.contractCode;
    c.contractName = name + std::to_string(month);
    c.productCode = product;
    c.productId = product;
    c.productName = name;
    c.exchangeId = exchange;
    c.isMain = isMain;
    return c;
}

// The star sets a series row apart from the row of its main contract, since both carry the same
// contract: au2504* is the series, au2504 the contract itself.
std::vector<std::string> codesOf(const ContractRows& rows) {
    std::vector<std::string> codes;
    for (const auto& row : rows)
        codes.push_back(row->contract->contractCode + (row->isMainSeriel ? "*" : ""));
    return codes;
}

// Two exchanges: gold and copper at SHFE (the 2504 contracts are the main ones), soy meal at an
// exchange without a name.
class ScreenModelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.createTables(referenceTables());
        std::vector<ExchangeModel> exchanges{{"SHFE", "SHFE", "上期所"}, {"DCE", "DCE", ""}};
        std::vector<ContractModel> contracts;
        for (const auto& [product, name] : {std::pair{"au", "黄金"}, {"cu", "沪铜"}})
            for (int month : {2502, 2504})
                contracts.push_back(tableContract(product, name, month, "SHFE", month == 2504));
        contracts.push_back(tableContract("m", "豆粕", 2505, "DCE", true));
        ASSERT_TRUE(db.transaction([&](db::Connection& c) {
            if (auto r = ExchangeModel::replaceRows(c, exchanges); !r) return r;
            return ContractModel::replaceRows(c, contracts);
        }));
        shfe = ExchangeModel::find("SHFE", db);
        dce = ExchangeModel::find("DCE", db);
        UserInfo user;
        user.userId = "u1";
        user.token = "T0KEN";
        Env::setUserInfo(std::make_shared<const UserInfo>(user));
    }
    // The user is set in Env, outside the fixture, so it has to be cleared here or the next test
    // would start logged in.
    void TearDown() override { Env::reset(); }

    std::shared_ptr<ContractCellModel> cell(const std::string& code, bool series = false) {
        return std::make_shared<ContractCellModel>(ContractModel::find("id-" + code, db), series);
    }

    // Declared before db because members are built in this order and destroyed in reverse: the
    // directory exists before the database opens and outlives it.
    fc::testing::TempDir dir;
    DB db{dir.path() / "db.sqlite3"};
    AppEvents events;
    std::shared_ptr<const ExchangeModel> shfe, dce;
};

TEST_F(ScreenModelsTest, HomeListEntriesGiveRowsTitleAndLabelsAndALateWatchlistIsDropped) {
    auto home = HomeListModel::make(db, platform::MainLoop::shared(), Env::installed());
    std::vector<WatchlistRowsCompletion> asked;
    home->watchlistLoader = [&](WatchlistRowsCompletion done) { asked.push_back(std::move(done)); };
    int replaced = 0;
    home->rowsReplaced = [&] { ++replaced; };

    home->select(shfe);
    EXPECT_EQ(home->title(), "上期所");
    // Each product gives a series row for its main contract and then its own contracts by month:
    // four contracts plus two series rows make six.
    EXPECT_THAT(codesOf(home->rows()),
                ElementsAre("au2504*", "au2502", "au2504", "cu2504*", "cu2502", "cu2504"));
    EXPECT_THAT(home->labelNames(), ElementsAre("黄金", "沪铜"));
    EXPECT_EQ(home->firstRowOfLabel(1), 3);
    EXPECT_EQ(home->firstRowOfLabel(2), std::nullopt);
    home->select(dce);
    EXPECT_EQ(home->title(), "DCE");  // no name: the code
    home->select(ExchangeModel::mainSeries());
    EXPECT_THAT(codesOf(home->rows()), ElementsAre("au2504*", "cu2504*", "m2505*"));
    EXPECT_EQ(replaced, 3);

    // The watchlist comes with its answer; one that comes after another choice is dropped.
    home->select(ExchangeModel::watchlist());
    EXPECT_TRUE(home->rows().empty());
    ASSERT_EQ(asked.size(), 1u);
    home->select(shfe);
    asked[0]({cell("m2505")});
    EXPECT_EQ(home->rows().size(), 6u);
    home->select(ExchangeModel::watchlist());
    home->select(ExchangeModel::watchlist());  // asked again: only the last answer counts
    // This answer is for the watchlist, and the watchlist is still chosen, so comparing the entry
    // alone would let it through; it has to be matched to its own request.
    asked[1]({cell("m2505")});
    EXPECT_TRUE(home->rows().empty());
    asked[2]({cell("cu2502"), cell("au2504", true), cell("cu2504")});
    EXPECT_THAT(codesOf(home->rows()), ElementsAre("cu2502", "au2504*", "cu2504"));
    // Copper comes back in the third row, after gold, yet its name is listed once, at the place of
    // its first row.
    EXPECT_THAT(home->labelNames(), ElementsAre("沪铜", "黄金"));

    // Entries of the server become rows of the code table's contracts, in the server's order.
    const std::vector<WatchlistModel> entries{
        {"1", "id-zz9999", 0, "u1"}, {"2", "cu", 1, "u1"}, {"3", "id-au2502", 0, "u1"}};
    // No contract has the id of the first entry, so it is skipped. The entry cu has 1 in its third
    // field and is looked up as a product, giving the series row of its main contract cu2504; the
    // one with 0 is looked up by contract id. Three entries thus give two rows.
    EXPECT_THAT(codesOf(watchlistRows(entries, db)), ElementsAre("cu2504*", "au2502"));
}

TEST_F(ScreenModelsTest, HomeListNeighbourEntriesWrapAround) {
    // Positions are 0 to 3: the step after dce at 3 lands on 0, and the step before the watchlist
    // at 0 lands on 3. An entry outside the list has no neighbour, so the answer is null.
    const std::vector<std::shared_ptr<const ExchangeModel>> entries{
        ExchangeModel::watchlist(), ExchangeModel::mainContracts(), shfe, dce};
    struct Case {
        std::shared_ptr<const ExchangeModel> from;
        bool next;
        std::shared_ptr<const ExchangeModel> to;
    } cases[] = {
        {shfe, true, dce},
        {dce, true, ExchangeModel::watchlist()},
        {ExchangeModel::watchlist(), false, dce},
        {shfe, false, ExchangeModel::mainContracts()},
        {ExchangeModel::mainSeries(), true, nullptr},  // not among the entries
    };
    // Shared pointers compare by address, so the expected entries match only if ExchangeModel
    // hands out the same object for the watchlist and the main contracts on each call.
    for (const auto& c : cases)
        EXPECT_EQ(HomeListModel::neighbourEntry(entries, c.from, c.next), c.to)
            << c.from->exchangeName << (c.next ? " next" : " before");
}

TEST_F(ScreenModelsTest, HomeListCountsVisibleRowsPerCodeAndParkedQuotesReachOnlyThem) {
    auto home = HomeListModel::make(db, platform::MainLoop::shared(), Env::installed());
    home->select(shfe);  // au2504*, au2502, au2504, cu2504*, cu2502, cu2504
    // Rows 0 and 2 share au2504. The code is reported as added once, while its count is 2, one for
    // each visible row.
    auto first = home->setVisibleRows({{0, "au2504"}, {1, "au2502"}, {2, "au2504"}});
    EXPECT_THAT(first.added, ElementsAre("au2504", "au2502"));
    EXPECT_THAT(first.gone, IsEmpty());
    EXPECT_EQ(home->subscribedCodes().at("au2504"), 2);

    // The series row scrolls away: its code stays while its contract's row is on screen.
    auto scrolled = home->setVisibleRows({{1, "au2502"}, {2, "au2504"}, {5, "cu2504"}});
    EXPECT_THAT(scrolled.added, ElementsAre("cu2504"));
    EXPECT_THAT(scrolled.gone, IsEmpty());
    EXPECT_EQ(home->subscribedCodes().at("au2504"), 1);
    auto away = home->setVisibleRows({{5, "cu2504"}});
    EXPECT_THAT(away.gone, ElementsAre("au2502", "au2504"));

    RspQuote gold, copper, other;
    gold.cd = "au2504";
    gold.lp = 500;
    copper.cd = "cu2504";
    copper.lp = 70000;
    other.cd = "zz9999";
    for (const auto& q : {gold, copper, other}) home->parkQuote(q);
    EXPECT_EQ(home->parkedQuotes(), 3u);
    // Row 5 alone is on screen, so the copper quote is used up and leaves the parked ones. The
    // series row 3 has the same code but is not visible, so it is not reported.
    EXPECT_THAT(home->applyParkedQuotes(), ElementsAre(5));
    EXPECT_EQ(home->rowAt(5)->quote->lp, 70000);
    EXPECT_EQ(home->parkedQuotes(), 2u);  // not on screen: kept
    // A series row and its main contract's row below it both get the quote.
    home->setVisibleRows({{0, "au2504"}, {2, "au2504"}});
    EXPECT_THAT(home->applyParkedQuotes(), ElementsAre(0, 2));
    EXPECT_EQ(home->rowAt(0)->quote->lp, 500);
    EXPECT_EQ(home->rowAt(2)->quote->lp, 500);
    EXPECT_TRUE(home->forgetVisibleRows());
    EXPECT_FALSE(home->forgetVisibleRows());
}

TEST_F(ScreenModelsTest, HomeListWatchlistChangesDropAnAcceptedRemovalAndSayWhatTheServerSaid) {
    struct Case {
        const char* name;
        bool watchlistShown;
        bool add;
        Result<std::string> answer;
        std::optional<int> removed;
        std::optional<std::string> message;
    };
    // A row is removed only when three things hold: the watchlist is shown, the call was a
    // deletion and the answer was accepted. An empty text, as in "removed quietly", gives no
    // message instead of a blank one.
    const Case cases[] = {
        {"removed", true, false, std::string("删除成功"), 1, "删除成功"},
        {"removed quietly", true, false, std::string(), 1, std::nullopt},
        {"refused", true, false, Error("fc.server", 1, "删除失败"), std::nullopt, "删除失败"},
        {"added", true, true, std::string("添加成功"), std::nullopt, "添加成功"},
        {"exchange shown", false, false, std::string("删除成功"), std::nullopt, "删除成功"},
        {"lost", false, true, Error("fc.http", 4, "网络错误"), std::nullopt, "网络错误"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto home = HomeListModel::make(db, platform::MainLoop::shared(), Env::installed());
        // Answers within the call, so the rows are in place when select returns and rowAt(1) below
        // can be read at once.
        home->watchlistLoader = [&](WatchlistRowsCompletion done) {
            done({cell("au2504", true), cell("cu2502"), cell("au2502")});
        };
        std::vector<std::string> calls;
        home->watchlistCall = [&](const ContractCellModel& row, bool add,
                                  WatchlistChangeDone done) {
            calls.push_back((add ? "add " : "delete ") + row.contract->contractCode);
            done(c.answer);
        };
        home->select(c.watchlistShown ? ExchangeModel::watchlist() : shfe);
        auto row = home->rowAt(1);
        // The outer optional says whether the completion ran, the inner one is what it was given;
        // a single optional could not tell a callback with nullopt from no callback.
        std::optional<std::optional<int>> removed;
        std::optional<std::string> message;
        home->changeWatchlist(row, c.add, [&](std::optional<int> r, std::optional<std::string> m) {
            removed = r;
            message = std::move(m);
        });
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], (c.add ? "add " : "delete ") + row->contract->contractCode);
        ASSERT_TRUE(removed.has_value());
        EXPECT_EQ(*removed, c.removed);
        EXPECT_EQ(message, c.message);
        if (c.removed) {
            EXPECT_THAT(codesOf(home->rows()), ElementsAre("au2504*", "au2502"));
            EXPECT_THAT(home->labelNames(), ElementsAre("黄金"));  // one run of gold now
        }
    }
}

TEST_F(ScreenModelsTest, SearchStarsFollowTheServersAnswerAndNeedALogin) {
    ASSERT_TRUE(WatchlistModel::insert({"1", "id-au2502", 0, "u1"}, db));
    auto search = std::make_unique<SearchScreenModel>(db, Env::installed(), events);
    std::vector<WatchlistChangeDone> pending;
    std::vector<std::string> calls;
    search->watchlistCall = [&](const ContractSearchModel& row, bool add,
                                WatchlistChangeDone done) {
        calls.push_back((add ? "add " : "delete ") + row.code());
        pending.push_back(std::move(done));
    };
    int reloads = 0;
    auto watch = events.reloadWatchlist.connect([&] { ++reloads; });
    search->start();
    search->search("au", false, false);
    EXPECT_EQ(search->query(), "au");
    ASSERT_EQ(search->results().size(), 2u);
    EXPECT_EQ(search->exchangeName(*search->rowAt(0)), "上期所");
    search->search("au", false, true);  // the watchlist only
    ASSERT_EQ(search->results().size(), 1u);
    EXPECT_TRUE(search->watchlistOnly());
    search->search("au", false, false);

    std::vector<std::pair<std::string, std::optional<std::string>>> seen;  // changed row, text
    auto done = [&](std::shared_ptr<ContractSearchModel> changed,
                    std::optional<std::string> message) {
        seen.emplace_back(changed ? changed->code() : "", std::move(message));
    };
    // This hold on the row outlasts the model, so its state can still be read after search.reset()
    // below.
    auto gold = search->rowAt(0);
    ASSERT_TRUE(gold->state);
    EXPECT_EQ(search->toggleStar(0, done), SearchScreenModel::Star::asked);
    EXPECT_TRUE(gold->state);  // not before the answer
    pending[0](Error("fc.server", 1, "删除失败"));
    EXPECT_TRUE(gold->state);
    EXPECT_EQ(search->toggleStar(0, done), SearchScreenModel::Star::asked);
    // The completion must not depend on the model being alive: the accepted answer still clears
    // the star, calls done and asks for a reload.
    search.reset();  // the screen closed before the answer
    pending[1](std::string());
    EXPECT_FALSE(gold->state);
    EXPECT_THAT(calls, ElementsAre("delete au2502", "delete au2502"));
    using Seen = std::pair<std::string, std::optional<std::string>>;
    EXPECT_THAT(seen, ElementsAre(Seen{"", "删除失败"}, Seen{"au2502", std::nullopt}));
    // Both answers ask for a reload, the refused one as well.
    EXPECT_EQ(reloads, 2);

    search = std::make_unique<SearchScreenModel>(db, Env::installed(), events);
    search->start();
    EXPECT_EQ(search->toggleStar(99, done), SearchScreenModel::Star::noRow);
    // The user goes after the model was made and started, so the login has to be looked up at the
    // tap and not remembered from the start.
    Env::setUserInfo(nullptr);
    EXPECT_EQ(search->toggleStar(0, done), SearchScreenModel::Star::needsLogin);
    EXPECT_EQ(reloads, 2);
}

}  // namespace
}  // namespace fc
