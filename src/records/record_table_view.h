#pragma once

// A record list as one view: a header of column titles over the rows, both as wide as the
// columns, scrolling sideways together when that is wider than the screen (a drag across the
// header or the rows moves them; one along the rows scrolls the list). A row is a record (one
// centred text per column, up to two lines, on "c.cell.order", or "c.cell.select" when the list
// marks it) or the inline menu row a list inserts under a tapped record, whose buttons ("删 除",
// "修 改", "暂 停") stay at the visible right edge wherever the table is scrolled.
//
// The view holds no records: it asks its source for the rows it draws and tells the list which
// row was tapped and which menu button. Nothing here knows what the records are, so every record
// list of the app (stop-loss, condition-order, price-warning) is built from it.

#include <QtWidgets/qwidget.h>

#include <memory>
#include <string>
#include <vector>

#include "base/signal.h"
#include "net/live_figure.h"
#include "records/record_columns.h"
#include "records/record_table_source.h"

class QScrollArea;

namespace fc::records {

inline constexpr int kRecordRowHeight = 44;
inline constexpr int kRecordHeaderHeight = 30;
inline constexpr int kMenuButtonWidth = 78;
inline constexpr int kMenuButtonHeight = 35;
inline constexpr int kMenuButtonRightInset = 15;
inline constexpr int kMenuButtonSpacing = 10;

// The row of column titles over "c.bg.section", each followed by its separator; the titles take no
// touches. The record lists put it over their rows; a form of rows (the per-lot stop-loss form)
// uses it alone.
class RecordHeaderView : public QWidget {
public:
    RecordHeaderView(const ColumnLayout& layout, QWidget* parent = nullptr);
};

class RecordTableView : public QWidget {
public:
    RecordTableView(ColumnLayout layout, const RecordTableSource& source,
                    QWidget* parent = nullptr);
    ~RecordTableView() override;

    const ColumnLayout& layout() const { return layout_; }

    // The rows changed: all of them, one inserted, one removed.
    void reload();
    void rowInserted(int row);
    void rowRemoved(int row);
    // A row's background changed (selected or not).
    void rowChanged(int row);

    // The records came from `source` (declared once, as `name`): they have the outage look while
    // any of its links is lost.
    void showFigures(Liveness& liveness, std::string name, FigureSource source);
    // A link lost or back: the rows are drawn again in their look.
    void linksChanged();

    // Hides a menu button (the stop-loss lists hide "暂 停").
    void setMenuButtonHidden(MenuButton button, bool hidden);

    // A record row was tapped; a menu button of the menu row `row` was tapped.
    Signal<int> rowTapped;
    Signal<int, MenuButton> menuTapped;

    // Where a row is, in this view's coordinates (tests tap there); and the scroll offset.
    QRect rowRect(int row) const;
    QScrollArea* scrollArea() const;
    QWidget* rowsView() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Views;
    void anchorMenus();

    ColumnLayout layout_;
    const RecordTableSource& source_;
    std::unique_ptr<Views> views_;
};

}  // namespace fc::records
