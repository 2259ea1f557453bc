#pragma once

#include "ui/geometry.h"

namespace ui {

// The window's safe-area insets as stored at launch (the status bar, the home indicator).
// Screens read them when they lay out their bars; main thread only.
EdgeInsets safeAreaInsets();
void setSafeAreaInsets(EdgeInsets insets);

}  // namespace ui
