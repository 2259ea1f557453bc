// The quick-order strip's state without its strip: the button prices of each term from the stored
// quote, the stepping base of each term, typed prices, positions and lots, and the checks of a
// tap with the confirmation's texts.

#include "trade/quick_order_model.h"

#include <gtest/gtest.h>

#include "db/db.h"
#include "intl/number_text.h"
#include "open_order_session.h"
#include "store/commodity_setting.h"
#include "support/temp_dir.h"

namespace fc {
namespace {

// Product and exchange are also the key under which a setting is stored further down, and the code
// is the one quotes and positions carry by default.
std::shared_ptr<const ContractModel> modelContract(const char* tick, int decimals) {
    auto c = std::make_shared<ContractModel>();
    c->contractCode = "rb2705";
    c->contractName = "螺纹2705";
    c->productId = "rb";
    c->exchangeId = "SHFE";
    c->tickSize = tick;
    c->precisions = decimals;
    return c;
}

// Last, best bid, best ask, then the decimals. The day's limits are left unset, so prices aren't
// held within any unless a test fills them in.
RspQuote modelQuote(double lp, double bp1, double ap1, std::int64_t py) {
    RspQuote q;
    q.cd = "rb2705";
    q.lp = lp;
    q.bp1 = bp1;
    q.ap1 = ap1;
    q.py = py;
    return q;
}

std::shared_ptr<RspPosition> modelPosition(std::optional<Direction> side, std::int64_t volume = 2,
                                           const char* code = "rb2705") {
    auto p = std::make_shared<RspPosition>();
    p->positionId = "p1";
    p->contractCode = code;
    p->direction = side;
    p->volume = volume;
    return p;
}

using Lines = std::array<std::string, 3>;
// Buy, sell, close: the order of the expected triples.
Lines linesOf(const QuickOrderModel& m) {
    return {m.line(QuickOrderSide::buy), m.line(QuickOrderSide::sell),
            m.line(QuickOrderSide::close)};
}

TEST(QuickOrderModelPrices, EachTermPricesTheButtonsFromTheStoredQuote) {
    struct Case {
        const char* term;
        const char* tick;
        RspQuote quote;
        Lines none, long_, short_;  // without a position, with a long one, with a short one
    };
    // Over price: 20 ticks of 0.2 are 4, so 3900.4 gives 3904.4 to buy and 3896.4 to sell, and a
    // close takes the side opposite to the position. Fast price: one tick above the best bid to
    // buy (3900.2 + 0.2) and one below the best ask to sell (3900.6 - 0.2), yet its close is
    // worked out like that of the over price. The decimals are the quote's: at 0 the price reads
    // 3901 though the contract has 1.
    const Case cases[] = {
        {"市价",
         "0.2",
         modelQuote(3900.4, 3900.2, 3900.6, 1),
         {"市价", "市价", "无持仓"},
         {"市价", "市价", "市价"},
         {"市价", "市价", "市价"}},
        {"对手价",
         "1",
         modelQuote(3900, 3900, 3901, 0),
         {"3901", "3900", "无持仓"},
         {"3901", "3900", "3900"},
         {"3901", "3900", "3901"}},
        {"超价",
         "0.2",
         modelQuote(3900.4, 3900.2, 3900.6, 1),
         {"3904.4", "3896.4", "无持仓"},
         {"3904.4", "3896.4", "3896.4"},
         {"3904.4", "3896.4", "3904.4"}},
        {"快速价",
         "0.2",
         modelQuote(3900.4, 3900.2, 3900.6, 1),
         {"3900.4", "3900.4", "无持仓"},
         {"3900.4", "3900.4", "3896.4"},
         {"3900.4", "3900.4", "3904.4"}},
        {"最新价",
         "0.2",
         modelQuote(3900.4, 3900.2, 3900.6, 1),
         {"3900.4", "3900.4", "无持仓"},
         {"3900.4", "3900.4", "3900.4"},
         {"3900.4", "3900.4", "3900.4"}},
        {"卖一价",
         "0.2",
         modelQuote(3900.4, 3900.2, 3900.6, 1),
         {"3900.6", "3900.6", "无持仓"},
         {"3900.6", "3900.6", "3900.6"},
         {"3900.6", "3900.6", "3900.6"}},
        {"买一价",
         "0.2",
         modelQuote(3900.4, 3900.2, 3900.6, 1),
         {"3900.2", "3900.2", "无持仓"},
         {"3900.2", "3900.2", "3900.2"},
         {"3900.2", "3900.2", "3900.2"}},
        // A zero best price is shown as 0; only the last-price term turns a zero last into "--".
        {"对手价",
         "1",
         modelQuote(0, 0, 3901, 1),
         {"3901.0", "0.0", "无持仓"},
         {"3901.0", "0.0", "0.0"},
         {"3901.0", "0.0", "3901.0"}},
        {"最新价",
         "1",
         modelQuote(0, 3900, 3901, 1),
         {"--", "--", "无持仓"},
         {"--", "--", "--"},
         {"--", "--", "--"}},
    };
    for (const auto& c : cases) {
        const std::pair<const Lines*, std::optional<Direction>> sides[] = {
            {&c.none, std::nullopt}, {&c.long_, Direction::buy}, {&c.short_, Direction::sell}};
        for (const auto& [expected, side] : sides) {
            SCOPED_TRACE(std::string(c.term) +
                         (side ? side == Direction::buy ? " long" : " short" : " none"));
            QuickOrderModel m;  // no settings stored: 20 ticks over
            m.setContract(modelContract(c.tick, 1));
            // The position goes in first; the quote then reprices the three lines with the side
            // held already known.
            m.takePositions(side ? std::vector{modelPosition(side)}
                                 : std::vector<std::shared_ptr<RspPosition>>{},
                            true, c.term);
            m.takeQuote(c.quote, c.term);
            EXPECT_EQ(linesOf(m), *expected);
        }
    }
}

TEST(QuickOrderModelPrices, ATermWithoutWhatItNeedsLeavesTheButtons) {
    QuickOrderModel m;
    m.setContract(modelContract("0.2", 1));
    m.takePositions({modelPosition(Direction::buy)}, true, "快速价");
    EXPECT_EQ(linesOf(m), (Lines{"--", "--", "快速价"}));  // no quote yet: the word itself closes
    m.takeQuote(modelQuote(3900.4, 3900.2, 3900.6, 1), "快速价");
    EXPECT_EQ(linesOf(m), (Lines{"3900.4", "3900.4", "3896.4"}));
    // A zero last price gives the fast close no price: the close keeps its text.
    m.takeQuote(modelQuote(0, 3900.0, 3900.8, 1), "快速价");
    // Buy and sell don't need the last price: 3900.0 + 0.2 and 3900.8 - 0.2 are new, while 3896.4
    // is left from the quote before.
    EXPECT_EQ(linesOf(m), (Lines{"3900.2", "3900.6", "3896.4"}));
    // No price text at all: the close is emptied, the others stay.
    m.updateOrderPrices(std::nullopt);
    EXPECT_EQ(linesOf(m), (Lines{"3900.2", "3900.6", ""}));
    // No contract: no prices, no quote, no positions.
    m.setContract(nullptr);
    EXPECT_EQ(linesOf(m), (Lines{"--", "--", "无持仓"}));
    EXPECT_FALSE(m.quote());
    EXPECT_TRUE(m.positions().empty());
    EXPECT_TRUE(m.priceForTerm("市价").isNaN());
}

TEST(QuickOrderModelPrices, AWorkedOutPriceStaysWithinTheDaysLimitsAndAboveZero) {
    struct Case {
        const char* term;
        RspQuote quote;
        Lines long_;
    };
    const auto limited = [](RspQuote q, double up, double down) {
        q.lup = up;
        q.ldp = down;
        return q;
    };
    // 20 ticks of 0.2: 4 away from the last price.
    const Case cases[] = {
        {"超价",
         limited(modelQuote(3900.4, 3900.2, 3900.6, 1), 3902, 3898.6),
         {"3902.0", "3898.6", "3898.6"}},
        {"快速价",
         limited(modelQuote(3901, 3902, 3898.6, 1), 3902, 3898.6),
         {"3902.0", "3898.6", "3898.6"}},
        {"超价", modelQuote(3, 2.8, 3.2, 1), {"7.0", "--", "--"}},
    };
    // Over price: 3904.4 is cut to 3902.0 and 3896.4 lifted to 3898.6. Fast price: 3902 + 0.2 is
    // cut, while 3898.6 - 0.2 and the close's 3901 - 4 = 3897 are lifted. The third quote has no
    // limits, but 3 - 4 = -1 is no price, so sell and close show "--".
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.term) + " at " + std::to_string(c.quote.lp));
        QuickOrderModel m;
        m.setContract(modelContract("0.2", 1));
        m.takePositions({modelPosition(Direction::buy)}, true, c.term);
        m.takeQuote(c.quote, c.term);
        EXPECT_EQ(linesOf(m), c.long_);
    }
}

