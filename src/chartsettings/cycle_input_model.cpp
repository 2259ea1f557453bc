/*
 * Holds the rules for custom cycle numbers in one table of units, from which the ranges, the
 * hints, the unit order and the checks are all read. Typed text is cut by limited and later judged
 * by check, which parses it and compares it with the row of the current unit. nextUnit changes
 * that unit, so the same text can get another outcome afterwards.
 */
#include "chartsettings/cycle_input_model.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace fc::chartsettings {
namespace {

// Fields are unit, lower, upper, step. The row order is also the order of nextUnit, and only
// seconds have a step above 1.
constexpr std::array<CycleUnitRange, 5> kUnits = {{
    {KlineCycleUnit::second, 5, 55, 5},
    {KlineCycleUnit::minute, 1, 1440, 1},
    {KlineCycleUnit::hour, 1, 24, 1},
    {KlineCycleUnit::day, 1, 1000, 1},
    {KlineCycleUnit::month, 1, 100, 1},
}};

// A whole decimal number with an optional sign, nothing else.
std::optional<std::int64_t> wholeNumber(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for 64 bits gives an error, and trailing characters leave end short of
    // the text, so "12a" is refused as a whole.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return negative ? -value : value;
}

}  // namespace

std::span<const CycleUnitRange> CycleInputModel::units() {
    return kUnits;
}

std::optional<CycleUnitRange> CycleInputModel::rangeOf(KlineCycleUnit unit) {
    for (const auto& r : kUnits) {
        if (r.unit == unit) return r;
    }
    return std::nullopt;
}

std::string CycleInputModel::hint(KlineCycleUnit unit) {
    auto range = rangeOf(unit);
    if (!range) return {};
    std::string prefix = unit == KlineCycleUnit::second ? "取值范围(5的倍数): " : "取值范围: ";
    return prefix + std::to_string(range->lower) + "-" + std::to_string(range->upper);
}

NumberRule CycleInputModel::rule(KlineCycleUnit unit) {
    return NumberRule::whole(static_cast<int>(kMaxLength), hint(unit));
}

std::string CycleInputModel::limited(std::string_view text) {
    // Count characters, not bytes: a UTF-8 continuation byte starts no character.
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) == 0x80) continue;
        // The cut falls at the first byte of the ninth character, so a multi-byte character is
        // never split: nine three-byte characters are cut at byte 24.
        if (chars == kMaxLength) return std::string(text.substr(0, i));
        ++chars;
    }
    return std::string(text);
}

KlineCycleUnit CycleInputModel::nextUnit() {
    auto it = std::find_if(kUnits.begin(), kUnits.end(),
                           [this](const CycleUnitRange& r) { return r.unit == unit_; });
    if (it == kUnits.end()) return unit_;
    ++it;
    // Wraps from month back to second; from the initial minute the next unit is hour.
    unit_ = (it == kUnits.end() ? kUnits.front() : *it).unit;
    return unit_;
}

CycleInputModel::Checked CycleInputModel::check(std::string_view text) const {
    if (text.empty()) return {Ignored{}, std::nullopt};
    auto number = wholeNumber(text);
    if (!number) return {Ignored{}, std::nullopt};
    Checked out{Ignored{}, std::to_string(*number)};
    auto range = rangeOf(unit_);
    if (!range) return out;
    // The range is tested before the step: with seconds, 60 is out of range, while 12 is in range
    // but leaves 2 when divided by 5 and gets the step message.
    if (*number < range->lower || *number > range->upper) {
        out.outcome = Refused{std::string(kOutOfRange)};
    } else if (*number % range->step != 0) {
        out.outcome = Refused{std::string(kSecondsStep)};
    } else {
        out.outcome = Accepted{*number, unit_};
    }
    return out;
}

}  // namespace fc::chartsettings
