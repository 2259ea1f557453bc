#pragma once

// What the chart pages share of their drawing modes.

#include <string_view>

#include "model/shared_enums.h"

namespace fc {

// The bar button whose set a drawing mode shows (the default set for the line kinds without a
// mode of their own).
NavButtonType drawingModeButton(DrawLineType type);

// Why a chart page does not enter a drawing mode.
enum class DrawingRefusal {
    earlierDaysShown,  // analysis lines need the current day alone
    analysisHidden,    // the detail's working copy hides the analysis lines
    noPosition,        // stop-loss lines need a position of the contract
    stopLossHidden,    // the stored settings hide the stop-loss lines
    orderLineHidden,   // the stored settings hide the order lines
};

// The toast of a refusal.
std::string_view drawingRefusalText(DrawingRefusal refusal);

}  // namespace fc
