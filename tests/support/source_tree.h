#pragma once

// The project's own sources, for the tests that read them: the censuses that find every place of a
// kind in the code and check that a test drives it.

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace fc::testing {

// The root of the source tree (this file lies in tests/support/).
inline std::filesystem::path sourceTree() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}

inline std::string sourceText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// "Suite.Test" of every test the test sources define (TEST, TEST_F and TEST_P).
inline std::set<std::string> testsInSources() {
    static const std::regex test(R"(\bTEST(?:_F|_P)?\(\s*(\w+)\s*,\s*(\w+)\s*\))");
    std::set<std::string> tests;
    for (const auto& file : std::filesystem::recursive_directory_iterator(sourceTree() / "tests")) {
        if (file.path().extension() != ".cpp") continue;
        std::ifstream in(file.path());
        for (std::string line; std::getline(in, line);) {
            if (line.find("TEST") == std::string::npos) continue;
            for (std::sregex_iterator m(line.begin(), line.end(), test), end; m != end; ++m)
                tests.insert((*m)[1].str() + "." + (*m)[2].str());
        }
    }
    return tests;
}

}  // namespace fc::testing
