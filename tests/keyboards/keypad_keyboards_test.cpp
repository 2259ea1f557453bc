// The stop-loss price, condition-order and fluctuation keypads bound to a field on a screen: their
// keys reach the field through its behaviour, and the fluctuation field's own edits.

#include <QtGui/qclipboard.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "keyboard_fixture.h"
#include "keyboards/condition_order_keyboard.h"
#include "keyboards/fluctuation_keyboard.h"
#include "keyboards/price_keyboard_behavior.h"
#include "keyboards/stop_loss_price_keyboard.h"
#include "shell/theme.h"
#include "ui/named_color.h"

namespace fc::testing {
namespace {

// The owner of a field: counts what it is told and answers term prices.
struct RecordingOwner final : PriceKeyboardBehaviorDelegate {
    std::map<std::string, Decimal> prices;
    bool handleKeys = true;
    int told = 0;

    std::optional<Decimal> priceForTerm(const std::string& term) override {
        auto it = prices.find(term);
        return it == prices.end() ? Decimal() : it->second;
    }
    void textDidChange(const std::optional<QString>&) override { ++told; }
    bool shouldHandleKey(const KeyModel&) override { return handleKeys; }
};

class KeypadKeyboardsTest : public KeyboardFixture {
protected:
    void tapKeys(std::initializer_list<const char*> titles) {
        for (const char* title : titles) driver().tapKey(QString::fromUtf8(title));
    }
};

TEST_F(KeypadKeyboardsTest, StopLossKeysReachTheirFieldAndTheCloseKeyEndsEditing) {
    RecordingOwner owner;
    auto* field = screen->field(0);
    auto* keyboard = StopLossPriceKeyboard::create(34);
    auto behavior = StopLossPriceKeyboardBehavior::create(field, keyboard,
                                                          {"price", NumberRule::price(8, {}), {}});
    behavior->setDelegate(&owner);
    EXPECT_EQ(keyboard->height(),
              std::lround(stopLossKeypadLayout(390, KeyboardView::hairline()).height + 34));
    EXPECT_EQ(keyboard->topLabel0()->text(), "价格");
    EXPECT_EQ(keyboard->topLabel1()->text(), "最小变动价位:1");
    EXPECT_TRUE(keyboard->topLabel1()->isHidden());

    beginEditing(field);
    tapKeys({"1", "2", ".", "5"});
    EXPECT_EQ(field->text(), "12.5");
    tapKeys({"+"});  // steps by 1 until the screen sets the tick
    EXPECT_EQ(field->text(), "13.5");
    tapKeys({"-", "-", "⌫"});
    EXPECT_EQ(field->text(), "11.");
    EXPECT_EQ(owner.told, 8);
    saveLightAndDark("keyboard_stop_loss");

    driver().tap(driver().byName("keyboard.close"));
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(ui::shownInputView(field), nullptr);
}

TEST_F(KeypadKeyboardsTest, ConditionTermsFillTheirRowAndStepFromTheOwnersPrice) {
    RecordingOwner owner;
    owner.prices["触发价"] = Decimal::fromInt(3900);
    auto* field = screen->field(0);
    auto* keyboard = ConditionOrderKeyboard::create(34);
    auto behavior =
        PriceKeyboardBehavior::create(field, keyboard, {"price", NumberRule::price(8, {}), {}});
    behavior->setDelegate(&owner);
    beginEditing(field);

    // The three terms and their two hairline gaps span the width; the grid starts below them.
    const QRect trigger = keyboard->key("触发价")->geometry();
    const QRect over = keyboard->key("超价")->geometry();
    EXPECT_EQ(trigger.left(), 0);
    EXPECT_EQ(over.x() + over.width(), 390);
    EXPECT_EQ(trigger.top(), keyboard->key("市价")->geometry().top());
    EXPECT_GT(keyboard->key("1")->geometry().top(), trigger.bottom());

    tapKeys({"触发价"});
    EXPECT_EQ(field->text(), "触发价");
    tapKeys({"+"});
    EXPECT_EQ(field->text(), "3901");
    tapKeys({"市价"});
    EXPECT_EQ(field->text(), "市价");
    tapKeys({"7"});
    EXPECT_EQ(field->text(), "7");
    EXPECT_EQ(owner.told, 4);
    saveLightAndDark("keyboard_condition_order");
}

TEST_F(KeypadKeyboardsTest, FluctuationKeysEditASignedPercentage) {
    RecordingOwner owner;
    auto* field = screen->field(0);
    auto* keyboard = FluctuationKeyboard::create(34);
    // Any signed number the keys make, of many decimals: the table reads the keys' own arithmetic.
    auto behavior = FluctuationKeyboardBehavior::create(field, keyboard,
                                                        {"rise", NumberRule{7, 8, {}, true}, {}});
    behavior->setDelegate(&owner);
    EXPECT_EQ(keyboard->titleLabel()->text(), "设置涨幅(%)");
    EXPECT_EQ(keyboard->minimumChange(), Decimal::fromInt(1));
    beginEditing(field);

    constexpr int kEnd = -1;
    struct Case {
        std::optional<const char*> text;  // none: the field has no text
        int caret;                        // kEnd: after the last character
        int selected;                     // characters selected from the caret on
        const char* key;
        const char* step;
        std::optional<const char*> expected;
        bool told;
    };
    const Case cases[] = {
        // "±" negates a number and leaves anything else alone.
        {"1.5", kEnd, 0, "±", "1", "-1.5", true},
        {"-2", kEnd, 0, "±", "1", "2", true},
        {"0", kEnd, 0, "±", "1", "0", true},
        {std::nullopt, kEnd, 0, "±", "1", std::nullopt, false},
        {"", kEnd, 0, "±", "1", "", false},
        {"-", kEnd, 0, "±", "1", "-", false},  // what deleting the digits leaves
        // "+" and "-" step without a floor at zero and without rounding.
        {"0.01", kEnd, 0, "-", "0.01", "0", true},
        {"0", kEnd, 0, "-", "0.01", "-0.01", true},
        {"-0.5", kEnd, 0, "+", "0.25", "-0.25", true},
        {"2", kEnd, 0, "+", "0.125", "2.125", true},
        {"", kEnd, 0, "+", "1", "", false},
        {"-", kEnd, 0, "-", "1", "-", false},
        {"12", kEnd, 0, "+", "NaN", "12", false},
        // Nothing is typed in front of a minus sign.
        {"-12", 0, 0, "5", "1", "5", true},
        {"-12", 0, 2, "5", "1", "5", true},  // a selection from the start
        {"-12", kEnd, 0, "5", "1", "-125", true},
        {"-12", 1, 2, "7", "1", "-7", true},  // over the selected digits
        {"-12", kEnd, 0, ".", "1", "-12.", true},
        {"-1.2", kEnd, 0, ".", "1", "-1.2", false},  // one decimal point, signed or not
        {"-1.2", 1, 0, ".", "1", "-1.2", false},
        // Without a minus sign the price rules apply.
        {"12", kEnd, 0, ".", "1", "12.", true},
        {"1.2", kEnd, 0, ".", "1", "1.2", false},
        {std::nullopt, kEnd, 0, ".", "1", "0.", true},
        {"12", kEnd, 0, "⌫", "1", "1", true},
        {"-1", kEnd, 0, "⌫", "1", "-", true},
        {"5.3", 1, 0, "⌫", "1", "0.3", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.text ? *c.text : "(none)") << " caret " << c.caret
                                          << "+" << c.selected << " key " << c.key);
        field->setOptionalText(c.text ? std::optional(QString::fromUtf8(*c.text)) : std::nullopt);
        const int caret = c.caret == kEnd ? static_cast<int>(field->text().size()) : c.caret;
        if (c.selected > 0)
            field->setSelection(caret, c.selected);
        else
            field->setCursorPosition(caret);
        keyboard->setMinimumChange(*Decimal::parse(c.step));
        owner.told = 0;
        driver().tapKey(QString::fromUtf8(c.key));
        const std::optional<QString> expected =
            c.expected ? std::optional(QString::fromUtf8(*c.expected)) : std::nullopt;
        EXPECT_EQ(field->optionalText(), expected);
        EXPECT_EQ(owner.told, c.told ? 1 : 0);
    }

