#pragma once

// "风险提醒设置": the risk reminder threshold on a slider from 1 to 100 percent, stored when the
// finger leaves it. Leaving the screen asks the server for the account a second later, so the
// risk alert checks it against the new threshold.

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "settings/risk_setting_model.h"
#include "shell/base_vc.h"

class QLabel;

namespace fc {
class AppContext;
class CustomSlider;
}  // namespace fc

namespace fc::settings {

class RiskSettingVC : public BaseVC {
public:
    static constexpr auto accountQueryDelay = std::chrono::seconds(1);

    RiskSettingVC(AppContext& context, std::shared_ptr<SystemSetting> settingItem,
                  std::function<void(const SystemSetting&)> settingItemChange);
    ~RiskSettingVC() override;

    RiskSettingModel& model() { return *model_; }
    CustomSlider* slider() const;
    QLabel* riskLabel() const;
    QLabel* noteLabel() const;

    // The bar's back button: pops, then queries the account a second later.
    void back();

protected:
    void viewDidLoad() override;

private:
    struct Views;
    struct SliderEnd;
    void render();

    AppContext& context_;
    std::unique_ptr<RiskSettingModel> model_;
    std::unique_ptr<Views> views_;
    std::vector<Connection> connections_;
};

}  // namespace fc::settings
