// Every live figure the app declares, by the name it is declared with, and the screen tests that
// audit it: in an outage, and shown again after a gap.

#include "support/figure_audits.h"

namespace fc::testing {

namespace {

constexpr std::string_view kEveryFigure =
    "TradeVCTest.EveryFigureHasTheOutageLookWhileItsLinkIsLostAndItsLiveLookWhenItIsBack";
constexpr std::string_view kDetailShownAgain =
    "ShownAgainTest.APageShownAgainAfterTheMarketMovedIsAsAFreshOne";
constexpr std::string_view kTradeListsShownAgain =
    "ShownAgainTest.TheTradeTabsListsShownAgainAreAsFreshLists";
constexpr std::string_view kStopScreens =
    "StopLossOutageTest.TheStopScreensFollowTheirLinksThroughAnOutage";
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

const std::vector<FigureAudits>& figureAudits() {
    static const std::vector<FigureAudits> table = {
        // The quote board.
        {"行情列表",
         {"DemoScreensTest.TheBoardHasTheOutageLookOnlyWhileTheMarketLinkIsLost"},
         {"DemoScreensTest.TheBoardShownAgainIsAsAFreshBoard"}},
        // The contract detail's pages.
        {"盘口", {kEveryFigure}, {kDetailShownAgain}},
        {"成交明细", {kEveryFigure}, {kDetailShownAgain}},
        {"多档行情", {kEveryFigure}, {kDetailShownAgain}},
        {"分时", {kEveryFigure}, {kDetailShownAgain}},
        {"分时 报价栏", {kEveryFigure}, {kDetailShownAgain}},
        {"分时 交易画线",
         {kEveryFigure},
         {},
         "the trading lines lie under the analysis overlay, where no drawn text is read; their "
         "look is read line by line in the outage"},
        {"K线", {kEveryFigure}, {kDetailShownAgain}},
        {"K线 报价栏", {kEveryFigure}, {kDetailShownAgain}},
        {"K线 交易画线",
         {kEveryFigure},
         {},
         "the trading lines lie under the analysis overlay, where no drawn text is read; their "
         "look is read line by line in the outage"},
        {"交易 账户", {kEveryFigure}, {kDetailShownAgain}},
        {"交易 报价", {kEveryFigure}, {kDetailShownAgain}},
        {"交易 持仓", {kEveryFigure}, {kDetailShownAgain}},
        {"交易 持仓价格", {kEveryFigure}, {kDetailShownAgain}},
        {"交易 挂单", {kEveryFigure}, {kTradeListsShownAgain}},
        {"交易 委托", {kEveryFigure}, {kTradeListsShownAgain}},
        {"交易 成交", {kEveryFigure}, {kTradeListsShownAgain}},
        {"快捷下单",
         {"QuickOrderOutageTest.TheStripFollowsItsLinksThroughAnOutage"},
         {"QuickOrderShownAgainTest.TheStripShownAgainIsAsAFreshStrip"}},
        // Stop-loss orders.
        {"止损止盈 最新价", {kStopRecords}, {}, kDialog},
        {"止损止盈 止损预估", {kStopRecords}, {}, kDialog},
        {"止损止盈 止盈预估", {kStopRecords}, {}, kDialog},
        {"止损单 合约", {kStopRecords}, {}, kDialog},
        {"止损单 未触发", {kStopRecords}, {kStopShownAgain}},
        {"止损单 历史", {kStopRecords}, {kStopShownAgain}},
        {"分笔止损 持仓", {kStopScreens}, {}, kDialog},
        {"分笔止损 最新价", {kStopScreens}, {}, kDialog},
        {"修改止损 最新价", {kStopScreens}, {}, kDialog},
        {"修改止损 预估", {kStopScreens}, {}, kDialog},
        {"开仓止损 最新价", {kStopScreens}, {}, kDialog},
        // Condition orders.
        {"条件单 最新价",
         {"ConditionOrderOutageTest.TheDialogFollowsItsLinksThroughAnOutage"},
         {},
         kDialog},
        {"条件单 未触发", {kConditionRecords}, {kConditionShownAgain}},
        {"条件单 历史", {kConditionRecords}, {kConditionShownAgain}},
    };
    return table;
}

}  // namespace fc::testing
