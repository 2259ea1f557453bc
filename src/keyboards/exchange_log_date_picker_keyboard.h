#pragma once

#include <QtGui/qstandarditemmodel.h>
#include <QtWidgets/qabstractbutton.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qlistview.h>

#include <memory>
#include <vector>

#include "keyboards/exchange_log_date_model.h"
#include "keyboards/keyboard_view.h"
#include "shell/base_table_view.h"

namespace fc {

class TimeServer;

// One row of the log-day list: on white, the day ("05月07日") right-aligned up to the row's
// centre, then 5 points on "今天" or the weekday, in black; a bottom line in "c.separator".
class ExchangeLogCellPickerCell : public BaseTableViewCell {
public:
    static constexpr const char* reuseIdentifier = "ExchangeLogCellPickerCell";

    explicit ExchangeLogCellPickerCell(QWidget* parent = nullptr);

    const std::shared_ptr<ExchangeLogDateModel>& cellInfo() const { return cellInfo_; }
    // Shows the model's texts as of `now`; none empties both labels.
    void setCellInfo(std::shared_ptr<ExchangeLogDateModel> info, TimePoint now);
    QLabel* lblL() const { return lblL_; }
    QLabel* lblR() const { return lblR_; }

protected:
    void setupUI() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* lblL_ = nullptr;
    QLabel* lblR_ = nullptr;
    std::shared_ptr<ExchangeLogDateModel> cellInfo_;
};

// The keyboard of the trade-log viewer's day field: under "请选择日期" the list of the days that
// have a trade-log file (`ds`: std::shared_ptr<ExchangeLogDateModel>), 50 points a row. A tap on
// a row hands its element to the delegate (`keyboardViewSelectRow`) at once, the same row again
// as often as it is tapped. Its bar's colours are fixed (the same in both themes). Fill `ds`,
// then `reloadData`.
class ExchangeLogDatePickerKeyboardView : public KeyboardView {
public:
    static constexpr double heightRatio = 0.55;  // of the screen's width, without the inset
    static constexpr int rowHeight = 50;

    // Each row reads "今天" and the like against `clock`.
    static ExchangeLogDatePickerKeyboardView* create(double safeBottom, const TimeServer& clock);

    std::vector<std::shared_ptr<ExchangeLogDateModel>> ds;
    void reloadData();

    QListView* tableView() const { return tableView_; }
    QLabel* titleLabel() const { return title_; }
    QAbstractButton* dateCloseButton() const { return close_; }
    // The cell shown for each row of `ds`.
    const std::vector<ExchangeLogCellPickerCell*>& cells() const { return cells_; }

    // Row `row` was tapped.
    void selectRow(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    explicit ExchangeLogDatePickerKeyboardView(const TimeServer& clock);

    const TimeServer& clock_;
    QLabel* title_ = nullptr;
    QWidget* content_ = nullptr;
    QListView* tableView_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    QAbstractButton* close_ = nullptr;
    std::vector<ExchangeLogCellPickerCell*> cells_;
};

}  // namespace fc
