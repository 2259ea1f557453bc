#pragma once

#include <QtCore/qpoint.h>
#include <QtCore/qstring.h>
#include <QtCore/qstringlist.h>
#include <QtWidgets/qwidget.h>

#include <chrono>
#include <functional>

#include "platform/clock.h"

namespace fc::testing {

// Runs Qt's posted events and the loop's ready handlers until nothing is left.
void processUntilIdle();
// Called at the end of each processUntilIdle (none: nothing), for a fixture that follows what
// the tests show.
void setIdleObserver(std::function<void()> observer);

// Moves the app clock by `d` in steps of `step`, running timers and animations as they fall due.
void advance(platform::Clock::duration d,
             platform::Clock::duration step = std::chrono::milliseconds(16));

// Works a UI as a person does: finds widgets by what they show, taps, presses, drags, pinches
// and types through Qt's events (the app's own gesture recognizers see them), and reads the
// texts on screen. Only visible widgets count. Positions are in the widget's own points.
class Driver {
public:
    explicit Driver(QWidget* root) : root_(root) {}

    // The first visible widget under the root that shows `text` (label, button, line edit),
    // whose object name is `name`, or of type T; nullptr when there is none.
    QWidget* byText(const QString& text) const;
    QWidget* byName(const QString& name) const;
    template <class T>
    T* byType(int index = 0) const {
        for (T* w : root_->findChildren<T*>()) {
            if (w->isVisibleTo(root_) && index-- == 0) return w;
        }
        return nullptr;
    }
    // Every text shown under the root, in the order of the widget tree.
    QStringList shownTexts() const;

    // A press and a release at `at` (default: the centre), delivered to the widget under it.
    void tap(QWidget* widget, QPoint at = QPoint(-1, -1));
    // Taps the key titled `title` ("7", "对手", "⌫") of the keyboard shown; fails the test when
    // no such key shows.
    void tapKey(const QString& title);
    // A press held for `hold` on the app clock, then released.
    void longPress(QWidget* widget, std::chrono::milliseconds hold = std::chrono::milliseconds(600),
                   QPoint at = QPoint(-1, -1));
    // A drag from `from` to `to` taking `time`, in `steps` moves. A quick one is a swipe, a slow
    // one a pan.
    void drag(QWidget* widget, QPoint from, QPoint to,
              std::chrono::milliseconds time = std::chrono::milliseconds(300), int steps = 10);
    // A slow drag whose finger stays put on `widget` while what it pressed moves under it (rows
    // that the drag scrolls).
    void dragOver(QWidget* widget, QPoint from, QPoint to);
    void swipe(QWidget* widget, QPoint from, QPoint to) {
        drag(widget, from, to, std::chrono::milliseconds(100), 5);
    }
    // A press held in place for `hold`, then, without lifting, a slow drag to `to` and the
    // release there.
    void holdAndDrag(QWidget* widget, QPoint from, QPoint to,
                     std::chrono::milliseconds hold = std::chrono::milliseconds(600),
                     int steps = 10);
    // A mouse wheel turned by `notches` (above 0: away from the user) with the pointer at `at`,
    // with `modifiers` held (Ctrl for a zoom).
    void wheel(QWidget* widget, QPoint at, double notches,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Two fingers around `center`, their distance going from `startDistance` to `endDistance`.
    void pinch(QWidget* widget, QPoint center, double startDistance, double endDistance,
               int steps = 8);
    // Typed into `widget` (focused first): ASCII as key presses, everything else as an input
    // method's commit, the way a Chinese input method delivers it.
    void type(QWidget* widget, const QString& text);
    // A key pressed and let go on the computer's keyboard, with nothing tapped first: it goes to
    // the widget that has the focus in the root's window (the window itself when none has) and on
    // to its parents while none takes it, as Qt delivers a real key.
    void key(int key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Printable ASCII typed on the computer's keyboard the same way, key by key.
    void keys(const QString& ascii);

private:
    QWidget* root_;
};

}  // namespace fc::testing
