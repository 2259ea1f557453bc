#pragma once

// What a record list view draws, row by row: a list's model answers it, free of Qt.

#include <string>

namespace fc::records {

class RecordTableSource {
public:
    virtual ~RecordTableSource() = default;
    virtual int rowCount() const = 0;
    // The inline menu row under a tapped record.
    virtual bool isMenuRow(int row) const = 0;
    // The row of the menu, or -1 while none is open (a list holds at most one).
    virtual int menuRow() const = 0;
    // A record drawn in the selected colour.
    virtual bool isSelectedRow(int row) const = 0;
    virtual std::string text(int row, int column) const = 0;
};

// The buttons of the inline menu row: "删 除" (btn0) at the right edge, and beside it "修 改"
// (btn1) or "暂 停" (btn2), which share one place.
enum class MenuButton { btn0, btn1, btn2 };

}  // namespace fc::records
