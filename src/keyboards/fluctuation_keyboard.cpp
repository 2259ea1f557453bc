/*
 * Builds the keypad for a percentage that may go below zero and turns a tap into an edit of the
 * bound field. The behaviour hands the field's text, the caret and the keyboard's step to
 * fluctuationEdit and carries out the answer: it stops, leaves the key to the price behaviour, or
 * makes a Change that must pass ruleTakes before apply and notify run.
 */
#include "keyboards/fluctuation_keyboard.h"

#include <QtWidgets/qlineedit.h>

#include <algorithm>

#include "keyboards/fluctuation_editing.h"
#include "keyboards/text_fields.h"

namespace fc {

namespace {

constexpr int kFluctuationTitleInset = 8;

}  // namespace

FluctuationKeyboard::FluctuationKeyboard() : KeypadKeyboard(QStringLiteral("设置涨幅(%)")) {}

FluctuationKeyboard* FluctuationKeyboard::create(double safeBottom) {
    auto* keyboard = new FluctuationKeyboard();
    keyboard->setMinimumChange(Decimal::fromInt(1));
    keyboard->buildKeys(fluctuationKeypadLayout(screenWidth(), hairline()), safeBottom);
    return keyboard;
}

void FluctuationKeyboard::layoutTitles() {
    QLabel* title = titleLabel();
    const QWidget* area = titleContainer();
    const int height = title->sizeHint().height();
    // Clamped because an area narrower than both insets would give a negative width; an area 331
    // wide leaves 315 for the title.
    title->setGeometry(kFluctuationTitleInset, (area->height() - height) / 2,
                       std::max(area->width() - 2 * kFluctuationTitleInset, 0), height);
}

void FluctuationKeyboardBehavior::keyboardViewClickAt(KeyboardView& keyboard, const KeyModel& key) {
    // Holds the behaviour until the method returns, since code told of the edit may drop the last
    // other reference to it.
    auto keepAlive = shared_from_this();
    auto delegate = this->delegate();
    if (delegate && !delegate->shouldHandleKey(key)) return;
    QLineEdit* field = textField();
    const std::optional<QString> text = fieldText();
    // The caret, or the start of the selection, at the very beginning (or no field at all).
    const bool caretAtStart =
        field == nullptr ||
        (field->hasSelectedText() ? field->selectionStart() : field->cursorPosition()) == 0;
    std::optional<Decimal> step;
    if (KeyboardView* bound = this->keyboard()) step = bound->minimumChange();
    const FluctuationEdit edit = fluctuationEdit(
        text ? std::optional(text->toStdString()) : std::nullopt, caretAtStart,
        key.title.value_or(std::string()), key.type == KeyboardKeyType::number, step);
    Change change;
    switch (edit.kind) {
        case FluctuationEdit::Kind::stop:
            return;
        case FluctuationEdit::Kind::priceRules:
            PriceKeyboardBehavior::keyboardViewClickAt(keyboard, key);
            return;
        case FluctuationEdit::Kind::setText:
            change = {Change::Kind::text, QString::fromStdString(edit.text), -1};
            break;
        case FluctuationEdit::Kind::insertAtCaret:
            change = typedChange(QString::fromStdString(edit.text));
            break;
    }
    // Without a field there is no text to change, so the edit is cut down to a report.
    if (field == nullptr) change.kind = Change::Kind::notifyOnly;
    // A change the rule refuses ends here, before apply and notify.
    if (!ruleTakes(key, change)) return;
    apply(change);
    notify();
}

}  // namespace fc
