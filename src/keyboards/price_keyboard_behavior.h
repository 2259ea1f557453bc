#pragma once

// The behaviour that edits a numeric field from its keyboard: digits and "." at the caret (in
// place of the selection), delete, price-term keys that put a term word ("对手价", "市价", ...)
// into the field, and "+" and "-" that step the number (or the term's current price) by the
// keyboard's `minimumChange`, rounded to `marketDot` decimals. Every handled key is reported to
// the delegate.

#include <QtCore/qstring.h>

#include <array>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/decimal.h"
#include "base/signal.h"
#include "keyboards/keyboard_view.h"
#include "keyboards/number_rule.h"
#include "model/price_terms.h"

class QLineEdit;

namespace fc {

// What the owner of a numeric field hears from its behaviour; every requirement has a default.
class PriceKeyboardBehaviorDelegate {
public:
    PriceKeyboardBehaviorDelegate() = default;
    // A copy is an owner of its own, which lives and goes on its own.
    PriceKeyboardBehaviorDelegate(const PriceKeyboardBehaviorDelegate&) {}
    PriceKeyboardBehaviorDelegate& operator=(const PriceKeyboardBehaviorDelegate&) { return *this; }

    // The current price for a term word (the field's text), or nothing. Default: zero.
    virtual std::optional<Decimal> priceForTerm(const std::string& term) {
        (void)term;
        return Decimal();
    }
    // The field's text after a key was handled (nothing when the field or its text is gone).
    virtual void textDidChange(const std::optional<QString>& text) { (void)text; }
    // The same with the field (nullptr when gone).
    virtual void textFieldDidChangeText(QLineEdit* textField, const std::optional<QString>& text) {
        (void)textField;
        (void)text;
    }
    // False keeps the behaviour from handling the key at all. Default: true.
    virtual bool shouldHandleKey(const KeyModel& key) {
        (void)key;
        return true;
    }
    // The keyboard's close button was tapped (the field has already ended editing).
    virtual void keyboardDidClose(KeyboardView& keyboard) { (void)keyboard; }

    virtual ~PriceKeyboardBehaviorDelegate() = default;

private:
    friend class PriceKeyboardBehavior;
    // Lives exactly as long as the owner, so that a behaviour given the owner by pointer sees it
    // go.
    std::shared_ptr<const void> life_ = std::make_shared<char>();
};

// A number field as its screen binds it: its name among the screen's number fields (the fields
// of one kind, the rows of a list, share one), the rule of the numbers it takes and who shows
// the rule's message for a refused key.
struct NumberField {
    std::string name;
    NumberRule rule;
    std::function<void(const std::string&)> tell;
};

class PriceKeyboardBehavior : public KeyboardBehavior {
public:
    // The words a price field may hold instead of a number; "+" and "-" step their price.
    static constexpr auto priceTerms = price_terms::all;

    // Binds `textField` to `keyboard` (see KeyboardBehavior) as the number field `field`.
    static std::shared_ptr<PriceKeyboardBehavior> create(
        NoSelectTextField* textField, KeyboardView* keyboard, NumberField field,
        std::source_location where = std::source_location::current()) {
        return make<PriceKeyboardBehavior>(textField, keyboard, std::move(field), where);
    }
    // The field takes its rule's numbers from the start: every change of its text, whatever
    // makes it (a typed or tapped key, a delete, a step, a term word, a paste), is judged by the
    // text it gives. A change the rule refuses, or one the field cannot show whole, leaves the
    // field's text and selection as they were and the field's `tell` shows the rule's message;
    // the digits typed right after it (the fraction of a refused point, the number of a refused
    // sign, the rest of a number too long) are refused with it, silently, until a delete, a step
    // or the keyboard's close.
    explicit PriceKeyboardBehavior(NumberField field);

    // Binds `textField` to `keyboard` with a new number behaviour B as the field `field`.
    template <class B>
    static std::shared_ptr<B> make(NoSelectTextField* textField, KeyboardView* keyboard,
                                   NumberField field, std::source_location where) {
        auto behavior = std::make_shared<B>(std::move(field));
        behavior->bind(textField, keyboard, where);
        return behavior;
    }

    // Who hears of each number field as it is bound: the tests' census of number fields. The
    // running app has none, and nothing is kept for its fields.
    using BindingWatcher = void (*)(const std::shared_ptr<PriceKeyboardBehavior>& behavior);
    static void watchBindings(BindingWatcher watcher);

    // The field's name, as its screen bound it.
    const std::string& fieldName() const { return name_; }

