// The analysis tool bar and its pickers, driven by taps: which cells answer for which kind, the
// pickers' marking and what they send, the broken-line row, the lock, the settings panel.

#include "drawing/analysis_tool_bar.h"

#include <QtWidgets/qlabel.h>
#include <gtest/gtest.h>

#include "drawing/analysis_pickers.h"
#include "drawing/analysis_settings_view.h"
#include "drawing/draw_order_input.h"
#include "shell/theme.h"
#include "support/number_typing.h"
#include "support/screen_fixture.h"
#include "ui/dynamic_color.h"
#include "ui/popover.h"

namespace fc {
namespace {

// Records what the tool bar passes on.
struct RecordingOwner : DrawLineAnalysisDelegate {
    // One entry per callback in the order received: a name, followed by the wire number where
    // there is a value, such as "color 3" for blue.
    std::vector<std::string> calls;
    std::optional<DrawLineGoldPrice> position;
    // Overwritten by each gold callback, so it holds the latest report only. It is empty before
    // the first one, and a loop over it then checks nothing.
    std::vector<double> ratios;
    std::vector<bool> selects;

    void lineTypeChange(DrawAnalysisType t) override {
        calls.push_back("type " + std::to_string(json::toWire(t)));
    }
    void lineColorChange(DrawLineAnalysisColors c) override {
        calls.push_back("color " + std::to_string(json::toWire(c)));
    }
    void lineThicknessChange(DrawLineThickness t) override {
        calls.push_back("thickness " + std::to_string(json::toWire(t)));
    }
    void lineGoldPriceChange(DrawLineGoldPrice p, const std::vector<bool>& s,
                             const std::vector<double>& r) override {
        calls.push_back("gold " + std::to_string(json::toWire(p)));
        position = p;
        selects = s;
        ratios = r;
    }
    void cancelBrokenLine() override { calls.push_back("cancelBroken"); }
    void saveBrokenLine() override { calls.push_back("saveBroken"); }
    void deleteAnalysisLine() override { calls.push_back("delete"); }
    void lockAnalysisLine() override { calls.push_back("lock"); }
    void unLockAnalysisLine() override { calls.push_back("unlock"); }
    void cancelAnalysisLine() override { calls.push_back("cancel"); }
};

// A control can be off in two ways, disabled or letting mouse events pass through, and either one
// makes it inactive here. isEnabled is also false when a parent widget is disabled.
bool isActive(QWidget* w) {
    return w->isEnabled() && !w->testAttribute(Qt::WA_TransparentForMouseEvents);
}

// Compares backgrounds by the name of the dynamic colour, not by its resolved value. Empty text
// means that no background is set.
std::string backgroundOf(QWidget* w) {
    auto colour = ui::background(w);
    return colour ? colour->name() : "";
}

// Puts the bar along the bottom of a real screen with a recorder as its owner. Tests tap the
// widgets, then look at three places: the recorded calls, the line the bar was given, and the
// popover.
class AnalysisToolBarTest : public fc::testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        screen = showRoot(ui::Screen::make<ui::Screen>());
        bar = new DrawLineAnalysisButtonsView(nullptr, &owner, screen->view());
        const int h = bar->preferredHeight();
        bar->setGeometry(0, screen->view()->height() - h, screen->view()->width(), h);
        bar->show();
        processUntilIdle();
    }
    // All points are identical, because these tests depend on the kind of the line and the number
    // of its points, not on where they lie.
    std::shared_ptr<DrawLineAnalysisBody> lineOf(DrawAnalysisType type, std::size_t points = 2) {
        auto l = std::make_shared<DrawLineAnalysisBody>();
        l->lineType = type;
        l->linePoints.assign(points, AnalysisPoint{1, 2, std::nullopt});
        return l;
    }
    // Assigns the model, refreshes the cells from it, then lets pending events run, so that the
    // checks that follow see a settled bar.
    void show(std::shared_ptr<DrawLineAnalysisBody> line) {
        bar->model = std::move(line);
        bar->updateButtonsState();
        processUntilIdle();
    }
    // The settings panel of a golden-section line of the usual five ratios, all marked, opened
    // from its cell; null when it does not open.
    DrawLineAnalysisSettingsView* openGoldSettings() {
        // Kept in a fixture field so that a test can read back what the panel writes into the same
        // object.
        goldLine = lineOf(DrawAnalysisType::gold);
        // The ratios and their marks run in parallel: entry i of one belongs to entry i of the
        // other, so both need the same length.
        goldLine->goldRatios = {0.191, 0.382, 0.5, 0.618, 0.809};
        goldLine->goldRatioSelects = {true, true, true, true, true};
        show(goldLine);
        driver().tap(bar->cell(5));
        return picker<DrawLineAnalysisSettingsView>();
    }
    // Null both when no popover is open and when its content is of another type, so a non-null
    // result also tells which picker opened.
    template <class T>
    T* picker() const {
        return bar->popover() ? dynamic_cast<T*>(bar->popover()->content()) : nullptr;
    }

