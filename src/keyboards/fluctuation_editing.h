#pragma once

// What a key of the fluctuation keyboard does to a percentage field that may hold a negative
// value. Toolkit-free: the behaviour bound to the field applies the answer.

#include <optional>
#include <string>
#include <string_view>

#include "base/decimal.h"

namespace fc {

struct FluctuationEdit {
    enum class Kind {
        stop,           // nothing changes and nobody is told
        setText,        // the whole text becomes `text`, then the owner is told
        insertAtCaret,  // `text` is typed at the caret (over a selection), then the owner is told
        priceRules,     // the key is edited as in a price field (digits without a minus, delete)
    };
    Kind kind = Kind::stop;
    std::string text;

    friend bool operator==(const FluctuationEdit&, const FluctuationEdit&) = default;
};

// The edit for one key: `text` is the field's text (none without a field or text); `caretAtStart`
// is true when the caret or the selection starts at the beginning of the text (or there is none);
// `numberKey` is true for the digits and "."; `step` is the keyboard's step (none when the keyboard
// has gone or its step is no number: "+" and "-" then stop).
// - "±" negates a number ("1.5" -> "-1.5", "-2" -> "2"); "+" and "-" add or subtract the step,
//   without a floor at zero and without rounding. A text that is no number (also "" and "-") stops.
// - A digit while the text holds a minus sign replaces the whole text when the caret stands at its
//   start, so no digit is typed in front of the sign. A "." there, and a digit or "." elsewhere,
//   is typed at the caret (in place of the selection), and the field's rule judges the text it
//   makes: a "." in front of the sign gives no number and is refused with the field's message,
//   the value kept; a second "." beside the one kept is passed over, as without a sign.
// - Every other key follows the price rules.
FluctuationEdit fluctuationEdit(const std::optional<std::string>& text, bool caretAtStart,
                                std::string_view title, bool numberKey,
                                std::optional<Decimal> step);

}  // namespace fc
