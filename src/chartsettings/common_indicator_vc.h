#pragma once

// "常用指标设置": the indicators of the trend, wave and volume groups as grids of chips, three a
// line; a selected chip is an indicator the chart menus offer. Each tap is stored at once; each
// group keeps one indicator at least. Opened by the K-line chart's indicator menus and the system
// settings list.

#include <memory>
#include <vector>

#include "base/signal.h"
#include "chartsettings/common_indicator_model.h"
#include "shell/base_vc.h"

namespace fc {
class AppContext;
}

namespace fc::chartsettings {

class CommonIndicatorVC : public BaseVC {
public:
    static constexpr int kHeaderHeight = 35;
    static constexpr double kChipRatio = 0.34;

    explicit CommonIndicatorVC(AppContext& context);
    ~CommonIndicatorVC() override;

    CommonIndicatorModel& model() { return model_; }

protected:
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

private:
    struct Views;
    void render();

    AppContext& context_;
    CommonIndicatorModel model_;
    std::unique_ptr<Views> views_;
    std::vector<Connection> connections_;
};

}  // namespace fc::chartsettings
