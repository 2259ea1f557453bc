// The editing of a numeric field from its keyboard, as one table: the field's text and caret, the
// key, the step and decimals, what the owner answers, and what the field then holds and whether
// the owner heard of it.

#include "keyboards/price_keyboard_behavior.h"

#include <QtCore/qpointer.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "keyboards/number_keyboard.h"
#include "keyboards/price_keyboard.h"
#include "keyboards/text_fields.h"
#include "support/number_field_census.h"
#include "support/ui_driver.h"

namespace fc {
namespace {

// The owner of the field: answers the term price and the key veto as told, writes down what it
// hears.
struct PriceFieldOwner : PriceKeyboardBehaviorDelegate {
    enum class Price { unanswered, value, none, nan };
    Price price = Price::unanswered;
    std::string priceValue;
    std::string vetoed;
    std::vector<std::optional<QString>> texts;
    std::vector<QLineEdit*> fields;
    virtual ~PriceFieldOwner() = default;

    std::optional<Decimal> priceForTerm(const std::string& term) override {
        switch (price) {
            case Price::unanswered:
                return PriceKeyboardBehaviorDelegate::priceForTerm(term);
            case Price::value:
                return Decimal::parse(priceValue);
            case Price::none:
                return std::nullopt;
            case Price::nan:
                return Decimal::nan();
        }
        return std::nullopt;
    }
    void textDidChange(const std::optional<QString>& text) override { texts.push_back(text); }
    void textFieldDidChangeText(QLineEdit* field, const std::optional<QString>&) override {
        fields.push_back(field);
    }
    bool shouldHandleKey(const KeyModel& key) override { return key.title != vetoed; }
};

TEST(PriceKeyboardBehaviorTest, KeysEditTheFieldAsTheTableSays) {
    using P = PriceFieldOwner::Price;
    struct Case {
        std::optional<const char*> text;  // nothing: the field has no text
        int caret;                        // -1: at the end
        int selection;                    // characters selected from the caret on
        const char* key;
        const char* step;  // nullptr: the keyboard's own
        std::optional<int> marketDot;
        P price;
        std::optional<const char*> expected;
        bool notified;
        bool edited = false;  // through the field's own edit path (textEdited)
        bool lots = false;    // on the lots keyboard
        const char* vetoed = "";
        bool withOwner = true;
    };
    const std::vector<Case> cases = {
        // Digits and the point.
        {std::nullopt, -1, 0, "1", nullptr, {}, P::unanswered, "1", true},
        {"12", -1, 0, ".", nullptr, {}, P::unanswered, "12.", true, true},
        {"12.5", -1, 0, ".", nullptr, {}, P::unanswered, "12.5", false},
        {"12", 1, 0, "5", nullptr, {}, P::unanswered, "152", true, true},
        {"123", 1, 1, "9", nullptr, {}, P::unanswered, "193", true, true},
        {"", -1, 0, ".", nullptr, {}, P::unanswered, ".", true, true},
        {std::nullopt, -1, 0, ".", nullptr, {}, P::unanswered, "0.", true},
        {"对手价", -1, 0, "7", nullptr, {}, P::unanswered, "7", true},
        {"对手价", -1, 0, ".", nullptr, {}, P::unanswered, "0.", true},
        // Delete.
        {".", -1, 0, "⌫", nullptr, {}, P::unanswered, "", true, true},
        {"5.3", 1, 0, "⌫", nullptr, {}, P::unanswered, "0.3", true, true},
        {"123", 0, 2, "⌫", nullptr, {}, P::unanswered, "3", true, true},
        {"对手价", -1, 0, "⌫", nullptr, {}, P::unanswered, "", true},
        {std::nullopt, -1, 0, "⌫", nullptr, {}, P::unanswered, std::nullopt, true},
        // Term keys.
        {"12", -1, 0, "对手", nullptr, {}, P::unanswered, "对手价", true},
        {"12", -1, 0, "超价", nullptr, {}, P::unanswered, "超价", true},
        {"12", -1, 0, "快速", nullptr, {}, P::unanswered, "快速价", true},
        {std::nullopt, -1, 0, "市价", nullptr, {}, P::unanswered, "市价", true},
        // Stepping a number.
        {"3900", -1, 0, "+", "0.2", 1, P::unanswered, "3900.2", true},
        {"0.1", -1, 0, "-", "0.2", 1, P::unanswered, "0", true},
        {"3900.25", -1, 0, "+", "0.1", 1, P::unanswered, "3900.4", true},
        {"-3900.25", -1, 0, "+", "0.1", 1, P::unanswered, "0", true},
        {"5", -1, 0, "-", "1", {}, P::unanswered, "4", true},
        {"0", -1, 0, "-", "1", {}, P::unanswered, "0", true},
        {"5", -1, 0, "+", nullptr, {}, P::unanswered, "5.1", true},  // 0.1 before a contract
        {"2.5", -1, 0, "+", "1", 0, P::unanswered, "4", true},       // 3.5 rounds away from 0
        {"", -1, 0, "+", "1", {}, P::unanswered, "", false},
        {std::nullopt, -1, 0, "+", "1", {}, P::unanswered, std::nullopt, false},
        {"5", -1, 0, "+", "NaN", {}, P::unanswered, "5", false},
        // Stepping a term's price.
        {"市价", -1, 0, "+", "1", 0, P::value, "3902", true},
        {"对手价", -1, 0, "-", "0.2", 1, P::unanswered, "-0.2", true},
        {"最新价", -1, 0, "+", "1", {}, P::none, "", true},
        {"最新价", -1, 0, "+", "1", {}, P::nan, "最新价", false},
        // Without an owner there is no price: the field is cleared (and no one to tell).
        {"对手价", -1, 0, "+", "1", {}, P::unanswered, "", false, false, false, "", false},
        {"买一价", -1, 0, "-", "0.5", {}, P::value, "3900.5", true},
        // The owner's veto.
        {"5", -1, 0, "+", "1", {}, P::unanswered, "5", false, false, false, "+"},
        {"5", -1, 0, "1", "1", {}, P::unanswered, "51", true, true, false, "+"},
        // The lots keyboard.
        {"1", -1, 0, "+", nullptr, {}, P::unanswered, "2", true, false, true},
        {"1", -1, 0, "-", nullptr, {}, P::unanswered, "0", true, false, true},
        {"0", -1, 0, "-", nullptr, {}, P::unanswered, "0", true, false, true},
        {"", -1, 0, "+", nullptr, {}, P::unanswered, "", false, false, true},
        {"9", -1, 0, "0", nullptr, {}, P::unanswered, "90", true, true, true},
    };
    // A price field takes any number the keys make, signed and of many decimals, so that the table
    // reads the keys' own arithmetic.
    const NumberRule anyNumber{7, 8, {}, true};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.value_or("(no text)")) + " " + c.key);
        NoSelectTextField field;
        KeyboardView* keyboard = c.lots ? static_cast<KeyboardView*>(NumberKeybaoad::create(34))
                                        : PriceKeyboard::create(34);
        auto behavior = PriceKeyboardBehavior::create(
            &field, keyboard, {"price", c.lots ? NumberRule::lots({}) : anyNumber, {}});
        auto owner = std::make_shared<PriceFieldOwner>();
        owner->price = c.price;
        owner->priceValue = "3901";
        owner->vetoed = c.vetoed;
        if (c.withOwner) behavior->setDelegate(owner);
        behavior->marketDot = c.marketDot;
        if (c.step) keyboard->setMinimumChange(*Decimal::parse(c.step));
        if (c.text) field.setOptionalText(QString::fromUtf8(*c.text));
        const int length = static_cast<int>(field.text().size());
        if (c.selection > 0)
            field.setSelection(c.caret, c.selection);
        else
            field.setCursorPosition(c.caret < 0 ? length : c.caret);
        int edits = 0;
        QObject::connect(&field, &QLineEdit::textEdited, [&] { ++edits; });

