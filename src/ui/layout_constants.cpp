/*
 * Works out the width of one device pixel in points.
 */
#include "ui/layout_constants.h"

#include "platform/bundle.h"

namespace ui {

double onePixel() {
    // Computed at the first call and then kept: a scale of 2 gives 0.5.
    static const double pixel = 1.0 / platform::Device::screenScale();
    return pixel;
}

}  // namespace ui
