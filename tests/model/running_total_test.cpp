// The sums of a totals row kept step by step: while every step is exact they equal the sum worked
// afresh from the values still counted, in any order; a step that loses digits or a volume that
// could pass the limits of its type says so, and the row is then worked afresh.

#include "model/running_total.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "model/decimal_text.h"

namespace fc {
namespace {

TEST(RunningSumTest, StepsEqualASumWorkedAfreshOrSayTheyDoNot) {
    struct Step {
        const char* value;
        bool remove;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool exact;
    };
    const Case cases[] = {
        {"fractions and their removal",
         {{"0.1", false}, {"0.2", false}, {"0.1", true}, {"0.000000004", false}, {"1.5", false}},
         true},
        {"a sum back to nothing",
         {{"5", false}, {"-3.25", false}, {"5", true}, {"-3.25", true}},
         true},
        {"no numbers count as nothing", {{"abc", false}, {"NaN", false}, {"2", false}}, true},
        {"exponents", {{"1e2", false}, {"-1E-3", false}, {"1e2", true}}, true},
        {"digits beyond what a sum keeps",
         {{"12345678901234567890123456789012345678", false}, {"0.1", false}},
         false},
        {"a fine fraction beside a long whole",
         {{"0.00000000000000000000000000000000000001", false},
          {"9999999999999999999999999", false}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunningSum sum;
        std::vector<std::string> counted;
        for (const auto& s : c.steps) {
            if (s.remove) {
                sum.remove(decimalOrZero(s.value));
                std::erase(counted, std::string(s.value));
            } else {
                sum.add(decimalOrZero(s.value));
                counted.emplace_back(s.value);
            }
        }
        EXPECT_EQ(sum.exact(), c.exact);
        if (!c.exact) continue;
        Decimal fresh;
        for (const auto& v : counted) fresh += decimalOrZero(v);
        EXPECT_EQ(totalText(sum.value()), totalText(fresh));
    }
}

TEST(RunningVolumeTest, StepsEqualTheSumOfAddVolumesWhileNoPartialSumCanOverflow) {
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    RunningVolume volume;
    volume.add(3);
    volume.add(most - 10);
    EXPECT_TRUE(volume.exact());
    EXPECT_EQ(volume.value(), addVolumes(3, most - 10));
    volume.add(-20);  // the magnitudes pass the limit: some order of the sum would saturate
    EXPECT_FALSE(volume.exact());
    volume.remove(-20);
    volume.remove(most - 10);
    EXPECT_TRUE(volume.exact());
    EXPECT_EQ(volume.value(), 3);
}

}  // namespace
}  // namespace fc
