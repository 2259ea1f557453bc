#pragma once

// The raw stochastic value shared by KDJ and KD.

#include <array>
#include <span>
#include <vector>

#include "indicators/bar_columns.h"
#include "indicators/value_array.h"

namespace fc::stochastics {

// RSV of every bar: where the close lies between the lowest low and the highest high of the
// last `width` bars (all bars so far while fewer exist), times 100; 0 when that range is
// empty. Absent prices count as 0; the highest high is at least 0.
// `out` has room for every bar; `work` is scratch storage.
void rawStochastics(const BarColumns& bars, std::size_t width, double* out,
                    std::array<ValueArray, 3>& work);

}  // namespace fc::stochastics
