/*
 * Drives widgets with synthetic Qt events and moves the app clock between them, so gestures that
 * depend on time run without real waiting. A gesture finds the widget under its starting point
 * once, sends it the whole sequence of press, moves and release, and then lets the app settle.
 * Events are sent synchronously, straight to the chosen widget, so the code here keeps the pressed
 * widget itself. Settling goes through processUntilIdle, which also calls the one observer shared
 * by the whole program.
 */
#include "support/ui_driver.h"

#include <QtGui/qevent.h>
#include <QtGui/qpointingdevice.h>
#include <QtTest/qtest.h>
#include <QtWidgets/qabstractbutton.h>
#include <QtWidgets/qapplication.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qlineedit.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "platform/main_loop.h"

namespace fc::testing {

namespace {

// Returns the raw text: a label's markup is kept, and an empty line edit gives an empty string,
// not its placeholder.
QString shownText(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
    return {};
}

// The point (-1, -1) stands for "no position given"; a widget of 100 by 40 then yields (50, 20).
QPoint centreOr(QWidget* w, QPoint at) {
    return at == QPoint(-1, -1) ? QPoint(w->width() / 2, w->height() / 2) : at;
}

// The deepest visible widget under `at` (in `widget`'s points), and the point in its own.
std::pair<QWidget*, QPoint> target(QWidget* widget, QPoint at) {
    QWidget* child = widget->childAt(at);
    if (child == nullptr) return {widget, at};
    return {child, child->mapFrom(widget, at)};
}

// Every event of a test gets its own time stamp, as real input does.
quint64 nextTimestamp() {
    // The stamp counts events and is not a time: it rises by one with each event, whatever the app
    // clock says.
    static quint64 stamp = 0;
    return ++stamp;
}

// `buttons` is the state after the event: the left button for a press or a move, none for a
// release. `at` is in the widget's own points, and the window and screen positions are derived
// from it so that all three agree.
void sendMouse(QEvent::Type type, QWidget* widget, QPoint at, Qt::MouseButtons buttons) {
    const QPointF global = widget->mapToGlobal(QPointF(at));
    const QPointF scene = widget->window()->mapFromGlobal(global);
    QMouseEvent event(type, QPointF(at), scene, global, Qt::LeftButton, buttons, Qt::NoModifier);
    event.setTimestamp(nextTimestamp());
    QApplication::sendEvent(widget, &event);
}

const QPointingDevice* touchScreen() {
    // Created at the first pinch and reused, so all touch events come from the same device.
    static QPointingDevice* device = QTest::createTouchDevice();
    return device;
}

// What processUntilIdle tells at its end.
std::function<void()>& idleObserver() {
    static std::function<void()> observer;
    return observer;
}

}  // namespace

void processUntilIdle() {
    auto& loop = platform::MainLoop::shared();
    // Posted events may post more; a few rounds let the chain settle.
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        // A plain sendPostedEvents can leave deleteLater requests waiting, so they are asked for
        // by type; otherwise widgets meant to be gone could still be found.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        loop.poll();
    }
    // Called after the last round, so the observer sees the settled state.
    if (const auto& observer = idleObserver()) observer();
}

void setIdleObserver(std::function<void()> observer) {
    idleObserver() = std::move(observer);
}

void advance(platform::Clock::duration d, platform::Clock::duration step) {
    // Settling comes once, after the whole of `d`, and not after each step.
    platform::MainLoop::shared().advance(d, step);
    processUntilIdle();
}

QWidget* Driver::byText(const QString& text) const {
    for (QWidget* w : root_->findChildren<QWidget*>()) {
        // Visibility is judged relative to the root, so this also works while the root itself is
        // not on screen.
        if (w->isVisibleTo(root_) && shownText(w) == text) return w;
    }
    return nullptr;
}

QWidget* Driver::byName(const QString& name) const {
    // Several widgets may share a name; hidden ones are passed over and the first visible one
    // wins.
    for (QWidget* w : root_->findChildren<QWidget*>(name)) {
        if (w->isVisibleTo(root_)) return w;
    }
    return nullptr;
}

QStringList Driver::shownTexts() const {
    QStringList texts;
    for (QWidget* w : root_->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root_)) continue;
        if (QString t = shownText(w); !t.isEmpty()) texts << t;
    }
    return texts;
}

