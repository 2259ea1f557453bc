#pragma once

// What a number field takes as a person types into it, one rule for each kind of field (whole
// lots, points, periods, parameters, prices, signed percentages, ratios): which key changes the
// text, which is not taken, and which is refused with the field's own message. The fields'
// behaviours ask the rule before every change of the text, whatever makes it (a key, a delete, a
// step, a term word, a paste); the rule itself knows nothing of widgets.

#include <string>
#include <string_view>
#include <utility>

namespace fc {

struct NumberRule {
    // The most digits before the point (leading zeros are none): a digit past them is refused,
    // as a full field takes no more. 0 makes a ratio, below 1.
    int wholeDigits = 4;
    // The most digits after the point; 0 makes a field of whole numbers, which refuses a point.
    int decimals = 0;
    // The field's own message for a refused key.
    std::string refusal;
    // Whether the number may be negative: a minus sign only in front of it.
    bool takesSign = false;

    // Whole lots, up to 9999, which every lots field shows whole.
    static NumberRule lots(std::string refusal) { return {4, 0, std::move(refusal)}; }
    // A whole number of at most `digits` digits (points, ticks, periods, parameters).
    static NumberRule whole(int digits, std::string refusal) {
        return {digits, 0, std::move(refusal)};
    }
    // A price of at most `decimals` decimals (its contract's) and 7 digits before the point.
    static NumberRule price(int decimals, std::string refusal) {
        return {7, decimals < 0 ? 0 : decimals, std::move(refusal)};
    }
    // The same, whose refused key is told what a price takes (`rangeText`).
    static NumberRule price(int decimals);
    // A percentage that may be negative, of hundredths and up to 3 digits before the point.
    static NumberRule signedPercentage(std::string refusal) {
        return {3, 2, std::move(refusal), true};
    }
    // The same, whose refused key is told what it takes (`rangeText`).
    static NumberRule signedPercentage();
    // A ratio below 1 of at most `decimals` decimals.
    static NumberRule ratio(int decimals, std::string refusal) {
        return {0, decimals, std::move(refusal)};
    }
    // The digits of the largest whole number `most` (at least 1).
    static int digitsOf(long long most);

    // What a field of the rule takes, as a refused key is told why: "取值范围: 大于等于0，最多2位
    // 小数", "取值范围: 大于等于0的整数", "取值范围: -999.99至999.99", "取值范围: 大于0且小于1".
    std::string rangeText() const;
};

// A field's text and its selection (none: an empty one at the caret), counted in characters.
struct NumberEdit {
    std::string text;
    int selectionStart = 0;
    int selectionLength = 0;
};

enum class NumberKeyVerdict {
    take,    // the key goes on as it would
    pass,    // not taken, nothing said: a second point
    refuse,  // not taken and the field's message told; the digits typed right after it are its
             // own and go with it
};

// What a field of `rule` makes of `text` as the text it would show next: taken when it is a
// number of the rule (or empty, or a lone sign where the rule takes one); a second point
// passes; anything else is refused: a point in a field of whole numbers, "," or a sign where no
// number takes one, a letter (the "e" of "1e3"), a digit past the whole digits (a full field
// takes no more) or past the decimals (never cut or rounded unseen).
NumberKeyVerdict judgeNumberText(const NumberRule& rule, std::string_view text);

// What `key`, a character typed or tapped into a field holding `edit`, is under `rule`: the
// verdict on the text it gives. A key of more than one character (a step, a delete, a term key)
// is the behaviour's own, judged by the text it gives there.
NumberKeyVerdict judgeNumberKey(const NumberRule& rule, const NumberEdit& edit,
                                std::string_view key);

// The text a digit, "." or "-" gives: it takes the place of the selection, at the caret
// otherwise; a field showing a word (no number) gives the key alone.
std::string typedNumberText(const NumberEdit& edit, std::string_view key);

}  // namespace fc
