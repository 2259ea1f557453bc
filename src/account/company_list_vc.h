#pragma once

#include <QtCore/qpointer.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qwidget.h>

#include <memory>
#include <string>
#include <vector>

#include "base/signal.h"
#include "shell/base_table_view.h"
#include "shell/base_vc.h"
#include "store/company_data_provider.h"

class QStandardItemModel;

namespace fc {

class AppContext;

class SelectCompanyVC;

// One section of the broker picker: the real (`isSimulate` false) or simulated brokers, grouped
// under the first letter of their names' reading, with an index of the letters on the right.
// Each time it is shown it asks the broker provider for its groups; a tap on a broker hands it
// to the picker's completion and closes the picker.
class CompanyListVC : public BaseVC {
public:
    static constexpr int rowHeight = 44;
    static constexpr int headerHeight = 25;

    explicit CompanyListVC(AppContext& context) : context_(context) {}

    bool isSimulate = false;
    std::weak_ptr<SelectCompanyVC> containerVC;

    const std::vector<CompanyGroup>& ds() const { return ds_; }
    BaseTableView* tableView() const { return tableView_; }
    // The group letters of the index, in order.
    std::vector<std::string> sectionIndexTitles() const;
    // Scrolls so that group `section` starts at the top.
    void scrollToSection(int section);

    // A tap on a broker: to the picker's completion, then the picker's back action.
    void selectCompany(int section, int row);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The brokers of one mode, grouped by initial (insType true: the test brokers).
    virtual void companyUpdate(const std::vector<CompanyGroup>& groups, bool insType);
    virtual void setupUI();

private:
    void reloadData();

    AppContext& context_;
    std::vector<CompanyGroup> ds_;
    QPointer<BaseTableView> tableView_;
    QPointer<QStandardItemModel> model_;
    QPointer<QWidget> indexBar_;
    std::vector<int> sectionRows_;  // the model row of each group's header
    Connection observation_;
};

}  // namespace fc