void Driver::tap(QWidget* widget, QPoint at) {
    // Resolved once, before the press, so the release reaches the same widget even if the press
    // changes the layout.
    auto [w, p] = target(widget, centreOr(widget, at));
    sendMouse(QEvent::MouseButtonPress, w, p, Qt::LeftButton);
    sendMouse(QEvent::MouseButtonRelease, w, p, Qt::NoButton);
    processUntilIdle();
}

void Driver::tapKey(const QString& title) {
    // Keys are found by object name, not by their text: the title "7" looks for "key:7".
    QWidget* key = byName(QStringLiteral("key:") + title);
    if (key == nullptr) {
        ADD_FAILURE() << "no key " << title.toStdString() << " shows";
        return;
    }
    tap(key);
}

void Driver::longPress(QWidget* widget, std::chrono::milliseconds hold, QPoint at) {
    auto [w, p] = target(widget, centreOr(widget, at));
    sendMouse(QEvent::MouseButtonPress, w, p, Qt::LeftButton);
    // The clock moves while the button is down, so a timer waiting for a long press fires before
    // the release.
    advance(hold);
    sendMouse(QEvent::MouseButtonRelease, w, p, Qt::NoButton);
    processUntilIdle();
}

void Driver::drag(QWidget* widget, QPoint from, QPoint to, std::chrono::milliseconds time,
                  int steps) {
    auto [w, start] = target(widget, from);
    // If the pressed child lies at (20, 10), the offset is (-20, -10), and the point (60, 30) of
    // `widget` becomes (40, 20) in the child. It is fixed at the press, so positions do not allow
    // for a child that moves during the drag.
    const QPoint offset = start - from;  // the pressed widget keeps the drag, as a grab would
    sendMouse(QEvent::MouseButtonPress, w, start, Qt::LeftButton);
    // At least one step, which avoids a division by zero and guarantees a move before the release.
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i) {
        // Time passes before each move, so speed follows from `time`: 300 ms in 10 steps puts 30
        // ms between moves. The last move already lands on `to`, and the release follows with no
        // pause.
        advance(time / steps);
        const QPointF p = QPointF(from) + QPointF(to - from) * (double(i) / steps);
        sendMouse(QEvent::MouseMove, w, p.toPoint() + offset, Qt::LeftButton);
    }
    sendMouse(QEvent::MouseButtonRelease, w, to + offset, Qt::NoButton);
    processUntilIdle();
}

void Driver::dragOver(QWidget* widget, QPoint from, QPoint to) {
    // The pressed widget keeps the drag, as a grab would, while the finger stays where it is on
    // `widget`: what it pressed may move under it.
    auto [w, start] = target(widget, from);
    sendMouse(QEvent::MouseButtonPress, w, start, Qt::LeftButton);
    constexpr int steps = 10;
    for (int i = 1; i <= steps; ++i) {
        advance(std::chrono::milliseconds(300) / steps);
        const QPointF p = QPointF(from) + QPointF(to - from) * (double(i) / steps);
        // Mapped anew for each move: if the pressed row has scrolled up by 15, the same finger
        // position lies 15 lower in the row.
        sendMouse(QEvent::MouseMove, w, w->mapFrom(widget, p.toPoint()), Qt::LeftButton);
    }
    sendMouse(QEvent::MouseButtonRelease, w, w->mapFrom(widget, to), Qt::NoButton);
    processUntilIdle();
}

void Driver::holdAndDrag(QWidget* widget, QPoint from, QPoint to, std::chrono::milliseconds hold,
                         int steps) {
    auto [w, start] = target(widget, from);
    const QPoint offset = start - from;
    sendMouse(QEvent::MouseButtonPress, w, start, Qt::LeftButton);
    // The whole hold passes without a move, so a recognizer that waits for a still press can fire
    // before the drag begins.
    advance(hold);
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i) {
        advance(std::chrono::milliseconds(30));
        const QPointF p = QPointF(from) + QPointF(to - from) * (double(i) / steps);
        sendMouse(QEvent::MouseMove, w, p.toPoint() + offset, Qt::LeftButton);
    }
    sendMouse(QEvent::MouseButtonRelease, w, to + offset, Qt::NoButton);
    processUntilIdle();
}

