// The trade tab's state without its screen: which position the close button acts on.

#include "trade/trade_model.h"

#include <gtest/gtest.h>

#include "db/db.h"
#include "open_order_session.h"
#include "support/temp_dir.h"

namespace fc {
namespace {

// Feeds position lists to a bare trade model, with no screen or broker, and checks which position
// it keeps and what the close button's line reads. The model looks only at the first entry of its
// own contract and keeps it if it holds lots; a later entry is not tried.
TEST(TradeModelPosition, TheCloseButtonTakesTheFirstPositionOfTheContractHoldingLots) {
    testing::TempDir dir;
    DB db(dir.path() / "db.sqlite3");
    testing::createAppTables(db);
    TradeModel model(db);
    ContractModel contract;
    contract.contractCode = "ZZ2712";
    contract.tickSize = "0.2";
    contract.precisions = 1;
    model.setContract(
        std::make_shared<ContractCellModel>(std::make_shared<ContractModel>(contract), false));

    auto make = [](const char* code, std::int64_t volume, Direction direction) {
        auto p = std::make_shared<RspPosition>();
        p->contractCode = code;
        p->volume = volume;
        p->direction = direction;
        return p;
    };
    const auto other = make("rb2702", 3, Direction::buy);
    const auto empty = make("ZZ2712", 0, Direction::buy);
    const auto held = make("ZZ2712", 2, Direction::sell);
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<RspPosition>> list;
        std::shared_ptr<RspPosition> expected;
    };
    // In the third case `held` has 2 lots but comes after `empty`, so the result is still null.
    const Case cases[] = {
        {"none", {}, nullptr},
        {"another contract's only", {other}, nullptr},
        {"the contract's first holds none", {other, empty, held}, nullptr},
        {"the contract's first holds lots", {other, held, empty}, held},
    };
    // One model runs through the cases in order, so the last one leaves `held` selected for the
    // checks below.
    for (const auto& c : cases) {
        model.refreshPosition(c.list);
        EXPECT_EQ(model.position(), c.expected) << c.name;
        // No prices have been updated yet, so a kept position reads "--".
        EXPECT_EQ(model.lines().close, c.expected ? "--" : "无仓位") << c.name;
    }
    // A tapped row of no lots leaves the close button without a position.
    EXPECT_FALSE(model.selectPosition(empty));
    // `held` was selected until now, so this text shows that the refused row cleared it.
    EXPECT_EQ(model.lines().close, "无仓位");
    EXPECT_TRUE(model.selectPosition(held));
    model.updatePrices("市价");
    EXPECT_EQ(model.lines().close, "市价");
}

}  // namespace
}  // namespace fc
