// The prices of the order buttons worked out from the price field, the quote box and the side of
// the position held, and the texts a price field takes.

#include "trade/order_prices.h"

#include <gtest/gtest.h>

namespace fc {
namespace {

struct Side {
    const char* name;
    std::optional<Direction> position;
};
constexpr Side kSides[] = {
    {"no position", std::nullopt}, {"long", Direction::buy}, {"short", Direction::sell}};

PriceTermInputs inputs(const char* last, const char* ask, const char* bid,
                       const char* tick = "0.2") {
    PriceTermInputs in;
    in.quote = ShownQuote{last, ask, bid};
    in.tick = Decimal::parse(tick).value_or(Decimal::nan());
    in.precisions = 1;
    in.overpricePoint = 20;
    return in;
}

OrderPriceLines linesFor(std::optional<Direction> position) {
    OrderPriceLines lines;
    if (position) lines.close = kNoPriceText;
    return lines;
}

TEST(OrderPrices, EachTermGivesTheBuySellAndClosePricesOfItsSide) {
    struct Case {
        const char* text;
        PriceTermInputs in;
        const char* buy;
        const char* sell;
        const char* closeLong;
        const char* closeShort;
    };
    const Case cases[] = {
        {"对手价", inputs("3850.4", "3851.0", "3850.0"), "3851.0", "3850.0", "3850.0", "3851.0"},
        {"卖一价", inputs("3850.4", "3851.0", "3850.0"), "3851.0", "3851.0", "3851.0", "3851.0"},
        {"买一价", inputs("3850.4", "3851.0", "3850.0"), "3850.0", "3850.0", "3850.0", "3850.0"},
        {"最新价", inputs("3850.4", "3851.0", "3850.0"), "3850.4", "3850.4", "3850.4", "3850.4"},
        {"快速价", inputs("3850.4", "3851.0", "3850.0"), "3850.2", "3850.8", "3846.4", "3854.4"},
        {"超价", inputs("3850.0", "3851.0", "3850.0"), "3854.0", "3846.0", "3846.0", "3854.0"},
        {"市价", inputs("3850.4", "3851.0", "3850.0"), "市价", "市价", "市价", "市价"},
        // No quote yet: the copied terms show "--".
        {"对手价", inputs("--", "--", "--"), "--", "--", "--", "--"},
        // A typed number is taken as typed, a trailing point included.
        {"3850.", inputs("3850.4", "3851.0", "3850.0"), "3850.", "3850.", "3850.", "3850."},
        // Neither a number nor a term: no price anywhere, not the last term's.
        {"", inputs("3850.4", "3851.0", "3850.0"), "--", "--", "--", "--"},
        {".", inputs("3850.4", "3851.0", "3850.0"), "--", "--", "--", "--"},
        {"触发价", inputs("3850.4", "3851.0", "3850.0"), "--", "--", "--", "--"},
        // Without a tick the fast price has no price at all; the over price neither.
        {"快速价", inputs("3850.4", "3851.0", "3850.0", "abc"), "--", "--", "--", "--"},
        {"超价", inputs("3850.4", "3851.0", "3850.0", "abc"), "--", "--", "--", "--"},
    };
    for (const auto& c : cases) {
        for (const auto& side : kSides) {
            SCOPED_TRACE(std::string(c.text) + " / " + side.name);
            auto in = c.in;
            in.position = side.position;
            // Lines left by another term, so that a rule that leaves a line alone shows.
            auto lines = linesFor(side.position);
            lines.buy = lines.sell = "1.0";
            if (side.position) lines.close = "1.0";
            updateOrderPrices(c.text, in, lines);
            EXPECT_EQ(lines.buy, c.buy);
            EXPECT_EQ(lines.sell, c.sell);
            const char* close = !side.position                     ? "无仓位"
                                : *side.position == Direction::buy ? c.closeLong
                                                                   : c.closeShort;
            EXPECT_EQ(lines.close, close);
        }
    }
}

TEST(OrderPrices, TermsWithoutTheirQuotePricesLeaveTheLinesAsTheyWere) {
    OrderPriceLines lines;
    lines.buy = "3850.2";
    lines.sell = "3850.8";
    lines.close = "3846.4";
    const auto before = lines;
    auto in = inputs("3850.4", "--", "3850.0");
    in.position = Direction::buy;
    updateOrderPrices("快速价", in, lines);  // no best ask yet
    EXPECT_EQ(lines, before);
    updateOrderPrices("超价", inputs("--", "3851.0", "3850.0"), lines);  // no last price yet
    EXPECT_EQ(lines, before);
}

TEST(OrderPrices, PlusAndMinusStepFromTheLastPriceForMarketElseFromTheBuyLine) {
    const ShownQuote quote{"3850.4", "3851.0", "3850.0"};
    OrderPriceLines lines;
    lines.buy = "3851.0";
    EXPECT_EQ(priceForTerm("市价", quote, lines), *Decimal::parse("3850.4"));
    EXPECT_EQ(priceForTerm("对手价", quote, lines), *Decimal::parse("3851.0"));
    EXPECT_TRUE(priceForTerm("触发价", quote, lines).isNaN());
    lines.buy = "--";
    EXPECT_TRUE(priceForTerm("超价", quote, lines).isNaN());
}

TEST(OrderPrices, TheDefaultTermIsTheStoredOneWhenItIsADefaultTerm) {
    EXPECT_EQ(defaultPriceTerm(std::nullopt), "市价");
    EXPECT_EQ(defaultPriceTerm("对手价"), "对手价");
    EXPECT_EQ(defaultPriceTerm("超价"), "超价");
    EXPECT_EQ(defaultPriceTerm("快速价"), "市价");  // a term, but no default one
    EXPECT_EQ(defaultPriceTerm("3850"), "市价");
}

TEST(OrderPrices, ATypedPriceLeavesOnTheTickGridWithTheCommodityDecimals) {
    const std::tuple<const char*, const char*, std::int64_t, std::optional<std::string>> cases[] = {
        {"3850.25", "0.2", 1, "3850.2"},
        {"3850.3", "0.2", 1, "3850.4"},  // half a tick rounds away from zero
        {"3850", "0.2", 1, "3850.0"},
        {"3850.", "0.2", 1, "3850.0"},
        {"0.05", "0.2", 1, "0.0"},  // no price above 0: the sending refuses it
        {"108.5024", "0.005", 3, "108.500"},
        {"108.5025", "0.005", 3, "108.505"},
        {"3851", "5", 0, "3850"},
        {"3852.5", "5", 0, "3855"},
        {"3850.25", "", 1, "3850.3"},  // no tick: the decimals alone
        {"对手价", "0.2", 1, std::nullopt},
        {"", "0.2", 1, std::nullopt},
    };
    for (const auto& [text, tick, decimals, expected] : cases) {
        EXPECT_EQ(normalizedPrice(text, Decimal::parse(tick).value_or(Decimal::nan()), decimals),
                  expected)
            << text << " @ " << tick;
    }
}

TEST(OrderPrices, FixedTextsHaveExactlyTheDecimals) {
    EXPECT_EQ(fixedPriceText(*Decimal::parse("3850.25"), 1), "3850.3");
    EXPECT_EQ(fixedPriceText(*Decimal::parse("-3850.25"), 1), "-3850.3");
    EXPECT_EQ(fixedPriceText(*Decimal::parse("0.5"), 3), "0.500");
    EXPECT_EQ(fixedPriceText(*Decimal::parse("12"), 0), "12");
    EXPECT_EQ(fixedPriceText(Decimal::nan(), 2), "--");
}

}  // namespace
}  // namespace fc
