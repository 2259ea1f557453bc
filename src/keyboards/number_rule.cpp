#include "keyboards/number_rule.h"

#include <algorithm>

namespace fc {

namespace {

bool isDigit(std::string_view key) {
    return key.size() == 1 && key.front() >= '0' && key.front() <= '9';
}

bool holdsOnlyNumber(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

}  // namespace

int NumberRule::digitsOf(long long most) {
    int digits = 1;
    for (; most >= 10; most /= 10) ++digits;
    return digits;
}

std::string typedNumberText(const NumberEdit& edit, std::string_view key) {
    if (!holdsOnlyNumber(edit.text)) return std::string(key);
    const int size = static_cast<int>(edit.text.size());
    const int start = std::clamp(edit.selectionStart, 0, size);
    const int length = std::clamp(edit.selectionLength, 0, size - start);
    std::string text = edit.text;
    text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(length), key);
    return text;
}

NumberKeyVerdict judgeNumberKey(const NumberRule& rule, const NumberEdit& edit,
                                std::string_view key) {
    if (key == "," || key == "-") return NumberKeyVerdict::refuse;
    if (key == ".") {
        if (rule.decimals <= 0) return NumberKeyVerdict::refuse;
        const std::string text = typedNumberText(edit, key);
        return std::count(text.begin(), text.end(), '.') > 1 ? NumberKeyVerdict::pass
                                                             : NumberKeyVerdict::take;
    }
    // A letter (the "e" of "1e3" too) or any other sign is no part of a number.
    if (!isDigit(key)) return key.size() == 1 ? NumberKeyVerdict::refuse : NumberKeyVerdict::take;
    std::string text = typedNumberText(edit, key);
    const std::size_t point = text.find('.');
    const std::size_t whole = point == std::string::npos ? text.size() : point;
    // Leading zeros are no digits of the number ("0" then "5" is 5).
    const std::size_t zeros = std::min(text.find_first_not_of('0'), whole);
    if (static_cast<int>(whole - std::min(zeros, whole > 0 ? whole - 1 : 0)) > rule.wholeDigits) {
        return NumberKeyVerdict::pass;
    }
    if (point != std::string::npos && static_cast<int>(text.size() - point - 1) > rule.decimals) {
        return NumberKeyVerdict::refuse;
    }
    return NumberKeyVerdict::take;
}

}  // namespace fc
