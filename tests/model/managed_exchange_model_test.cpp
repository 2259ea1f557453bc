/*
 * Checks the tree behind contract selection: an exchange node holds commodity nodes, and those
 * hold contract leaves. The first commodity node, "全部", gathers the leaves of all the others.
 * Nodes read their lists from the database on the first items() call and keep them, so each test
 * fills the tables first and then walks the tree.
 */
#include "model/managed_exchange_model.h"

#include <gtest/gtest.h>

#include "reference_db.h"

namespace fc::testing {
namespace {

// Exchange "E1" (code "C1") with the commodities X (contracts A main, B) and Y (contract C);
// exchange "E2" without commodities. The user watches X's main series.
class ContractTreeTest : public ReferenceDBTest {
protected:
    // Each replace() swaps the whole table for the vector's element type. The login uses the same
    // user id as the watch row. EXPECT_TRUE is used because the fatal ASSERT macros can't be used
    // in a constructor.
    ContractTreeTest() {
        replace(std::vector{exchange("E1", "C1"), exchange("E2", "C2")});
        replace(
            std::vector{commodity("X", "C1", "x", "X品种"), commodity("Y", "C1", "y", "Y品种")});
        replace(std::vector{contract("A", "a01", "X", "C1", true, "x"),
                            contract("B", "b01", "X", "C1", false, "x"),
                            contract("C", "c01", "Y", "C1", false, "y")});
        login("u1");
        EXPECT_TRUE(WatchlistModel::replaceAll({{"1", "x", 1, "u1"}}, db_));
    }
};

// A copy of the visible parts of a leaf, so that lists compare by content; where identity matters,
// the tests compare the pointers instead.
struct Leaf {
    std::string contractId;
    bool isMainSeriel;
    bool isChecked;
    friend bool operator==(const Leaf&, const Leaf&) = default;
};

std::vector<Leaf> leaves(const std::vector<std::shared_ptr<ManagedContractModel>>& items) {
    std::vector<Leaf> out;
    for (const auto& l : items)
        out.push_back({l->contract->contractId, l->isMainSeriel, l->isChecked});
    return out;
}

TEST_F(ContractTreeTest, BuildsTheTreeFromTheTables) {
    auto nodes = ManagedExchangeModel::loadAll(db_);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_FALSE(nodes[0]->isOpen);

    const auto& commodities = nodes[0]->items();
    ASSERT_EQ(commodities.size(), 3u);
    EXPECT_EQ(commodities[0]->commodityName, "全部");
    EXPECT_TRUE(commodities[0]->isChecked);
    EXPECT_EQ(commodities[0]->commodity, nullptr);
    EXPECT_EQ(commodities[1]->commodityName, "X品种");
    EXPECT_FALSE(commodities[1]->isChecked);

    // The main contract A appears twice, first as the main series and then as an ordinary
    // contract. Only the main series entry is checked, since that is what the watch row "x" refers
    // to.
    EXPECT_EQ(leaves(commodities[1]->items()),
              (std::vector<Leaf>{{"A", true, true}, {"A", false, false}, {"B", false, false}}));
    EXPECT_EQ(leaves(commodities[2]->items()), (std::vector<Leaf>{{"C", false, false}}));

    // The "全部" node lists the same leaf objects, so a mark shows under both.
    const auto& all = commodities[0]->items();
    // Three leaves from X and one from Y make four.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[1], commodities[1]->items()[1]);
    EXPECT_EQ(all[3], commodities[2]->items()[0]);

    // An exchange without commodities still gets its "全部" node, with an empty list.
    const auto& empty = nodes[1]->items();
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0]->commodityName, "全部");
    EXPECT_TRUE(empty[0]->items().empty());
}

TEST_F(ContractTreeTest, ListsAreReadOnceAndKept) {
    ManagedExchangeModel node(ExchangeModel::find("E1", db_), db_);
    // The address of the list and one leaf are kept to show that later calls return the same
    // objects, not equal copies.
    const auto* commodities = &node.items();
    auto leaf = node.items()[1]->items()[0];
    // The "全部" list has to be read before the tables are emptied, because the first call is the
    // one that loads it.
    ASSERT_EQ(node.items()[0]->items().size(), 4u);

    replace(std::vector<CommodityModel>{});
    replace(std::vector<ContractModel>{});
    EXPECT_EQ(&node.items(), commodities);
    EXPECT_EQ(node.items().size(), 3u);
    EXPECT_EQ(node.items()[1]->items()[0], leaf);
    EXPECT_EQ(node.items()[0]->items().size(), 4u);
}

// The "全部" node reads the exchange's contracts at once: still each commodity's in table order,
// the commodities in theirs (not by id), and none of another exchange's commodity of the same id.
TEST_F(ContractTreeTest, TheAllNodeKeepsTableOrderAndItsExchange) {
    replace(std::vector{exchange("E1", "C1"), exchange("E2", "C2")});
    // Y stands before X, and X2 before X1 below, so sorting by id would give a different result.
    // The X of "C2" has the same id and name as that of "C1", and its contract XO must stay out.
    replace(std::vector{commodity("Y", "C1", "y", "Y品种"), commodity("X", "C1", "x", "X品种"),
                        commodity("X", "C2", "x", "X品种")});
    replace(std::vector{contract("X2", "x2", "X", "C1"), contract("Y1", "y1", "Y", "C1", true),
                        contract("XO", "xo", "X", "C2"), contract("X1", "x1", "X", "C1"),
                        contract("Y2", "y2", "Y", "C1")});
    ManagedExchangeModel node(ExchangeModel::find("E1", db_), db_);
    const auto& commodities = node.items();
    ASSERT_EQ(commodities.size(), 3u);
    EXPECT_EQ(leaves(commodities[0]->items()), (std::vector<Leaf>{{"Y1", true, false},
                                                                  {"Y1", false, false},
                                                                  {"Y2", false, false},
                                                                  {"X2", false, false},
                                                                  {"X1", false, false}}));
    // Index 3 comes after the three Y leaves and is X2, the first leaf of X, shared between both
    // nodes.
    EXPECT_EQ(commodities[0]->items()[3], commodities[2]->items()[0]);
}

}  // namespace
}  // namespace fc::testing
