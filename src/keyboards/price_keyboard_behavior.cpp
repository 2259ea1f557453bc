#include "keyboards/price_keyboard_behavior.h"

#include <QtWidgets/qlineedit.h>

#include <algorithm>

#include "intl/number_text.h"
#include "keyboards/text_fields.h"
#include "ui/input_view.h"
#include "ui/while_alive.h"

namespace fc {

namespace {

// True when every character of `text` is one of `allowed`.
bool holdsOnlyCharacters(const QString& text, std::u16string_view allowed) {
    return std::all_of(text.begin(), text.end(), [&](QChar c) {
        return allowed.find(c.unicode()) != std::u16string_view::npos;
    });
}

bool isPriceTerm(const QString& text) {
    return price_terms::isTerm(text.toStdString());
}

}  // namespace

void PriceKeyboardBehavior::setDelegate(std::weak_ptr<PriceKeyboardBehaviorDelegate> delegate) {
    sharedDelegate_ = std::move(delegate);
    rawDelegate_ = nullptr;
    rawDelegateLife_.reset();
}

void PriceKeyboardBehavior::setDelegate(PriceKeyboardBehaviorDelegate* delegate) {
    sharedDelegate_.reset();
    rawDelegate_ = delegate;
    rawDelegateLife_.reset();
    if (delegate != nullptr) rawDelegateLife_ = delegate->life_;
}

std::shared_ptr<PriceKeyboardBehaviorDelegate> PriceKeyboardBehavior::delegate() const {
    if (rawDelegate_ == nullptr) return sharedDelegate_.lock();
    if (rawDelegateLife_.expired()) return nullptr;
    // Not owned: the owner is still there.
    return std::shared_ptr<PriceKeyboardBehaviorDelegate>(std::shared_ptr<void>(), rawDelegate_);
}

namespace {

PriceKeyboardBehavior::BindingWatcher bindingWatcher = nullptr;

}  // namespace

PriceKeyboardBehavior::PriceKeyboardBehavior(NumberField field)
    : name_(std::move(field.name)), rule_(std::move(field.rule)), tell_(std::move(field.tell)) {}

void PriceKeyboardBehavior::watchBindings(BindingWatcher watcher) {
    bindingWatcher = watcher;
}

void PriceKeyboardBehavior::bound() {
    if (bindingWatcher != nullptr) {
        bindingWatcher(std::static_pointer_cast<PriceKeyboardBehavior>(shared_from_this()));
    }
    // What was refused ends with the editing: the next editing starts afresh, whatever text the
    // screen then gives the field.
    if (QLineEdit* field = textField()) {
        QObject::connect(field, &QLineEdit::editingFinished, field, [weak = weak_from_this()] {
            if (auto self = std::static_pointer_cast<PriceKeyboardBehavior>(weak.lock())) {
                self->refusedAt_.reset();
            }
        });
    }
    // So does a new start within the editing: a select-all, a caret key or a click.
    if (auto* field = dynamic_cast<NoSelectTextField*>(textField())) {
        caretPlaced_ =
            ui::connectWhileAlive(field, field->caretPlaced, [this] { refusedAt_.reset(); });
    }
}

NumberEdit PriceKeyboardBehavior::currentEdit() const {
    NumberEdit edit;
    edit.text = fieldText().value_or(QString()).toStdString();
    if (QLineEdit* field = textField()) {
        if (field->hasSelectedText()) {
            edit.selectionStart = field->selectionStart();
            edit.selectionLength = field->selectionLength();
        } else {
            edit.selectionStart = field->cursorPosition();
        }
    }
    return edit;
}

void PriceKeyboardBehavior::refuse() {
    // One message for a run of refused keys ("abc", the "-" of "-25", the rest of "99999999").
    const QString text = fieldText().value_or(QString());
    if (refusedAt_ && *refusedAt_ == text) return;
    refusedAt_ = text;
    if (tell_ && !rule_.refusal.empty()) tell_(rule_.refusal);
}

bool PriceKeyboardBehavior::showsWhole(const QString& text) const {
    QLineEdit* field = textField();
    return !field || !field->isVisible() || fc::showsWhole(*field, text);
}

bool PriceKeyboardBehavior::ruleTakes(const KeyModel& key, const Change& change) {
    const bool typed = key.type == KeyboardKeyType::number;
    if (!typed) refusedAt_.reset();  // a delete or a step ends what was refused
    if (typed && refusedAt_) {
        if (fieldText().value_or(QString()) == *refusedAt_) return false;
        refusedAt_.reset();
    }
    if (change.kind != Change::Kind::text) return true;
    const QString current = fieldText().value_or(QString());
    // A delete never keeps a person from taking back what the rule would not have let in.
    if (key.type == KeyboardKeyType::delete_ &&
        (judgeNumberText(rule_, current.toStdString()) != NumberKeyVerdict::take ||
         !showsWhole(current))) {
        return true;
    }
    // A term word is the field's own; it has only to show whole.
    const NumberKeyVerdict verdict = isPriceTerm(change.text)
                                         ? NumberKeyVerdict::take
                                         : judgeNumberText(rule_, change.text.toStdString());
    switch (verdict) {
        case NumberKeyVerdict::take:
            // A field full to its width takes no more, as a field full of digits takes none:
            // a number is never shown cut.
            if (showsWhole(change.text)) return true;
            refuse();
            return false;
        case NumberKeyVerdict::pass:
            return false;
        case NumberKeyVerdict::refuse:
            refuse();
            return false;
    }
    return false;
}

void PriceKeyboardBehavior::apply(const Change& change) {
    if (change.kind != Change::Kind::text) return;
    QLineEdit* field = textField();
    if (change.edit && field != nullptr && fieldText()) {
        // A key typed or deleted is an edit of the field, as the person made it.
        field->selectAll();
        field->insert(change.text);
    } else {
        setFieldText(change.text);
    }
    if (field != nullptr) {
        field->setCursorPosition(change.caret < 0 ? static_cast<int>(change.text.size())
                                                  : change.caret);
    }
}

bool PriceKeyboardBehavior::keyboardViewTypeKey(KeyboardView& keyboard, const std::string& title) {
    // A digit, a point, a step and a delete act as taps on their keys, judged there by the text
    // the key makes, the same as from the keypad.
    if (title.size() != 1 || title == "+") return false;
    if (title.front() >= '0' && title.front() <= '9') return false;
    if (title == "." && keyboard.key(title) != nullptr) return false;
    // The computer's "-" is a sign, never the keypad's step: taken in front of the number of a
    // field that takes one.
    if (title == "-" && rule_.takesSign) {
        auto keepAlive = shared_from_this();
        if (auto d = delegate(); d && !d->shouldHandleKey({KeyboardKeyType::number, title, {}})) {
            return true;
        }
        const Change change = typedChange(QString::fromStdString(title));
        if (ruleTakes({KeyboardKeyType::number, title, {}}, change)) {
            apply(change);
            notify();
        }
        return true;
    }
    switch (judgeNumberKey(rule_, currentEdit(), title)) {
        case NumberKeyVerdict::take:
            return false;
        case NumberKeyVerdict::pass:
            return true;
        case NumberKeyVerdict::refuse:
            refuse();
            return true;
    }
    return true;
}

void PriceKeyboardBehavior::keyboardViewClose(KeyboardView& keyboard) {
    refusedAt_.reset();
    KeyboardBehavior::keyboardViewClose(keyboard);
    if (auto d = delegate()) d->keyboardDidClose(keyboard);
}

void PriceKeyboardBehavior::keyboardViewClickAt(KeyboardView&, const KeyModel& key) {
    // The behaviour stays while it handles the key, whatever its delegate does meanwhile.
    auto keepAlive = shared_from_this();
    if (auto d = delegate(); d && !d->shouldHandleKey(key)) return;
    Change change{Change::Kind::notifyOnly, {}, -1};
    if (key.title) {
        switch (key.type) {
            case KeyboardKeyType::other:
                break;
            case KeyboardKeyType::number:
                change = numberKey(*key.title);
                break;
            case KeyboardKeyType::function:
                change = stepKey(*key.title);
                break;
            case KeyboardKeyType::delete_:
                change = deleteKey();
                break;
        }
    }
    if (!ruleTakes(key, change)) return;
    if (change.kind == Change::Kind::none) return;
    apply(change);
    notify();
}

PriceKeyboardBehavior::Change PriceKeyboardBehavior::typedChange(const QString& typed) const {
    const NumberEdit edit = currentEdit();
    const std::string text = typedNumberText(edit, typed.toStdString());
    const bool replacedWord = text == typed.toStdString() && edit.text != "";
    const int caret = replacedWord ? -1 : edit.selectionStart + static_cast<int>(typed.size());
    return {Change::Kind::text, QString::fromStdString(text), caret, true};
}

PriceKeyboardBehavior::Change PriceKeyboardBehavior::numberKey(const std::string& title) const {
    const QString t = QString::fromStdString(title);
    const std::optional<QString> text = fieldText();
    const QString fresh = t == "." ? QStringLiteral("0.") : t;
    // A field without a number (none, or a term word) takes the key alone.
    const bool signedNumber = rule_.takesSign;
    if (!text || !holdsOnlyCharacters(*text, signedNumber ? u"-.0123456789" : u".0123456789")) {
        return {Change::Kind::text, fresh, -1};
    }
    if (textField() == nullptr) return {Change::Kind::notifyOnly, {}, -1};
    // A digit or "." takes the place of the selection: a "." only when none stays beside it.
    QString kept = *text;
    if (QLineEdit* field = textField(); field->hasSelectedText()) {
        kept.remove(field->selectionStart(), field->selectionLength());
    }
    if (t == "." && kept.contains('.')) return {};
    return typedChange(t);
}

PriceKeyboardBehavior::Change PriceKeyboardBehavior::stepKey(const std::string& title) const {
    const bool plusMinus =
        !title.empty() && std::string_view("+-").find(title) != std::string::npos;
    if (!plusMinus) {
        // A price-term key: its word, with "价" unless it ends so already.
        QString word = QString::fromStdString(title);
        if (!word.endsWith(QString::fromUtf8("价"))) word += QString::fromUtf8("价");
        return {Change::Kind::text, word, -1};
    }
    const bool plus = title == "+";
    const std::optional<QString> text = fieldText();
    KeyboardView* board = keyboard();
    if (text && isPriceTerm(*text)) {
        const auto d = delegate();
        const std::optional<Decimal> price =
            d ? d->priceForTerm(text->toStdString()) : std::optional<Decimal>();
        if (!(price && price->isNaN()) && board != nullptr) {
            if (!price) return {Change::Kind::text, QString(), -1};
            const Decimal step = board->minimumChange();
            const Decimal result = plus ? *price + step : *price - step;
            return {Change::Kind::text, steppedText(result, marketDot), -1};
        }
        // Otherwise on as for a number, which a term word is not.
    }
    const Decimal value = makeDecimalNumber(text.value_or(QString()).toStdString());
    if (value.isNaN()) return {};
    if (board == nullptr) return {Change::Kind::notifyOnly, {}, -1};
    const Decimal step = board->minimumChange();
    if (step.isNaN()) return {};
    const Decimal result = plus ? value + step : value - step;
    if (result.toDouble() <= 0) return {Change::Kind::text, QStringLiteral("0"), -1};
    return {Change::Kind::text, steppedText(result, marketDot), -1};
}

PriceKeyboardBehavior::Change PriceKeyboardBehavior::deleteKey() const {
    QLineEdit* field = textField();
    const std::optional<QString> text = fieldText();
    if (field == nullptr || !text) return {Change::Kind::notifyOnly, {}, -1};
    if (!holdsOnlyCharacters(*text, u"-.0123456789")) {  // a term word
        return {Change::Kind::text, QString(), -1};
    }
    QString next = *text;
    int caret = field->cursorPosition();
    if (field->hasSelectedText()) {
        caret = field->selectionStart();
        next.remove(caret, field->selectionLength());
    } else if (caret > 0) {
        next.remove(--caret, 1);
    }
    if (next.startsWith('.')) {
        next.prepend('0');
        ++caret;
    }
    return {Change::Kind::text, next, caret, true};
}

void PriceKeyboardBehavior::notify() {
    if (auto d = delegate()) d->textDidChange(fieldText());
    if (auto d = delegate()) d->textFieldDidChangeText(textField(), fieldText());
}

NumberField NumberKeyboardBehavior::wholeLots(std::string name, std::function<void()> refuse) {
    return {std::move(name), NumberRule::lots("请输入手数"),
            [refuse = std::move(refuse)](const std::string&) {
                if (refuse) refuse();
            }};
}

QString PriceKeyboardBehavior::steppedText(const Decimal& value, std::optional<int> marketDot) {
    if (!marketDot) return QString::fromStdString(value.toString());
    const Decimal rounded = value.rounded(*marketDot, RoundingMode::halfAwayFromZero);
    if (rounded.isNaN()) return {};
    return QString::fromStdString(formatNumber(rounded, *marketDot, *marketDot));
}

}  // namespace fc
