#pragma once

#include <QtCore/qeasingcurve.h>
#include <QtCore/qpoint.h>

#include <functional>
#include <vector>

class QWidget;
class QAbstractAnimation;

namespace ui {

// One view moving from one place to another.
struct Move {
    QWidget* view = nullptr;
    QPoint from;
    QPoint to;
};

// Moves the views together in `seconds` along `curve`, then calls `done` once. With no time it
// moves them at once and calls `done` before returning (and returns nothing). The animation runs
// on the app's clock; setting it to its end finishes it at once, and if a view goes away first
// the animation stops and `done` still runs.
QAbstractAnimation* slide(std::vector<Move> moves, double seconds, std::function<void()> done = {},
                          QEasingCurve curve = QEasingCurve::OutCubic);

}  // namespace ui
