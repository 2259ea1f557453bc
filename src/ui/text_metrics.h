#pragma once

#include <string_view>

#include "ui/font.h"

class QFont;

namespace ui {

// The height, rounded up to a whole point, that `text` (UTF-8) needs in `font` when wrapped to
// `width` points: the height of its laid-out lines, with the font's own line spacing. Lines
// break at words, and inside a word that is wider than the line. One point is one unit of
// layout (72 dpi, unhinted metrics), so the result does not depend on a screen.
// An empty text needs 0; a width that is not a positive number means no wrapping.
// Needs the application object (fonts); then safe to call from any thread.
double textHeight(const Font& font, std::string_view text, double width);

// The Qt font for `font`: the family, the size in points (sizes that are not positive numbers
// become 1, at most 10000) and the weight, unhinted.
QFont qtFont(const Font& font);

}  // namespace ui
