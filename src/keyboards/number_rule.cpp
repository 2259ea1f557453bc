/*
 * Judges what a number field may show next, from plain text and a rule alone. A typed key is first
 * merged into the field's text and selection, then the resulting text is measured against the
 * rule's digit limits. No state is kept between calls, so the same arguments give the same
 * verdict.
 */
#include "keyboards/number_rule.h"

#include <algorithm>

namespace fc {

namespace {

// True for empty text too, and "-" may stand anywhere: this only tells a number from a word, and
// judgeNumberText is the stricter test.
bool holdsOnlyNumber(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-'; });
}

NumberRule withRangeTold(NumberRule rule) {
    rule.refusal = rule.rangeText();
    return rule;
}

}  // namespace

NumberRule NumberRule::price(int decimals) {
    return withRangeTold(price(decimals, {}));
}

NumberRule NumberRule::signedPercentage() {
    return withRangeTold(signedPercentage({}));
}

// Divides by ten until one digit is left: 250 goes to 25, then 2, giving 3.
int NumberRule::digitsOf(long long most) {
    int digits = 1;
    for (; most >= 10; most /= 10) ++digits;
    return digits;
}

std::string NumberRule::rangeText() const {
    const std::string prefix = "取值范围: ";
    if (wholeDigits <= 0) return prefix + "大于0且小于1";
    if (takesSign) {
        std::string most(static_cast<std::size_t>(wholeDigits), '9');
        if (decimals > 0) most += "." + std::string(static_cast<std::size_t>(decimals), '9');
        return prefix + "-" + most + "至" + most;
    }
    if (decimals <= 0) return prefix + "大于等于0的整数";
    return prefix + "大于等于0，最多" + std::to_string(decimals) + "位小数";
}

std::string typedNumberText(const NumberEdit& edit, std::string_view key) {
    if (!holdsOnlyNumber(edit.text)) return std::string(key);
    const int size = static_cast<int>(edit.text.size());
    // The length's limit depends on the clamped start: in "12.5", start 1 and length 9 become
    // length 3, so "7" gives "17". A start past the end would make replace throw.
    const int start = std::clamp(edit.selectionStart, 0, size);
    const int length = std::clamp(edit.selectionLength, 0, size - start);
    std::string text = edit.text;
    text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(length), key);
    return text;
}

NumberKeyVerdict judgeNumberText(const NumberRule& rule, std::string_view text) {
    // Only one sign is removed: "-" leaves empty text, which is taken, while "--5" still holds a
    // "-" and is refused.
    if (rule.takesSign && text.starts_with('-')) text.remove_prefix(1);
    const bool onlyNumber = std::all_of(text.begin(), text.end(),
                                        [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
    if (!onlyNumber) return NumberKeyVerdict::refuse;
    const std::size_t point = text.find('.');
    if (point != std::string_view::npos) {
        if (rule.decimals <= 0) return NumberKeyVerdict::refuse;
        if (text.find('.', point + 1) != std::string_view::npos) return NumberKeyVerdict::pass;
    }
    const std::string_view whole = text.substr(0, std::min(point, text.size()));
    // Leading zeros are no digits of the number ("0" then "5" is 5; "0.5" is a ratio).
    const std::size_t firstDigit = std::min(whole.find_first_not_of('0'), whole.size());
    // "0012.5" counts 2 whole digits and "0" counts none, so a ratio, whose limit is 0, takes
    // "0.5" and refuses "1.5".
    if (static_cast<int>(whole.size() - firstDigit) > rule.wholeDigits) {
        return NumberKeyVerdict::refuse;
    }
    if (point != std::string_view::npos &&
        static_cast<int>(text.size() - point - 1) > rule.decimals) {
        return NumberKeyVerdict::refuse;
    }
    return NumberKeyVerdict::take;
}

NumberKeyVerdict judgeNumberKey(const NumberRule& rule, const NumberEdit& edit,
                                std::string_view key) {
    if (key.size() != 1) return NumberKeyVerdict::take;
    return judgeNumberText(rule, typedNumberText(edit, key));
}

}  // namespace fc
