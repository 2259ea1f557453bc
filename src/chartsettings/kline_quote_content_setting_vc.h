#pragma once

// "图表页面报价内容": the four choices of what the chart pages' quote header shows, the stored
// one highlighted; a tap on another stores it at once. The chart pages read it when they next
// appear. Opened by the system settings list.

#include <memory>

#include "chartsettings/kline_quote_content_model.h"
#include "shell/base_vc.h"

namespace fc {
class AppContext;
}

namespace fc::chartsettings {

class KlineQuoteContentSettingVC : public BaseVC {
public:
    static constexpr int kRowHeight = 44;

    explicit KlineQuoteContentSettingVC(AppContext& context);
    ~KlineQuoteContentSettingVC() override;

    KlineQuoteContentModel& model() { return model_; }

protected:
    void viewDidLoad() override;

private:
    struct Views;
    void render();

    KlineQuoteContentModel model_;
    std::unique_ptr<Views> views_;
};

}  // namespace fc::chartsettings
