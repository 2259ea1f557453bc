#pragma once

// The switch of the appearance that repaints every widget with its light or dark colours.

#include <QtCore/qcoreevent.h>

#include "ui/dynamic_color.h"
#include "ui/named_color.h"

namespace ui {

// Switches the appearance: the named colours resolve to the new variant, the application's
// palette is rebuilt from them, every background and text colour given through setBackground,
// setTextColor and setPlaceholderColor takes its new colour, every widget receives
// appearanceChangeEvent() (where views with colours of their own, such as themed borders, resolve
// them again) and every widget is repainted.
void applyAppearance(Appearance appearance);

// The type of the event that applyAppearance sends to every widget.
QEvent::Type appearanceChangeEvent();

}  // namespace ui
