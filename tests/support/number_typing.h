#pragma once

// What a person types into a number field, the same for every field: a point, a comma, a minus
// over the value shown, a zero, a long run of digits, an exponent, letters and a paste. Each
// number field is driven with all of them, and what it keeps and whether it says why are checked
// against its kind (whole numbers of some digits, or prices of some decimals).

#include <QtGui/qclipboard.h>
#include <QtWidgets/qapplication.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "keyboards/text_fields.h"
#include "support/number_field_census.h"
#include "support/ui_driver.h"

namespace fc::testing {

struct NumberTyping {
    const char* name;
    const char* typed;   // typed over the field's value, which the focus selects whole
    bool paste = false;  // pasted with Ctrl+V instead
};

inline constexpr std::array<NumberTyping, 8> kNumberTypings = {{
    {"point", "2.5"},
    {"comma", "1,5"},
    {"minus over the value", "-25"},
    {"zero", "0"},
    {"long digits", "99999999"},
    {"exponent", "1e3"},
    {"letters", "abc"},
    {"paste", "25", true},
}};

// The value each field shows, selected, when a typing starts; a ratio field shows a ratio.
inline constexpr const char* kShownNumber = "5";
inline constexpr const char* kShownRatio = "0.5";

// What a field keeps after a typing, and whether it tells why it refused a key.
struct NumberKept {
    std::string text;
    bool told = false;
};

// The outcome for a field of whole numbers of at most `digits` digits (two at least). A field
// full of digits says so; a paste is its keys typed one by one.
inline NumberKept keptByWholeField(const NumberTyping& t, int digits) {
    const std::string name = t.name;
    if (name == "point") return {"2", true};
    if (name == "comma") return {"1", true};
    if (name == "minus over the value") return {kShownNumber, true};
    if (name == "zero") return {"0", false};
    if (name == "long digits") {
        const std::size_t typed = std::string_view(t.typed).size();
        const std::size_t most = static_cast<std::size_t>(digits);
        return {std::string(std::min(typed, most), '9'), typed > most};
    }
    if (name == "exponent") return {"1", true};
    if (name == "letters") return {kShownNumber, true};
    return {t.typed, false};  // a paste
}

// The outcome for a price field of `decimals` decimals (at least one) and seven whole digits,
// or as many as its width shows.
inline NumberKept keptByPriceField(const NumberTyping& t, int decimals, int wholeDigits = 7) {
    const std::string name = t.name;
    if (decimals <= 0 || name != "point") return keptByWholeField(t, wholeDigits);
    return {"2.5", false};
}

// The outcome for a percentage that may be negative (hundredths, three whole digits): a minus
// typed first is its sign.
inline NumberKept keptBySignedPercentage(const NumberTyping& t) {
    if (std::string(t.name) == "minus over the value") return {"-25", false};
    return keptByPriceField(t, 2, 3);
}

// The outcome for a ratio above 0 and below 1, once its editing ends: no typing gives one (a
// digit before the point, a sign or a letter is refused at once, a lone 0 as the editing ends),
// so each leaves the ratio shown (kShownRatio) and says why.
inline NumberKept keptByRatioField(const NumberTyping&) {
    return {kShownRatio, true};
}

// Whether the field shows its whole text: a kept value is never wider than its field.
inline bool showsWhole(const QLineEdit& field) {
    return fc::showsWhole(field, field.text());
}

// Types `t` into `field` as a person does: the field shows `shown`, is tapped, which gives it the
// focus with its value selected and brings up its keypad (`begin` lets the screen settle, the
// keypad's slide), and the keys, or a paste, go where the focus is. The census of number fields
// counts the field as driven. A field that goes out of view with its keypad is brought back by
// `reopen`, the screen's way, before the tap.
inline void typeNumber(Driver driver, NoSelectTextField* field, const NumberTyping& t,
                       const std::function<void()>& begin, const char* shown = kShownNumber,
                       const std::function<void()>& reopen = {}) {
    numberFieldCensus().noteDriven(field);
    const std::string name = numberFieldCensus().nameOf(field);
    if (field->hasFocus()) {
        field->clearFocus();  // the keypad goes down, out of the way
        advance(std::chrono::milliseconds(300));
    }
    if (reopen) reopen();
    field->setText(QString::fromLatin1(shown));
    // The tap lands on what the window shows at the middle of the field's box (the field when it
    // has none), as a finger does.
    QWidget* window = field->window();
    const QWidget* box = field->owner() ? static_cast<QWidget*>(field->owner()) : field;
    const QPoint centre = box->mapTo(window, box->rect().center());
    QWidget* hit = window->childAt(centre);
    driver.tap(window, centre);
    if (begin) begin();
    ASSERT_TRUE(field->hasFocus())
        << name << ": a tap on the field gives it no focus; it lands on "
        << (hit ? hit->metaObject()->className() + (" " + hit->objectName().toStdString())
                : std::string("nothing"));
    ASSERT_EQ(field->selectedText(), QString::fromLatin1(shown))
        << name << ": a tap on the field leaves its value unselected";
    if (t.paste) {
        QApplication::clipboard()->setText(QString::fromLatin1(t.typed));
        driver.key(Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
        return;
    }
    driver.keys(QString::fromLatin1(t.typed));
}

}  // namespace fc::testing
