/*
 * Checks how a contract row turns its quote into cell texts, which rows compare equal, and how a
 * row finds its commodity. The text cases assign the row's quote field and read columns back
 * through text(), while the commodity case fills and then empties the reference tables between two
 * lookups.
 */
#include "model/contract_cell_model.h"

#include <gtest/gtest.h>

#include "reference_db.h"

namespace fc::testing {
namespace {

RspQuote quote(double lp, std::int64_t py) {
    RspQuote q;
    q.lp = lp;
    q.py = py;
    return q;
}

// A price of 0 counts as no price and gives "--". A tie moves away from zero, so 3500.5 gives 3501
// and -0.125 gives -0.13, and a negative py works like 0 decimals: 1.5 with -1 gives "2".
TEST(ContractCellModelTest, LatestPriceRoundsHalfAwayFromZeroToTheQuotesDecimals) {
    struct Case {
        double lp;
        std::int64_t py;
        const char* text;
    } cases[] = {{0, 2, "--"},         {3500.5, 0, "3501"}, {3500, 2, "3500.00"},
                 {-0.125, 2, "-0.13"}, {2.345, 2, "2.35"},  {1.5, -1, "2"}};
    for (const auto& c : cases) EXPECT_EQ(latestPriceText(quote(c.lp, c.py)), c.text) << c.lp;
}

TEST(ContractCellModelTest, ColumnTexts) {
    ContractCellModel row(std::make_shared<const ContractModel>(contract("1", "cu", "p", "e")),
                          false);
    for (auto column : {QuoteTitleType::upsAndDowns, QuoteTitleType::volume}) {
        EXPECT_EQ(row.text(column), "--");  // no quote
    }
    auto q = quote(0, 0);
    q.cvl = 5;
    q.ts = 7;
    row.quote = q;
    EXPECT_EQ(row.text(QuoteTitleType::volume), "--");  // no latest price

    struct Case {
        double cvl;
        double crt;
        std::int64_t py;
        QuoteTitleType column;
        const char* text;
    } cases[] = {
        {-12.5, 0, 0, QuoteTitleType::upsAndDowns, "-13"},
        {0.1, 0, 2, QuoteTitleType::upsAndDowns, "0.10"},
        {0, 2.346, 0, QuoteTitleType::changePercent, "2.35%"},
        {0, -0.5, 0, QuoteTitleType::changePercent, "-0.50%"},
        {0, 0, 0, QuoteTitleType::volume, "123456"},
        {0, 0, 0, QuoteTitleType::position, "99"},
        {1, 1, 0, QuoteTitleType::name, "--"},
        {1, 1, 0, QuoteTitleType::latest, "--"},
    };
    // The price stays at 3500 so that no column is blanked for lack of one. upsAndDowns follows
    // py, so -12.5 with 0 decimals gives -13, while changePercent keeps two decimals even at py 0.
    for (const auto& c : cases) {
        auto q = quote(3500, c.py);
        q.cvl = c.cvl;
        q.crt = c.crt;
        q.ts = 123456;
        q.tr = 99;
        row.quote = q;
        EXPECT_EQ(row.text(c.column), c.text) << c.text;
    }
}

TEST(ContractCellModelTest, RowsAreEqualByContractCodeAndFlag) {
    auto a = std::make_shared<const ContractModel>(contract("1", "cu2405", "p", "e"));
    auto sameCode = std::make_shared<const ContractModel>(contract("2", "cu2405", "q", "f"));
    ContractCellModel row(a, false);
    // Only one side gets a quote, which shows that live data takes no part in equality.
    row.quote = quote(1, 0);
    EXPECT_EQ(row, ContractCellModel(sameCode, false));
    EXPECT_NE(row, ContractCellModel(a, true));
}

using ContractCellCommodityTest = ReferenceDBTest;

TEST_F(ContractCellCommodityTest, TheCommodityIsLookedUpOnceAndKept) {
    // Both commodities share the id "p" and the code "cu", so only the second argument, "e" or
    // "f", can tell them apart.
    replace(std::vector{commodity("p", "e", "cu", "铜"), commodity("p", "f", "cu", "铜2")});
    ContractCellModel row(std::make_shared<const ContractModel>(contract("1", "cu", "p", "f")),
                          false);
    auto found = row.commodity(db_);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->productName, "铜2");
    replace(std::vector<CommodityModel>{});
    EXPECT_EQ(row.commodity(db_), found);
}

}  // namespace
}  // namespace fc::testing
