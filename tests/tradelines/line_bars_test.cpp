// The three bars of the trading lines: their buttons follow their flags, each tap names the bar's
// kind, and the lots keyboard raises the row by its own height.

#include "tradelines/line_bars.h"

#include <QtWidgets/qgraphicseffect.h>
#include <QtWidgets/qlabel.h>
#include <gtest/gtest.h>

#include "drawing/draw_order_input.h"
#include "keyboards/number_keyboard.h"
#include "shell/theme.h"
#include "support/number_typing.h"
#include "support/screen_fixture.h"

namespace fc::tradelines {
namespace {

// Shows the bars as real widgets in the fixture's window and checks them by taps, texts, geometry,
// opacity and sampled pixels. Calls stands in as their delegate: its overrides append one line
// each to the shared log, in the order they arrive, so a single comparison of that vector proves
// which callbacks came, in what order and for which kind. Bars and delegate are locals of each
// test, tied by raw pointers, so the order in which they are declared and detached matters.
struct Calls : DrawButtonsDelegate {
    std::vector<std::string> log;
    // Kinds other than warning and conditionOrder all read as "stopLoss", a pendingLine too.
    static std::string kind(DrawLineType t) {
        return t == DrawLineType::warning          ? "warning"
               : t == DrawLineType::conditionOrder ? "order"
                                                   : "stopLoss";
    }
    void onSave(DrawLineType t) override { log.push_back("save " + kind(t)); }
    void onDelete(DrawLineType t) override { log.push_back("delete " + kind(t)); }
    void onAdd(DrawLineType t) override { log.push_back("add " + kind(t)); }
    void onDirectionChange(TradeDirection d) override {
        log.push_back(d == TradeDirection::buy ? "buy" : "sell");
    }
    // An absent text logs as "lots -", which keeps it apart from an empty one.
    void onVolumeChange(const std::optional<std::string>& text) override {
        log.push_back("lots " + text.value_or("-"));
    }
};

// A widget without an effect, or with one of another type, counts as fully opaque, so 1.0 also
// holds for a button that was never dimmed.
double opacityOf(QWidget* w) {
    auto* effect = dynamic_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

// Inside fc the name testing finds fc::testing, not the global namespace of gtest.
class LineBarsTest : public testing::ScreenFixture {};

TEST_F(LineBarsTest, TheLotsKeyboardRaisesTheRowByItsHeight) {
    // Both results fit 40 + g + (width - g) / 2 with g = 3 / the second argument: 390 and 3 give g
    // = 1 and 40 + 1 + 194.5 = 235.5; 375 and 2 give g = 1.5 and 228.25.
    EXPECT_DOUBLE_EQ(lotsKeyboardRaise(390, 3), 235.5);
    EXPECT_DOUBLE_EQ(lotsKeyboardRaise(375, 2), 40 + 1.5 + (375 - 1.5) / 2);

    DrawOrderButtonsView bar;
    EXPECT_EQ(bar.keyboard()->topLabel0()->text(), "安全键盘输入");
    EXPECT_EQ(bar.keyboard()->minimumChange(), Decimal::fromInt(1));
    EXPECT_EQ(bar.lotsText(), "1");
    const int rest = bar.barHeight();
    bar.beginLotsEntry();
    EXPECT_TRUE(bar.input()->isEntering());
    EXPECT_GT(bar.raiseOffset(), 0);
    // The offset may be fractional while heights are whole pixels; lround takes halves away from
    // zero, so 235.5 would add 236.
    EXPECT_EQ(bar.barHeight(), rest + static_cast<int>(std::lround(bar.raiseOffset())));
    bar.beginLotsEntry();  // a second tap keeps the same raise
    // Measuring from the resting height again catches a bar that adds its raise on top of one
    // already raised.
    EXPECT_EQ(bar.barHeight(), rest + static_cast<int>(std::lround(bar.raiseOffset())));
    bar.endInput();
    EXPECT_FALSE(bar.input()->isEntering());
    EXPECT_EQ(bar.barHeight(), rest);
}

// The order bar's lots keep only what a trader means, driven with the same typings as every
// number field: whole lots of four digits; a refused key says why.
TEST_F(LineBarsTest, TheLotsFieldKeepsOnlyWhatATraderMeans) {
    showRoot(ui::Screen::make<ui::Screen>());
    DrawOrderButtonsView bar;
    std::vector<std::string> told;
    bar.tell = [&](const std::string& message) { told.push_back(message); };
    bar.setParent(window.widget());
    bar.setGeometry(0, window.widget()->height() - bar.barHeight(), 390, bar.barHeight());
    bar.show();
    processUntilIdle();
    auto* field = bar.input()->numInput();
    for (const auto& t : fc::testing::kNumberTypings) {
        // The messages pile up over all typings, so only growth since this point tells whether
        // this one was refused.
        const std::size_t before = told.size();
        fc::testing::typeNumber(driver(), field, t, {});
        const auto kept = fc::testing::keptByWholeField(t, 4);
        EXPECT_EQ(field->text().toStdString(), kept.text) << t.name;
        EXPECT_TRUE(fc::testing::showsWhole(*field)) << t.name;
        EXPECT_EQ(told.size() > before, kept.told) << t.name;
        // Ends the entry so that the next typing starts from a bar at rest.
        bar.endInput();
    }
    // Four digits show whole, a small gap clear of the label's "手数".
    field->setText("9999");
    EXPECT_TRUE(fc::testing::showsWhole(*field));
    const QLabel* label = bar.input()->label();
    ASSERT_TRUE(label);
    // The label may be wider than its text, so its end is taken from the text's advance and mapped
    // into the bar's coordinates, where the field can be compared with it.
    const int labelEnd =
        label
            ->mapTo(&bar, QPoint(label->fontMetrics().horizontalAdvance(QStringLiteral("手数")), 0))
            .x();
    // The value is taken as right-aligned, so its left end is found backwards: with a width of
    // 100, a right margin of 8 and digits 32 wide, the text ends at 90 and starts at 58.
    const int textRight = field->width() - field->textMargins().right() - 2;  // the edit's own 2
    const int textLeft =
        field->mapTo(&bar, QPoint(textRight - field->fontMetrics().horizontalAdvance("9999"), 0))
            .x();
    EXPECT_GE(textLeft - labelEnd, 3) << "the value runs into its label";
    // EXPECT_GE does not stop the test, so the picture is saved even when the gap is too small.
    savePicture("line-bar-lots-four-digits");
}

TEST_F(LineBarsTest, ButtonsFollowTheirFlagsAndNameTheirBarsKind) {
    // Declared before the bars and so destroyed after them: their delegate pointers stay valid for
    // their whole life.
    Calls calls;
    DrawOrderButtonsView order;
    DrawWarningButtonsView warning;
    DrawStopLossButtonsView stopLoss;
    for (DrawBar* bar : std::initializer_list<DrawBar*>{&order, &warning, &stopLoss}) {
        bar->delegate = &calls;
        bar->resize(390, bar->barHeight());
    }
    // A new order bar: every button at full opacity, no side chosen.
    EXPECT_EQ(order.buyAndSellView()->direction(), TradeDirection::none);
    for (DrawButton* b : {order.saveButton(), order.deleteButton(), order.addButton()}) {
        EXPECT_TRUE(b->isEnabled());
        EXPECT_EQ(opacityOf(b), 1.0);
    }
    // The warning bar shows its flags from the start: only "添加" takes taps.
    EXPECT_FALSE(warning.saveEnabled());
    EXPECT_EQ(opacityOf(warning.saveButton()), 0.3);
    EXPECT_EQ(opacityOf(warning.deleteButton()), 0.3);
    EXPECT_EQ(opacityOf(warning.addButton()), 1.0);
    // The stop-loss bar has no add button, so code that walks the buttons of any bar must expect
    // null.
    EXPECT_EQ(stopLoss.addButton(), nullptr);

    showRoot(ui::Screen::make<ui::Screen>());
    for (DrawBar* bar : std::initializer_list<DrawBar*>{&order, &warning, &stopLoss}) {
        bar->setParent(window.widget());
        bar->show();
    }
    // Left at the same place, the bars would cover one another and the topmost would take the
    // taps.
    order.move(0, 0);
    warning.move(0, 100);
    stopLoss.move(0, 200);
    processUntilIdle();
    auto tap = [&](QWidget* w) {
        driver().tap(w);
        processUntilIdle();
    };
    // The second tap on the chosen side is reported again and does not clear the choice.
    tap(order.buyAndSellView()->buyButton());
    tap(order.buyAndSellView()->buyButton());
    tap(order.saveButton());
    tap(warning.saveButton());  // disabled: nothing
    tap(warning.addButton());
    warning.setDeleteEnabled(true);
    tap(warning.deleteButton());
    stopLoss.setSaveEnabled(false);
    tap(stopLoss.saveButton());
    tap(stopLoss.deleteButton());
    order.setAddEnabled(false);
    EXPECT_EQ(opacityOf(order.addButton()), 0.3);
    tap(order.addButton());
    order.setAddEnabled(true);
    tap(order.addButton());
    EXPECT_EQ(order.buyAndSellView()->direction(), TradeDirection::buy);
    // Ten taps leave seven entries: the warning's save, the stop loss's save and the first tap on
    // the order's add met disabled buttons.
    EXPECT_EQ(calls.log,
              (std::vector<std::string>{"buy", "buy", "save order", "add warning", "delete warning",
                                        "delete stopLoss", "add order"}));
    // The bars live on the stack, so the window must not keep them as children it would delete.
    for (DrawBar* bar : std::initializer_list<DrawBar*>{&order, &warning, &stopLoss})
        bar->setParent(nullptr);
}

TEST_F(LineBarsTest, TheChosenSideStandsOutInBothThemes) {
    showRoot(ui::Screen::make<ui::Screen>());
    DrawOrderButtonsView bar(window.widget());
    bar.setGeometry(0, window.widget()->height() - bar.barHeight(), 390, bar.barHeight());
    bar.show();
    BuyAndSellView& sides = *bar.buyAndSellView();
    // Grabs the view anew on each call, so the current side and theme show. The half's geometry is
    // relative to its parent and serves as an image position because the halves sit directly in
    // the view.
    const auto colourAt = [&](QLabel* half) {
        const QImage image = sides.grab().toImage();
        const QPoint p = half->geometry().topLeft() + QPoint(4, half->height() / 2);
        return image.pixelColor(p);
    };
    for (const bool dark : {false, true}) {
        applyTheme(dark);
        for (const auto side : {TradeDirection::buy, TradeDirection::sell}) {
            sides.setDirection(side);
            processUntilIdle();
            const QColor buy = colourAt(sides.buyButton());
            const QColor sell = colourAt(sides.sellButton());
            // Sums the distance of the three channels: (200, 40, 40) against (180, 30, 20) gives
            // 50 and fails, against (60, 60, 60) it gives 180 and passes.
            const int difference = std::abs(buy.red() - sell.red()) +
                                   std::abs(buy.green() - sell.green()) +
                                   std::abs(buy.blue() - sell.blue());
            EXPECT_GT(difference, 90) << (dark ? "dark " : "light ") << buy.name().toStdString()
                                      << " " << sell.name().toStdString();
            expectReadable(&sides, "the side switch");
        }
    }
    // Ends on dark whatever the order of the loop above.
    applyTheme(true);
}

}  // namespace
}  // namespace fc::tradelines