    // Declared before the screen so that it is destroyed after it: the bar inside the screen calls
    // back into this object through a plain pointer.
    RecordingOwner owner;
    std::shared_ptr<ui::Screen> screen;
    DrawLineAnalysisButtonsView* bar = nullptr;
    std::shared_ptr<DrawLineAnalysisBody> goldLine;
};

TEST_F(AnalysisToolBarTest, TheCellsAnswerByTheKindOfTheLine) {
    EXPECT_EQ(bar->preferredHeight(), 158);
    // No line: only the kind cell answers.
    EXPECT_TRUE(isActive(bar->cell(0)));
    for (int tag = 1; tag < 6; ++tag) EXPECT_FALSE(isActive(bar->cell(tag))) << tag;
    EXPECT_FALSE(isActive(bar->deleteButton()));
    EXPECT_FALSE(isActive(bar->lockButton()));
    EXPECT_FALSE(bar->lockShowsUnlocked());
    EXPECT_FALSE(bar->recallButton()->isVisibleTo(bar));
    driver().tap(bar->cell(1));
    driver().tap(bar->deleteButton());
    driver().tap(bar->lockButton());
    EXPECT_TRUE(owner.calls.empty());
    EXPECT_FALSE(bar->popover());

    struct Case {
        DrawAnalysisType type;
        std::vector<int> off;
    };
    // Cell 4 opens the style picker and cell 5 the settings panel. A straight line thus has no
    // style choice, a tendency or passage line no settings, a broken line neither, and a golden
    // section both.
    const Case cases[] = {{DrawAnalysisType::straight, {4}},
                          {DrawAnalysisType::tendency, {5}},
                          {DrawAnalysisType::passage, {5}},
                          {DrawAnalysisType::broken, {4, 5}},
                          {DrawAnalysisType::gold, {}}};
    for (const auto& c : cases) {
        show(lineOf(c.type));
        for (int tag = 0; tag < 6; ++tag) {
            const bool off = std::find(c.off.begin(), c.off.end(), tag) != c.off.end();
            EXPECT_EQ(isActive(bar->cell(tag)), !off) << json::toWire(c.type) << " " << tag;
        }
        EXPECT_TRUE(isActive(bar->deleteButton()));
        EXPECT_TRUE(bar->lockShowsUnlocked());
    }

    // The recall button: a broken line of 4 points or more.
    show(lineOf(DrawAnalysisType::broken, 3));
    EXPECT_FALSE(bar->recallButton()->isVisibleTo(bar));
    // With 3 points even an explicit request leaves the button hidden; from 4 points on the
    // request switches it both ways.
    bar->showRecallButton(true);
    EXPECT_FALSE(bar->recallButton()->isVisibleTo(bar));
    show(lineOf(DrawAnalysisType::broken, 4));
    EXPECT_TRUE(bar->recallButton()->isVisibleTo(bar));
    bar->showRecallButton(false);
    EXPECT_FALSE(bar->recallButton()->isVisibleTo(bar));
    bar->showRecallButton(true);
    EXPECT_TRUE(bar->recallButton()->isVisibleTo(bar));
}

