#include "keyboards/price_keyboard_behavior.h"

#include <QtWidgets/qlineedit.h>

#include <algorithm>

#include "intl/number_text.h"
#include "keyboards/text_fields.h"
#include "ui/input_view.h"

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

void PriceKeyboardBehavior::takeNumbers(NumberRule rule,
                                        std::function<void(const std::string&)> tell) {
    rule_ = std::move(rule);
    tell_ = std::move(tell);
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
        caretPlaced_ = field->caretPlaced.connect([this] { refusedAt_.reset(); });
    }
}

NumberKeyVerdict PriceKeyboardBehavior::judge(const std::string& title) const {
    return judgeNumberKey(*rule_, currentEdit(), title);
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
    // One message for a run of refused keys ("abc", the "-" of "-25").
    const QString text = fieldText().value_or(QString());
    if (refusedAt_ && *refusedAt_ == text) return;
    refusedAt_ = text;
    if (tell_ && rule_ && !rule_->refusal.empty()) tell_(rule_->refusal);
}

bool PriceKeyboardBehavior::showsWhole(const QString& text) const {
    QLineEdit* field = textField();
    return !field || !field->isVisible() || fc::showsWhole(*field, text);
}

bool PriceKeyboardBehavior::ruleTakes(const KeyModel& key) {
    if (!rule_) return true;
    if (key.type != KeyboardKeyType::number || !key.title) {
        refusedAt_.reset();  // a delete or a step ends what was refused
        if (key.type == KeyboardKeyType::function && key.title && *key.title == "+") {
            const Decimal value = makeDecimalNumber(fieldText().value_or(QString()).toStdString());
            if (value.isNaN()) return true;
            const Decimal next = (value + Decimal::fromInt(1)).rounded(0, RoundingMode::towardZero);
            return static_cast<int>(next.toString().size()) <= rule_->wholeDigits;
        }
        return true;
    }
    if (refusedAt_) {
        if (fieldText().value_or(QString()) == *refusedAt_) return false;
        refusedAt_.reset();
    }
    switch (judge(*key.title)) {
        case NumberKeyVerdict::take:
            // A field full to its width takes no more, as a field full of digits takes none:
            // a number is never shown cut.
            return showsWhole(QString::fromStdString(typedNumberText(currentEdit(), *key.title)));
        case NumberKeyVerdict::pass:
            return false;
        case NumberKeyVerdict::refuse:
            refuse();
            return false;
    }
    return false;
}

bool PriceKeyboardBehavior::keyboardViewTypeKey(KeyboardView&, const std::string& title) {
    // A digit, a step and a delete act as taps on their keys, judged there.
    if (!rule_ || title.size() != 1 || title == "+") return false;
    if (title.front() >= '0' && title.front() <= '9') return false;
    if (title == "." && refusedAt_ && fieldText().value_or(QString()) == *refusedAt_) return true;
    switch (judge(title)) {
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
    if (!ruleTakes(key)) return;
    Outcome outcome = Outcome::notify;
    if (key.title) {
        switch (key.type) {
            case KeyboardKeyType::other:
                break;
            case KeyboardKeyType::number:
                outcome = numberKey(*key.title);
                break;
            case KeyboardKeyType::function:
                outcome = stepKey(*key.title);
                break;
            case KeyboardKeyType::delete_:
                outcome = deleteKey();
                break;
        }
    }
    if (outcome == Outcome::notify) notify();
}

PriceKeyboardBehavior::Outcome PriceKeyboardBehavior::numberKey(const std::string& title) {
    QLineEdit* field = textField();
    const QString t = QString::fromStdString(title);
    const std::optional<QString> text = fieldText();
    const QString fresh = t == "." ? QStringLiteral("0.") : t;
    if (!text) {
        setFieldText(fresh);
        return Outcome::notify;
    }
    if (!holdsOnlyCharacters(*text, u".0123456789")) {  // a term word
        setFieldText(fresh);
        return Outcome::notify;
    }
    // A digit or "." takes the place of the selection: a "." only when none stays beside it.
    QString kept = *text;
    if (field != nullptr && field->hasSelectedText()) {
        kept.remove(field->selectionStart(), field->selectionLength());
    }
    if (t == "." && kept.contains('.')) return Outcome::stop;
    if (field != nullptr) field->insert(t);
    return Outcome::notify;
}

PriceKeyboardBehavior::Outcome PriceKeyboardBehavior::stepKey(const std::string& title) {
    const bool plusMinus =
        !title.empty() && std::string_view("+-").find(title) != std::string::npos;
    if (!plusMinus) {
        // A price-term key: its word, with "价" unless it ends so already.
        QString word = QString::fromStdString(title);
        if (!word.endsWith(QString::fromUtf8("价"))) word += QString::fromUtf8("价");
        setFieldText(word);
        return Outcome::notify;
    }
    const bool plus = title == "+";
    const std::optional<QString> text = fieldText();
    KeyboardView* board = keyboard();
    if (text && isPriceTerm(*text)) {
        const auto d = delegate();
        const std::optional<Decimal> price =
            d ? d->priceForTerm(text->toStdString()) : std::optional<Decimal>();
        if (!(price && price->isNaN()) && board != nullptr) {
            if (!price) {
                setFieldText(QString());
                return Outcome::notify;
            }
            const Decimal step = board->minimumChange();
            const Decimal result = plus ? *price + step : *price - step;
            setFieldText(steppedText(result, marketDot));
            return Outcome::notify;
        }
        // Otherwise on as for a number, which a term word is not.
    }
    const Decimal value = makeDecimalNumber(text.value_or(QString()).toStdString());
    if (value.isNaN()) return Outcome::stop;
    if (board == nullptr) return Outcome::notify;
    const Decimal step = board->minimumChange();
    if (step.isNaN()) return Outcome::stop;
    const Decimal result = plus ? value + step : value - step;
    if (result.toDouble() <= 0) {
        setFieldText(QStringLiteral("0"));
        return Outcome::notify;
    }
    setFieldText(steppedText(result, marketDot));
    return Outcome::notify;
}

PriceKeyboardBehavior::Outcome PriceKeyboardBehavior::deleteKey() {
    QLineEdit* field = textField();
    const std::optional<QString> text = fieldText();
    if (field == nullptr || !text) return Outcome::notify;
    if (!holdsOnlyCharacters(*text, u"-.0123456789")) {  // a term word
        setFieldText(QString());
        return Outcome::notify;
    }
    field->backspace();
    if (field->text().startsWith('.')) field->insert(QStringLiteral("0"));
    return Outcome::notify;
}

void PriceKeyboardBehavior::notify() {
    if (auto d = delegate()) d->textDidChange(fieldText());
    if (auto d = delegate()) d->textFieldDidChangeText(textField(), fieldText());
}

void NumberKeyboardBehavior::takeWholeLots(std::function<void()> refuse) {
    takeNumbers(NumberRule::lots("请输入手数"), [refuse = std::move(refuse)](const std::string&) {
        if (refuse) refuse();
    });
}

QString PriceKeyboardBehavior::steppedText(const Decimal& value, std::optional<int> marketDot) {
    if (!marketDot) return QString::fromStdString(value.toString());
    const Decimal rounded = value.rounded(*marketDot, RoundingMode::halfAwayFromZero);
    if (rounded.isNaN()) return {};
    return QString::fromStdString(formatNumber(rounded, *marketDot, *marketDot));
}

}  // namespace fc
