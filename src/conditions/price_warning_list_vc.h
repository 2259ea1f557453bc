#pragma once

// The price-warning lists: the untriggered warnings ("未触发预警列表", with the add and history
// buttons in the bar) and behind the history button the triggered ones ("已触发历史记录"). Each
// tab reads its warnings once and then follows the monitor's announcements row by row.

#include <memory>
#include <vector>

#include "conditions/price_warning_list_model.h"
#include "shell/multi_section_container_vc.h"

class QAbstractButton;

namespace fc {

class AppContext;

namespace conditions {

class PriceWarningListContentVC;

class PriceWarningListVC : public MultiSectionContainerVC {
public:
    explicit PriceWarningListVC(AppContext& context);
    ~PriceWarningListVC() override;

    int currentSection() const { return currentSection_; }
    // The add button, then the history button.
    const std::vector<QAbstractButton*>& buttons() const { return buttons_; }
    void showHistory();
    // Back: from the history to the untriggered warnings, from there out of the screen.
    void handleBack();
    std::shared_ptr<PriceWarningListContentVC> contentVC(int section);

protected:
    void viewDidLoad() override;

private:
    void setupNavButtons();

    AppContext& context_;
    int currentSection_ = 0;
    std::vector<QAbstractButton*> buttons_;
    std::shared_ptr<PriceWarningListContentVC> sections_[2];
};

// One tab.
class PriceWarningListContentVC : public ui::Screen {
public:
    PriceWarningListContentVC(AppContext& context, bool history);
    ~PriceWarningListContentVC() override;

    PriceWarningListModel& model() { return *model_; }
    // The list view (tests tap its rows).
    QWidget* tableView() const { return table_; }

protected:
    void viewDidLoad() override;

private:
    void openEditor(const std::shared_ptr<PriceWarningModel>& warning);

    AppContext& context_;
    std::unique_ptr<PriceWarningListModel> model_;
    QWidget* table_ = nullptr;
    std::vector<Connection> connections_;
};

}  // namespace conditions
}  // namespace fc
