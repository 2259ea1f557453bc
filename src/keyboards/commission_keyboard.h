#pragma once

// The commission keyboard: instead of keys, a short list of the order-price types "对手价",
// "市价" and "超价" under a header prompt ("止损委托价"). A screen hides the rows that do not
// apply (`blockedItems`); a chosen row is reported to the delegate, then the keyboard asks to
// close. The CommissionKeyboardBehavior bound to the field writes the chosen title into it.

#include <QtWidgets/qlabel.h>
#include <QtWidgets/qlineedit.h>

#include <string>
#include <utility>
#include <vector>

#include "keyboards/keyboard_view.h"

namespace fc {

class BaseScrollView;

class CommissionKeyboard : public KeyboardView {
public:
    // One row: its title and its detail text.
    using Item = KeyboardItem;

    // A keyboard for the screen's width with `safeBottom` under its list, its rows loaded.
    static CommissionKeyboard* create(double safeBottom);

    QLabel* promptLabel() const { return promptLabel_; }
    // The list of choices; its rows are 44 high and a hidden row keeps its slot.
    QWidget* tableView() const;
    const std::vector<Item>& ds() const { return ds_; }
    // Titles whose rows are hidden (["对手价"] at first); the list follows after reloadData.
    const std::vector<std::string>& blockedItems() const { return blockedItems_; }
    void setBlockedItems(std::vector<std::string> titles) { blockedItems_ = std::move(titles); }
    // The row drawn as chosen since the last tap (0 at first, drawn as chosen only once tapped).
    int selectedRow() const { return selectedRow_; }

    // Shows each row's texts again and hides the blocked ones.
    void reloadData();
    // A tap on row `row`: the chosen look moves to it, the delegate hears of its item and then
    // of the close button. Rows out of range or hidden are not chosen.
    void didSelectRow(int row);

private:
    class Row;

    CommissionKeyboard();
    void layoutList();

    QLabel* promptLabel_;
    BaseScrollView* tableView_;
    QWidget* tableContent_;
    std::vector<Row*> rows_;
    std::vector<Item> ds_;
    std::vector<std::string> blockedItems_;
    int selectedRow_ = 0;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// Binds one field to one commission keyboard: a chosen row's title becomes the field's text and
// the close button (which the keyboard also sends after a choice) ends editing.
class CommissionKeyboardBehavior : public KeyboardBehavior {
public:
    void keyboardViewSelectItem(KeyboardView& keyboard, const KeyboardItem& item) override;
};

}  // namespace fc