void Driver::wheel(QWidget* widget, QPoint at, double notches, Qt::KeyboardModifiers modifiers) {
    auto [w, p] = target(widget, at);
    const QPointF global = w->mapToGlobal(QPointF(p));
    // Qt counts 120 units of angle for a wheel notch, so -2 notches send -240 and half a notch
    // sends 60. No pixel delta is given.
    QWheelEvent event(QPointF(p), global, QPoint(), QPoint(0, static_cast<int>(notches * 120)),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    event.setTimestamp(nextTimestamp());
    QApplication::sendEvent(w, &event);
    processUntilIdle();
}

void Driver::pinch(QWidget* widget, QPoint center, double startDistance, double endDistance,
                   int steps) {
    // The fingers lie on a horizontal line, half the distance to each side: around (100, 50) a
    // distance of 40 gives (80, 50) and (120, 50).
    auto points = [&](double distance, QEventPoint::State state) {
        QList<QEventPoint> list;
        for (int id : {0, 1}) {
            const double dx = (id == 0 ? -distance : distance) / 2;
            const QPointF local = QPointF(center) + QPointF(dx, 0);
            const QPointF global = widget->mapToGlobal(local);
            QEventPoint p(id, state, widget->window()->mapFromGlobal(global), global);
            list << p;
        }
        return list;
    };
    // Qt hands touch events only to widgets with this attribute. It stays set after the pinch.
    widget->setAttribute(Qt::WA_AcceptTouchEvents);
    auto send = [&](QEvent::Type type, double distance, QEventPoint::State state) {
        QTouchEvent event(type, touchScreen(), Qt::NoModifier, points(distance, state));
        event.setTimestamp(nextTimestamp());
        QApplication::sendEvent(widget, &event);
    };
    send(QEvent::TouchBegin, startDistance, QEventPoint::Pressed);
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i) {
        advance(std::chrono::milliseconds(16));
        // The distance changes evenly: from 100 to 200 in 8 steps, the first update has 112.5 and
        // the last 200.
        send(QEvent::TouchUpdate, startDistance + (endDistance - startDistance) * i / steps,
             QEventPoint::Updated);
    }
    send(QEvent::TouchEnd, endDistance, QEventPoint::Released);
    processUntilIdle();
}

// The text is cut into runs, and each run is sent before one of the other kind begins, which keeps
// the order: "ab中文c" becomes two keys, one commit of "中文" and one more key.
void Driver::type(QWidget* widget, const QString& text) {
    widget->setFocus(Qt::OtherFocusReason);
    QString ascii;
    auto flushAscii = [&] {
        for (QChar c : ascii) {
            // The key code is 0 and only the text is carried, so a handler that looks at key codes
            // does not recognize these presses.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &release);
        }
        ascii.clear();
    };
    QString other;
    auto flushOther = [&] {
        if (other.isEmpty()) return;
        QInputMethodEvent commit;
        commit.setCommitString(other);
        QApplication::sendEvent(widget, &commit);
        other.clear();
    };
    for (QChar c : text) {
        // This tests UTF-16 units; both halves of a surrogate pair are above the limit, so they
        // stay together in one commit.
        if (c.unicode() < 0x80) {
            flushOther();
            ascii += c;
        } else {
            flushAscii();
            other += c;
        }
    }
    // At most one of the two runs still holds text here, so the order of these calls does not
    // matter.
    flushAscii();
    flushOther();
    processUntilIdle();
}

void Driver::key(int key, const QString& text, Qt::KeyboardModifiers modifiers) {
    QWidget* window = root_->window();
    QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    // The press may have moved the focus.
    target = window->focusWidget() != nullptr ? window->focusWidget() : window;
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
    processUntilIdle();
}

void Driver::keys(const QString& ascii) {
    for (QChar c : ascii) {
        // Letters map to the same code in either case: 'q' and 'Q' both give Key_Q, and '7' gives
        // Key_0 + 7. Other characters, such as punctuation, go out with code 0 and their text
        // alone.
        const int code = c == QChar(u' ') ? Qt::Key_Space
                         : c.isLetter()   ? Qt::Key_A + (c.toUpper().unicode() - 'A')
                         : c.isDigit()    ? Qt::Key_0 + (c.unicode() - '0')
                                          : 0;
        // Each key settles before the next is sent, so if one character moves the focus, the
        // following ones go to the new widget.
        key(code, QString(c));
    }
}

}  // namespace fc::testing