    // An owner that refuses a key keeps it from the field.
    owner.handleKeys = false;
    owner.told = 0;
    field->setOptionalText(QStringLiteral("3"));
    tapKeys({"±", "+", "5"});
    EXPECT_EQ(field->text(), "3");
    EXPECT_EQ(owner.told, 0);

    owner.handleKeys = true;
    keyboard->titleLabel()->setText(QStringLiteral("涨幅上限(%)"));
    saveLightAndDark("keyboard_fluctuation");
}

// Every change of a number field is judged by the text it would give, whatever gives it: a point
// typed inside a number, a delete that joins the digits around a point, a step by the tick
// (never judged as +1), a step past the field's width, a paste and a sign typed first where the
// field takes one. A refused change leaves the field as it was and says so once.
TEST_F(KeypadKeyboardsTest, EveryChangeIsJudgedByTheTextItGives) {
    auto* field = screen->field(0);
    auto* keyboard = StopLossPriceKeyboard::create(34);
    std::vector<std::string> told;
    auto behavior = StopLossPriceKeyboardBehavior::create(
        field, keyboard,
        {"price", NumberRule::price(1, "价格无效"),
         [&](const std::string& message) { told.push_back(message); }});
    beginEditing(field);
    constexpr int kAll = -2;
    constexpr int kEnd = -1;
    enum class By { typing, tapping, pasting };
    struct Case {
        const char* what;
        NumberRule rule;
        const char* text;
        int caret;  // kAll: the whole text selected
        By by;
        const char* keys;  // typed, tapped (one key) or pasted
        const char* step;
        std::optional<int> dot;
        int width;  // 0: the field's own
        const char* kept;
        bool refused;
    };
    const NumberRule tenths = NumberRule::price(1, "价格无效");
    const NumberRule ticksOf10 = NumberRule::price(0, "价格无效");
    const NumberRule tenThousandths = NumberRule::price(4, "价格无效");
    const NumberRule lots = NumberRule::lots("价格无效");
    const NumberRule rise = NumberRule::signedPercentage("价格无效");
    const Case cases[] = {
        {"a point inside a number", tenths, "1234", 2, By::typing, ".", "1", 1, 0, "1234", true},
        {"a point at its end", tenths, "1234", kEnd, By::typing, ".5", "1", 1, 0, "1234.5", false},
        {"a delete joining digits past seven", tenths, "1234567.5", 8, By::tapping, "⌫", "1", 1, 0,
         "1234567.5", true},
        {"a delete of a digit", tenths, "1234567.5", kEnd, By::tapping, "⌫", "1", 1, 0, "1234567.",
         false},
        {"a step of 10 past seven digits", ticksOf10, "9999995", kEnd, By::tapping, "+", "10", 0, 0,
         "9999995", true},
        {"a step of 10 within them", ticksOf10, "9999985", kEnd, By::tapping, "+", "10", 0, 0,
         "9999995", false},
        {"a step past the field's width", tenThousandths, "6447", kEnd, By::tapping, "+", "0.0001",
         4, 53, "6447", true},
        {"the most digits, then more", lots, "5", kAll, By::typing, "99999999", "1", 0, 0, "9999",
         true},
        {"a paste of a number", tenths, "5", kAll, By::pasting, "25.5", "1", 1, 0, "25.5", false},
        {"a paste with a comma", tenths, "5", kAll, By::pasting, "1,5", "1", 1, 0, "1", true},
        {"a sign typed first", rise, "15", kAll, By::typing, "-25", "1", 2, 0, "-25", false},
        {"a sign inside a number", rise, "15", kEnd, By::typing, "-25", "1", 2, 0, "15", true},
        {"a sign where none is taken", tenths, "15", kAll, By::typing, "-25", "1", 1, 0, "15",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        behavior->setNumberRule(c.rule);
        behavior->marketDot = c.dot;
        keyboard->setMinimumChange(*Decimal::parse(c.step));
        field->setMinimumWidth(c.width);
        field->setMaximumWidth(c.width > 0 ? c.width : QWIDGETSIZE_MAX);
        processUntilIdle();
        field->setText(QString::fromUtf8(c.text));
        driver().tap(field);  // a new start: what was refused before is over
        if (c.caret == kAll) {
            field->selectAll();
        } else {
            field->setCursorPosition(c.caret == kEnd ? static_cast<int>(field->text().size())
                                                     : c.caret);
        }
        told.clear();
        switch (c.by) {
            case By::typing:
                driver().type(field, QString::fromUtf8(c.keys));
                break;
            case By::tapping:
                driver().tapKey(QString::fromUtf8(c.keys));
                break;
            case By::pasting: {
                QApplication::clipboard()->setText(QString::fromUtf8(c.keys));
                driver().key(Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
                break;
            }
        }
        EXPECT_EQ(field->text().toStdString(), c.kept);
        EXPECT_EQ(told,
                  c.refused ? std::vector<std::string>{"价格无效"} : std::vector<std::string>{});
    }
}

// A key is judged by the text it makes, the same whether it is tapped on the keypad or typed on
// the computer's keyboard, in a signed percentage with or without its sign and in a price.
TEST_F(KeypadKeyboardsTest, AKeyMakesTheSameTextTappedOrTyped) {
    std::vector<std::string> told;
    const auto tell = [&](const std::string& message) { told.push_back(message); };
    auto rises =
        FluctuationKeyboardBehavior::create(screen->field(0), FluctuationKeyboard::create(34),
                                            {"rise", NumberRule::signedPercentage(), tell});
    auto prices =
        StopLossPriceKeyboardBehavior::create(screen->field(1), StopLossPriceKeyboard::create(34),
                                              {"price", NumberRule::price(1, "价格无效"), tell});
    const std::string riseRange = "取值范围: -999.99至999.99";
    constexpr int kEnd = -1;
    struct Case {
        const char* what;
        bool signedField;
        const char* text;
        int caret;  // kEnd: after the last character
        int selected;
        const char* key;
        const char* kept;
        bool refused;
    };
    const Case cases[] = {
        {"a point over the selected fraction", true, "-28.5", 3, 2, ".", "-28.", false},
        {"the same without the sign", true, "28.5", 2, 2, ".", "28.", false},
        {"the same in a price", false, "28.5", 2, 2, ".", "28.", false},
        // A point in front of the sign makes no number: refused, the value kept.
        {"a point in front of the sign", true, "-28.5", 0, 0, ".", "-28.5", true},
        {"a point in front of the sign of a whole number", true, "-28", 0, 0, ".", "-28", true},
        {"a digit in front of the sign", true, "-28.5", 0, 0, "7", "7", false},
        {"a point over the whole number", true, "-28.5", 0, 5, ".", ".", false},
        {"a second point after the sign", true, "-28.5", 1, 0, ".", "-28.5", false},
        {"a second point at the end", true, "-28.5", kEnd, 0, ".", "-28.5", false},
        {"a point after the digits", true, "-28", kEnd, 0, ".", "-28.", false},
        {"a hundredth", true, "-28.5", kEnd, 0, "5", "-28.55", false},
        {"a thousandth", true, "-28.55", kEnd, 0, "5", "-28.55", true},
        {"a fourth whole digit", true, "-999", kEnd, 0, "9", "-999", true},
        {"a point inside a price of tenths", false, "1234", 2, 0, ".", "1234", true},
    };
    for (const bool typed : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.what << (typed ? ", typed" : ", tapped"));
            auto* field = screen->field(c.signedField ? 0 : 1);
            beginEditing(field);
            field->setText(QString::fromUtf8(c.text));
            const int caret = c.caret == kEnd ? static_cast<int>(field->text().size()) : c.caret;
            if (c.selected > 0)
                field->setSelection(caret, c.selected);
            else
                field->setCursorPosition(caret);
            told.clear();
            if (typed)
                driver().type(field, QString::fromUtf8(c.key));
            else
                driver().tapKey(QString::fromUtf8(c.key));
            EXPECT_EQ(field->text().toStdString(), c.kept);
            const std::string message = c.signedField ? riseRange : "价格无效";
            EXPECT_EQ(told,
                      c.refused ? std::vector<std::string>{message} : std::vector<std::string>{});
            field->clearFocus();
            processUntilIdle();
        }
    }
}

TEST_F(KeypadKeyboardsTest, TheKeypadsReadInBothThemes) {
    std::shared_ptr<PriceKeyboardBehavior> behavior;
    const std::vector<std::function<KeyboardView*()>> keypads = {
        [] { return StopLossPriceKeyboard::create(34); },
        [] { return ConditionOrderKeyboard::create(34); },
        [] { return FluctuationKeyboard::create(34); },
    };
    for (const auto& makeKeypad : keypads) {
        expectReadableInBothThemes([&] {
            auto fresh = showRoot(ui::Screen::make<FieldsVC>());
            behavior = PriceKeyboardBehavior::create(fresh->field(0), makeKeypad(),
                                                     {"price", NumberRule::price(8, {}), {}});
            beginEditing(fresh->field(0));
        });
    }
}

}  // namespace
}  // namespace fc::testing
