#include "ui/layout_constants.h"

#include "platform/bundle.h"

namespace ui {

double onePixel() {
    static const double pixel = 1.0 / platform::Device::screenScale();
    return pixel;
}

double contractKeyboardKeyWidth(double screenWidth) {
    const double inner = screenWidth - 2 * contractKeyboardInset;
    for (int n : {4, 3, 2}) {
        double width = (inner - (n - 1) * contractKeyboardKeyGap) / n;
        if (width >= 70.0) return width;
    }
    return inner;
}

}  // namespace ui
