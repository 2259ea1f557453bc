#pragma once

// The drawn-line list's state, free of Qt: the logged-in user's K-line analysis lines grouped by
// contract and cycle, one row each, the rows the user selected, and the deletion of every line of
// the selected rows through the line provider (its list and its table). Time-line lines are left
// out.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/signal.h"
#include "model/analysis_admin_model.h"

namespace fc {
class AnalysisLineProvider;
}

namespace fc::chartsettings {

class AnalysisAdminListModel {
public:
    static constexpr std::string_view kTitle = "画线分析列表管理";
    static constexpr std::string_view kCancel = "取消";
    static constexpr std::string_view kDelete = "删除";
    static constexpr std::string_view kHeaders[] = {"选择", "合约", "周期", "线型"};

    explicit AnalysisAdminListModel(AnalysisLineProvider& provider);

    // After the rows or their selection changed.
    Signal<> changed;

    const std::vector<AnalysisAdminModel>& rows() const { return ds_; }
    // Whether a row is selected: the action bar shows then.
    bool isSelecting() const;

    // Groups the provider's K-line lines again; no row selected.
    void loadData();
    void toggle(std::size_t row);
    // Clears every selection, keeping the rows.
    void cancel();
    // Deletes every line of the selected rows, then groups again.
    void deleteSelected();

    // The cycle column: the cycle's number and unit ("5分钟"), empty without one.
    static std::string cycleTitle(const AnalysisAdminModel& row);
    // The kinds of line the row holds, each once, in kind order.
    static std::vector<DrawAnalysisType> lineKinds(const AnalysisAdminModel& row);

private:
    AnalysisLineProvider& provider_;
    std::vector<AnalysisAdminModel> ds_;
};

}  // namespace fc::chartsettings
