// The framework: a field with a keyboard brings it up over the screen when it takes the focus and
// puts it away when it loses it, keys reach the bound behaviour, the computer's keys stand for
// the shown keys, and a keyboard without its behaviour does nothing.

#include <QtCore/qpointer.h>
#include <QtGui/qevent.h>
#include <QtWidgets/qapplication.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/app_events.h"
#include "keyboard_fixture.h"

namespace fc::testing {
namespace {

// A small keyboard: three keys in a row under the top bar.
class TrialKeyboard : public KeyboardView {
public:
    TrialKeyboard() {
        addKey({.type = KeyboardKeyType::number, .title = "7", .image = {}});
        addKey({.type = KeyboardKeyType::function, .title = "对手", .image = {}});
        addKey({.type = KeyboardKeyType::delete_, .title = "⌫", .image = "i.kb.delete"});
        const double w = (screenWidth() - 2 * hairline()) / 3;
        for (std::size_t i = 0; i < keys().size(); ++i)
            placeKey(keys()[i], {static_cast<double>(i) * (w + hairline()), 0, w, 50});
        setKeyAreaHeight(50, 34);
    }
};

// Writes down what the keyboard reports.
struct RecordingBehavior : KeyboardBehavior {
    std::vector<std::string> keys;
    int closes = 0;
    void keyboardViewClickAt(KeyboardView&, const KeyModel& key) override {
        keys.push_back(key.title.value_or("(none)"));
    }
    void keyboardViewClose(KeyboardView& keyboard) override {
        ++closes;
        KeyboardBehavior::keyboardViewClose(keyboard);
    }
};

using KeyboardViewTest = KeyboardFixture;

TEST_F(KeyboardViewTest, AFocusedFieldSlidesItsKeyboardUpAndTheCloseKeyPutsItAway) {
    auto* field = screen->field(0);
    auto* keyboard = new TrialKeyboard();
    auto behavior = KeyboardBehavior::make<RecordingBehavior>(field, keyboard);
    ASSERT_EQ(ui::inputView(field), keyboard);
    EXPECT_FALSE(keyboard->isVisible());

    auto& events = context().events();
    std::vector<std::pair<double, double>> shows;
    int hides = 0;
    auto c1 = events.keyboardWillShow.connect(
        [&](double h) { shows.emplace_back(h, events.keyboardAnimationDuration); });
    auto c2 = events.keyboardWillHide.connect([&] { ++hides; });

    driver().tap(field);
    ASSERT_TRUE(field->hasFocus());
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0], std::make_pair(124.0, ui::inputViewSlideSeconds));  // 50 + 40 + 34
    EXPECT_EQ(ui::shownInputView(field), keyboard);
    const int bottom = window.widget()->height();
    EXPECT_GT(keyboard->y(), bottom - keyboard->height());  // on its way up
    advance(std::chrono::milliseconds(400));
    EXPECT_EQ(keyboard->geometry(), QRect(0, bottom - 124, 390, 124));
    savePicture("keyboard_framework");

    driver().tapKey("7");
    driver().tapKey("对手");
    driver().tapKey("⌫");
    EXPECT_EQ(behavior->keys, (std::vector<std::string>{"7", "对手", "⌫"}));

    driver().tap(driver().byName("keyboard.close"));
    EXPECT_EQ(behavior->closes, 1);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(ui::shownInputView(field), nullptr);
    advance(std::chrono::milliseconds(400));
    EXPECT_FALSE(keyboard->isVisible());

    // Focus moving to another field without a keyboard puts it away too; back again brings it.
    beginEditing(field);
    EXPECT_EQ(shows.size(), 2u);
    screen->field(1)->setFocus();
    processUntilIdle();
    EXPECT_EQ(hides, 2);
    advance(std::chrono::milliseconds(400));
    EXPECT_FALSE(keyboard->isVisible());
}

TEST_F(KeyboardViewTest, ComputerKeysStandForTheShownKeysAndEscapeOrEnterCloses) {
    auto* field = screen->field(0);
    auto* keyboard = new TrialKeyboard();
    auto behavior = KeyboardBehavior::make<RecordingBehavior>(field, keyboard);
    auto press = [&](int key, const QString& text, Qt::KeyboardModifiers modifiers = {}) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(field, &event);
    };
    press(Qt::Key_7, "7");  // no keyboard up yet: nothing
    EXPECT_TRUE(behavior->keys.empty());
    beginEditing(field);
    press(Qt::Key_7, "7");
    press(Qt::Key_Backspace, "\b");
    press(Qt::Key_8, "8");                          // no such key
    press(Qt::Key_V, "\x16", Qt::ControlModifier);  // a paste
    EXPECT_EQ(behavior->keys, (std::vector<std::string>{"7", "⌫"}));
    EXPECT_EQ(field->optionalText(), std::nullopt);
    press(Qt::Key_Escape, {});
    EXPECT_EQ(behavior->closes, 1);
    EXPECT_FALSE(field->hasFocus());
    // Return, and Enter of the number pad, end the entry as the close key does.
    beginEditing(field);
    press(Qt::Key_Return, "\r");
    EXPECT_EQ(behavior->closes, 2);
    EXPECT_FALSE(field->hasFocus());
    beginEditing(field);
    press(Qt::Key_Enter, "\r", Qt::KeypadModifier);
    EXPECT_EQ(behavior->closes, 3);
    EXPECT_EQ(behavior->keys, (std::vector<std::string>{"7", "⌫"}));
}

