// Every live figure the app declares, by the name it is declared with, and the screen tests that
// audit it: in an outage, and shown again after a gap.

#include "support/figure_audits.h"

namespace fc::testing {

namespace {

// Each of these texts must equal the running test's suite name, a dot and its test name, since
// expectFiguresAudited() compares them as plain strings. A renamed test has to be renamed here
// too, or its rows ask nothing of it.
constexpr std::string_view kEveryFigure =
    "TradeVCTest.EveryFigureHasTheOutageLookWhileItsLinkIsLostAndItsLiveLookWhenItIsBack";
constexpr std::string_view kDetailShownAgain =
    "ShownAgainTest.APageShownAgainAfterTheMarketMovedIsAsAFreshOne";
// Used only in the shown-again column: these rows take their outage audit from kEveryFigure, so
// one row may be shared by two tests, and each answers just for the column that names it.
constexpr std::string_view kTradeListsShownAgain =
    "ShownAgainTest.TheTradeTabsListsShownAgainAreAsFreshLists";
// The rows that name this test are each worked from one link, so a single outage read of each
// figure is enough.
constexpr std::string_view kStopScreens =
    "StopLossOutageTest.TheStopScreensFollowTheirLinksThroughAnOutage";
// Two of its rows, the estimates marked kFromBoth, ask more of this test: it must read them once
// with only the market link lost and once with only the trade link lost. A read with both lost
// counts for neither.
constexpr std::string_view kStopRecords =
    "StopLossRecordScreenTest.TheRecordsAndTheFormFollowTheirLinksThroughAnOutage";
constexpr std::string_view kStopShownAgain =
    "StopLossShownAgainTest.TheRecordsShownAgainAreAsFreshRecords";
constexpr std::string_view kConditionRecords =
    "ConditionOrderScreenTest.TheRecordsFollowTheTradeLinkThroughAnOutage";
constexpr std::string_view kConditionShownAgain =
    "ConditionOrderShownAgainTest.TheRecordsShownAgainAreAsFreshRecords";

// A dialog or form over its page: nothing is shown over it and it is read afresh each time it
// opens.
constexpr std::string_view kDialog = "a dialog or form over its page, made afresh each time";

}  // namespace

// The table is built on the first call and lives until the program ends, so the row pointers that
// figureAuditsOf() hands out stay valid. Its views point at string literals, which live as long.
const std::vector<FigureAudits>& figureAudits() {
    // A row gives the figure's name, its links, the outage tests, the shown-again tests and, where
    // that last list is empty, the reason. The name must match LiveFigure::name() exactly, spaces
    // included. For example, the row "K线 交易画线" has kFromBoth, one outage test and no shown-again
    // test, so its fifth value says why.
    static const std::vector<FigureAudits> table = {
        // The quote board.
        {"行情列表",
         kFromQuote,
         {"DemoScreensTest.TheBoardHasTheOutageLookOnlyWhileTheMarketLinkIsLost"},
         {"DemoScreensTest.TheBoardShownAgainIsAsAFreshBoard"}},
        // The contract detail's pages.
        {"盘口", kFromQuote, {kEveryFigure}, {kDetailShownAgain}},
        {"成交明细", kFromQuote, {kEveryFigure}, {kDetailShownAgain}},
        {"多档行情", kFromQuote, {kEveryFigure}, {kDetailShownAgain}},
        {"分时", kFromQuote, {kEveryFigure}, {kDetailShownAgain}},
        {"分时 报价栏", kFromQuote, {kEveryFigure}, {kDetailShownAgain}},
        {"分时 交易画线",
         kFromBoth,
         {kEveryFigure},
         {},
         "the trading lines lie under the analysis overlay, where no drawn text is read; their "
         "look is read line by line in the outage"},
        {"K线", kFromQuote, {kEveryFigure}, {kDetailShownAgain}},
        {"K线 报价栏", kFromQuote, {kEveryFigure}, {kDetailShownAgain}},
        {"K线 交易画线",
         kFromBoth,
         {kEveryFigure},
         {},
         "the trading lines lie under the analysis overlay, where no drawn text is read; their "
         "look is read line by line in the outage"},
        {"交易 账户", kFromTrade, {kEveryFigure}, {kDetailShownAgain}},
        {"交易 报价", kFromQuote, {kEveryFigure}, {kDetailShownAgain}},
        {"交易 持仓", kFromTrade, {kEveryFigure}, {kDetailShownAgain}},
        {"交易 持仓价格", kFromQuote, {kEveryFigure}, {kDetailShownAgain}},
        {"交易 挂单", kFromTrade, {kEveryFigure}, {kTradeListsShownAgain}},
        {"交易 委托", kFromTrade, {kEveryFigure}, {kTradeListsShownAgain}},
        {"交易 成交", kFromTrade, {kEveryFigure}, {kTradeListsShownAgain}},
        {"快捷下单",
         kFromQuote,
         {"QuickOrderOutageTest.TheStripFollowsItsLinksThroughAnOutage"},
         {"QuickOrderShownAgainTest.TheStripShownAgainIsAsAFreshStrip"}},
        // Stop-loss orders.
        {"止损止盈 最新价", kFromQuote, {kStopRecords}, {}, kDialog},
        {"止损止盈 止损预估", kFromBoth, {kStopRecords}, {}, kDialog},
        {"止损止盈 止盈预估", kFromBoth, {kStopRecords}, {}, kDialog},
        {"止损单 合约", kFromTrade, {kStopRecords}, {}, kDialog},
        {"止损单 未触发", kFromTrade, {kStopRecords}, {kStopShownAgain}},
        {"止损单 历史", kFromTrade, {kStopRecords}, {kStopShownAgain}},
        {"分笔止损 持仓", kFromTrade, {kStopScreens}, {}, kDialog},
        {"分笔止损 最新价", kFromQuote, {kStopScreens}, {}, kDialog},
        {"修改止损 最新价", kFromQuote, {kStopScreens}, {}, kDialog},
        {"修改止损 预估", kFromTrade, {kStopScreens}, {}, kDialog},
        {"开仓止损 最新价", kFromQuote, {kStopScreens}, {}, kDialog},
        // Condition orders.
        {"条件单 最新价",
         kFromQuote,
         {"ConditionOrderOutageTest.TheDialogFollowsItsLinksThroughAnOutage"},
         {},
         kDialog},
        {"条件单 未触发", kFromTrade, {kConditionRecords}, {kConditionShownAgain}},
        {"条件单 历史", kFromTrade, {kConditionRecords}, {kConditionShownAgain}},
    };
    return table;
}

}  // namespace fc::testing