TEST(QuickOrderModelPrices, TheOverPriceTicksAreTheCommoditysSetting) {
    testing::TempDir dir;
    DB db(dir.path() / "db.sqlite3");
    testing::createAppTables(db);
    CommoditySetting setting;
    setting.commodityNo = "rb";
    setting.exchangeNo = "SHFE";
    setting.overpricePoint = 5;
    setting.handNumber = 3;
    // The row has to be stored under the product and exchange of modelContract, or the model
    // wouldn't find it.
    ASSERT_TRUE(CommoditySetting::save(setting, db));
    QuickOrderModel m(&db);
    m.setContract(modelContract("0.2", 1));
    EXPECT_EQ(m.overpriceTicks(), 5);
    m.takeQuote(modelQuote(3900.4, 3900.2, 3900.6, 1), "超价");
    // 5 ticks of 0.2 are 1, on either side of the last price 3900.4.
    EXPECT_EQ(linesOf(m), (Lines{"3901.4", "3899.4", "无持仓"}));
    // The stepping base of the over price is its buy side.
    EXPECT_EQ(fixedPriceText(m.priceForTerm("超价"), 1), "3901.4");
    // The lots without a position are the commodity's default lots.
    m.takePositions({}, true, "超价");
    EXPECT_EQ(m.positionLots(), "3");
}

