#pragma once

// "画线分析列表管理": the logged-in user's K-line analysis lines, one row per contract and cycle
// with the kinds of line it holds. Tapping rows selects them; the action bar then deletes every
// line of the selected rows (from the list and the table) or clears the selection.

#include <memory>
#include <vector>

#include "chartsettings/analysis_admin_list_model.h"
#include "shell/base_vc.h"

namespace fc {
class AppContext;
class AnalysisLineProvider;
}  // namespace fc

namespace fc::chartsettings {

class AnalysisAdminVC : public BaseVC {
public:
    static constexpr int kHeaderHeight = 35;
    static constexpr int kRowHeight = 44;
    static constexpr int kBottomBarHeight = 44;

    AnalysisAdminVC(AppContext& context, std::shared_ptr<AnalysisLineProvider> provider);
    ~AnalysisAdminVC() override;

    AnalysisAdminListModel& model() { return *model_; }
    // The row views in row order.
    const std::vector<QWidget*>& rowViews() const;
    // The action bar with "取消" and "删除" (hidden while no row is selected).
    QWidget* bottomView() const;

protected:
    void viewDidLoad() override;

private:
    struct Views;
    void render();

    std::shared_ptr<AnalysisLineProvider> provider_;
    std::unique_ptr<AnalysisAdminListModel> model_;
    std::unique_ptr<Views> views_;
    Connection modelChanged_;
};

}  // namespace fc::chartsettings
