#pragma once

// What a number field takes as a person types into it, one rule for each kind of field (whole
// lots, points, periods, parameters, prices): which key changes the text, which is not taken, and
// which is refused with the field's own message. The fields' behaviours ask the rule before every
// key; the rule itself knows nothing of widgets.

#include <string>
#include <string_view>
#include <utility>

namespace fc {

struct NumberRule {
    // The most digits before the point: a digit past them is not taken, silently, as a full
    // field takes no more.
    int wholeDigits = 4;
    // The most digits after the point; 0 makes a field of whole numbers, which refuses a point.
    int decimals = 0;
    // The field's own message for a refused key.
    std::string refusal;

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
    // The digits of the largest whole number `most` (at least 1).
    static int digitsOf(long long most);
};

// A field's text and its selection (none: an empty one at the caret), counted in characters.
struct NumberEdit {
    std::string text;
    int selectionStart = 0;
    int selectionLength = 0;
};

enum class NumberKeyVerdict {
    take,    // the key goes on as it would
    pass,    // not taken, nothing said: a digit past the field's digits, a second point
    refuse,  // not taken and the field's message told; the digits typed right after it are its
             // own and go with it
};

// What `key`, typed or tapped into a field holding `edit`, is under `rule`. A digit takes the
// selection's place, or the place of a word the field shows instead of a number. "." is refused
// in a field of whole numbers, and so are "," and a sign: no field takes a negative number, a
// thousands separator or a comma for a point; so is a letter or any other character (the "e" of
// "1e3"). A digit past the decimals is refused (never cut or rounded unseen). A key of more than
// one character (a step, a delete, a term key) is the behaviour's own and always goes on.
NumberKeyVerdict judgeNumberKey(const NumberRule& rule, const NumberEdit& edit,
                                std::string_view key);

// The text a digit or "." gives: it takes the place of the selection, at the caret otherwise;
// a field showing a word (no number) gives the key alone.
std::string typedNumberText(const NumberEdit& edit, std::string_view key);

}  // namespace fc
