#pragma once

#include <optional>
#include <string_view>

#include "ui/color.h"

namespace ui {

// The app's named colours ("c.line.main", "c.rise", ...) as the dark theme shows them; nothing
// for a name the app does not define. Only the colours that the charts use are here so far.
std::optional<Color> namedColor(std::string_view name);

}  // namespace ui
