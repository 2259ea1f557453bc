#pragma once

// "默认下单价格" and "反手下单价格": the order price terms, the current one checked; a tap on
// another stores it at once and tells the settings list.

#include <functional>
#include <memory>

#include "settings/order_price_setting_model.h"
#include "shell/base_vc.h"

class QLabel;

namespace fc {
class AppContext;
}

namespace fc::settings {

class DefaultOrderPriceSettingVC : public BaseVC {
public:
    static constexpr int rowHeight = 44;

    DefaultOrderPriceSettingVC(AppContext& context, OrderPriceKind kind,
                               std::shared_ptr<SystemSetting> settingItem,
                               std::function<void(const SystemSetting&)> settingItemChange);
    ~DefaultOrderPriceSettingVC() override;

    OrderPriceSettingModel& model() { return model_; }
    // The row of a term and whether it shows the check mark.
    QWidget* cell(std::size_t index) const;
    bool isChecked(std::size_t index) const;

    void didSelect(std::size_t index);

protected:
    void viewDidLoad() override;

private:
    struct Views;
    void render();

    OrderPriceKind kind_;
    OrderPriceSettingModel model_;
    std::unique_ptr<Views> views_;
};

}  // namespace fc::settings
