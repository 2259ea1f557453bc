#pragma once

// Keeps a view turning while something loads.

#include <functional>

class QWidget;

namespace fc {

// Turns `view` a full turn every `duration` seconds (the rotation animation "rotation"), for at
// most `duration` × 10 turns. The returned stop callback ends the turning, but never sooner than
// half a second after it started: called earlier, it ends it when that half second is over. It
// may be called more than once, and does nothing once the view is gone.
std::function<void()> spinAnimation(QWidget* view, double duration);

}  // namespace fc
