#pragma once

#include <QtCore/qpointer.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qpushbutton.h>
#include <QtWidgets/qwidget.h>

#include <memory>
#include <vector>

#include "account/bind_result_model.h"
#include "shell/base_table_view.h"
#include "shell/base_vc.h"

class QStandardItemModel;

namespace fc {

class AppContext;

class BindResultCell;

class BindResultCellDelegate {
public:
    virtual ~BindResultCellDelegate() = default;
    virtual void didTapAction(BindResultCell& cell) = 0;
};

// A row of the personal-information page: caption, value (at most two lines) and an optional
// button on the right.
class BindResultCell : public QWidget {
public:
    static constexpr int rowHeight = 55;

    explicit BindResultCell(QWidget* parent = nullptr);

    std::weak_ptr<BindResultCellDelegate> delegate;
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* valueLabel() const { return valueLabel_; }
    QPushButton* actionButton() const { return actionButton_; }
    int row = -1;  // the table row it shows

protected:
    virtual void setupUI();

private:
    QPointer<QLabel> titleLabel_;
    QPointer<QLabel> valueLabel_;
    QPointer<QPushButton> actionButton_;
};

// The personal-information page: the account name, the state of the real-name authentication
// (the ID-card number once approved) and the bound bank card. It asks the server each time it
// comes on screen; its rows open the real-name form and, once the real name is approved, the
// bank-card form.
class BindResultVC : public BaseVC, public BindResultCellDelegate {
public:
    explicit BindResultVC(AppContext& context);

    const BindResultModel& model() const { return model_; }
    const std::vector<BindResultRow>& ds() const { return model_.rows(); }
    BaseTableView* tableView() const { return tableView_; }
    BindResultCell* cell(int row) const;

    // Asks the model for the record; an accepted answer reloads the rows, a refusal shows the
    // server's message.
    virtual void loadAuthInfo();
    // Shows the model's rows.
    virtual void reloadRows();
    void didTapAction(BindResultCell& cell) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void reloadTable();
    void openBindCard();

    QPointer<BaseTableView> tableView_;
    QPointer<QStandardItemModel> items_;
    std::vector<QPointer<BindResultCell>> cells_;
    AppContext& context_;
    BindResultModel model_;
};

}  // namespace fc