        KeyView* key = keyboard->key(c.key);
        ASSERT_NE(key, nullptr);
        key->button()->click();

        const std::optional<QString> expected =
            c.expected ? std::optional<QString>(QString::fromUtf8(*c.expected)) : std::nullopt;
        EXPECT_EQ(field.optionalText(), expected);
        EXPECT_EQ(edits > 0, c.edited);
        if (c.notified) {
            EXPECT_EQ(owner->texts, std::vector<std::optional<QString>>{expected});
            EXPECT_EQ(owner->fields, std::vector<QLineEdit*>{&field});
        } else {
            EXPECT_TRUE(owner->texts.empty());
            EXPECT_TRUE(owner->fields.empty());
        }
    }
}

TEST(PriceKeyboardBehaviorTest, AFieldGoneWhileAKeyIsHandledLeavesOnlyNotices) {
    // The owner closes the field's screen on the first notice of a key.
    struct ClosingOwner : PriceFieldOwner {
        std::unique_ptr<NoSelectTextField> field = std::make_unique<NoSelectTextField>();
        void textDidChange(const std::optional<QString>& text) override {
            PriceFieldOwner::textDidChange(text);
            field.reset();
        }
    };
    auto owner = std::make_shared<ClosingOwner>();
    auto* keyboard = PriceKeyboard::create(34);
    QPointer<KeyboardView> alive(keyboard);
    auto behavior = PriceKeyboardBehavior::create(owner->field.get(), keyboard,
                                                  {"price", NumberRule::price(8, {}), {}});
    behavior->setDelegate(owner);
    keyboard->key("1")->button()->click();
    EXPECT_EQ(owner->texts, std::vector<std::optional<QString>>{QString("1")});
    EXPECT_EQ(owner->fields, std::vector<QLineEdit*>{nullptr});
    // Until the keyboard goes too, its keys notify with no field, and "+" and "-" stop.
    ASSERT_TRUE(alive);
    for (const char* title : {"2", "+", "-", "⌫"}) keyboard->key(title)->button()->click();
    EXPECT_EQ(owner->texts.size(), 3u);
    EXPECT_EQ(owner->texts.back(), std::nullopt);
    testing::processUntilIdle();
    EXPECT_FALSE(alive);
}

