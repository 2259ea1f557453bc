#include "ui/input_view.h"

#include <QtCore/qabstractanimation.h>
#include <QtCore/qcoreevent.h>
#include <QtCore/qpointer.h>
#include <QtCore/qvariant.h>
#include <QtWidgets/qapplication.h>
#include <QtWidgets/qwidget.h>

#include <cmath>

#include "base/app_events.h"
#include "ui/animation.h"

namespace ui {

namespace {

// A field's link to its input view: a child of the field, so the view goes with the field.
// A tap on the field gives it the focus (also a tap that no platform sent, as tests make).
class InputViewLink : public QObject {
public:
    explicit InputViewLink(QWidget* field) : QObject(field), field_(field) {
        field->installEventFilter(this);
    }
    ~InputViewLink() override {
        // Later, not now: the field may go while one of the view's own keys is being handled.
        if (view) {
            view->hide();
            view->setParent(nullptr);
            view->deleteLater();
        }
    }

    QPointer<QWidget> view;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == field_ && event->type() == QEvent::MouseButtonPress && field_->isEnabled() &&
            (field_->focusPolicy() & Qt::ClickFocus) && !field_->hasFocus())
            field_->setFocus(Qt::MouseFocusReason);
        return false;
    }

private:
    QWidget* field_;
};

InputViewLink* linkOf(const QWidget* field) {
    if (field == nullptr) return nullptr;
    for (QObject* child : field->children()) {
        if (auto* link = dynamic_cast<InputViewLink*>(child)) return link;
    }
    return nullptr;
}

// The input view of one window: which view shows, its slides, and its place at the window's
// bottom when the window or the view changes size.
class InputViewHost : public QObject {
public:
    explicit InputViewHost(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }

    static InputViewHost* of(QWidget* window, bool make) {
        if (window == nullptr) return nullptr;
        for (QObject* child : window->children()) {
            if (auto* host = dynamic_cast<InputViewHost*>(child)) return host;
        }
        return make ? new InputViewHost(window) : nullptr;
    }

    QWidget* shown() const { return up_ ? shown_.data() : nullptr; }

    // Where the slides are announced; none: nowhere.
    fc::AppEvents* events = nullptr;

    void show(QWidget* view) {
        if (view == nullptr) return;
        if (shown_ == view && up_) return;
        const bool replacing = shown_ && shown_ != view && up_ && !sliding_;
        if (shown_ && shown_ != view) putAway(shown_);
        shown_ = view;
        up_ = true;
        const bool onScreen = view->parentWidget() == window_ && view->isVisible();
        if (view->parentWidget() != window_) view->setParent(window_);
        view->installEventFilter(this);
        watchDestruction(view);
        const int h = view->height();
        const QPoint top(0, window_->height() - h);
        // From where it is when it was on its way down, from below the window otherwise.
        const QPoint from = onScreen ? view->pos() : QPoint(0, window_->height());
        view->move(replacing ? top : from);
        view->raise();
        view->show();
        if (events) {
            events->keyboardAnimationDuration = replacing ? 0.0 : inputViewSlideSeconds;
            events->keyboardWillShow.emit(static_cast<double>(h));
        }
        if (!replacing) slideTo(view, from, top, {});
    }