    // The delegate, held weakly: a shared owner, or an owner given by pointer (one that keeps
    // this behaviour, or a widget that may go first); an owner that goes first is forgotten.
    void setDelegate(std::weak_ptr<PriceKeyboardBehaviorDelegate> delegate);
    void setDelegate(PriceKeyboardBehaviorDelegate* delegate);
    std::shared_ptr<PriceKeyboardBehaviorDelegate> delegate() const;

    // The decimals of stepped results; nothing writes them unrounded.
    std::optional<int> marketDot;

    // Changes the rule (a new contract's decimals), keeping who tells.
    void setNumberRule(NumberRule rule) { rule_ = std::move(rule); }
    const NumberRule& numberRule() const { return rule_; }

    void keyboardViewClose(KeyboardView& keyboard) override;
    void keyboardViewClickAt(KeyboardView& keyboard, const KeyModel& key) override;
    bool keyboardViewTypeKey(KeyboardView& keyboard, const std::string& title) override;

    // The text a stepped value is written as: its plain form without `marketDot`, otherwise
    // rounded half away from zero to that many decimals and written with exactly as many.
    static QString steppedText(const Decimal& value, std::optional<int> marketDot);

protected:
    // What a key makes of the field: nothing at all, no change but the owner told, or a new
    // text with the caret placed (-1: at its end).
    struct Change {
        enum class Kind { none, notifyOnly, text };
        Kind kind = Kind::none;
        QString text;
        int caret = -1;
        // Typed or deleted at the caret (an edit of the field), not set whole.
        bool edit = false;
    };
    // Whether the rule lets `key` make `change`; a refused change is told.
    bool ruleTakes(const KeyModel& key, const Change& change);
    // Puts a change's text into the field.
    void apply(const Change& change);
    // The change a digit or "." typed at the caret (over the selection) makes.
    Change typedChange(const QString& typed) const;
    void notify();

private:
    // Whether the field shows `text` whole (a field not shown yet takes any).
    bool showsWhole(const QString& text) const;
    // The field's text and selection as the rule reads them.
    NumberEdit currentEdit() const;
    // Refuses a key: the field stays, the rule's message is told.
    void refuse();
    void bound() override;

    Change numberKey(const std::string& title) const;
    Change stepKey(const std::string& title) const;
    Change deleteKey() const;

    std::weak_ptr<PriceKeyboardBehaviorDelegate> sharedDelegate_;
    PriceKeyboardBehaviorDelegate* rawDelegate_ = nullptr;
    std::weak_ptr<const void> rawDelegateLife_;
    std::string name_;
    NumberRule rule_;
    std::function<void(const std::string&)> tell_;
    // The field's text when a key was refused; the digits typed after it are refused while the
    // text stays so and the person has not placed the caret anew.
    std::optional<QString> refusedAt_;
    Connection caretPlaced_;
};

// The number keyboard's behaviour (lots, points, periods): the price behaviour; a field of lots
// takes the rule of whole lots.
class NumberKeyboardBehavior : public PriceKeyboardBehavior {
public:
    // The most digits a lots field takes: lots up to 9999, which every lots field shows whole.
    static constexpr int maxLotsDigits = 4;

    using PriceKeyboardBehavior::PriceKeyboardBehavior;
    static std::shared_ptr<NumberKeyboardBehavior> create(
        NoSelectTextField* textField, KeyboardView* keyboard, NumberField field,
        std::source_location where = std::source_location::current()) {
        return make<NumberKeyboardBehavior>(textField, keyboard, std::move(field), where);
    }

    // A field of whole lots (NumberRule::lots) named `name`; `refuse` tells the user why a key
    // was refused.
    static NumberField wholeLots(std::string name, std::function<void()> refuse);
};
class StopLossPriceKeyboardBehavior : public PriceKeyboardBehavior {
public:
    using PriceKeyboardBehavior::PriceKeyboardBehavior;
    static std::shared_ptr<StopLossPriceKeyboardBehavior> create(
        NoSelectTextField* textField, KeyboardView* keyboard, NumberField field,
        std::source_location where = std::source_location::current()) {
        return make<StopLossPriceKeyboardBehavior>(textField, keyboard, std::move(field), where);
    }
};

// Binds `textField` to `keyboard` with a new number behaviour as the number field `field`: a
// number field is bound with its name and rule.
template <class Behavior, class Keyboard>
requires std::derived_from<Behavior, PriceKeyboardBehavior> Keypad<Keyboard, Behavior> bindKeypad(
    NoSelectTextField* textField, Keyboard* keyboard, NumberField field,
    std::source_location where = std::source_location::current()) {
    return {keyboard,
            PriceKeyboardBehavior::make<Behavior>(textField, keyboard, std::move(field), where)};
}

}  // namespace fc
