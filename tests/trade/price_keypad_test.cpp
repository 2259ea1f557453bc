// What the price keypads of the trade tab and the quick-order strip show for the contract,
// without a window.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "db/db.h"
#include "model/commodity_model.h"
#include "open_order_session.h"
#include "support/temp_dir.h"
#include "trade/quick_order_model.h"
#include "trade/trade_model.h"

namespace fc {
namespace {

struct Face {
    std::optional<std::string> tick, title, step;
    std::optional<int> decimals;
};

Face shownFace(const PriceKeypadFace& f) {
    return {f.tick, f.title, f.step ? std::optional(f.step->toString()) : std::nullopt, f.decimals};
}

std::shared_ptr<ContractModel> keypadContract(const char* productId, const char* tick,
                                              int decimals) {
    auto c = std::make_shared<ContractModel>();
    c->contractCode = std::string(productId) + "2712";
    c->productId = productId;
    c->exchangeId = "X";
    c->tickSize = tick;
    c->precisions = decimals;
    return c;
}

TEST(PriceKeypads, EachEntryShowsItsOwnTitleStepAndDecimals) {
    testing::TempDir dir;
    DB db(dir.path() / "db.sqlite3");
    testing::createAppTables(db);
    ASSERT_TRUE(db.transaction([](db::Connection& c) {
        CommodityModel zz;
        zz.productId = "zz";
        zz.exchangeId = "X";
        zz.tickSize = "0.2";
        zz.precisions = 2;
        return CommodityModel::replaceRows(c, {zz});
    }));

    struct Case {
        const char* what;
        const char* productId;  // "zz" has a commodity row, "qq" none
        const char* tick;
        int decimals;
        Face trade;
        Face quick;
    };
    const Case cases[] = {
        // The trade tab reads its commodity; the tick takes the commodity's decimals.
        {"with a commodity",
         "zz",
         "0.2",
         1,
         {"最小变动:0.20", "价格输入(最小变动:0.20)", "0.2", 2},
         {std::nullopt, "价格输入（最小变动:0.2）", "0.2", 1}},
        {"without a commodity",
         "qq",
         "5",
         0,
         {"最小变动:--", std::nullopt, std::nullopt, std::nullopt},
         {std::nullopt, "价格输入（最小变动:5）", "5", 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto contract = keypadContract(c.productId, c.tick, c.decimals);
        TradeModel trade(db);
        trade.setContract(std::make_shared<ContractCellModel>(contract, false));
        QuickOrderModel quick(&db);
        quick.setContract(contract);
        for (const auto& [shown, expected] :
             {std::pair{shownFace(trade.priceKeypadFace()), c.trade},
              std::pair{shownFace(quick.priceKeypadFace()), c.quick}}) {
            EXPECT_EQ(shown.tick, expected.tick);
            EXPECT_EQ(shown.title, expected.title);
            EXPECT_EQ(shown.step, expected.step);
            EXPECT_EQ(shown.decimals, expected.decimals);
        }
    }
    // Before a contract the trade tab shows an empty tick, the strip leaves its keypad as made.
    EXPECT_EQ(shownFace(TradeModel(db).priceKeypadFace()).tick, "最小变动:--");
    EXPECT_EQ(shownFace(QuickOrderModel(&db).priceKeypadFace()).title, std::nullopt);
}

}  // namespace
}  // namespace fc
