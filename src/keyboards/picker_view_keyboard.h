#pragma once

#include <QtGui/qstandarditemmodel.h>
#include <QtWidgets/qlabel.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "keyboards/keyboard_view.h"
#include "keyboards/wheel_view.h"
#include "ui/gesture.h"

namespace fc {

// One row of the account picker: the account name in the left half (18 points, 20 from its
// left edge), the broker in the right half (15 points, 20 before its right edge), both "c.main".
class PickerRowView : public QWidget {
public:
    explicit PickerRowView(QWidget* parent = nullptr);

    const std::optional<std::string>& account() const { return account_; }
    void setAccount(std::optional<std::string> account);
    const std::optional<std::string>& company() const { return company_; }
    void setCompany(std::optional<std::string> company);
    QLabel* accountLabel() const { return accountLabel_; }
    QLabel* companyLabel() const { return companyLabel_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* part0_;
    QWidget* part1_;
    QLabel* accountLabel_;
    QLabel* companyLabel_;
    std::optional<std::string> account_;
    std::optional<std::string> company_;
};

// The keyboard of a list choice: under the bar "请选择资金账号" one wheel of the elements of `ds`
// (saved accounts: AccountModel), 44 points a row. When the wheel comes to rest on a row under
// the user's finger, or the user taps the row in the centre band, the row's element goes to the
// delegate (`keyboardViewSelectRow`). Fill `ds`, then `reloadAllComponents`.
class PickerViewKeyboard : public KeyboardView {
public:
    static constexpr double heightRatio = 0.55;  // of the screen's width, without the inset
    static constexpr int rowHeight = 44;

    static PickerViewKeyboard* createAccountPicker(double safeBottom);

    std::vector<PickerRow> ds;
    void reloadAllComponents();

    WheelView* picker() const { return picker_; }
    QLabel* titleLabel() const { return title_; }
    // The rows made for `ds`, in order.
    const std::vector<PickerRowView*>& rowViews() const { return rows_; }

    // A tap on the picker at `at` (its points): inside the centre band it chooses the centred
    // row; elsewhere the wheel turns by itself.
    void tappedToSelectRow(QPointF at);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    PickerViewKeyboard();
    void rowChosen(int row);

    QLabel* title_ = nullptr;
    QWidget* content_ = nullptr;
    WheelView* picker_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    std::vector<PickerRowView*> rows_;
    std::unique_ptr<ui::TapGesture> tap_;
    Connection settled_;
};

class PickerViewKeyboardBehavior;

// Told the element of the row the user chose.
class PickerViewKeyboardBehaviorDelegate {
public:
    virtual ~PickerViewKeyboardBehaviorDelegate() = default;
    virtual void didSelectItem(PickerViewKeyboardBehavior& behavior, const PickerRow& item) = 0;
};

// Binds a field to a list keyboard (the account picker, the log-day list) and passes the chosen
// element on to its delegate; it writes nothing into the field, the owner does. The close button
// ends editing.
class PickerViewKeyboardBehavior : public KeyboardBehavior {
public:
    PickerViewKeyboardBehavior() = default;

    std::weak_ptr<PickerViewKeyboardBehaviorDelegate> delegate;

    void keyboardViewSelectRow(KeyboardView& keyboard, const PickerRow& row) override;
};

}  // namespace fc