TEST_F(AnalysisToolBarTest, TheKindPickerStartsABrokenLineWithItsOwnRow) {
    driver().tap(bar->cell(0));
    auto* kinds = picker<DrawLineAnalysisTypeView>();
    ASSERT_TRUE(kinds);
    EXPECT_FALSE(kinds->currentButton());  // nothing marked without a line
    // Merely opening the picker sends the cancel, before any kind has been chosen.
    EXPECT_EQ(owner.calls, std::vector<std::string>{"cancel"});
    EXPECT_EQ(kinds->height(), 50);
    EXPECT_EQ(kinds->buttons().size(), 5u);
    EXPECT_EQ(kinds->buttons()[0]->height(), 48);  // inside the 1-point inset
    // The width need not divide evenly by five, so the first and last button may differ by one
    // pixel.
    EXPECT_NEAR(kinds->buttons()[0]->width(), kinds->buttons()[4]->width(), 1);
    expectReadable();
    savePicture("analysis-tool-bar-kinds");
    applyTheme(false);
    processUntilIdle();
    savePicture("analysis-tool-bar-kinds-light");
    // Returns to the theme in use before the light picture, so the remaining steps run under the
    // same one as the start.
    applyTheme(true);

    driver().tap(driver().byText("折线"));
    EXPECT_EQ(owner.calls.back(), "type 3");
    EXPECT_FALSE(bar->popover());
    // The row exists only from this choice until its cancel button is tapped, so it is fetched
    // anew for each check instead of being kept in a variable.
    ASSERT_TRUE(bar->brokenLineToolsView());
    EXPECT_TRUE(driver().byText("保存画线"));
    EXPECT_EQ(bar->brokenLineToolsView()->cancelButton()->width(),
              bar->brokenLineToolsView()->saveButton()->width());
    driver().tap(driver().byText("取消画线"));
    processUntilIdle();
    EXPECT_EQ(owner.calls.back(), "cancelBroken");
    EXPECT_FALSE(bar->brokenLineToolsView());

    // A tap beside the buttons only hints.
    std::string hint;
    // The bar keeps a reference to the local text, so no toast may arrive once this test body has
    // ended.
    bar->toast = [&hint](const std::string& text) { hint = text; };
    driver().tap(bar, QPoint(20, 20));
    EXPECT_EQ(hint, "请在主图区域画线");
}

TEST_F(AnalysisToolBarTest, PickersMarkTheCurrentValueAndSendOnlyAChange) {
    auto line = lineOf(DrawAnalysisType::gold);
    line->lineColor = DrawLineAnalysisColors::yellow;
    line->lineThickness = DrawLineThickness::level3;
    show(line);

    driver().tap(bar->cell(1));
    auto* colours = picker<DrawLineAnalysisColorsView>();
    ASSERT_TRUE(colours);
    EXPECT_EQ(colours->currentButton(), colours->buttons()[1]);
    EXPECT_EQ(backgroundOf(colours->buttons()[1]), "c.cell.select");
    EXPECT_EQ(backgroundOf(colours->buttons()[0]), "c.bg");
    driver().tap(colours->buttons()[1]);  // the marked one: nothing, the popover stays
    EXPECT_TRUE(owner.calls.empty());
    EXPECT_TRUE(picker<DrawLineAnalysisColorsView>());
    // Index and wire number agree for colours, so button 3 is blue and is sent as "color 3".
    driver().tap(colours->buttons()[3]);
    processUntilIdle();
    EXPECT_EQ(owner.calls, std::vector<std::string>{"color 3"});
    // The recorder never touches the line, so this value was written by the bar's side before or
    // after telling the owner.
    EXPECT_EQ(line->lineColor, DrawLineAnalysisColors::blue);
    EXPECT_FALSE(bar->popover());

    driver().tap(bar->cell(2));
    auto* thickness = picker<DrawLineAnalysisThicknessView>();
    ASSERT_TRUE(thickness);
    EXPECT_EQ(thickness->currentButton(), thickness->buttons()[2]);
    driver().tap(thickness->buttons()[2]);
    // Still just the colour call: tapping the marked thickness sends nothing.
    EXPECT_EQ(owner.calls.size(), 1u);
    // Thickness counts from 1 on the wire, so the button at index 4 is level 5 and is sent as
    // "thickness 5".
    driver().tap(thickness->buttons()[4]);
    processUntilIdle();
    EXPECT_EQ(owner.calls.back(), "thickness 5");
    EXPECT_EQ(line->lineThickness, DrawLineThickness::level5);

    // The style picker of a golden section offers ray and segment; a both-ways one marks none.
    line->lineStyle = DrawLineAnalysisStyle::straight;
    driver().tap(bar->cell(4));
    auto* styles = picker<DrawLineAnalysisStyleView>();
    ASSERT_TRUE(styles);
    EXPECT_EQ(styles->buttons().size(), 2u);
    EXPECT_FALSE(styles->currentButton());
    // No style is chosen here, so nothing else would close the popover before the lock is tapped.
    bar->onClosePopover();
    processUntilIdle();
    EXPECT_FALSE(bar->popover());

    // The lock shows the new state at once and asks the owner.
    driver().tap(bar->lockButton());
    EXPECT_FALSE(bar->lockShowsUnlocked());
    EXPECT_EQ(owner.calls.back(), "lock");
    // The recorder does not change the line when asked to lock it, so the test clears isChange
    // itself, giving the line its locked state before the tap that unlocks.
    line->isChange = false;
    driver().tap(bar->lockButton());
    EXPECT_TRUE(bar->lockShowsUnlocked());
    EXPECT_EQ(owner.calls.back(), "unlock");
}

