#pragma once

// Value formatters for chart axes: the texts of a list by position, and plain number texts.

#include <string>
#include <utility>
#include <vector>

#include "model/time_line.h"
#include "ui/chart/axis_value_formatter.h"

namespace fc {

// The texts of `values` by position: a value is rounded to the nearest whole number (a tie away
// from zero) and n gives the n-th text, counting from 1; anything below 1 gives the first text.
// A value whose position has no text (beyond the last, no texts at all, not a finite number)
// gives the empty text.
class MVDateFormatter : public ui::chart::AxisValueFormatter {
public:
    MVDateFormatter() = default;
    explicit MVDateFormatter(std::vector<std::string> values) : values(std::move(values)) {}

    std::vector<std::string> values;

    std::string stringForValue(double value, const ui::chart::AxisBase* axis) const override;
};

// A price as the shortest text that reads back as the same number, unrounded and without a
// unit ("35.5", "0.0"); the empty text for a value that is not a finite number.
class PriceFormatter : public ui::chart::AxisValueFormatter {
public:
    std::vector<TimeLineBody> values;  // kept for the caller; the texts do not depend on it

    std::string stringForValue(double value, const ui::chart::AxisBase* axis) const override;
};

// A change, written as `PriceFormatter` writes a price.
class ChgFormatter : public ui::chart::AxisValueFormatter {
public:
    std::vector<TimeLineBody> values;  // kept for the caller; the texts do not depend on it

    std::string stringForValue(double value, const ui::chart::AxisBase* axis) const override;
};

}  // namespace fc