TEST_F(KeyboardViewTest, AKeyboardWhoseBehaviourIsGoneDoesNothing) {
    auto* field = screen->field(0);
    auto* keyboard = new TrialKeyboard();
    auto behavior = KeyboardBehavior::make<RecordingBehavior>(field, keyboard);
    behavior.reset();
    beginEditing(field);
    ASSERT_EQ(ui::shownInputView(field), keyboard);  // still installed
    driver().tapKey("7");
    driver().tap(driver().byName("keyboard.close"));
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->optionalText(), std::nullopt);
}

TEST_F(KeyboardViewTest, AFieldThatGoesWhileEditingTakesItsKeyboardDown) {
    auto* field = screen->field(0);
    QPointer<KeyboardView> keyboard(new TrialKeyboard());
    auto behavior = KeyboardBehavior::make<RecordingBehavior>(field, keyboard);
    beginEditing(field);
    int hides = 0;
    auto hidden = context().events().keyboardWillHide.connect([&] { ++hides; });
    delete field;
    advance(std::chrono::milliseconds(400));
    EXPECT_EQ(hides, 1);
    EXPECT_FALSE(keyboard);
    EXPECT_EQ(ui::shownInputView(window.widget()), nullptr);
}

// A second window in the same process, with one field, shown and active; its input views are
// announced on `events` when given.
struct SecondWindow {
    explicit SecondWindow(AppEvents* events = nullptr) {
        if (events) ui::announceInputViewsTo(window.widget(), events);
        window.setRootScreen(screen);
        window.show();
        QApplication::setActiveWindow(window.widget());
        fc::testing::processUntilIdle();
    }
    ui::Window window;
    std::shared_ptr<FieldsVC> screen = ui::Screen::make<FieldsVC>(1);
};

TEST_F(KeyboardViewTest, AWindowsKeyboardsAreAnnouncedOnlyOnTheEventsItsOwnerGave) {
    int ownShows = 0;
    auto own = context().events().keyboardWillShow.connect([&](double) { ++ownShows; });
    // A second app in the same process: its own events and window.
    AppEvents otherEvents;
    std::vector<double> otherShows;
    auto other = otherEvents.keyboardWillShow.connect([&](double h) { otherShows.push_back(h); });
    SecondWindow second(&otherEvents);
    auto& otherWindow = second.window;
    auto& otherScreen = second.screen;
    auto behavior =
        KeyboardBehavior::make<RecordingBehavior>(otherScreen->field(0), new TrialKeyboard());
    driver().tap(otherScreen->field(0));
    EXPECT_EQ(otherShows, std::vector<double>{124});
    EXPECT_EQ(ownShows, 0);

    // Taken back: the window's keyboards are announced nowhere.
    otherScreen->field(0)->clearFocus();
    advance(std::chrono::milliseconds(400));
    ui::announceInputViewsTo(otherWindow.widget(), nullptr);
    driver().tap(otherScreen->field(0));
    EXPECT_EQ(ui::shownInputView(otherScreen->field(0)), behavior->keyboard());
    EXPECT_EQ(otherShows.size(), 1u);
    EXPECT_EQ(ownShows, 0);
    otherScreen->field(0)->clearFocus();
    advance(std::chrono::milliseconds(400));
    otherWindow.setRootScreen(nullptr);
    QApplication::setActiveWindow(window.widget());
}

// A window closed while its keyboard slides up leaves nothing behind that the slide's end
// would touch.
TEST_F(KeyboardViewTest, AWindowClosedWhileItsKeyboardSlidesLeavesNothingBehind) {
    {
        SecondWindow second;
        auto behavior =
            KeyboardBehavior::make<RecordingBehavior>(second.screen->field(0), new TrialKeyboard());
        driver().tap(second.screen->field(0));
        advance(std::chrono::milliseconds(50));  // half way up
        second.window.setRootScreen(nullptr);
    }
    QApplication::setActiveWindow(window.widget());
    advance(std::chrono::milliseconds(400));
    processUntilIdle();
}

TEST(KeyViewTest, TitlesTakeTheFontOfTheirKeyType) {
    struct Case {
        KeyboardKeyType type;
        std::optional<std::string> title;
        double size;
        int weight;
    };
    for (const Case& c : {
             Case{KeyboardKeyType::number, "7", 28, QFont::Bold},
             Case{KeyboardKeyType::function, "+", 30, QFont::Medium},
             Case{KeyboardKeyType::function, "-", 30, QFont::Medium},
             Case{KeyboardKeyType::function, "+-", 30, QFont::Medium},
             Case{KeyboardKeyType::function, "对手", 19, QFont::Medium},
             Case{KeyboardKeyType::function, "", 19, QFont::Medium},
             Case{KeyboardKeyType::function, std::nullopt, 19, QFont::Medium},
             Case{KeyboardKeyType::delete_, "⌫", 18, QFont::Normal},
             Case{KeyboardKeyType::other, "A", 19, QFont::Medium},
         }) {
        const QFont font = KeyView::KeyButton::titleFont({c.type, c.title, {}});
        EXPECT_EQ(font.pointSizeF(), c.size) << c.title.value_or("(none)");
        EXPECT_EQ(font.weight(), c.weight) << c.title.value_or("(none)");
    }
}

}  // namespace
}  // namespace fc::testing