TEST_F(AnalysisToolBarTest, TheSettingsPanelReportsEveryChangeAndRefusesWhatIsNoRatio) {
    show(lineOf(DrawAnalysisType::straight, 1));
    driver().tap(bar->cell(5));
    auto* plain = picker<DrawLineAnalysisSettingsView>();
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->height(), 50);
    // Only a golden section has ratio inputs and the area that closes the panel; for a straight
    // line the panel is a single row 50 high.
    EXPECT_FALSE(plain->cancelArea());
    EXPECT_TRUE(plain->inputs().empty());
    EXPECT_EQ(bar->popover()->backgroundColor.alpha(), 0);
    bar->onClosePopover();
    processUntilIdle();

    auto* panel = openGoldSettings();
    ASSERT_TRUE(panel);
    // An alias for the shared line that the panel edits, so its current values can be compared
    // directly with what the owner heard.
    const auto& line = goldLine;
    EXPECT_EQ(panel->height(), 650);
    // Ratios are shown with three decimals, so 0.5 reads "0.500".
    EXPECT_EQ(panel->inputs()[2]->numInput()->text().toStdString(), "0.500");
    // A new line's price position is left, which makes this the marked button; right is the one
    // sent as "gold 2" below.
    EXPECT_EQ(panel->currentButton(), panel->buttons()[1]);
    expectReadable();
    savePicture("analysis-gold-settings");
    applyTheme(false);
    processUntilIdle();
    savePicture("analysis-gold-settings-light");
    applyTheme(true);

    driver().tap(panel->buttons()[1]);  // the marked position: nothing
    EXPECT_TRUE(owner.calls.empty());
    driver().tap(driver().byText("右侧"));
    EXPECT_EQ(owner.calls, std::vector<std::string>{"gold 2"});
    EXPECT_EQ(line->goldPriceType, DrawLineGoldPrice::right);
    EXPECT_TRUE(picker<DrawLineAnalysisSettingsView>());  // the panel stays open

    driver().tap(panel->checkArea(3));
    // One tap reports all five marks along with all five ratios. An unmarked ratio is not removed:
    // only entry 3 of the marks turns false.
    EXPECT_EQ(owner.selects, (std::vector<bool>{true, true, true, false, true}));
    EXPECT_EQ(owner.ratios, line->goldRatios);

    // A ratio lies above 0 and below 1: a key that would give another is refused with the
    // keypad's title, the ratio before staying; a 0 left when the editing ends gives way to it.
    std::vector<std::string> toasts;
    bar->toast = [&](const std::string& text) { toasts.push_back(text); };
    const std::string range = "取值范围: 大于0且小于1";
    driver().tap(panel->inputs()[0]);
    auto* ratio = panel->inputs()[0]->numInput();
    EXPECT_TRUE(panel->inputs()[0]->isEntering());
    // A shown ratio such as "0.191" has five characters, so five presses empty the input.
    for (int i = 0; i < 5; ++i) driver().tapKey("⌫");
    for (const char* typed : {"2.5", "99999999", "1"}) {
        driver().type(ratio, typed);
        EXPECT_EQ(ratio->text().toStdString(), "") << typed;
        driver().tapKey("⌫");  // a new start
    }
    // One toast for each refused typing, not for each key: "99999999" has eight keys but adds a
    // single message.
    EXPECT_EQ(toasts, std::vector<std::string>(3, range));
    EXPECT_EQ(owner.ratios, line->goldRatios);  // an input without a ratio keeps its own
    // A single 0 must be accepted while typing, since "0.25" begins with it. It is refused only
    // when Escape ends the editing: the text returns to 0.191 and the fourth toast appears.
    driver().type(ratio, "0");
    driver().key(Qt::Key_Escape);
    EXPECT_EQ(ratio->text().toStdString(), "0.191");
    EXPECT_EQ(toasts, std::vector<std::string>(4, range));
    EXPECT_EQ(owner.ratios, line->goldRatios);
    driver().tap(panel->inputs()[0]);
    for (int i = 0; i < 5; ++i) driver().tapKey("⌫");
    driver().type(ratio, "0.25");
    // Checked without ending the editing, so a valid ratio is reported while it is being typed.
    // Only entry 0 changes; the other four are sent along as they were.
    EXPECT_EQ(owner.ratios, (std::vector<double>{0.25, 0.382, 0.5, 0.618, 0.809}));
    EXPECT_EQ(toasts.size(), 4u);

    driver().tap(panel->cancelArea(), QPoint(10, 10));
    processUntilIdle();
    EXPECT_FALSE(bar->popover());
}

