// Every live figure of the app, found in its code: each place that declares one (a LiveFigure
// made, a chart page's quote figure or trading lines, a record list following the trade link, a
// market-depth page's section) names it, and the census table of the screen tests
// (support/figure_audit_table.cpp) names the tests that audit it in an outage and shown again.
// A figure declared later fails here until its row is there, and a test named there must exist.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/figure_audits.h"

namespace fc {
namespace {

namespace fs = std::filesystem;

fs::path sourceRoot() {
    // tests/app/ of the source tree.
    return fs::path(__FILE__).parent_path().parent_path().parent_path();
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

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
    for (const auto& file : fs::recursive_directory_iterator(sourceRoot() / "src")) {
        const auto ext = file.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        names.merge(declaredNames(readFile(file.path())));
    }
    return names;
}

// "Suite.Test" of every test the test sources define.
std::set<std::string> testsInSources() {
    static const std::regex test(R"(\bTEST(?:_F|_P)?\(\s*(\w+)\s*,\s*(\w+)\s*\))");
    std::set<std::string> tests;
    for (const auto& file : fs::recursive_directory_iterator(sourceRoot() / "tests")) {
        if (file.path().extension() != ".cpp") continue;
        const std::string code = readFile(file.path());
        for (std::sregex_iterator m(code.begin(), code.end(), test), end; m != end; ++m)
            tests.insert((*m)[1].str() + "." + (*m)[2].str());
    }
    return tests;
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

}  // namespace
}  // namespace fc
