/*
 * Redirects a printable key typed on a page into the page's text field. While active, the object
 * filters the whole application's events, so eventFilter first discards whatever is not a key
 * press meant for this page. Once the field has the focus, keys reach it directly and the filter
 * lets them pass.
 */
#include "ui/typing_target.h"

#include <QtGui/qevent.h>
#include <QtWidgets/qabstractspinbox.h>
#include <QtWidgets/qapplication.h>
#include <QtWidgets/qlineedit.h>
#include <QtWidgets/qplaintextedit.h>
#include <QtWidgets/qtextedit.h>

namespace ui {

namespace {

bool takesText(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) != nullptr ||
           qobject_cast<const QTextEdit*>(widget) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(widget) != nullptr;
}

// Shift is not excluded, so capitals count. Arrow keys carry no text and Enter carries a control
// character, so neither does; a space is printable and does.
bool isTyping(const QKeyEvent* key) {
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return false;
    }
    const QString text = key->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

}  // namespace

TypingTarget::TypingTarget(QWidget* page, QLineEdit* field)
    : QObject(page), page_(page), field_(field) {}

TypingTarget::~TypingTarget() {
    setActive(false);
}

void TypingTarget::setActive(bool active) {
    // An unchanged state returns early, so the focus is cleared only on the switch from off to on.
    if (active == active_ || QCoreApplication::instance() == nullptr) return;
    active_ = active;
    if (active) {
        QCoreApplication::instance()->installEventFilter(this);
        // A widget under the page that kept the focus (a button clicked before the page came,
        // the page it covers) would take the keys meant for the page: it lets go of the focus.
        if (page_) {
            QWidget* focused = page_->window()->focusWidget();
            if (focused && focused != page_ && !page_->isAncestorOf(focused)) focused->clearFocus();
        }
    } else {
        QCoreApplication::instance()->removeEventFilter(this);
    }
}

bool TypingTarget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !page_ || !field_ || !field_->isVisible() ||
        field_->hasFocus()) {
        return false;
    }
    auto* receiver = qobject_cast<QWidget*>(watched);
    if (receiver == nullptr || takesText(receiver)) return false;
    const bool onPage = receiver == page_ || page_->isAncestorOf(receiver);
    // The window itself receives keys when nothing in it has the focus.
    const bool onBareWindow = receiver == page_->window() && receiver->focusWidget() == nullptr;
    if (!onPage && !onBareWindow) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!isTyping(key)) return false;
    field_->setFocus(Qt::OtherFocusReason);
    // The copy passes through this filter too, but is let through because its receiver is a line
    // edit. Returning true then keeps the original key from the widget it was sent to.
    QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                   static_cast<ushort>(key->count()));
    QCoreApplication::sendEvent(field_, &copy);
    return true;
}

}  // namespace ui