TEST(QuickOrderModelPrices, EachTermStepsFromItsOwnBase) {
    QuickOrderModel m;
    m.setContract(modelContract("1", 0));
    EXPECT_TRUE(m.priceForTerm("快速价").isNaN());  // no quote yet
    m.takeQuote(modelQuote(3900, 3899, 3901, 0), "市价");
    // The fast base is 3902, one tick above the best ask, and so differs from the fast buy button,
    // which would stand one tick above the best bid at 3900. The over base is 3900 plus 20 ticks
    // of 1.
    const std::pair<const char*, const char*> cases[] = {
        {"最新价", "3900"}, {"市价", "3900"},   {"快速价", "3902"}, {"对手价", "3901"},
        {"卖一价", "3901"}, {"买一价", "3899"}, {"超价", "3920"},
    };
    for (const auto& [term, base] : cases) {
        EXPECT_EQ(m.priceForTerm(term), makeDecimalNumber(base)) << term;
    }
    // Neither a word that is no price term here nor a typed number has a base; NaN tells the
    // caller so.
    EXPECT_TRUE(m.priceForTerm("触发价").isNaN());
    EXPECT_TRUE(m.priceForTerm("3900").isNaN());
    // Without a contract the terms that need its tick have no base.
    QuickOrderModel bare;
    bare.takeQuote(modelQuote(3900, 3899, 3901, 0), "市价");
    // Copied from the quote's best ask, so it needs no tick.
    EXPECT_EQ(bare.priceForTerm("对手价"), makeDecimalNumber("3901"));
    EXPECT_TRUE(bare.priceForTerm("快速价").isNaN());
    EXPECT_TRUE(bare.priceForTerm("超价").isNaN());
}

