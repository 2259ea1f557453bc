#pragma once

// What the custom cycle input bar knows, free of Qt: the units a custom cycle can be made in,
// each with its range and the hint the keyboard's title shows, the unit now chosen, the length
// limit of the number, and the checks of a number before it goes to the add screen.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "keyboards/number_rule.h"
#include "model/kline_cycle_model.h"

namespace fc::chartsettings {

// The numbers a unit allows, both ends included; seconds only in steps of `step`.
struct CycleUnitRange {
    KlineCycleUnit unit = KlineCycleUnit::minute;
    std::int64_t lower = 1;
    std::int64_t upper = 1;
    std::int64_t step = 1;
};

class CycleInputModel {
public:
    static constexpr std::string_view kOutOfRange = "周期超出取值范围";
    static constexpr std::string_view kSecondsStep = "秒周期请使用5的倍数";
    // The most characters the number field holds.
    static constexpr std::size_t kMaxLength = 8;

    // second, minute, hour, day, month: the units a custom cycle is made in, in the order the
    // unit button steps through them.
    static std::span<const CycleUnitRange> units();
    static std::optional<CycleUnitRange> rangeOf(KlineCycleUnit unit);
    // The keyboard title's hint for a unit: "取值范围(5的倍数): 5-55", "取值范围: 1-1440".
    static std::string hint(KlineCycleUnit unit);
    // What the number field takes as it is typed in `unit`: a whole number of at most
    // kMaxLength digits; a refused key is told with the unit's hint.
    static NumberRule rule(KlineCycleUnit unit);
    // The text cut to its first kMaxLength characters.
    static std::string limited(std::string_view text);

    KlineCycleUnit currentUnit() const { return unit_; }
    // The next unit after the current one, the first again after the last; it becomes current.
    KlineCycleUnit nextUnit();

    // The outcome of the add button: nothing to do (no text, no whole number), a refusal with its
    // text (the keyboard stays), or the cycle to add. `shown` is the number as the field then
    // shows it ("007" becomes "7"), when the text was a whole number.
    struct Ignored {};
    struct Refused {
        std::string message;
    };
    struct Accepted {
        std::int64_t number = 0;
        KlineCycleUnit unit = KlineCycleUnit::minute;
    };
    struct Checked {
        std::variant<Ignored, Refused, Accepted> outcome;
        std::optional<std::string> shown;
    };
    Checked check(std::string_view text) const;

private:
    KlineCycleUnit unit_ = KlineCycleUnit::minute;
};

}  // namespace fc::chartsettings
