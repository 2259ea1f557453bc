/*
 * Turns the hide, show and state-change events of one window into the app's resign-active and
 * become-active announcements, using an event filter that stays installed for the watcher's
 * lifetime.
 */
#include "app/app_activity_watcher.h"

#include <QtCore/qcoreevent.h>
#include <QtWidgets/qwidget.h>

#include "base/app_events.h"

namespace fc {

AppActivityWatcher::AppActivityWatcher(QWidget* window, AppEvents& events)
    : window_(window), events_(events) {
    if (window_) window_->installEventFilter(this);
}

AppActivityWatcher::~AppActivityWatcher() {
    if (window_) window_->removeEventFilter(this);
}

bool AppActivityWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        const bool minimized = window_->windowState().testFlag(Qt::WindowMinimized);
        switch (event->type()) {
            case QEvent::Hide:  // hidden, or (on some window systems) iconified
                setActive(false);
                break;
            case QEvent::Show:
                setActive(!minimized);
                break;
            case QEvent::WindowStateChange:
                // Both conditions count: a state change on a hidden window must not pass for a
                // return.
                setActive(window_->isVisible() && !minimized);
                break;
            default:
                break;
        }
    }
    // The base filter returns false, so the window still handles the event itself.
    return QObject::eventFilter(watched, event);
}

void AppActivityWatcher::setActive(bool active) {
    if (active == active_) return;
    // Stored before the announcement, so a listener that asks isActive() gets the new state.
    active_ = active;
    (active ? events_.appDidBecomeActive : events_.appWillResignActive).emit();
}

}  // namespace fc