TEST(QuickOrderModelPrices, ATypedPriceTakesTheContractsDecimalsAndEndsOnItsGrid) {
    QuickOrderModel m;
    m.setContract(modelContract("0.01", 2));
    m.takePositions({modelPosition(Direction::buy)}, true, "3900.456");
    m.priceTextChanged("3900.456");
    EXPECT_EQ(linesOf(m), (Lines{"3900.46", "3900.46", "3900.46"}));
    // A quote meanwhile gives the close the field's own text.
    m.takeQuote(modelQuote(3900, 3899, 3901, 2), "3900.456");
    // The buttons keep the rounded text while the close goes back to the raw one: takeQuote sets
    // the close from the text it is given, and 3900.456 is no term that would give buy and sell a
    // new price.
    EXPECT_EQ(linesOf(m), (Lines{"3900.46", "3900.46", "3900.456"}));
    EXPECT_EQ(m.endedPriceText("3900.456"), "3900.46");
    EXPECT_EQ(m.endedPriceText("对手价"), std::nullopt);
    // An emptied field is a text, not a number: the close shows it, the buttons stay.
    m.priceTextChanged("");
    EXPECT_EQ(linesOf(m), (Lines{"3900.46", "3900.46", ""}));

    const struct {
        const char* tick;
        int decimals;
        const char* typed;
        const char* ended;
    } grid[] = {
        {"0.2", 1, "3900.45", "3900.4"},
        {"0.2", 1, "3900.5", "3900.6"},  // half a tick: away from zero
        {"1", 0, "3900.5", "3901"},
    };
    // 3900.45 is 19502.25 ticks of 0.2 and goes down to 19502, or 3900.4; 3900.5 is 19502.5 and
    // goes up to 19503, or 3900.6.
    for (const auto& g : grid) {
        QuickOrderModel typed;
        typed.setContract(modelContract(g.tick, g.decimals));
        EXPECT_EQ(typed.endedPriceText(g.typed), g.ended) << g.typed;
    }
    // Without a contract a typed price keeps up to 8 decimals.
    QuickOrderModel bare;
    bare.priceTextChanged("1.123456789");
    EXPECT_EQ(bare.line(QuickOrderSide::buy), "1.12345679");
    EXPECT_EQ(bare.endedPriceText("1.123456789"), "1.12345679");
}

TEST(QuickOrderModelPositions, LotsAndTheCloseFollowTheFirstPositionOfTheContract) {
    QuickOrderModel m;
    // The return value says whether the contract's own positions changed, and so whether lots and
    // close were filled anew.
    EXPECT_FALSE(m.takePositions({modelPosition(Direction::buy)}, true, "市价"));  // no contract
    m.setContract(modelContract("1", 0));
    const auto other = modelPosition(Direction::sell, 7, "cu2705");
    const auto held = modelPosition(Direction::buy, 4);
    // The other contract's position comes first in the list, so the code has to be compared;
    // taking the front one would show 7 lots.
    EXPECT_TRUE(m.takePositions({other, held}, false, "市价"));
    // Shared pointers compare by address: the model holds on to the very object it was given.
    EXPECT_EQ(m.positions(), std::vector{held});
    EXPECT_EQ(m.positionLots(), "4");
    EXPECT_EQ(m.line(QuickOrderSide::close), "市价");
    // Only another contract's positions changed: what the user typed stays.
    EXPECT_FALSE(m.takePositions({held}, false, "市价"));
    // The position closed: the default lots, "无持仓".
    EXPECT_TRUE(m.takePositions({other}, false, "市价"));
    // No setting is stored here, so the default is one lot.
    EXPECT_EQ(m.positionLots(), "1");
    EXPECT_EQ(m.line(QuickOrderSide::close), "无持仓");
}

