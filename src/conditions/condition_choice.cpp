/*
 * Steps a choice by finding its value in the array of all values and taking the neighbour, so the
 * array's order is the order of the taps.
 */
#include "conditions/condition_choice.h"

#include <algorithm>

namespace fc::conditions {
namespace {

template <class T, std::size_t N>
T followingChoice(const std::array<T, N>& all, T value) {
    const auto it = std::find(all.begin(), all.end(), value);
    // A value not in the array starts again at the front, as the last one does.
    if (it == all.end() || it + 1 == all.end()) return all.front();
    return *(it + 1);
}

}  // namespace

std::string_view choiceText(DealControlCondition value) {
    return title(value);
}

std::string_view choiceText(TriggerConditionPriceType value) {
    return displayName(value);
}

DealControlCondition nextChoice(DealControlCondition value) {
    return followingChoice(allDealControlConditions, value);
}

TriggerConditionPriceType nextChoice(TriggerConditionPriceType value) {
    return followingChoice(allTriggerConditionPriceTypes, value);
}

}  // namespace fc::conditions
