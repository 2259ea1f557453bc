/*
 * Lets Enter and Esc reach the right widget by hanging a small child object on each marked widget,
 * so no registry is kept and a mark goes when its widget goes. Marking creates that child or
 * refills it; its event filter numbers each showing of the widget from one shared counter and
 * removes an overlay when its page hides or is destroyed. On a key, the window's tree is searched
 * for these children by object name. Those with no answer for the key, or whose widget is hidden
 * or covered, drop out, and the highest show number wins.
 */
#include "ui/key_answers.h"

#include <QtCore/qpointer.h>
#include <QtGui/qevent.h>
#include <QtWidgets/qabstractbutton.h>
#include <QtWidgets/qwidget.h>

#include <cstdint>

namespace ui {
namespace {

// Both lookups go by this object name, so the constructor has to set it; the dynamic_cast after
// each lookup rejects another kind of object that bears the same name.
const QString kAnswererName = QStringLiteral("ui.keyAnswers");

// Kept as a child of the marked widget: its answers, when it was last shown, and the watch on
// the page it belongs to.
class KeyAnswerer : public QObject {
public:
    // A widget that is already visible has had its Show event, so it takes its number here; a
    // hidden one stays at 0 until it is shown.
    KeyAnswerer(QWidget* widget, KeyAnswers answers) : QObject(widget), widget_(widget) {
        setObjectName(kAnswererName);
        widget->installEventFilter(this);
        if (widget->isVisible()) shownAt_ = ++shows_;
        replace(std::move(answers));
    }

    // The old page loses its filter before page_ is overwritten, as the pointer to it is gone
    // afterwards. The show number is left alone, so new answers do not move the widget ahead of
    // others.
    void replace(KeyAnswers answers) {
        if (page_) page_->removeEventFilter(this);
        answers_ = std::move(answers);
        page_ = answers_.page;
        if (page_) {
            page_->installEventFilter(this);
            QObject::connect(page_, &QObject::destroyed, this, [this] { removeOverlay(); });
        }
    }

    QWidget* widget() const { return widget_; }
    std::uint64_t shownAt() const { return shownAt_; }
    // Every key but Esc maps to the enter answer, which is how Return and the number pad's Enter
    // share one. The result may be an empty function, which callers test for.
    const std::function<void()>& answer(int key) const {
        return key == Qt::Key_Escape ? answers_.escape : answers_.enter;
    }

protected:
    // Only watches: returning false lets the event go on to its widget. Showing a widget again
    // renumbers it, so with A at 1 and B at 2, A shown anew becomes 3 and answers before B.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && event->type() == QEvent::Show) shownAt_ = ++shows_;
        // Spontaneous hides come from the window system, as when the window is minimised, and
        // leave the overlay in place. A widget that is its own page is not removed by its own
        // hiding.
        if (watched == page_ && watched != widget_ && event->type() == QEvent::Hide &&
            !event->spontaneous()) {
            removeOverlay();
        }
        return false;
    }

private:
    // A page may hide and then be destroyed, so removed_ lets only the first of the two act.
    // Deletion is deferred because this runs inside the page's event or signal.
    void removeOverlay() {
        if (!widget_ || removed_) return;
        removed_ = true;
        widget_->hide();
        widget_->deleteLater();
    }

    // Shared by the answerers of all windows; the first showing gets 1, so 0 means not shown yet.
    static inline std::uint64_t shows_ = 0;
    QPointer<QWidget> widget_;
    QPointer<QWidget> page_;
    KeyAnswers answers_;
    std::uint64_t shownAt_ = 0;
    bool removed_ = false;
};

// Looks at direct children only, so a marked widget nested deeper is not mistaken for this one's
// mark.
KeyAnswerer* answererOf(QWidget* widget) {
    for (QObject* child : widget->children()) {
        if (child->objectName() == kAnswererName) return dynamic_cast<KeyAnswerer*>(child);
    }
    return nullptr;
}

// Whether `widget` shows in `window`, not covered at the middle of its part inside the window.
bool showsUncovered(QWidget* window, QWidget* widget) {
    // The search also reaches dialogs parented to this window; they are windows of their own and
    // are left out here.
    if (!widget->isVisible() || widget->window() != window) return false;
    // Clipping comes before taking the middle: in a window 800 high, a widget from y 700 with
    // height 300 shows rows 700 to 799 and is probed at 749, where its own middle, 849, would lie
    // outside the window.
    const QRect shown = QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()) & window->rect();
    if (shown.isEmpty()) return false;
    QWidget* hit = window->childAt(shown.center());
    return hit != nullptr && (hit == widget || widget->isAncestorOf(hit));
}

}  // namespace

void answerKeys(QWidget* widget, KeyAnswers answers) {
    if (widget == nullptr) return;
    if (KeyAnswerer* answerer = answererOf(widget)) {
        answerer->replace(std::move(answers));
        return;
    }
    new KeyAnswerer(widget, std::move(answers));
}

void answerKeysWith(QWidget* widget, QAbstractButton* confirm, QAbstractButton* cancel) {
    auto tap = [](QAbstractButton* button) -> std::function<void()> {
        if (button == nullptr) return {};
        // The button is held weakly and checked when the key comes, since it may go, hide or be
        // disabled after the marking. The function itself is not empty then, so the key still
        // counts as answered although nothing is clicked.
        return [b = QPointer<QAbstractButton>(button)] {
            if (b && b->isVisible() && b->isEnabled()) b->click();
        };
    };
    answerKeys(widget, {.enter = tap(confirm), .escape = tap(cancel)});
}

bool answerKey(QWidget* window, int key) {
    if (window == nullptr) return false;
    KeyAnswerer* best = nullptr;
    for (QObject* object : window->findChildren<QObject*>(kAnswererName)) {
        auto* answerer = dynamic_cast<KeyAnswerer*>(object);
        // An answerer with nothing for this key is passed over before show numbers are compared,
        // so an older widget below can still take the key.
        if (answerer == nullptr || !answerer->widget() || !answerer->answer(key)) continue;
        if (!showsUncovered(window, answerer->widget())) continue;
        if (best == nullptr || answerer->shownAt() > best->shownAt()) best = answerer;
    }
    if (best == nullptr) return false;
    const std::function<void()> answer = best->answer(key);  // may remove the answerer
    answer();
    return true;
}

}  // namespace ui