TEST(QuickOrderModelOrders, ATapBecomesATicketOrARefusal) {
    QuickOrderModel m;
    using Side = QuickOrderSide;
    // Checks that no ticket came and hands back the toast with its error-image flag; an empty
    // toast is a tap that is ignored without a word.
    const auto refused = [&](Side side, const char* lots) {
        const auto check = m.checkOrder(side, lots);
        EXPECT_FALSE(check.ticket);
        return std::pair{check.toast, check.errorImage};
    };
    using Refusal = std::pair<std::string, bool>;
    // The contract is reported though the price is missing too, so it is checked first.
    EXPECT_EQ(refused(Side::buy, "1"), (Refusal{"未选择合约", true}));

    m.setContract(modelContract("1", 0));
    EXPECT_EQ(refused(Side::buy, "1"), (Refusal{"", false}));  // "--": nothing
    EXPECT_EQ(refused(Side::close, "1"), (Refusal{"此合约无持仓", true}));
    m.takeQuote(modelQuote(3900, 3899, 3901, 0), "对手价");
    m.takePositions({modelPosition(Direction::buy, 2)}, true, "对手价");
    // Texts that are no whole number are ignored silently; 0 and -1 are numbers, so they get a
    // toast, worded for opening or for closing.
    for (const char* lots : {"", "abc", "1.5"}) {
        EXPECT_EQ(refused(Side::buy, lots), (Refusal{"", false})) << lots;
        EXPECT_EQ(refused(Side::close, lots), (Refusal{"", false})) << lots;
    }
    EXPECT_EQ(refused(Side::sell, "0"), (Refusal{"请输入下单手数", false}));
    EXPECT_EQ(refused(Side::close, "-1"), (Refusal{"请输入平仓手数", false}));

    const auto buy = m.checkOrder(Side::buy, "2").ticket;
    ASSERT_TRUE(buy);
    EXPECT_EQ(buy->price, "3901");
    EXPECT_EQ(buy->lots, 2);
    EXPECT_EQ(buy->direction(), Direction::buy);
    EXPECT_EQ(buy->title, "确认下单?");
    EXPECT_EQ(buy->confirmTitle, "下单");
    EXPECT_EQ(buy->message, "螺纹2705, 3901, 买, 2手");
    // Closing a long position is a sale: it goes at the best bid, 3899, and the message names 卖.
    const auto close = m.checkOrder(Side::close, "2").ticket;
    ASSERT_TRUE(close);
    EXPECT_EQ(close->position, m.positions().front());
    EXPECT_EQ(close->title, "确认平仓?");
    EXPECT_EQ(close->confirmTitle, "平仓");
    EXPECT_EQ(close->message, "螺纹2705, 3899, 平仓（卖）, 2手");

    // Confirmed later: the price shown then, none once there is no price or another contract.
    m.takeQuote(modelQuote(3900, 3898, 3902, 0), "对手价");
    // Read from the buttons at the time of confirming, not from the ticket, whose price was 3901.
    EXPECT_EQ(m.confirmedPrice(*buy), "3902");
    EXPECT_EQ(m.confirmedPrice(*close), "3898");
    // Setting even the same contract again clears the prices, so the tickets have none until the
    // next quote.
    m.setContract(modelContract("1", 0));
    EXPECT_EQ(m.confirmedPrice(*buy), std::nullopt);
    EXPECT_EQ(m.confirmedPrice(*close), std::nullopt);
    m.takeQuote(modelQuote(3900, 3898, 3902, 0), "对手价");
    EXPECT_EQ(m.confirmedPrice(*buy), "3902");
    // The buttons have prices again at this point, so it is the code alone that withholds the
    // price.
    auto moved = *buy;
    moved.contractCode = "cu2705";
    EXPECT_EQ(m.confirmedPrice(moved), std::nullopt);
}

}  // namespace
}  // namespace fc
