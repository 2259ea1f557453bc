/*
 * Turns column specs in units into point widths that fill the screen, and gives each column's
 * start from those widths.
 */
#include "records/record_columns.h"

#include <QtGui/qfontmetrics.h>

#include <cmath>

#include "ui/font.h"
#include "ui/text_metrics.h"

namespace fc::records {

double columnUnit() {
    const QFontMetricsF metrics(ui::qtFont(ui::Font::system(15)));
    return std::ceil(metrics.horizontalAdvance(QStringLiteral("合约")));
}

ColumnLayout layoutColumns(const std::vector<ColumnSpec>& specs, double unit, double screenWidth) {
    ColumnLayout layout;
    double total = 0;
    for (const auto& column : specs) {
        layout.columns.push_back({column.title, column.units * unit, column.isFilter});
        total += column.units * unit;
    }
    // Without the check, the unsigned size minus one would wrap around for an empty list.
    if (!specs.empty()) total += kColumnSeparator * static_cast<double>(specs.size() - 1);
    const double left = screenWidth - total;
    if (left > 0) {
        // Specs of 2 and 3 units at 30 points total 150.5; a 200.5 point screen leaves 50, so the
        // widths become 85 and 115.
        const double share = left / static_cast<double>(layout.columns.size());
        for (auto& column : layout.columns) column.width += share;
        layout.headerWidth = screenWidth;
    } else {
        layout.headerWidth = total;
    }
    return layout;
}

double columnX(const std::vector<RecordColumn>& columns, std::size_t index) {
    double x = 0;
    // An index past the end stops at the last column, its separator included.
    for (std::size_t i = 0; i < index && i < columns.size(); ++i)
        x += columns[i].width + kColumnSeparator;
    return x;
}

}  // namespace fc::records
