// The price-warning form: its model (pre-fill, rounding, stored warnings, the confirmation's
// checks) on its own, and the view driven on its keypads.

#include "conditions/price_warning_view.h"

#include <QtCore/qcoreapplication.h>
#include <QtGui/qevent.h>
#include <QtWidgets/qplaintextedit.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "conditions/price_warning_form_model.h"
#include "keyboards/text_fields.h"
#include "model/contract_model.h"
#include "model/data_cache.h"
#include "price_warning_fixture.h"
#include "store/price_warning_model.h"
#include "support/number_typing.h"

namespace fc::conditions::warning_tests {
namespace {

// The form's check works out the rise from lp and pslp, so its cases leave crt at zero; crt
// matters for the pre-fill of the rise fields.
RspQuote formQuote(double lp, double pslp, double crt = 0, std::int64_t py = 2) {
    RspQuote q;
    q.cd = "ag2706";
    q.lp = lp;
    q.pslp = pslp;
    q.crt = crt;
    q.py = py;
    return q;
}

// The text must be a number from its first character to its last, so a leading space or a trailing
// "%" makes it unset. Zero means no limit, and values that are not finite are refused, among them
// 1e999, which overflows a double.
TEST(PriceWarningFormModelTest, ReadsALimitOnlyFromAWholeNonZeroNumber) {
    const std::vector<std::pair<std::string, std::optional<double>>> cases = {
        {"3500.5", 3500.5},
        {"-1.5", -1.5},
        {"+2", 2.0},
        {"1e2", 100.0},
        {".5", 0.5},
        {"", std::nullopt},
        {" 1", std::nullopt},
        {"1.5%", std::nullopt},
        {"--", std::nullopt},
        {"0", std::nullopt},
        {"0.00", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e999", std::nullopt},
        {"+-1", std::nullopt}};
    for (const auto& [text, value] : cases) EXPECT_EQ(readLimit(text), value) << text;
}

TEST(PriceWarningFormModelTest, PrefillsAnEmptyFieldFromTheQuoteAndRoundsWhenEditingEnds) {
    DataCache cache;
    // A last price of zero counts as no price, so the price field is filled with "--", while the
    // rise field still gets its value from crt, 1.234 cut to "1.23%".
    cache.quotes["ag2706"] = formQuote(0, 3480, 1.234);
    PriceWarningFormModel form;
    form.beginEditing(WarningField::upperPrice, cache);  // no contract yet: nothing
    EXPECT_EQ(form.text(WarningField::upperPrice), "");
    form.contractKey = "ag2706";
    form.beginEditing(WarningField::upperPrice, cache);
    EXPECT_EQ(form.text(WarningField::upperPrice), "--");
    form.endEditing(WarningField::upperPrice);  // no number: stays, and reads as not set
    EXPECT_EQ(form.text(WarningField::upperPrice), "--");
    form.beginEditing(WarningField::upperRise, cache);
    EXPECT_EQ(form.text(WarningField::upperRise), "1.23%");
    // Ending the edit drops the "%" of the pre-fill. The text has to become a plain number,
    // because readLimit() takes "1.23%" as not set.
    form.endEditing(WarningField::upperRise);
    EXPECT_EQ(form.text(WarningField::upperRise), "1.23");
    cache.quotes["ag2706"] = formQuote(3500.5, 3480);
    form.beginEditing(WarningField::lowerPrice, cache);
    EXPECT_EQ(form.text(WarningField::lowerPrice), "3500.50");
    form.setText(WarningField::upperPrice, "3600");
    form.beginEditing(WarningField::upperPrice, cache);  // a field with text keeps it
    EXPECT_EQ(form.text(WarningField::upperPrice), "3600");
    // The market link lost: the kept quote fills nothing until a fresh one of the contract comes.
    form.setText(WarningField::lowerPrice, "");
    // The quote stays in the cache but no longer counts as current. The fields stay empty, without
    // even the "--" that a zero price gives, until quoteArrived() marks the contract's quote as
    // fresh again.
    cache.marketConnectionLost();
    form.beginEditing(WarningField::lowerPrice, cache);
    form.beginEditing(WarningField::lowerRise, cache);
    EXPECT_EQ(form.text(WarningField::lowerPrice), "");
    EXPECT_EQ(form.text(WarningField::lowerRise), "");
    cache.quoteArrived("ag2706");
    form.beginEditing(WarningField::lowerPrice, cache);
    EXPECT_EQ(form.text(WarningField::lowerPrice), "3500.50");

    struct Case {
        WarningField field;
        std::optional<PriceScale> scale;
        std::string typed, shown;
    };
    // Halves round away from zero, on the decimal text: as a binary double 1.005 lies slightly
    // below the half and would give -1.00 instead of -1.01. A price without a scale stays as
    // typed, while a rise gets two decimals whatever the scale is.
    const std::vector<Case> ends = {
        {WarningField::upperPrice, PriceScale{2, "0.5"}, "3500.005", "3500.01"},
        {WarningField::lowerPrice, PriceScale{0, "1"}, "3500.4", "3500"},
        {WarningField::upperPrice, std::nullopt, "3500.123", "3500.123"},
        {WarningField::lowerRise, std::nullopt, "-1.005", "-1.01"},
        {WarningField::upperRise, std::nullopt, "2", "2.00"},
    };
    for (const auto& c : ends) {
        SCOPED_TRACE(c.typed);
        // The cases share one form, so the scale is assigned each time, nullopt included;
        // otherwise a case would round with the decimals of the one before it.
        form.scale = c.scale;
        form.setText(c.field, c.typed);
        form.endEditing(c.field);
        EXPECT_EQ(form.text(c.field), c.shown);
    }
}

TEST(PriceWarningFormModelTest, ShowsAStoredWarningWithTheContractsDecimals) {
    PriceWarningModel w;
    w.maxPrice = 3520.5;
    w.minPrice = 0;
    w.maxGain = -1.5;
    w.minGain = 0;
    w.remark = "备注一";
    ContractModel c;
    c.precisions = 2;
    PriceWarningFormModel form;
    // Text left from before, to show that fill() empties a field whose stored limit is zero and
    // does not just skip it.
    form.setText(WarningField::lowerPrice, "1");
    form.fill(w, &c);
    EXPECT_EQ(form.text(WarningField::upperPrice), "3520.50");
    EXPECT_EQ(form.text(WarningField::lowerPrice), "");
    EXPECT_EQ(form.text(WarningField::upperRise), "-1.50");
    EXPECT_EQ(form.text(WarningField::lowerRise), "");
    EXPECT_EQ(form.remark(), "备注一");
    w.maxPrice = 3520.123456789;
    form.fill(w, nullptr);  // no contract record: up to 8 decimals
    EXPECT_EQ(form.text(WarningField::upperPrice), "3520.12345679");
}

TEST(PriceWarningFormModelTest, KeypadsFollowTheContractsTick) {
    // With no contract and no scale the keys are off, the title carries no tick and the keypad
    // gets no step.
    PriceWarningFormModel form;
    EXPECT_FALSE(form.keysEnabled());
    EXPECT_EQ(form.keyboardTitle(WarningField::upperPrice), "价格上限");
    EXPECT_EQ(form.keyboardStep(WarningField::upperPrice), std::nullopt);
    form.contractKey = "ag2706";
    form.scale = PriceScale{2, "0.5"};
    EXPECT_TRUE(form.keysEnabled());
    EXPECT_EQ(form.keyboardTitle(WarningField::lowerPrice), "价格下限 (最小变动价位：0.5)");
    // Price fields step by the contract's tick, compared as a Decimal so that no binary rounding
    // comes in. Rise fields step by 0.01 whatever the tick, and their titles do not mention it.
    EXPECT_EQ(form.keyboardStep(WarningField::lowerPrice), *Decimal::parse("0.5"));
    EXPECT_EQ(form.keyboardTitle(WarningField::lowerRise), "涨幅下限(%)");
    EXPECT_EQ(form.keyboardStep(WarningField::upperRise), *Decimal::parse("0.01"));
    EXPECT_EQ(form.marketDot(), 2);
    form.scale = PriceScale{2, "abc"};  // a tick that is no number leaves the keypad's own step
    EXPECT_EQ(form.keyboardStep(WarningField::upperPrice), std::nullopt);
}

TEST(PriceWarningFormModelTest, ChecksTheLimitsInOrderAgainstTheLatestQuote) {
    // Adds the day's limit prices to a quote. They are 10 % either side of the settlement price
    // 3480: 3480 x 1.1 = 3828 and 3480 x 0.9 = 3132.
    const auto limited = [](RspQuote q) {
        q.lup = 3828;
        q.ldp = 3132;
        return q;
    };
    // One set of typed texts checked against one quote. A case expects either a message or limits;
    // where a message is expected, limits is left empty and is not compared.
    struct Case {
        const char* what;
        RspQuote quote;
        std::vector<std::string> texts;  // upper, lower price; upper, lower rise
        std::optional<std::string> message;
        WarningLimits limits;
    };
    // A limit equal to the present value counts as reached: at 3500 an upper price of 3500 is
    // refused and 3500.5 taken. The rise is the last price against the settlement price, so 102
    // over 100 is 2 %, and without a settlement price no rise limit passes. The day's limits are
    // inclusive: 3828 and a rise of 10 are still taken. With several limits failing, the upper
    // price's message comes before the lower's.
    const std::vector<Case> cases = {
        {"upper at the last price",
         formQuote(3500, 3480),
         {"3500", "", "", ""},
         "已达到价格上限",
         {}},
        {"upper above it", formQuote(3500, 3480), {"3500.5", "", "", ""}, {}, {3500.5, 0, 0, 0}},
        {"lower at it", formQuote(3500, 3480), {"", "3500", "", ""}, "已达到价格下限", {}},
        {"both failing: the upper's message",
         formQuote(3500, 3480),
         {"3400", "3600", "", ""},
         "已达到价格上限",
         {}},
        {"no settlement price: rises refused",
         formQuote(3500, 0),
         {"", "", "5", ""},
         "已达到涨幅上限",
         {}},
        {"no settlement price: lower rise refused",
         formQuote(3500, 0),
         {"", "", "", "-5"},
         "已达到涨幅下限",
         {}},
        {"no settlement price: prices pass",
         formQuote(3500, 0),
         {"3600", "3400", "", ""},
         {},
         {3600, 3400, 0, 0}},
        {"rise 2: upper 2 refused", formQuote(102, 100), {"", "", "2", ""}, "已达到涨幅上限", {}},
        {"rise 2: upper 2.01 taken",
         formQuote(102, 100),
         {"", "", "2.01", ""},
         {},
         {0, 0, 2.01, 0}},
        {"rise 2: lower 2 refused", formQuote(102, 100), {"", "", "", "2"}, "已达到涨幅下限", {}},
        {"rise 2: lower 1.99 taken",
         formQuote(102, 100),
         {"", "", "", "1.99"},
         {},
         {0, 0, 0, 1.99}},
        {"nothing set", formQuote(3500, 3480), {"", "", "", ""}, "未设置预警", {}},
        {"only zeros: no limit", formQuote(3500, 3480), {"0", "0.00", "0", "0"}, "未设置预警", {}},
        {"unreadable texts", formQuote(3500, 3480), {"--", "1.5%", "x", " "}, "未设置预警", {}},
        // The day's limit prices bound what the market can reach: 3132 to 3828, a rise of -10
        // to 10 %.
        {"upper past the limit-up price",
         limited(formQuote(3500, 3480)),
         {"99999999", "", "", ""},
         "价格上限超过涨停价",
         {}},
        {"upper at the limit-up price",
         limited(formQuote(3500, 3480)),
         {"3828", "", "", ""},
         {},
         {3828, 0, 0, 0}},
        {"lower below the limit-down price",
         limited(formQuote(3500, 3480)),
         {"", "3000", "", ""},
         "价格下限低于跌停价",
         {}},
        {"upper rise past the limit",
         limited(formQuote(3500, 3480)),
         {"", "", "5000", ""},
         "涨幅上限超过涨停幅度",
         {}},
        {"upper rise at the limit",
         limited(formQuote(3500, 3480)),
         {"", "", "10", ""},
         {},
         {0, 0, 10, 0}},
        {"lower rise past the limit",
         limited(formQuote(3500, 3480)),
         {"", "", "", "-50"},
         "涨幅下限低于跌停幅度",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new form per case, so no text is carried over.
        PriceWarningFormModel form;
        // The index is cast to WarningField, so texts has to keep the order of that enum: upper
        // price, lower price, upper rise, lower rise. The numbers in limits follow the same order.
        for (std::size_t i = 0; i < 4; ++i) form.setText(static_cast<WarningField>(i), c.texts[i]);
        const auto check = form.check(c.quote);
        EXPECT_EQ(check.message, c.message);
        if (!c.message) {
            EXPECT_EQ(check.limits, c.limits);
        }
    }
}

// ---- The view on its keypads

class PriceWarningViewTest : public warning_testing::PriceWarningFixture {
protected:
    // Puts the view on the top screen of a shown stack, since the keypads need real focus. The
    // contract and scale are set on the form first; the view works on this same form object, so
    // the tests can change it or read it directly afterwards.
    void SetUp() override {
        PriceWarningFixture::SetUp();
        auto& stack = showStack();
        auto* host = stack.top()->view();
        form.contractKey = warning_testing::kSilver;
        form.scale = PriceScale{2, "0.5"};
        view = new PriceWarningView(form, quoteCache, host);
        view->setGeometry(18, 100, 339, PriceWarningView::kHeight);
        view->show();
        processUntilIdle();
    }
    PriceWarningFormModel form;
    PriceWarningView* view = nullptr;
};

// The four limits keep only what a trader means, driven with the same typings as every number
// field: the prices the contract's two decimals at most, the rises hundredths with a sign typed
// first; a refused key leaves the value and is told what the field takes.
TEST_F(PriceWarningViewTest, TypedLimitsKeepOnlyWhatATraderMeans) {
    putQuote(warning_testing::kSilver, 3500, 3480, 0.57);
    // Collects the messages the view gives when it refuses a key, so that each typing can be
    // checked for having caused one or none.
    std::vector<std::string> told;
    view->tell = [&](const std::string& message) { told.push_back(message); };
    for (auto f : {WarningField::upperPrice, WarningField::lowerPrice, WarningField::upperRise,
                   WarningField::lowerRise}) {
        auto* field = view->field(f);
        const std::string title = form.keyboardTitle(f);
        // Price and rise fields differ in range and sign. The two decimals in the price message
        // come from the scale set in SetUp.
        const std::string why =
            isPriceField(f) ? "取值范围: 大于等于0，最多2位小数" : "取值范围: -999.99至999.99";
        for (const auto& t : fc::testing::kNumberTypings) {
            const std::size_t before = told.size();
            fc::testing::typeNumber(driver(), field, t, {});
            // The expected text and whether a message is due come from the shared typing helpers,
            // so these fields are held to the same rules as the number fields elsewhere.
            const auto kept = isPriceField(f) ? fc::testing::keptByPriceField(t, 2)
                                              : fc::testing::keptBySignedPercentage(t);
            EXPECT_EQ(field->text().toStdString(), kept.text) << title << ": " << t.name;
            EXPECT_TRUE(fc::testing::showsWhole(*field)) << title << ": " << t.name;
            // An assertion that stops the test, because told.back() below needs at least one
            // message. It also catches a typing that was told about twice or not at all.
            ASSERT_EQ(told.size(), before + (kept.told ? 1 : 0)) << title << ": " << t.name;
            if (kept.told) {
                EXPECT_EQ(told.back(), why) << title << ": " << t.name;
            }
        }
    }
}

TEST_F(PriceWarningViewTest, KeypadsEditTheFieldsWhichRoundWhenEditingEnds) {
    putQuote(warning_testing::kSilver, 3500, 3480, 0.57);
    auto* upper = view->field(WarningField::upperPrice);
    auto* lower = view->field(WarningField::lowerPrice);
    auto* rise = view->field(WarningField::lowerRise);
    // Entering with no text just gives the field the focus. It is empty, so the last price 3500 is
    // filled in, and "+" then adds the tick 0.5.
    enter(upper, "");
    EXPECT_EQ(upper->text(), "3500.00");  // pre-filled
    auto d = driver();
    EXPECT_TRUE(d.shownTexts().contains("价格上限 (最小变动价位：0.5)"));
    d.tapKey("+");
    EXPECT_EQ(form.text(WarningField::upperPrice), "3500.50");
    // Editing frames the row and hides the group's divider; a second field takes over.
    enter(lower, "");
    EXPECT_EQ(upper->text(), "3500.50");
    // sendEvent() delivers at once and does not take ownership, so the event can live on the
    // stack.
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);  // to edit the pre-filled tail
    QCoreApplication::sendEvent(lower, &end);
    // The pre-filled 3500.00 loses its two decimals, takes 1 and 2, and refuses the 5. The result
    // 3500.12 is no multiple of the tick 0.5 and is still kept: the field limits the number of
    // decimals and does not snap to ticks.
    d.tapKey("⌫");
    d.tapKey("⌫");
    d.tapKey("1");
    d.tapKey("2");
    d.tapKey("5");
    enter(rise, "");
    EXPECT_EQ(lower->text(), "3500.12");  // a third decimal is refused as it is typed
    EXPECT_EQ(rise->text(), "0.57%");
    // Leaving for another field ended the earlier edits; here the last one ends with no field
    // taking over, and the focus has to go as well.
    view->endEditing();
    processUntilIdle();
    EXPECT_EQ(rise->text(), "0.57");  // the pre-filled "%" goes
    EXPECT_FALSE(rise->hasFocus());
    enter(rise, "");
    // The sign key turns 0.57 into -0.57 and the step down then gives -0.58, so stepping follows
    // the signed value and not its size.
    d.tapKey("±");
    d.tapKey("-");
    EXPECT_EQ(form.text(WarningField::lowerRise), "-0.58");  // stepped by 0.01
}

TEST_F(PriceWarningViewTest, WithoutAContractTheKeypadsDoNothing) {
    // Cleared after the view was built, so the view must look at the form's contract when keys
    // arrive. A quote is available, so the field stays empty because of the missing contract and
    // not for want of a price to fill in.
    form.contractKey.reset();
    putQuote(warning_testing::kSilver, 3500, 3480, 0.57);
    auto* upper = view->field(WarningField::upperPrice);
    enter(upper, "12");
    EXPECT_EQ(upper->text(), "");
    EXPECT_EQ(form.text(WarningField::upperPrice), "");
}

TEST_F(PriceWarningViewTest, TheRemarkKeepsTwoHundredCharactersAndNoLineBreak) {
    // The remark starts out read-only and has to be opened for editing by a call, unlike the four
    // number fields.
    auto* remark = view->remarkView();
    EXPECT_TRUE(remark->isReadOnly());
    view->setRemarkEditable(true);
    // One character over the limit. The view cuts the text set as a whole too, not just typed
    // keys, and the form has to hold the shortened text. The limit counts characters and not
    // bytes: 200 of these take 600 bytes in UTF-8.
    remark->setPlainText(QString(201, QChar(u'备')));
    processUntilIdle();
    EXPECT_EQ(remark->toPlainText().size(), 200);
    EXPECT_EQ(form.remark(), QString(200, QChar(u'备')).toStdString());
    // Emptied first, as a full remark would have no room for the character typed next.
    remark->setPlainText(QString());
    driver().tap(remark);
    driver().type(remark, QStringLiteral("甲"));
    // Return closes the edit: the text gets no line break and the field loses its focus.
    QKeyEvent enterKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\n"));
    QCoreApplication::sendEvent(remark, &enterKey);
    processUntilIdle();
    EXPECT_EQ(remark->toPlainText(), QStringLiteral("甲"));
    EXPECT_FALSE(remark->hasFocus());
}

}  // namespace
}  // namespace fc::conditions::warning_tests
