// Every live figure of the app, found in its code: each place that declares one (a LiveFigure
// made, a chart page's quote figure or trading lines, a record list following the trade link, a
// market-depth page's section) names it, and the census table of the screen tests
// (support/figure_audit_table.cpp) names the tests that audit it in an outage and shown again.
// A figure declared later fails here until its row is there, and a test named there must exist.
// Every file that reads a contract's quote from the quote cache asks whether it is live, declares
// the figures it shows, or is listed here with what it does with the quote.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "support/figure_audits.h"
#include "support/source_tree.h"

namespace fc {
namespace {

namespace fs = std::filesystem;
using testing::sourceText;
using testing::sourceTree;
using testing::testsInSources;

// The names in the declarations of `code`: the text literals of every statement that declares a
// figure, from its call to its end.
std::set<std::string> declaredNames(const std::string& code) {
    static const std::regex declaration(
        R"((LiveFigure>\s*\(|declareQuoteFigure\s*\(|followTradeLink\s*\(|follow\s*\(\s*figure_|tradingLinesLive\s*\())");
    static const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
    std::set<std::string> names;
    for (std::sregex_iterator m(code.begin(), code.end(), declaration), end; m != end; ++m) {
        const auto from = static_cast<std::size_t>(m->position());
        const auto to = code.find(';', from);
        const std::string statement = code.substr(from, to - from);
        for (std::sregex_iterator l(statement.begin(), statement.end(), literal); l != end; ++l)
            names.insert((*l)[1].str());
    }
    return names;
}

std::set<std::string> declaredInSources() {
    std::set<std::string> names;
    for (const auto& file : fs::recursive_directory_iterator(sourceTree() / "src")) {
        const auto ext = file.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        names.merge(declaredNames(sourceText(file.path())));
    }
    return names;
}

TEST(LiveFigureCensusTest, FindsTheNamesOfEveryFormOfDeclaration) {
    const auto names = declaredNames(R"(
        v.a = std::make_unique<LiveFigure>(liveness, label, "甲 最新价", FigureSource::quote());
        v.b.push_back(std::make_unique<LiveFigure>(
            liveness, label, i == 0 ? "乙 止损" : "乙 止盈", FigureSource::tradeRecords()));
        stockInfo->figure = &declareQuoteFigure(stockInfo, "丙 报价栏");
        followTradeLink(context.hub().liveness(), history ? "丁 历史" : "丁 未触发");
        follow(figure_, liveness, this, "戊", contract);
        drawView_->setLinksLive(tradingLinesLive(drawView_->view(), "己 交易画线"));
        const LiveFigure& declareQuoteFigure(const QWidget* owner, std::string name);
        label->setText("not a figure");
    )");
    EXPECT_EQ(names, (std::set<std::string>{"甲 最新价", "乙 止损", "乙 止盈", "丙 报价栏",
                                            "丁 历史", "丁 未触发", "戊", "己 交易画线"}));
}

TEST(LiveFigureCensusTest, EveryDeclaredFigureIsAuditedInAnOutageAndShownAgain) {
    const auto declared = declaredInSources();
    // The census finds what it should: the trade tab's account bar and the 成交 list.
    ASSERT_TRUE(declared.contains("交易 账户"));
    ASSERT_TRUE(declared.contains("交易 成交"));
    const auto tests = testsInSources();
    std::set<std::string> listed;
    for (const auto& row : testing::figureAudits()) {
        const std::string figure(row.figure);
        EXPECT_TRUE(listed.insert(figure).second) << figure << " has two rows";
        EXPECT_TRUE(declared.contains(figure)) << figure << " is declared nowhere any more";
        EXPECT_FALSE(row.outage.empty()) << figure << ": no test audits it in an outage";
        EXPECT_TRUE(row.shownAgain.empty() != row.notShownAgain.empty())
            << figure << ": name the tests that audit it shown again, or say why none does";
        for (const auto* audits : {&row.outage, &row.shownAgain}) {
            for (const auto& test : *audits) {
                EXPECT_TRUE(tests.contains(std::string(test)))
                    << figure << ": no test " << test << " in the test sources";
            }
        }
    }
    for (const auto& figure : declared) {
        EXPECT_TRUE(listed.contains(figure))
            << "the live figure \u00ab" << figure
            << "\u00bb is declared but has no row in support/figure_audit_table.cpp: name the "
               "tests that audit it in an outage (OutageAudit) and shown again (ShownAgainAudit)";
    }
}

// The files that read a contract's quote from the quote cache without asking whether it is live
// and without declaring a figure, each with what it does with it: none shows it, and none offers
// it to the trader as the price now (a field filled for them).
constexpr std::pair<std::string_view, std::string_view> kQuoteReaders[] = {
    {"src/model/order_payloads.cpp", "a market order's price, sent and never shown"},
    {"src/conditions/price_warning_editors.cpp", "the limits checked against the last price"},
    {"src/stoploss/per_lot_stop_loss_model.cpp", "the prices checked against the last price"},
    {"src/stoploss/stop_loss_row_actions.cpp", "a change worked out from the last price"},
};

TEST(LiveFigureCensusTest, EveryReaderOfACachedQuoteAsksWhetherItIsLive) {
    static const std::regex read(R"((quoteCache\(\)|\bquotes_?|\bcache_?)(\.|->)quote\()");
    static const std::regex asks(
        R"(isLive\(|LiveFigure|FigureSource|declareQuoteFigure\(|followFigure\()");
    std::set<std::string> listed;
    for (const auto& [file, use] : kQuoteReaders) listed.insert(std::string(file));
    std::set<std::string> readers;
    for (const auto& file : fs::recursive_directory_iterator(sourceTree() / "src")) {
        const auto ext = file.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        const std::string name = fs::relative(file.path(), sourceTree()).generic_string();
        // The cache itself, and the hub and the liveness that keep and judge it.
        if (name.starts_with("src/net/") || name.starts_with("src/model/data_cache")) continue;
        const std::string code = sourceText(file.path());
        if (!std::regex_search(code, read)) continue;
        readers.insert(name);
        if (std::regex_search(code, asks) || listed.contains(name)) continue;
        ADD_FAILURE() << name
                      << " reads a quote from the quote cache without asking whether it is live "
                         "(DataCache::isLive): a quote kept through a lost market link is no "
                         "price now. Ask, declare the figure it shows, or list the file here "
                         "with what it does with the quote";
    }
    // The census finds what it should: the price-warning form's fill.
    EXPECT_TRUE(readers.contains("src/conditions/price_warning_form_model.cpp"));
    for (const auto& file : listed)
        EXPECT_TRUE(readers.contains(file)) << file << " reads no cached quote any more";
}

}  // namespace
}  // namespace fc
