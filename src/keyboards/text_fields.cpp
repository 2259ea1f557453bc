/*
 * Runs single-line text fields whose margins, key handling and right-hand views are managed here
 * rather than by the line edit. In strict mode event() claims a key before window shortcuts can,
 * keyPressEvent() turns it into a key title, and typeKey() passes that title to the shown
 * keyboard, so the line edit itself inserts nothing. Changes of focus, size or padding end in
 * updateClearButton(), which places the clear button and sets the text margins to match. The login
 * field works out its label, right view, cover and margins together in relayout().
 */
#include "keyboards/text_fields.h"

#include <QtCore/qtimer.h>
#include <QtGui/qclipboard.h>
#include <QtGui/qevent.h>
#include <QtGui/qfontmetrics.h>
#include <QtGui/qguiapplication.h>
#include <QtGui/qpainter.h>
#include <QtGui/qpalette.h>

#include <cmath>

#include "keyboards/keyboard_view.h"
#include "ui/dynamic_color.h"
#include "ui/input_view.h"
#include "ui/layout_constants.h"
#include "ui/named_image.h"
#include "ui/text_metrics.h"

namespace fc {

namespace {

// Rounds to the nearest whole point: 7.6 gives 8, where a plain cast would give 7.
int roundedPoints(double value) {
    return static_cast<int>(std::lround(value));
}

// The clear button: its image drawn as a template in "c.main".
class FieldClearButton : public QAbstractButton {
public:
    FieldClearButton(std::optional<std::string> image, QSize size, QWidget* parent)
        : QAbstractButton(parent), image_(std::move(image)), size_(size) {
        setObjectName(QStringLiteral("textField.clear"));
        // If a click moved the focus to the button, the field would lose it and
        // updateClearButton() would hide the button in the middle of that click.
        setFocusPolicy(Qt::NoFocus);
        // A child widget without a cursor of its own shows its parent's, which for a line edit is
        // the text beam.
        setCursor(Qt::ArrowCursor);
        resize(size);
    }
    QSize sizeHint() const override { return size_; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!image_) return;
        QPainter painter(this);
        painter.drawPixmap(rect(), ui::templatePixmap(*image_, size(), ui::namedQColor("c.main"),
                                                      devicePixelRatioF()));
    }

private:
    std::optional<std::string> image_;
    QSize size_;
};

// Enter and Return: on a desktop they end the entry, as a keypad's close key does.
bool closesKeypad(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// Keys that only move the caret or the selection; they never change the text.
bool onlyMovesCaret(const QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
            // Shift is let through, so Shift with an arrow still extends the selection.
            return !(event->modifiers() &
                     (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        default:
            return false;
    }
}

}  // namespace

// ---- PaddingTextField ----

PaddingTextField::PaddingTextField() {
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // In a constructor the virtual padding() resolves to this class's version, so the margins are
    // 8 here whatever a subclass overrides. A subclass with other padding has to apply it again in
    // its own constructor.
    applyPadding();
}

void PaddingTextField::applyPadding(int rightViewWidth) {
    const ui::EdgeInsets p = padding();
    setTextMargins(roundedPoints(p.left), roundedPoints(p.top),
                   roundedPoints(p.right) + rightViewWidth, roundedPoints(p.bottom));
}

// ---- NoSelectTextField ----

NoSelectTextField::NoSelectTextField() {
    // padding() now resolves to this class, so this replaces the base margins of 8 with the 2 at
    // each side from padding_.
    applyPadding();
    // The flag already starts as true, but the widget settings that go with it are made only by
    // this call.
    setStrictInput(true);
    // Any edit gives the field a text, an empty one included.
    QObject::connect(this, &QLineEdit::textChanged, this, [this] { noText_ = false; });
}

void NoSelectTextField::setPadding(ui::EdgeInsets padding) {
    padding_ = padding;
    // The button's place and the text margins both depend on the right padding, so they are
    // updated together.
    updateClearButton();
}

// Sets the widget's own entrances for text (menu, input method, drag and drop). The key and mouse
// handlers read strictInput_ at each event instead, so they follow a change at once.
void NoSelectTextField::setStrictInput(bool strict) {
    strictInput_ = strict;
    setContextMenuPolicy(strict ? Qt::NoContextMenu : Qt::DefaultContextMenu);
    setAttribute(Qt::WA_InputMethodEnabled, !strict);
    setAcceptDrops(!strict);
    setDragEnabled(!strict);
}

bool NoSelectTextField::canPerformAction(EditAction action) const {
    if (strictInput_) return false;
    // Any other echo mode hides the text, as for a password, so copy and cut are not offered for
    // it.
    const bool plain = echoMode() == QLineEdit::Normal;
    switch (action) {
        case EditAction::copy:
            return hasSelectedText() && plain;
        case EditAction::cut:
            return hasSelectedText() && plain && !isReadOnly();
        case EditAction::paste: {
            const QClipboard* clipboard = QGuiApplication::clipboard();
            return !isReadOnly() && clipboard != nullptr && !clipboard->text().isEmpty();
        }
        case EditAction::select:
            return !text().isEmpty() && !hasSelectedText();
        case EditAction::selectAll:
            return !text().isEmpty() && selectedText() != text();
        case EditAction::delete_:
            return hasSelectedText() && !isReadOnly();
        case EditAction::undo:
            return isUndoAvailable();
        case EditAction::redo:
            return isRedoAvailable();
    }
    return false;
}

std::optional<QString> NoSelectTextField::optionalText() const {
    if (noText_) return std::nullopt;
    return text();
}

void NoSelectTextField::setOptionalText(const std::optional<QString>& text) {
    setText(text.value_or(QString()));
    // Has to come after setText(), whose textChanged handler resets noText_. In the other order,
    // clearing a field that shows "12" would leave it with an empty text instead of none. If the
    // text does not change, no signal comes and this line alone sets the flag.
    noText_ = !text.has_value();
}

void NoSelectTextField::setRightClearButton(const std::optional<std::string>& image, QSize size) {
    // The old button is a child of the field and would stay in it beside the new one.
    if (rightClearButton_) delete rightClearButton_.data();
    rightClearButton_ = new FieldClearButton(image, size, this);
    QObject::connect(rightClearButton_.data(), &QAbstractButton::clicked, this,
                     [this] { clearAction(); });
    // A new button starts out allowed to show, even if clearAction() had hidden the one before it.
    clearButtonHidden_ = false;
    updateClearButton();
}

void NoSelectTextField::clearAction() {
    setOptionalText(std::nullopt);
    setRightClearButtonHidden(true);
}

void NoSelectTextField::setRightClearButtonHidden(bool hidden) {
    clearButtonHidden_ = hidden;
    updateClearButton();
}

void NoSelectTextField::updateClearButton() {
    if (!rightClearButton_) {
        applyPadding();
        return;
    }
    // Shown while editing only, unless hidden.
    const bool shown = hasFocus() && !clearButtonHidden_;
    const QSize size = rightClearButton_->sizeHint();
    const int right = roundedPoints(padding().right);
    // Right edge at the padding, centred in height. In a field of 200 by 40 with right padding 2,
    // a button of 20 by 20 goes to x = 200 - 2 - 20 = 178 and y = 10.
    rightClearButton_->setGeometry(width() - right - size.width(), (height() - size.height()) / 2,
                                   size.width(), size.height());
    rightClearButton_->setVisible(shown);
    // Room is reserved only while the button shows: padding 2 and a button 20 wide make a right
    // margin of 22, which falls back to 2 once it hides.
    applyPadding(shown ? size.width() : 0);
}

std::string NoSelectTextField::keyTitleFor(const QKeyEvent* event) const {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return {};
    // Tested before the text, because Backspace carries a control character that the printable
    // test below would turn away.
    if (event->key() == Qt::Key_Backspace) return "⌫";
    const QString text = event->text();
    // Exactly one UTF-16 unit is taken, so a character that needs two, such as most emoji, yields
    // no title.
    if (text.size() != 1 || !text.at(0).isPrint()) return {};
    return text.toStdString();
}

bool NoSelectTextField::event(QEvent* event) {
    if (strictInput_ && event->type() == QEvent::ShortcutOverride) {
        // The keys this field answers are its own, not the window's shortcuts; edit shortcuts
        // (copy, paste, select all, undo) are nobody's.
        auto* key = static_cast<QKeyEvent*>(event);
        if (!keyTitleFor(key).empty() || key->key() == Qt::Key_Escape || closesKeypad(key) ||
            onlyMovesCaret(key) || key->matches(QKeySequence::Copy) ||
            key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Paste) ||
            key->matches(QKeySequence::SelectAll) || key->matches(QKeySequence::Undo) ||
            key->matches(QKeySequence::Redo)) {
            // Accepting a ShortcutOverride makes Qt send the key on as an ordinary key press to
            // this field instead of firing a shortcut. keyPressEvent() then decides what the key
            // does.
            event->accept();
            return true;
        }
    }
    return PaddingTextField::event(event);
}

void NoSelectTextField::keyPressEvent(QKeyEvent* event) {
    if (!strictInput_) {
        PaddingTextField::keyPressEvent(event);
        return;
    }
    if (onlyMovesCaret(event)) {
        // In strict mode these are the only keys handed to QLineEdit. The signal follows the move,
        // so a listener reads the new caret position.
        PaddingTextField::keyPressEvent(event);
        caretPlaced.emit();
        return;
    }
    // Accepted up front, so a key without effect here does not travel on to the parent widget. The
    // branch without a keyboard takes this back for Esc and Enter.
    event->accept();
    // Handled before the keyboard is looked up, so selecting all works with no keyboard shown.
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        caretPlaced.emit();
        return;
    }
    KeyboardView* keyboard = KeyboardView::shownFor(this);
    if (keyboard == nullptr) {
        // Without a keypad, Esc and Enter are the page's (Esc goes back).
        if (event->key() == Qt::Key_Escape || closesKeypad(event)) event->ignore();
        return;
    }
    // Esc and Enter put the keypad away, as its close key does.
    if (event->key() == Qt::Key_Escape || closesKeypad(event)) {
        keyboard->closeAction();
        return;
    }
    // A paste is the keys of its text typed one by one.
    if (event->matches(QKeySequence::Paste)) {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        const QString pasted = clipboard != nullptr ? clipboard->text() : QString();
        for (const QChar c : pasted) {
            // Looked up anew for each character, since typing one may put the keyboard away. The
            // rest of the paste is then dropped.
            KeyboardView* shown = KeyboardView::shownFor(this);
            if (shown == nullptr) return;
            // Control characters are skipped, so pasting "12" with a line break after it types 1
            // and 2 only.
            if (c.isPrint()) typeKey(*shown, QString(c).toStdString());
        }
        return;
    }
    if (const std::string title = keyTitleFor(event); !title.empty()) typeKey(*keyboard, title);
}

