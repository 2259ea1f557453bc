#pragma once

// The app's own text fields: the padded field, the strict input field of every numeric, price,
// lots and contract entry (whose text only its keyboard's behaviour changes), and the field of
// the login form.

#include <QtCore/qpointer.h>
#include <QtCore/qsize.h>
#include <QtWidgets/qabstractbutton.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qlineedit.h>
#include <QtWidgets/qwidget.h>

#include <optional>
#include <string>

#include "base/signal.h"
#include "shell/base_view.h"
#include "ui/geometry.h"

namespace fc {

class KeyboardView;

// A text field whose text, editing and placeholder areas are inset by `padding` (8 at the left
// and the right).
class PaddingTextField : public BaseTextField {
public:
    PaddingTextField();

    virtual ui::EdgeInsets padding() const { return {0, 8, 0, 8}; }

protected:
    // Applies `padding` (and room for a view at the right) to the text area.
    void applyPadding(int rightViewWidth = 0);
};

// The input field of every numeric, price, lots and contract entry. Its keyboard (its input view,
// bound by a behaviour) makes every change of its text. While `isStrictInput` it offers no edit
// menu, no copy, cut or undo shortcut, takes no input-method text, no dropped and no
// middle-click text; a key of the computer's keyboard that matches a key of the keyboard shown (a
// digit, ".", "+", "-", Backspace for "⌫") acts as a tap on that key unless the keyboard's delegate
// deals with it first (a number field refuses a sign or a point it does not take); one it has no
// key for goes to the delegate as a missed key. Escape acts as the close button; the arrows, Home
// and End still move the caret, and Ctrl+A selects the whole text. A paste (Ctrl+V) types the
// clipboard's characters one by one, as if typed on the computer's keyboard.
//
// As on a desktop, a strict field that takes the focus selects its whole text, the caret at its
// end, so the next key replaces the value the field was showing; the click that gave it the focus
// neither moves the caret nor starts a selection. A click into the field while it has the focus
// places the caret as usual.
//
// The field tells no text apart from an empty text: a new field has none, a cleared one neither;
// any edit, even one that leaves it empty, gives it a text.
class NoSelectTextField : public PaddingTextField {
public:
    // The actions of an edit menu.
    enum class EditAction { copy, cut, paste, select, selectAll, delete_, undo, redo };

    NoSelectTextField();

    ui::EdgeInsets padding() const override { return padding_; }
    void setPadding(ui::EdgeInsets padding);

    // The box around the field, coloured by screens to show which input has the focus; the
    // field never reads it.
    BaseView* owner() const { return owner_.data(); }
    void setOwner(BaseView* owner) { owner_ = owner; }

    bool isStrictInput() const { return strictInput_; }
    void setStrictInput(bool strict);

    // Whether the edit menu would offer `action` now: never while strict, otherwise as a plain
    // line edit would.
    bool canPerformAction(EditAction action) const;

    // The text, or nothing when the field has none.
    std::optional<QString> optionalText() const;
    // Sets the whole text at once (no edit signal); nothing leaves the field without a text.
    void setOptionalText(const std::optional<QString>& text);

    // A clear button at the right, shown while the field has the focus: the named image (drawn
    // as a template in "c.main"; none draws nothing) at `size`. A later call replaces the button.
    void setRightClearButton(const std::optional<std::string>& image, QSize size);
    QAbstractButton* rightClearButton() const { return rightClearButton_.data(); }
    // The clear button's tap: the field has no text and the button is hidden, until the owner
    // shows it again (setRightClearButtonHidden). No edit signal, no delegate asked.
    void clearAction();
    void setRightClearButtonHidden(bool hidden);

    // The person chose anew where the next key goes: a select-all, a caret key or a click in
    // the field.
    fc::Signal<> caretPlaced;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The title of the shown keyboard's key that `event` stands for; empty when none.
    std::string keyTitleFor(const QKeyEvent* event) const;
    // One character typed on the computer's keyboard (or pasted) while `keyboard` shows.
    void typeKey(KeyboardView& keyboard, const std::string& title);
    void updateClearButton();

    ui::EdgeInsets padding_{0, 2, 0, 2};
    QPointer<BaseView> owner_;
    bool strictInput_ = true;
    bool noText_ = true;
    QPointer<QAbstractButton> rightClearButton_;
    bool clearButtonHidden_ = false;
    // The click that gave the field the focus is still held: it leaves the selection alone.
    bool focusingClick_ = false;
};

// The text of `field`, or nothing (no field, or a field without a text).
std::optional<QString> fieldText(const NoSelectTextField* field);
// Sets the whole text of `field`, when there is one (nothing leaves it without a text).
void setFieldText(NoSelectTextField* field, const std::optional<QString>& text);

// Puts the caret of `field` after its last character, once the events now queued have run (so
// a begin-editing handler's call wins over the tap that placed the caret). A field whose whole
// text is selected then (a strict NoSelectTextField that took the focus) keeps it selected, so
// what is typed next replaces it. A field gone by then is left alone.
void moveCursorToEnd(QLineEdit* field);

// Whether `field` shows `text` whole in its font and width (a line edit keeps 2 points on either
// side inside its text margins).
bool showsWhole(const QLineEdit& field, const QString& text);

// The field of the login form: its title in a fixed label at the left, an optional view at the
// right, the text between them.
class LoginTextField : public BaseTextField {
public:
    LoginTextField();

    QLabel* leftLabel() const { return leftLabel_; }
    void setLeftText(const QString& text);
    // Puts `view` at the right end, always shown; the field owns it.
    void setRightView(QWidget* view);
    QWidget* rightView() const { return rightView_; }
    // Puts `view` over the right end of the field, `width` wide and as tall as the field; the
    // text keeps clear of it. The field owns it.
    void setRightCover(QWidget* view, int width);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    QPointer<QLabel> leftLabel_;
    QPointer<QWidget> rightView_;
    QPointer<QWidget> rightCover_;
    int coverWidth_ = 0;
};

}  // namespace fc
