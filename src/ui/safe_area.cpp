#include "ui/safe_area.h"

namespace ui {

namespace {
EdgeInsets stored{20, 0, 0, 0};  // a phone without a notch until the window says
}

EdgeInsets safeAreaInsets() {
    return stored;
}

void setSafeAreaInsets(EdgeInsets insets) {
    stored = insets;
}

}  // namespace ui