// The golden-section ratios keep only ratios, driven with the same typings as every number field:
// once the editing ends each input holds a ratio above 0 and below 1, the one before when the
// typing gave none, and a refused ratio is told with the keypad's title; the line never hears of
// another.
TEST_F(AnalysisToolBarTest, TheRatiosKeepOnlyWhatIsARatio) {
    auto* panel = openGoldSettings();
    ASSERT_TRUE(panel);
    std::vector<std::string> toasts;
    bar->toast = [&](const std::string& text) { toasts.push_back(text); };
    const std::string range = "取值范围: 大于0且小于1";
    // All typings run through each input of one open panel, so a ratio accepted from one typing is
    // still there when the next begins.
    for (std::size_t i = 0; i < panel->inputs().size(); ++i) {
        DrawOrderInput* input = panel->inputs()[i];
        NoSelectTextField* ratio = input->numInput();
        for (const auto& t : testing::kNumberTypings) {
            // Cleared for each typing, so that the count below belongs to this typing alone.
            toasts.clear();
            testing::typeNumber(driver(), ratio, t, {}, testing::kShownRatio);
            EXPECT_TRUE(testing::showsWhole(*ratio)) << i << ": " << t.name;
            // Must come before the comparison: a text that is no ratio gives way to the earlier
            // one only when the editing ends.
            driver().key(Qt::Key_Escape);  // the editing ends
            const auto kept = testing::keptByRatioField(t);
            EXPECT_EQ(ratio->text().toStdString(), kept.text) << i << ": " << t.name;
            // The expected list holds one copy of the message or none, so a second toast for the
            // same typing fails as well.
            EXPECT_EQ(toasts, std::vector<std::string>(kept.told ? 1 : 0, range))
                << i << ": " << t.name;
            // The latest report carries every ratio of the panel, so this also catches a bad value
            // in an input other than the one being typed into. After a refused typing it still
            // holds the earlier report.
            for (double heard : owner.ratios) {
                EXPECT_TRUE(heard > 0 && heard < 1) << i << ": " << t.name << " " << heard;
            }
        }
    }
}

}  // namespace
}  // namespace fc