    void hide(QWidget* view) {
        if (view == nullptr || shown_ != view || !up_) return;
        up_ = false;
        if (events) {
            events->keyboardAnimationDuration = inputViewSlideSeconds;
            events->keyboardWillHide.emit();
        }
        slideTo(view, view->pos(), QPoint(0, window_->height()),
                [this, view = QPointer<QWidget>(view)] {
                    if (!view) return;
                    if (shown_ == view && !up_) {
                        putAway(view);
                        shown_ = nullptr;
                    }
                });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && shown_ && up_ && !sliding_ &&
            (watched == window_ || watched == shown_.data())) {
            if (watched == shown_.data() && events) {
                events->keyboardAnimationDuration = 0.0;
                events->keyboardWillChangeFrame.emit(static_cast<double>(shown_->height()));
            }
            shown_->move(0, window_->height() - shown_->height());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void slideTo(QWidget* view, QPoint from, QPoint to, std::function<void()> done) {
        sliding_ = true;
        const int id = ++slideId_;
        // A slide still running gives way to this one, without its completion.
        if (running_) running_->stop();
        // The slide may end after the window and this host went: then nothing is left to do.
        running_ = slide({Move{view, from, to}}, inputViewSlideSeconds,
                         [self = QPointer<InputViewHost>(this), id, done = std::move(done)] {
                             if (!self || id != self->slideId_) return;
                             self->sliding_ = false;
                             if (done) done();
                         });
    }

    void putAway(QWidget* view) {
        view->hide();
        view->removeEventFilter(this);
    }

    void watchDestruction(QWidget* view) {
        if (view->property("fc.inputViewWatched").toBool()) return;
        view->setProperty("fc.inputViewWatched", true);
        QObject::connect(view, &QObject::destroyed, this, [this] {
            if (shown_.data() != nullptr) return;
            // The shown view went with its field: the keyboard is gone.
            if (up_) {
                up_ = false;
                sliding_ = false;
                if (events) {
                    events->keyboardAnimationDuration = 0.0;
                    events->keyboardWillHide.emit();
                }
            }
        });
    }

    QWidget* window_;
    QPointer<QWidget> shown_;
    bool up_ = false;
    bool sliding_ = false;
    int slideId_ = 0;
    QPointer<QAbstractAnimation> running_;
};

void onFocusChanged(QWidget* old, QWidget* now) {
    QWidget* nowView = inputView(now);
    if (nowView != nullptr && now->window() != nullptr) {
        InputViewHost::of(now->window(), true)->show(nowView);
    }
    QWidget* oldView = inputView(old);
    if (oldView == nullptr || oldView == nowView) return;
    QWidget* window = old->window();
    // The window went to the background with the field still focused in it: the keyboard stays.
    if (now == nullptr && window != nullptr && window->focusWidget() == old &&
        !window->isActiveWindow()) {
        return;
    }
    if (auto* host = InputViewHost::of(window, false)) host->hide(oldView);
}

void watchFocus() {
    static bool watching = false;
    if (watching || qApp == nullptr) return;
    watching = true;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, &onFocusChanged);
}

}  // namespace

void setInputView(QWidget* field, QWidget* view) {
    if (field == nullptr) return;
    watchFocus();
    InputViewLink* link = linkOf(field);
    if (link != nullptr && link->view == view) return;
    if (link != nullptr && link->view) {
        QWidget* old = link->view.data();
        if (auto* host = InputViewHost::of(field->window(), false); host && host->shown() == old)
            host->hide(old);
        link->view = nullptr;
        delete old;
    }
    if (view == nullptr) {
        delete link;
        return;
    }
    if (link == nullptr) link = new InputViewLink(field);
    link->view = view;
    view->hide();
    view->setParent(field);
    view->setFocusPolicy(Qt::NoFocus);
    // Already editing: the new view comes up in place of the old.
    if (field->hasFocus()) InputViewHost::of(field->window(), true)->show(view);
}

QWidget* inputView(const QWidget* field) {
    InputViewLink* link = linkOf(field);
    return link != nullptr ? link->view.data() : nullptr;
}

QWidget* shownInputView(const QWidget* widget) {
    if (widget == nullptr) return nullptr;
    auto* host = InputViewHost::of(widget->window(), false);
    return host != nullptr ? host->shown() : nullptr;
}

void resignFirstResponder(QWidget* field) {
    if (field != nullptr && field->hasFocus()) field->clearFocus();
}

void announceInputViewsTo(QWidget* window, fc::AppEvents* events) {
    if (auto* host = InputViewHost::of(window, events != nullptr)) host->events = events;
}

}  // namespace ui
