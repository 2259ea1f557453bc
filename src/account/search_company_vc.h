#pragma once

#include <QtCore/qpointer.h>
#include <QtWidgets/qlineedit.h>
#include <QtWidgets/qpushbutton.h>
#include <QtWidgets/qwidget.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/data_search_behavior.h"
#include "base/signal.h"
#include "model/app_config.h"
#include "shell/base_table_view.h"
#include "shell/base_vc.h"
#include "store/throttle.h"
#include "ui/typing_target.h"

class QStandardItemModel;

namespace fc {

class AppContext;

class SelectCompanyVC;

// The search bar of the broker search: a text field ("输入文字或拼音") whose return key only
// ends editing, and a "取消" button.
class CompanySearchBar : public QWidget {
public:
    explicit CompanySearchBar(QWidget* parent = nullptr);

    QLineEdit* searchTextField() const { return searchTextField_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    std::function<void()> cancelAction;

private:
    QPointer<QLineEdit> searchTextField_;
    QPointer<QPushButton> cancelButton_;
};

// The broker search over the picker: every broker, real and simulated, narrowed while the
// user types (at most one pass each 0.5 s, on the latest text) by name or by its reading in
// Latin letters. A tap hands the broker to the picker's completion and closes both screens.
class SearchCompanyVC : public BaseVC {
public:
    static constexpr int rowHeight = 44;
    static constexpr auto throttleInterval = std::chrono::milliseconds(500);

    explicit SearchCompanyVC(AppContext& context);

    // The picker that opened the search; it keeps this screen while it is shown.
    std::weak_ptr<SelectCompanyVC> fromVC;

    CompanySearchBar* navSearch() const { return navSearch_; }
    BaseTableView* tableView() const { return tableView_; }
    const std::vector<CompanyModel>& companies() const { return companies_; }
    DataSearchBehavior<CompanyModel>& searchBehavior() { return searchBehavior_; }

    virtual void search(const std::optional<std::string>& text);
    void selectCompany(int row);
    // Esc cancels the search as "取消" does.
    bool backKeyPressed() override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // Every broker, to search in.
    virtual void companyUpdate(const std::vector<CompanyModel>& all);
    virtual void setupNavSearch();
    virtual void setupTableView();

private:
    void reloadData();
    std::string currentText() const;

    AppContext& context_;
    QPointer<CompanySearchBar> navSearch_;
    QPointer<BaseTableView> tableView_;
    QPointer<QStandardItemModel> model_;
    std::vector<CompanyModel> companies_;
    DataSearchBehavior<CompanyModel> searchBehavior_;
    Throttle throttle_;
    Connection observation_;
    QPointer<ui::TypingTarget> typing_;
};

}  // namespace fc
