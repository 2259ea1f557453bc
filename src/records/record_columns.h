#pragma once

// The columns of a record list: a title, a width and whether the column could sort the list.
// The header and every row lay their columns out from the same widths, so titles and values
// line up.

#include <string>
#include <vector>

namespace fc::records {

// The line between two columns, in points.
inline constexpr double kColumnSeparator = 0.5;

struct RecordColumn {
    std::string title;
    double width = 0;  // points
    bool isFilter = false;
};

// A column as a list gives it: its width in column units.
struct ColumnSpec {
    std::string title;
    double units = 0;
    bool isFilter = false;
};

struct ColumnLayout {
    std::vector<RecordColumn> columns;
    double headerWidth = 0;  // the whole table's width
};

// One column unit: the width of "合约" in the 15 pt system font, rounded up to a whole point.
double columnUnit();

// The widths of `specs` at `unit` points per unit, each followed by a 0.5 pt separator. On a
// screen wider than their total every column grows by an equal share of what is left and the
// table takes the screen's width; otherwise the table is as wide as the total and scrolls sideways.
ColumnLayout layoutColumns(const std::vector<ColumnSpec>& specs, double unit, double screenWidth);

// Where column `index` starts in a row: the widths before it plus 0.5 after each.
double columnX(const std::vector<RecordColumn>& columns, std::size_t index);

}  // namespace fc::records
