#pragma once

#include <string>

namespace ui::chart {

class AxisBase;

// Turns a value of an axis into the text of its label.
class AxisValueFormatter {
public:
    virtual ~AxisValueFormatter() = default;

    // The label of `value` on `axis` (which may be null).
    virtual std::string stringForValue(double value, const AxisBase* axis) const = 0;
};

}  // namespace ui::chart
