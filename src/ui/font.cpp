/*
 * Builds the shared fonts as function-local statics, so initialization is thread-safe and the
 * returned references stay valid until the program exits.
 */
#include "ui/font.h"

namespace ui {

const Font& largeFont() {
    static const Font font = Font::system(17);
    return font;
}

const Font& mediumFont() {
    static const Font font = Font::system(15);
    return font;
}

const Font& smallFont() {
    static const Font font = Font::system(13);
    return font;
}

const Font& badgeFont() {
    static const Font font = Font::system(9.5, Font::Weight::medium);
    return font;
}

}  // namespace ui
