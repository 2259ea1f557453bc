#pragma once

#include <string_view>

#include "ui/font.h"

namespace ui {

// The height, rounded up to a whole point, that `text` (UTF-8) needs in `font` when wrapped to
// `width` points: the height of its laid-out lines, with the font's own line spacing. Lines
// break at words, and inside a word that is wider than the line. One point is one unit of
// layout (Pango at 72 dpi, unhinted metrics), so the result does not depend on a screen.
// An empty text needs 0; a width that is not a positive number means no wrapping.
// Safe to call from any thread; each thread keeps its own layout context.
double textHeight(const Font& font, std::string_view text, double width);

}  // namespace ui
