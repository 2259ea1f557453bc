// The strict input field's refusals, its clear button, and the text view's counter.

#include <QtGui/qclipboard.h>
#include <QtGui/qevent.h>
#include <QtGui/qguiapplication.h>
#include <QtWidgets/qapplication.h>
#include <QtWidgets/qmenu.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "keyboard_fixture.h"
#include "keyboards/price_keyboard.h"
#include "keyboards/price_keyboard_behavior.h"
#include "keyboards/text_view_behavior.h"

namespace fc::testing {
namespace {

using NoSelectTextFieldTest = KeyboardFixture;

// Qt offers a key first as a ShortcutOverride and then as a KeyPress, so both are sent in that
// order. The events go straight to the widget, whoever has the focus. Nothing works out the text
// from the key: the caller passes it, as "\x01" for Ctrl+A.
void sendKeyPress(QWidget* widget, int key, Qt::KeyboardModifiers modifiers,
                  const QString& text = {}) {
    QKeyEvent override(QEvent::ShortcutOverride, key, modifiers, text);
    QApplication::sendEvent(widget, &override);
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &event);
}

// One event carries both parts: the commit string enters the text, while the preedit stays pending
// as composing text. With the default empty preedit the event also ends a composition.
void commitInputMethod(QWidget* widget, const QString& text, const QString& preedit = {}) {
    QInputMethodEvent event(preedit, {});
    event.setCommitString(text);
    QApplication::sendEvent(widget, &event);
}

TEST_F(NoSelectTextFieldTest, AStrictFieldRefusesEveryEditButItsKeyboardsAndALooseOneAllowsThem) {
    using A = NoSelectTextField::EditAction;
    auto* field = screen->field(0);
    auto behavior = PriceKeyboardBehavior::create(field, PriceKeyboard::create(34),
                                                  {"price", NumberRule::price(8, {}), {}});
    beginEditing(field);
    // The clipboard differs from what is typed, so a paste shows up: "12" becomes "129".
    QGuiApplication::clipboard()->setText("9");
    driver().tapKey("1");
    driver().tapKey("2");
    // With text selected, the refusals of copy and cut below can't come merely from there being
    // nothing to copy.
    field->selectAll();  // as a double tap could
    for (A action : {A::copy, A::cut, A::paste, A::select, A::selectAll, A::delete_, A::undo})
        EXPECT_FALSE(field->canPerformAction(action)) << static_cast<int>(action);
    // Shortcuts, the menu, an input method, a middle click: nothing changes the text, but for a
    // paste, which types the clipboard's keys.
    field->deselect();
    sendKeyPress(field, Qt::Key_A, Qt::ControlModifier, "\x01");
    EXPECT_TRUE(field->hasSelectedText());  // select-all is the one edit shortcut it takes
    // A selection left standing would be replaced by the paste, giving "9". Deselecting leaves the
    // caret at the end, where the 9 is to land.
    field->deselect();
    sendKeyPress(field, Qt::Key_V, Qt::ControlModifier, "\x16");
    EXPECT_EQ(field->optionalText(), QString("129"));
    // An undo, a letter and a committed character follow one another; if any of them were taken,
    // the comparison with "129" further down would fail.
    sendKeyPress(field, Qt::Key_Z, Qt::ControlModifier, "\x1a");
    sendKeyPress(field, Qt::Key_X, Qt::NoModifier, "x");
    commitInputMethod(field, QString::fromUtf8("三"));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5),
                           field->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(field, &menu);
    // A menu opened from a queued event would only appear now, so the queue is run before looking
    // for a popup.
    processUntilIdle();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(field->optionalText(), QString("129"));
    EXPECT_TRUE(field->hasFocus());
    // The caret still moves, and the keyboard's keys act there.
    sendKeyPress(field, Qt::Key_Left, Qt::NoModifier);
    // The caret stands between the 2 and the 9 after the Left key, so the point gives "12.9"; an
    // unmoved caret would give "129.".
    sendKeyPress(field, Qt::Key_Period, Qt::NoModifier, ".");
    EXPECT_EQ(field->text(), QString("12.9"));

    // The same field turned loose must now allow what it refused, which shows that the strict
    // setting, not the field's state, made the refusals.
    field->setStrictInput(false);
    field->selectAll();
    EXPECT_TRUE(field->canPerformAction(A::copy));
    EXPECT_TRUE(field->canPerformAction(A::paste));
    field->deselect();
    sendKeyPress(field, Qt::Key_A, Qt::ControlModifier, "\x01");
    EXPECT_TRUE(field->hasSelectedText());
    // The whole of "12.9" is selected, so the committed character replaces it instead of being
    // added to it.
    commitInputMethod(field, QString::fromUtf8("三"));
    EXPECT_EQ(field->text(), QString::fromUtf8("三"));
}