// Offers the title to the delegate first, and an answer of true ends the matching. Otherwise a key
// of that title is clicked, and only a title the keyboard has no key for is reported as missed.
void NoSelectTextField::typeKey(KeyboardView& keyboard, const std::string& title) {
    if (auto delegate = keyboard.delegate();
        delegate && delegate->keyboardViewTypeKey(keyboard, title)) {
        return;
    }
    if (KeyView* key = keyboard.key(title)) {
        // click() emits the button's own signals, so whatever is bound to a tap runs for a typed
        // key too.
        key->button()->click();
    } else if (auto delegate = keyboard.delegate()) {
        delegate->keyboardViewMissKey(keyboard, title);
    }
}

void NoSelectTextField::inputMethodEvent(QInputMethodEvent* event) {
    if (strictInput_) {
        // Dropped here, because the base class is what would insert the composed text.
        event->accept();
        return;
    }
    PaddingTextField::inputMethodEvent(event);
}

void NoSelectTextField::contextMenuEvent(QContextMenuEvent* event) {
    if (strictInput_) {
        event->accept();
        return;
    }
    PaddingTextField::contextMenuEvent(event);
}

void NoSelectTextField::mousePressEvent(QMouseEvent* event) {
    // Passing the focusing press on would move the caret and undo the selection that
    // focusInEvent() has just made.
    if (strictInput_ && (event->button() == Qt::MiddleButton || focusingClick_)) {
        event->accept();
        return;
    }
    PaddingTextField::mousePressEvent(event);
    caretPlaced.emit();
}

