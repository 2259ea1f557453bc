#pragma once

// Change signals connected for as long as the widgets their handler touches live.
//
//     connections_.push_back(ui::connectWhileAlive(*this, model_->changed, [this] { render(); }));
//     marketState_ = ui::connectWhileAlive(this, Socket::stateChanges(), [this](auto&) { … });
//
// A screen object may outlive its widgets: a container, a presenter, a test or a late answer
// holds it (`std::shared_ptr`) while its root widget went with the window or the container it lay
// in. A handler called then would draw into freed widgets. So every screen and view connects its
// handlers to a model's, a provider's, the hub's or the app's signals through these: the handler
// is no longer called once the screen's root widget (made once, then gone) or the given widget
// went, whoever keeps the connection. The connection is still kept as a member, so nothing is
// called after its owner went either. scripts/check-widget-connections.sh fails for a signal
// connected any other way in a folder that holds widgets.

#include <QtCore/qobject.h>
#include <QtCore/qpointer.h>

#include <memory>
#include <utility>

#include "base/signal.h"
#include "ui/screen.h"

namespace ui {

namespace detail {

template <class Alive, class Handler, class... Args>
fc::Connection connectGuarded(fc::Signal<Args...>& signal, Alive alive, Handler handler) {
    return signal.connect(
        [alive = std::move(alive), handler = std::move(handler)](Args... args) mutable {
            if (alive()) handler(args...);
        });
}

}  // namespace detail

// `handler` is called on `signal` while `widget` lives (a view connecting for itself passes
// `this`).
template <class... Args, class Handler>
[[nodiscard]] fc::Connection connectWhileAlive(QObject* widget, fc::Signal<Args...>& signal,
                                               Handler handler) {
    return detail::connectGuarded(
        signal, [widget = QPointer<QObject>(widget)] { return !widget.isNull(); },
        std::move(handler));
}

// `handler` is called on `signal` while `screen` lives and its root widget, once made, is still
// there (before the view is made too: a screen may connect in its constructor).
template <class... Args, class Handler>
[[nodiscard]] fc::Connection connectWhileAlive(const Screen& screen, fc::Signal<Args...>& signal,
                                               Handler handler) {
    return detail::connectGuarded(
        signal,
        [life = screen.viewLife()] {
            const auto held = life.lock();
            return held && !held->gone();
        },
        std::move(handler));
}

}  // namespace ui