TEST_F(NoSelectTextFieldTest, AFieldTakingTheFocusSelectsItsTextWhichTheNextKeyReplaces) {
    // The field holds a value put there for the user; however the focus comes, what the user
    // types next replaces it whole, on the computer's keyboard as on the keypad.
    struct Case {
        const char* how;
        // Brings the focus by pointer in a way that could leave a caret or a part selection
        // behind.
        std::function<void(NoSelectTextField*)> focus;
        // Types one 6, either as a key event sent to the field or on the keypad, since both must
        // replace the selection.
        std::function<void()> type;
    };
    auto typeSix = [this] { sendKeyPress(screen->field(0), Qt::Key_6, Qt::NoModifier, "6"); };
    const std::vector<Case> cases = {
        {"a tap at the text's start",
         [this](NoSelectTextField* f) { driver().tap(f, QPoint(6, f->height() / 2)); }, typeSix},
        {"a click whose pointer shifts a pixel",
         [this](NoSelectTextField* f) {
             // The press and the release lie one pixel apart, which a line edit could take for a
             // drag that selects next to nothing; the whole text must be selected all the same.
             const QPoint at(f->width() / 2 - 4, f->height() / 2);
             driver().drag(f, at, at + QPoint(1, 0), std::chrono::milliseconds(80), 2);
         },
         [this] { driver().tapKey("6"); }},
    };
    auto* field = screen->field(0);
    auto behavior = PriceKeyboardBehavior::create(field, PriceKeyboard::create(34),
                                                  {"price", NumberRule::price(8, {}), {}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Each case has to bring the focus itself. Without this the second one would start in a
        // field still focused from the first, and nothing would select its text.
        field->clearFocus();
        processUntilIdle();
        field->setOptionalText(QString("6043"));
        c.focus(field);
        // The selection has to last, so it is checked once 400 ms have passed and any delayed work
        // of the press has had its turn.
        advance(std::chrono::milliseconds(400));
        ASSERT_TRUE(field->hasFocus());
        EXPECT_EQ(field->selectedText(), QString("6043"));
        c.type();
        EXPECT_EQ(field->text(), QString("6"));
    }
    // Ctrl+A selects the whole text again; a key replaces it, "." too, and "⌫" clears it.
    driver().tapKey(".");
    driver().tapKey("5");
    // Leaves the caret before the 5 with nothing selected, so the full selection that follows is
    // due to Ctrl+A alone.
    sendKeyPress(field, Qt::Key_Left, Qt::NoModifier);
    sendKeyPress(field, Qt::Key_A, Qt::ControlModifier, "\x01");
    EXPECT_EQ(field->selectedText(), QString("6.5"));
    // The old text "6.5" already holds a point, but all of it is being replaced, so the new point
    // is accepted and stands alone.
    driver().tapKey(".");
    EXPECT_EQ(field->text(), QString("."));
    sendKeyPress(field, Qt::Key_A, Qt::ControlModifier, "\x01");
    // One press removes the whole selection, not just the last character, and leaves an empty
    // text.
    driver().tapKey("⌫");
    EXPECT_EQ(field->text(), QString(""));
}

TEST_F(NoSelectTextFieldTest, NoTextAndAnEmptyTextStayApart) {
    auto* field = screen->field(0);
    EXPECT_EQ(field->optionalText(), std::nullopt);
    // A null QString still counts as a text here: the optional must hold a value, which compares
    // equal to "". Only nullopt means no text.
    field->setOptionalText(QString());
    EXPECT_EQ(field->optionalText(), QString(""));
    field->setOptionalText(std::nullopt);
    EXPECT_EQ(field->optionalText(), std::nullopt);
    field->setOptionalText(QString("5"));
    field->backspace();  // an edit that empties it leaves an empty text
    EXPECT_EQ(field->optionalText(), QString(""));
}

TEST_F(NoSelectTextFieldTest, TheClearButtonEmptiesTheFieldAndStaysHiddenUntilTheOwnerShowsIt) {
    auto* field = screen->field(0);
    auto behavior = PriceKeyboardBehavior::create(field, PriceKeyboard::create(34),
                                                  {"price", NumberRule::price(8, {}), {}});
    field->setRightClearButton("i.kb.delete", QSize(16, 16));
    auto* clear = field->rightClearButton();
    EXPECT_FALSE(clear->isVisible());  // only while editing
    beginEditing(field);
    ASSERT_TRUE(clear->isVisible());
    driver().tapKey("7");
    int edits = 0;
    // Counts the edits reported as the user's; the clear button's own change must not be among
    // them.
    QObject::connect(field, &QLineEdit::textEdited, [&] { ++edits; });
    driver().tap(clear);
    // Clearing goes back to no text at all, unlike a backspace, which leaves an empty one.
    EXPECT_EQ(field->optionalText(), std::nullopt);
    EXPECT_FALSE(clear->isVisible());
    EXPECT_EQ(edits, 0);
    EXPECT_TRUE(field->hasFocus());
    // Typing again doesn't bring the button back by itself; that takes the call to
    // setRightClearButtonHidden below.
    driver().tapKey("8");
    EXPECT_FALSE(clear->isVisible());
    field->setRightClearButtonHidden(false);
    EXPECT_TRUE(clear->isVisible());
    savePicture("no_select_text_field_clear_button");
}

TEST_F(NoSelectTextFieldTest, MoveCursorToEndWinsOverTheTapThatPlacedTheCaret) {
    auto* field = screen->field(0);
    field->setOptionalText(QString("3900.5"));
    QObject::connect(field, &QLineEdit::cursorPositionChanged, field, [field] {
        // Moving the caret to the end changes its position too and would enter this slot again, so
        // only the first change is answered.
        static bool once = false;
        if (!once) {
            once = true;
            moveCursorToEnd(field);
        }
    });
    field->setCursorPosition(2);
    // Gives a move that waits in the event queue the chance to run; the caret must then stand
    // after all six characters of "3900.5", not at 2.
    processUntilIdle();
    EXPECT_EQ(field->cursorPosition(), 6);
}

TEST(TextViewBehaviorTest, CutsToTheMaximumCountsWhatAReaderSeesAndWaitsForTheInputMethod) {
    QWidget host;
    auto* view = new QPlainTextEdit(&host);
    auto* placeholder = new QLabel("备注", &host);
    auto* counter = new QLabel(&host);
    // The host is declared before the behavior, so at the end of the test the behavior goes first
    // and the widgets it was given go after it.
    TextViewBehavior behavior(view, placeholder, counter, 200);
    // A child reports itself visible only when its parents are shown, so the placeholder checks
    // depend on this.
    host.show();

    behavior.setText(QString("ab"));
    EXPECT_FALSE(placeholder->isVisible());
    behavior.setText(std::nullopt);
    EXPECT_TRUE(placeholder->isVisible());

    // A paste of 250 keeps the first 200.
    const QString pasted = QString(150, 'a') + QString(100, 'b');
    // The cut takes from the end: all 150 a's stay, with the first 50 of the 100 b's.
    view->insertPlainText(pasted);
    EXPECT_EQ(view->toPlainText(), pasted.left(200));
    EXPECT_EQ(counter->text(), QString("200/200"));
    EXPECT_FALSE(placeholder->isVisible());

    // A family emoji (seven code points) and an e with a combining accent count once each.
    const QString family = QString::fromUtf8("👨‍👩‍👧‍👦");
    const QString accented = QString::fromUtf8("e\u0301");
    EXPECT_EQ(TextViewBehavior::characterCount(family + accented + "x"), 3);
    // By what a reader sees this is 198 + 1 + 1 + 1 = 201, so only the x goes. Counting code units
    // would cut much earlier and could split the emoji.
    view->setPlainText(QString(198, 'a') + family + accented + "x");
    EXPECT_EQ(view->toPlainText(), QString(198, 'a') + family + accented);
    EXPECT_EQ(counter->text(), QString("200/200"));

    // While composing, a text over the maximum stays whole; the next change cuts it.
    view->setPlainText(QString(37, 'a'));
    EXPECT_EQ(counter->text(), QString("37/200"));
    // Setting the text leaves the caret at the start; the composed text is to follow the 37 a's.
    view->moveCursor(QTextCursor::End);
    // The 180 c's are committed while "zhong" is still being composed, so the text grows to 37 +
    // 180 = 217 and the counter keeps its old value.
    commitInputMethod(view, QString(180, 'c'), QString::fromUtf8("zhong"));
    EXPECT_EQ(TextViewBehavior::characterCount(view->toPlainText()), 217);
    EXPECT_EQ(counter->text(), QString("37/200"));
    // This commit brings no preedit, so composing is over, and the change cuts the text to 200 and
    // refreshes the counter.
    commitInputMethod(view, QString::fromUtf8("中"));
    EXPECT_EQ(TextViewBehavior::characterCount(view->toPlainText()), 200);
    EXPECT_EQ(counter->text(), QString("200/200"));

    // A behaviour whose view went does nothing.
    delete view;
    // The label widgets still exist, but the view is gone, so both calls have to notice that
    // before touching it.
    behavior.setText(QString("x"));
    behavior.textDidChange();
}

}  // namespace
}  // namespace fc::testing
