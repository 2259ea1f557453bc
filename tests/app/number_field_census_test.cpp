// Every number field of the app, found in its code: each place that binds a field to a number
// keypad's behaviour (the behaviours of the number rule, and every one made from them) binds
// number fields, each with its name and rule, and each is driven with the shared typing table by
// a screen test. A screen test that drives some of a screen's number fields must drive all of
// them, known by their names (the screen fixture checks it as the test ends); this check finds
// the screens themselves, so that a screen given a number field later is driven too, and holds
// each screen to a test that is there.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/source_tree.h"

namespace fc {
namespace {

namespace fs = std::filesystem;
using testing::sourceText;
using testing::sourceTree;

fs::path sourceRoot() {
    return sourceTree() / "src";
}

// The test suites the tests define (TEST, TEST_F and TEST_P), by name.
std::set<std::string> testSuites() {
    const std::regex test(R"(\bTEST(?:_F|_P)?\s*\(\s*(\w+)\s*,)");
    std::set<std::string> suites;
    for (const auto& file : fs::recursive_directory_iterator(sourceTree() / "tests")) {
        const auto extension = file.path().extension();
        if (extension != ".cpp" && extension != ".h") continue;
        std::ifstream in(file.path());
        for (std::string line; std::getline(in, line);) {
            if (line.find("TEST") == std::string::npos) continue;
            for (std::sregex_iterator m(line.begin(), line.end(), test), end; m != end; ++m) {
                suites.insert((*m)[1].str());
            }
        }
    }
    return suites;
}

// The keypad behaviours that take numbers: the price behaviour and every class made from one.
std::set<std::string> numberBehaviours(const fs::path& src) {
    std::set<std::string> found{"PriceKeyboardBehavior"};
    std::map<std::string, std::string> bases;
    const std::regex derived(R"(class\s+(\w+)\s*(?:final\s*)?:\s*public\s+(\w+))");
    for (const auto& file : fs::recursive_directory_iterator(src)) {
        if (file.path().extension() != ".h") continue;
        std::ifstream in(file.path());
        for (std::string line; std::getline(in, line);) {
            if (line.find("class") == std::string::npos) continue;
            std::smatch m;
            if (std::regex_search(line, m, derived)) bases[m[1]] = m[2];
        }
    }
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [name, base] : bases) {
            if (found.contains(base) && found.insert(name).second) grew = true;
        }
    }
    return found;
}

// The screens (source files under src/, without extension) that bind a field to a number
// behaviour, each with the lines that do.
std::map<std::string, std::vector<int>> numberFieldScreens() {
    const fs::path src = sourceRoot();
    const std::set<std::string> behaviours = numberBehaviours(src);
    const std::regex binding(R"((?:bindKeypad<|make<)\s*(\w+)\s*>|(\w+)::create\s*\()");
    std::map<std::string, std::vector<int>> screens;
    for (const auto& file : fs::recursive_directory_iterator(src)) {
        if (file.path().extension() != ".cpp") continue;
        const std::string screen =
            fs::relative(file.path(), src).replace_extension().generic_string();
        if (screen.starts_with("keyboards/")) continue;  // the behaviours themselves
        std::ifstream in(file.path());
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            if (line.find("Behavior") == std::string::npos) continue;
            for (std::sregex_iterator m(line.begin(), line.end(), binding), end; m != end; ++m) {
                const std::string behaviour = (*m)[1].matched ? (*m)[1].str() : (*m)[2].str();
                if (behaviours.contains(behaviour)) screens[screen].push_back(number);
            }
        }
    }
    return screens;
}

// Each screen with number fields, and the screen test that drives them with the shared typing.
const std::map<std::string, std::string> kDrivenBy = {
    {"chartsettings/cycle_input_view", "IndicatorScreensTest.*"},
    {"chartsettings/indicator_params_vc", "IndicatorScreensTest.*"},
    {"conditions/add_condition_order_vc", "ConditionOrderScreenTest.*"},
    {"conditions/condition_stop_loss_row", "ConditionOrderScreenTest.*"},
    {"conditions/price_warning_view", "PriceWarningViewTest.*"},
    {"drawing/analysis_settings_view", "AnalysisToolBarTest.*"},
    {"settings/commodity_settings_vc", "CommoditySettingsScreenTest.*"},
    {"stoploss/modify_stop_loss_vc", "StopLossRecordScreenTest.*"},
    {"stoploss/open_with_stop_loss_vc", "StopLossRecordScreenTest.*"},
    {"stoploss/per_lot_stop_loss_vc", "StopLossRecordScreenTest.*"},
    {"stoploss/stop_loss_vc", "StopLossRecordScreenTest.*"},
    {"trade/quick_place_order_view", "QuickOrderStripTest.*"},
    {"trade/trade_vc", "TradeVCTest.*"},
    {"tradelines/line_bars", "LineBarsTest.*"},
};

// Screens whose number fields have their rule (the screen fixture checks it) but are not yet
// driven with the shared typing; each is to move to the table above.
const std::set<std::string> kNotYetDriven = {};

TEST(NumberFieldCensusTest, EveryScreenWithNumberFieldsIsDrivenWithTheSharedTyping) {
    const auto screens = numberFieldScreens();
    // The check finds what it should: the trade tab's lots and price.
    ASSERT_TRUE(screens.contains("trade/trade_vc"));
    EXPECT_EQ(screens.at("trade/trade_vc").size(), 2u);
    for (const auto& [screen, lines] : screens) {
        std::string at;
        for (int line : lines) at += " " + std::to_string(line);
        EXPECT_TRUE(kDrivenBy.contains(screen) || kNotYetDriven.contains(screen))
            << screen << " binds number fields (lines" << at
            << "): drive them with the shared typing table (support/number_typing.h) in its "
               "screen test and name that test here";
    }
    // Each screen named binds number fields, and each test named is one the tests define.
    const std::set<std::string> suites = testSuites();
    ASSERT_TRUE(suites.contains("NumberFieldCensusTest"));
    for (const auto& [screen, test] : kDrivenBy) {
        EXPECT_TRUE(fs::exists(sourceRoot() / (screen + ".cpp"))) << screen << " is no source file";
        EXPECT_TRUE(screens.contains(screen)) << screen << " binds no number field any more";
        const std::string suite = test.substr(0, test.find('.'));
        EXPECT_TRUE(suites.contains(suite))
            << screen << " is driven by " << test << ", which no test defines";
    }
    for (const auto& screen : kNotYetDriven) {
        EXPECT_TRUE(screens.contains(screen)) << screen << " binds no number field any more";
        EXPECT_FALSE(kDrivenBy.contains(screen)) << screen;
    }
}

}  // namespace
}  // namespace fc
