// The exchange drawer's model without a window: its sections, the first choice, the
// main-contracts entry arriving later, and which entry is drawn as the chosen one.

#include "drawers/exchange_drawer_model.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fc {
namespace {

using ::testing::ElementsAre;

// Loads small exchange lists into the drawer's model and reads back its sections, its entries and
// its current mark. Section 0 holds the pseudo entries and section 1 the loaded exchanges, while
// load returns the entry to choose first. The rows come from this helper, which makes a new object
// on each call, so the tests can tell a match by code from a match by identity.
std::shared_ptr<const ExchangeModel> exchangeRow(const char* id, const char* code) {
    return std::make_shared<const ExchangeModel>(ExchangeModel{id, code, id});
}

TEST(ExchangeDrawerModelTest, LoadingListsThePseudoEntriesAndPicksTheFirstChoice) {
    const auto shfe = exchangeRow("A1", "SHFE");
    const auto& watch = ExchangeModel::watchlist();
    const auto& main = ExchangeModel::mainContracts();
    const auto& series = ExchangeModel::mainSeries();

    ExchangeDrawerModel model;
    EXPECT_EQ(model.load({shfe}), series);
    EXPECT_THAT(model.sections()[0], ElementsAre(watch, main, series));
    EXPECT_THAT(model.entries(), ElementsAre(watch, main, series, shfe));
    // Section 1 has a single row here, so row 1 is the first position past its end and must give
    // null.
    EXPECT_EQ(model.entry(1, 1), nullptr);

    // Without the main contracts until the home list asks for them, then second, once.
    model.showMainContracts = false;
    // The first choice does not depend on the list: with no exchanges it is still the main series.
    EXPECT_EQ(model.load({}), series);
    EXPECT_THAT(model.sections()[0], ElementsAre(watch, series));
    model.showMainContractsEntry();
    model.showMainContractsEntry();
    EXPECT_THAT(model.sections()[0], ElementsAre(watch, main, series));
}

TEST(ExchangeDrawerModelTest, AnEntryIsCurrentByItsCodeOrAsTheVeryEntryWithoutOne) {
    const auto a1 = exchangeRow("A1", "SHFE");
    const auto a2 = exchangeRow("A2", "SHFE");
    const auto blank = exchangeRow("A3", "");
    ExchangeDrawerModel model;
    model.load({a1, a2, blank});
    struct Case {
        std::shared_ptr<const ExchangeModel> chosen;
        std::vector<bool> exchanges;  // section 1
        bool mainSeries;
    };
    // Choosing a1 marks a2 as well, since both carry SHFE, and so does a fresh A2 row. A fresh A3
    // row marks nothing: its code is empty, and an equal id is not enough.
    const std::vector<Case> cases{
        {a1, {true, true, false}, false},
        {exchangeRow("A2", "SHFE"), {true, true, false}, false},
        {blank, {false, false, true}, false},
        {exchangeRow("A3", ""), {false, false, false}, false},
        {ExchangeModel::mainSeries(), {false, false, false}, true},
        {nullptr, {false, false, false}, false},
    };
    for (const auto& c : cases) {
        model.setCurrent(c.chosen);
        std::vector<bool> current;
        for (std::size_t i = 0; i < 3; ++i) current.push_back(model.isCurrent(1, i));
        EXPECT_EQ(current, c.exchanges) << (c.chosen ? c.chosen->exchangeId : "none");
        EXPECT_EQ(model.isCurrent(0, 2), c.mainSeries);
    }
    EXPECT_FALSE(model.isCurrent(2, 0));
}

}  // namespace
}  // namespace fc
