#pragma once

// "报价抬头设置": the quote list's header as it will read, and under its two switchable columns
// their entries as stacks of chips (in use on the light colour, in front). A tap switches an
// entry; each change is stored at once and the quote list reads it when it next appears.
// Opened by the system settings list.

#include <memory>
#include <vector>

#include "base/signal.h"
#include "chartsettings/quote_title_setting_model.h"
#include "shell/base_vc.h"

namespace fc {
class AppContext;
}

namespace fc::chartsettings {

class QuoteTitleSettingVC : public BaseVC {
public:
    static constexpr int kHeaderHeight = 40;

    explicit QuoteTitleSettingVC(AppContext& context);
    ~QuoteTitleSettingVC() override;

    QuoteTitleSettingModel& model() { return model_; }

protected:
    void viewDidLoad() override;

private:
    struct Views;
    void render();

    AppContext& context_;
    QuoteTitleSettingModel model_;
    std::unique_ptr<Views> views_;
    std::vector<Connection> connections_;
};

}  // namespace fc::chartsettings
