#pragma once

// "指标参数修改": the indicators with parameters in a list on the left; the selected one's
// parameters as input rows on the right (typed on the number keyboard, whose title shows the
// row's valid range), then "保存参数" and "恢复默认". Opened by the system settings list.

#include <memory>
#include <optional>
#include <vector>

#include "base/signal.h"
#include "chartsettings/indicator_params_model.h"
#include "shell/base_vc.h"

namespace fc {
class AppContext;
}

namespace fc::chartsettings {

class IndicatorParamsVC : public BaseVC {
public:
    static constexpr int kRowHeight = 54;
    static constexpr int kInputHeight = 44;

    explicit IndicatorParamsVC(AppContext& context);
    ~IndicatorParamsVC() override;

    IndicatorParamsModel& model() { return model_; }

    void saveParams();
    void resetParams();

protected:
    void viewDidLoad() override;

private:
    struct Views;
    void selectRow(std::size_t row);
    void showParams();
    void showMessage(const IndicatorParamsModel::Message& message);
    void keyboardWillShow(double height);
    void keyboardWillHide();

    AppContext& context_;
    IndicatorParamsModel model_;
    std::unique_ptr<Views> views_;
    std::vector<Connection> connections_;
};

}  // namespace fc::chartsettings
