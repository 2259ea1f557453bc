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

void PriceKeyboardBehavior::keyboardViewClose(KeyboardView& keyboard) {
    KeyboardBehavior::keyboardViewClose(keyboard);
    if (auto d = delegate()) d->keyboardDidClose(keyboard);
}

void PriceKeyboardBehavior::keyboardViewClickAt(KeyboardView&, const KeyModel& key) {
    // The behaviour stays while it handles the key, whatever its delegate does meanwhile.
    auto keepAlive = shared_from_this();
    if (auto d = delegate(); d && !d->shouldHandleKey(key)) return;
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
    wholeLots_ = true;
    refuse_ = std::move(refuse);
}

void NumberKeyboardBehavior::keyboardViewClose(KeyboardView& keyboard) {
    refusedPointAt_.reset();
    PriceKeyboardBehavior::keyboardViewClose(keyboard);
}

void NumberKeyboardBehavior::keyboardViewClickAt(KeyboardView& keyboard, const KeyModel& key) {
    if (wholeLots_ && refusesLotsKey(key)) return;
    PriceKeyboardBehavior::keyboardViewClickAt(keyboard, key);
}

void NumberKeyboardBehavior::keyboardViewMissKey(KeyboardView&, const std::string& title) {
    if (!wholeLots_ || (title != "." && title != ",")) return;
    refusedPointAt_ = fieldText().value_or(QString());
    if (refuse_) refuse_();
}

bool NumberKeyboardBehavior::refusesLotsKey(const KeyModel& key) {
    if (key.type != KeyboardKeyType::number || !key.title) {
        refusedPointAt_.reset();  // a delete or a step ends the fraction
        if (key.type == KeyboardKeyType::function && key.title && *key.title == "+") {
            const Decimal lots = makeDecimalNumber(fieldText().value_or(QString()).toStdString());
            if (lots.isNaN()) return false;
            const Decimal next = lots + Decimal::fromInt(1);
            return next.toString().size() > static_cast<std::size_t>(maxLotsDigits);
        }
        return false;
    }
    const std::optional<QString> text = fieldText();
    if (refusedPointAt_) {
        if (text.value_or(QString()) == *refusedPointAt_) return true;
        refusedPointAt_.reset();
    }
    // The lots the digit would give: it takes the place of the selection, or of a term word.
    QString kept = text.value_or(QString());
    if (!holdsOnlyCharacters(kept, u"0123456789")) kept.clear();
    QLineEdit* field = textField();
    if (field != nullptr && field->hasSelectedText() && !kept.isEmpty()) {
        kept.remove(field->selectionStart(), field->selectionLength());
    }
    return kept.size() + 1 > maxLotsDigits;
}

QString PriceKeyboardBehavior::steppedText(const Decimal& value, std::optional<int> marketDot) {
    if (!marketDot) return QString::fromStdString(value.toString());
    const Decimal rounded = value.rounded(*marketDot, RoundingMode::halfAwayFromZero);
    if (rounded.isNaN()) return {};
    return QString::fromStdString(formatNumber(rounded, *marketDot, *marketDot));
}

}  // namespace fc
