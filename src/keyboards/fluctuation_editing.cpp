#include "keyboards/fluctuation_editing.h"

#include "intl/number_text.h"

namespace fc {

FluctuationEdit fluctuationEdit(const std::optional<std::string>& text, bool caretAtStart,
                                std::string_view title, bool numberKey,
                                std::optional<Decimal> step) {
    using Kind = FluctuationEdit::Kind;
    const Decimal value = text ? makeDecimalNumber(*text) : Decimal::nan();
    if (title == "±") {
        if (value.isNaN()) return {};
        return {Kind::setText, (Decimal() - value).toString()};
    }
    if (title == "+" || title == "-") {
        if (value.isNaN() || !step || step->isNaN()) return {};
        return {Kind::setText, (title == "+" ? value + *step : value - *step).toString()};
    }
    if (numberKey && text && text->find('-') != std::string::npos) {
        // A digit in front of the sign starts a new number. A point there makes no number: it is
        // typed at the caret like any other key, and the field's rule refuses the text it gives.
        if (caretAtStart && title != ".") return {Kind::setText, std::string(title)};
        return {Kind::insertAtCaret, std::string(title)};
    }
    return {Kind::priceRules, {}};
}

}  // namespace fc
