#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "ui/color.h"

namespace ui {

// The window's appearance, through which every named colour resolves to its light or dark value.
// The app starts dark; the theme switches it.
enum class Appearance { light, dark };

Appearance currentAppearance();
// Only records the appearance; ui::applyAppearance (ui/appearance.h) also repaints the widgets.
void setCurrentAppearance(Appearance appearance);

// The app's named colours ("c.main", "c.bg", "c.line.common.4", ...) as the current appearance
// shows them; nothing for a name the app does not define, which callers treat as "no colour".
std::optional<Color> namedColor(std::string_view name);
std::optional<Color> namedColor(std::string_view name, Appearance appearance);

// Every colour name the app defines, sorted.
std::span<const std::string_view> namedColorNames();

}  // namespace ui