void NoSelectTextField::mouseMoveEvent(QMouseEvent* event) {
    // The base class would turn this movement into a drag selection.
    if (focusingClick_) {
        event->accept();
        return;
    }
    PaddingTextField::mouseMoveEvent(event);
}

void NoSelectTextField::mouseReleaseEvent(QMouseEvent* event) {
    // A middle click pastes the selection on X11.
    if (strictInput_ && event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    // The flag lasts until the left button comes up; from the next press on, clicks place the
    // caret again.
    if (focusingClick_ && event->button() == Qt::LeftButton) {
        focusingClick_ = false;
        event->accept();
        return;
    }
    PaddingTextField::mouseReleaseEvent(event);
}

void NoSelectTextField::focusInEvent(QFocusEvent* event) {
    // The base class goes first, since it may change the selection itself for some focus reasons,
    // such as Tab. The selection made below then has the last word.
    PaddingTextField::focusInEvent(event);
    // Back from another window or a menu the field keeps its caret; any other way in selects.
    const Qt::FocusReason reason = event->reason();
    if (strictInput_ && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
        selectAll();
        // The focus comes by a click before the click itself arrives.
        focusingClick_ = reason == Qt::MouseFocusReason;
    }
    updateClearButton();
}

void NoSelectTextField::focusOutEvent(QFocusEvent* event) {
    // Losing the focus in mid-click must not leave the flag set, or a later click into the field
    // would be swallowed.
    focusingClick_ = false;
    PaddingTextField::focusOutEvent(event);
    // hasFocus() is already false when this event arrives, so the button hides and the text gets
    // its room back.
    updateClearButton();
}

void NoSelectTextField::resizeEvent(QResizeEvent* event) {
    PaddingTextField::resizeEvent(event);
    updateClearButton();
}

// ---- helpers ----

std::optional<QString> fieldText(const NoSelectTextField* field) {
    if (field == nullptr) return std::nullopt;
    return field->optionalText();
}

void setFieldText(NoSelectTextField* field, const std::optional<QString>& text) {
    if (field != nullptr) field->setOptionalText(text);
}

void moveCursorToEnd(QLineEdit* field) {
    if (field == nullptr) return;
    // Passing the field as the context object cancels the queued call when the field is destroyed,
    // so the captured pointer is not used after that.
    QTimer::singleShot(0, field, [field] {
        // A text selected whole (a strict field that took the focus) stays so, the caret at
        // its end.
        if (field->hasSelectedText() && field->selectedText() == field->text()) {
            field->selectAll();
            return;
        }
        // This also drops a partial selection. An empty field has nothing selected and simply gets
        // position 0.
        field->setCursorPosition(static_cast<int>(field->text().size()));
    });
}

// ---- LoginTextField ----

LoginTextField::LoginTextField() {
    setFrame(false);
    setLayerBorderWidth(ui::borderWidth);
    setLayerCornerRadius(ui::fieldCornerRadius);
    setTheme_borderColor(ui::DynamicColor::named("c.tf.border"));
    setFont(ui::qtFont(ui::Font::system(16)));
    leftLabel_ = new QLabel(this);
    leftLabel_->setFont(ui::qtFont(ui::Font::system(16)));
    ui::setTextColor(leftLabel_, ui::DynamicColor::named("c.main"));
    ui::setTextColor(this, ui::DynamicColor::named("c.main"));
    // Copied after setTextColor(), so that a colour it may have put in the palette is kept.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
}

void LoginTextField::setLeftText(const QString& text) {
    leftLabel_->setText(text);
    leftLabel_->adjustSize();
    // The label's width is part of the left text margin, so a new title moves the text as well.
    relayout();
}

void LoginTextField::setRightView(QWidget* view) {
    if (rightView_) delete rightView_.data();
    rightView_ = view;
    if (view) {
        view->setParent(this);
        // setParent() hides a widget, so it has to be shown again.
        view->show();
    }
    relayout();
}

void LoginTextField::setRightCover(QWidget* view, int width) {
    if (rightCover_) delete rightCover_.data();
    rightCover_ = view;
    coverWidth_ = view ? width : 0;
    if (view) {
        view->setParent(this);
        view->show();
    }
    relayout();
}

void LoginTextField::resizeEvent(QResizeEvent* event) {
    BaseTextField::resizeEvent(event);
    relayout();
}

// For a field 300 wide with a label of 40 and a right view of 20, the view starts at 300 - 12 - 20
// = 268. The left margin is 12 + 40 + 12 = 64 and the right one 12 + 20 + 6 = 38.
void LoginTextField::relayout() {
    constexpr int inset = 12;
    const int labelWidth = leftLabel_->sizeHint().width();
    leftLabel_->setGeometry(inset, 0, labelWidth, height());
    int right = inset;
    if (rightView_) {
        const QSize size = rightView_->sizeHint();
        rightView_->setGeometry(width() - inset - size.width(), (height() - size.height()) / 2,
                                size.width(), size.height());
        right += size.width() + 6;
    }
    if (rightCover_) {
        rightCover_->setGeometry(width() - coverWidth_, 0, coverWidth_, height());
        // Replaces the room counted for the right view instead of adding to it: a cover 80 wide
        // gives a right margin of 86, with or without a right view.
        right = coverWidth_ + 6;
    }
    setTextMargins(inset + labelWidth + 12, 0, right, 0);
}

bool showsWhole(const QLineEdit& field, const QString& text) {
    const QMargins margins = field.textMargins();
    // With 200 inside the frame and margins of 64 and 38, the room is 200 - 64 - 38 - 4 = 94. A
    // text 94 wide still fits, one of 95 does not.
    const int room = field.contentsRect().width() - margins.left() - margins.right() - 4;
    return QFontMetrics(field.font()).horizontalAdvance(text) <= room;
}

}  // namespace fc
