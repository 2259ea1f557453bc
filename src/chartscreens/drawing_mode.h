#pragma once

// What the chart pages share of their drawing modes.

#include "model/shared_enums.h"

namespace fc {

// The bar button whose set a drawing mode shows (the default set for the line kinds without a
// mode of their own).
NavButtonType drawingModeButton(DrawLineType type);

}  // namespace fc
