// Every place of the app that sends an order or a record, found in its code: each source that
// builds an order request (a place, close, stop-loss or condition-order body), hands one to the
// order routines or to the stop-loss and condition-order operations, or saves a price warning.
// Each is a form, a routine the forms send through, or a list row's action, and names the screen
// tests that drive it by taps against the demo broker and compare what was sent with what the form
// shows and what its question lists; a form with a section that can be switched off or hidden has
// it switched off and on again with values in it. A place added later fails here until its row is
// there, and a test named here must exist.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/source_tree.h"

namespace fc {
namespace {

namespace fs = std::filesystem;
using testing::sourceText;
using testing::sourceTree;
using testing::testsInSources;

// The lines (from 1) of a source's text that build or send an order or a record. What follows //
// on a line is left out.
std::vector<int> sendingLines(const std::string& code) {
    static const std::regex sends(
        // A request body made: a variable, a temporary or a function's result of its type.
        R"(\b(PlaceOrderPayload|CloseSpecifiedPositionPayload|StopLossCreation|StopLossChange|ConditionOrderPayload)\s*(\w+\s*[;{=(]|[({]))"
        // Handed to the order routines or to the operations of the server's order records.
        R"(|\b(placeOpenOrder|closePosition)\s*\()"
        R"(|\b\w*[Oo]perations\w*\s*(->|\.)\s*(create|modify)\s*\()"
        // A price warning saved.
        R"(|\b\w*(monitor|[Ww]arnings?)\w*\s*(->|\.)\s*(add|saveLineWarning)\s*\()");
    std::istringstream in(code);
    std::vector<int> lines;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (const auto comment = line.find("//"); comment != std::string::npos) line.erase(comment);
        // The words the pattern needs, looked for first: the pattern alone is slow on every line.
        static constexpr std::string_view kWords[] = {
            "Payload",   "StopLoss", "placeOpenOrder", "closePosition",
            "perations", "onitor",   "arning"};
        const bool mayMatch =
            std::any_of(std::begin(kWords), std::end(kWords),
                        [&](std::string_view w) { return line.find(w) != std::string::npos; });
        if (mayMatch && std::regex_search(line, sends)) lines.push_back(number);
    }
    return lines;
}

// Every source under src/ that builds or sends an order or a record, by its path under src/
// without extension, with the lines that do. The wire, the record types and the stores that keep
// what is sent are where it goes, not where it is made.
std::map<std::string, std::vector<int>> sendingSources() {
    const fs::path src = sourceTree() / "src";
    std::map<std::string, std::vector<int>> found;
    for (const auto& file : fs::recursive_directory_iterator(src)) {
        const auto ext = file.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        const std::string source =
            fs::relative(file.path(), src).replace_extension().generic_string();
        if (source.starts_with("net/") || source.starts_with("model/") ||
            source.starts_with("store/")) {
            continue;
        }
        for (int line : sendingLines(sourceText(file.path()))) found[source].push_back(line);
    }
    return found;
}

struct Sender {
    // What it is: a form (its sections that can be switched off or hidden, or none), a routine
    // and the forms that send through it, or a list row's action.
    std::string_view what;
    // The screen tests that drive it by taps and compare what was sent with what is shown.
    std::vector<std::string_view> tests;
};

const std::map<std::string, Sender, std::less<>> kSenders = {
    {"conditions/condition_order_form_model",
     {"form 价格条件单, new and changed; the follow-up row 止损 开启/关闭",
      {"ConditionOrderScreenTest.TheFollowUpRowGoesWithTheOrderOnlyWhileItIsShown",
       "ConditionOrderScreenTest.TheDialogSendsWhatEachControlSays"}}},
    {"conditions/price_warning_editors",
     {"forms 添加预警 and the warning's edit; each limit set or left empty",
      {"AddPriceWarningTest.StoresWhatEachControlSays",
       "AddPriceWarningTest.ALimitLeftEmptyIsStoredAsNone",
       "EditPriceWarningTest.StoresWhatEachControlSays"}}},
    {"stoploss/position_stop_loss_model",
     {"form 添加止损止盈 of a position; sections 止损单/止盈单, the stop 止损价/浮动止损",
      {"StopLossRecordScreenTest.ThePositionFormSendsWhatEachControlSays",
       "StopLossRecordScreenTest.ATrailingStopStartsFromTheLastPriceNotTheHiddenStopPrice"}}},
    {"stoploss/modify_stop_loss_model",
     {"form 修改止损单/修改止盈单; the stop 止损价/浮动止损",
      {"StopLossRecordScreenTest.TheModifyScreenSendsWhatEachControlSays"}}},
    {"stoploss/per_lot_stop_loss_model",
     {"form of per-lot stops; every row and column shown at once, none hidden",
      {"StopLossRecordScreenTest.ThePerLotFormSendsWhatEachRowSays"}}},
    {"stoploss/open_with_stop_loss_model",
     {"form 止损止盈开仓; both stop distances always shown",
      {"StopLossRecordScreenTest.TheOpenWithStopPointsDialogSendsWhatEachControlSays"}}},
    {"stoploss/stop_loss_row_actions",
     {"a stop-loss row's 删除 of one half",
      {"StopLossRecordScreenTest.ListsTheServersOrdersAndDeletesOneHalfAtATime"}}},
    {"stoploss/stop_loss_rules",
     {"routine: the change that clears one half, for the rows' actions",
      {"StopLossRecordScreenTest.ListsTheServersOrdersAndDeletesOneHalfAtATime"}}},
    {"tradelines/trading_lines_model",
     {"orders and warnings of the chart's trading lines and their bars; no section hidden",
      {"ChartLinesBrokerTest.ConditionOrderLinesCreateMoveAndCancelOrders",
       "ChartLinesBrokerTest.WarningLinesSetMoveAndClearBounds",
       "ChartLinesBrokerTest.StopLossLinesSetMoveAndDeleteOrders"}}},
    {"tradelines/line_rules",
     {"routine: the condition-order and stop-loss bodies of a chart line",
      {"ChartLinesBrokerTest.ConditionOrderLinesCreateMoveAndCancelOrders",
       "ChartLinesBrokerTest.StopLossLinesSetMoveAndDeleteOrders"}}},
    {"trade/trade_vc",
     {"form: the trade tab's order buttons; no section hidden",
      {"TradeVCTest.TheConfirmationFollowsTheQuoteAndSendsThePriceShown",
       "TradeVCTest.TheCloseButtonClosesTheLongOrTheShortPositionAtItsPrice"}}},
    {"trade/quick_place_order_view",
     {"form: the quick order strip; no section hidden",
      {"QuickOrderStripTest.TheConfirmationFollowsQuotesAndSendsThePriceShown",
       "QuickOrderStripTest.ABuyFillsAndTheFirstPositionClosesThroughTheStrip"}}},
    {"trade/trade_actions",
     {"a position or order row's actions: close, counter-price close, reverse",
      {"TradeActionsTest.TheCloseAndCancelRoutinesSendTheirRequestsAndLogThem",
       "TradeActionsTest.AReverseClosesAndThenOpensTheOtherWay"}}},
    {"trade/place_open_order",
     {"routine of every opening order; the commodity's stop points only for an order without "
      "its own",
      {"PlaceOpenOrderTest.TheRequestCarriesThePriceTheLotsAndTheStopPointsThatApply",
       "StopLossRecordScreenTest.TheOpenWithStopPointsDialogSendsWhatEachControlSays"}}},
    {"trade/close_position",
     {"routine of every close",
      {"TradeActionsTest.TheCloseAndCancelRoutinesSendTheirRequestsAndLogThem"}}},
};

TEST(OrderFormCensusTest, FindsEveryFormOfBuildingOrSending) {
    const auto lines = sendingLines(R"(
        ConditionOrderPayload p;
        StopLossChange change = halfClearingChange(order, kind, quote, changed);
        request(PlaceOrderPayload(code, direction, OpenOffset::open, price, 1, type, 0, 0, 0));
        send(CloseSpecifiedPositionPayload{id, price, type, volume});
        (void)placeOpenOrder(*contract, direction, price, lots, 0, 0, 0, receiver, orders);
        closePosition(position, price, volume, handler, orders);
        services_.operations->create(creation, done);
        operations.modify(payload, done);
        services_.monitor->add(warning);
        services_.priceWarnings->saveLineWarning(id, quote, price, down, name, done);
        // operations->create(p, done) in a comment
        layout->add(widget);
        const ConditionOrderPayload& payload = order.payload();
    )");
    EXPECT_EQ(lines, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST(OrderFormCensusTest, EveryPlaceThatSendsAnOrderOrARecordIsDrivenByAScreenTest) {
    const auto found = sendingSources();
    // The census finds what it should: the condition-order form and the trade tab.
    ASSERT_TRUE(found.contains("conditions/condition_order_form_model"));
    ASSERT_TRUE(found.contains("trade/trade_vc"));
    for (const auto& [source, at] : found) {
        std::string where;
        for (int line : at) where += " " + std::to_string(line);
        EXPECT_TRUE(kSenders.contains(source))
            << source << " builds or sends an order or a record (lines" << where
            << "): drive it by taps in a screen test that switches each of its sections off and "
               "on with values in it and compares the request with what the form shows and "
               "what its question lists, and name that test here";
    }
    const auto tests = testsInSources();
    ASSERT_TRUE(tests.contains("OrderFormCensusTest.FindsEveryFormOfBuildingOrSending"));
    for (const auto& [source, sender] : kSenders) {
        EXPECT_TRUE(found.contains(source)) << source << " sends nothing any more";
        EXPECT_FALSE(sender.tests.empty()) << source;
        for (const auto& test : sender.tests) {
            EXPECT_TRUE(tests.contains(std::string(test)))
                << source << ": no test " << test << " in the test sources";
        }
    }
}

}  // namespace
}  // namespace fc
