#pragma once

// "常用周期设置": the chart's common cycles in the order the chart offers them. A tap marks a row
// for the bottom menu ("取消", "删除"); a row is dragged by its handle or moved to the top by its
// button; the bar at the bottom opens the add-cycle grid. Every change is stored at once. Opened
// by the K-line chart's cycle menu and the system settings list.

#include <memory>
#include <vector>

#include "base/signal.h"
#include "chartsettings/kline_cycle_setting_model.h"
#include "shell/base_vc.h"

namespace fc {
class AppContext;
}

namespace fc::chartsettings {

class KlineCycleSettingVC : public BaseVC {
public:
    static constexpr int kRowHeight = 44;
    static constexpr int kBottomBarHeight = 44;

    explicit KlineCycleSettingVC(AppContext& context);
    ~KlineCycleSettingVC() override;

    KlineCycleSettingModel& model() { return model_; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    struct Views;
    void render();
    void showMenu(bool shown);
    void beginDrag(std::size_t row);
    void dragBy(int dy);
    void endDrag(int dy);

    AppContext& context_;
    KlineCycleSettingModel model_;
    std::unique_ptr<Views> views_;
    std::vector<Connection> connections_;
};

}  // namespace fc::chartsettings