TEST(PriceKeyboardBehaviorTest, AnOwnerThatGoesFirstIsNoLongerTold) {
    NoSelectTextField field;
    auto behavior = PriceKeyboardBehavior::create(&field, PriceKeyboard::create(34),
                                                  {"price", NumberRule::price(8, {}), {}});
    struct WidgetOwner : QObject, PriceFieldOwner {};
    auto owner = std::make_unique<WidgetOwner>();
    behavior->setDelegate(static_cast<PriceKeyboardBehaviorDelegate*>(owner.get()));
    behavior->keyboard()->key("1")->button()->click();
    EXPECT_EQ(owner->texts.size(), 1u);
    owner.reset();
    EXPECT_EQ(behavior->delegate(), nullptr);
    behavior->keyboard()->key("2")->button()->click();
    EXPECT_EQ(field.text(), QString("12"));
}

// The census of number fields belongs to the tests: the running app binds its fields without
// anything kept for them, and a census a test asks for knows each field bound meanwhile by the
// name it was bound with, until it ends.
TEST(PriceKeyboardBehaviorTest, NumberFieldsAreKeptOnlyWhileATestKeepsACensus) {
    auto bind = [](NoSelectTextField& field, const char* name) {
        return PriceKeyboardBehavior::create(&field, PriceKeyboard::create(34),
                                             {name, NumberRule::price(2, "价格格式错误"), {}});
    };
    NoSelectTextField unseen;
    auto unseenBehavior = bind(unseen, "unseen");
    EXPECT_TRUE(numberFieldCensus().entries().empty());

    numberFieldCensus().record();
    NoSelectTextField counted;
    NoSelectTextField sameLine;
    std::vector<std::shared_ptr<PriceKeyboardBehavior>> behaviors;
    for (auto [field, name] : {std::pair{&counted, "price"}, std::pair{&sameLine, "trigger"}}) {
        behaviors.push_back(bind(*field, name));
    }
    const auto& entries = numberFieldCensus().entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].field, "price");
    EXPECT_EQ(entries[0].widget, &counted);
    // Bound by the same line, known apart by their names.
    EXPECT_EQ(entries[1].field, "trigger");
    EXPECT_EQ(entries[1].widget, &sameLine);
    EXPECT_FALSE(entries[0].inApp);
    numberFieldCensus().stop();
    EXPECT_TRUE(numberFieldCensus().entries().empty());
    EXPECT_TRUE(numberFieldCensus().nameOf(&counted).empty());
    NoSelectTextField later;
    auto laterBehavior = bind(later, "later");
    EXPECT_TRUE(numberFieldCensus().entries().empty());
}

}  // namespace
}  // namespace fc
