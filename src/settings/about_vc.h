#pragma once

// "关于": the app's logo, name and version, and the row "风险提示书", which opens the risk notice
// (one of the app's own pages, loaded with the about page and kept for its life).

#include <memory>

#include "settings/about_model.h"
#include "shell/base_vc.h"

class QLabel;

namespace fc {
class AppContext;
class WebVC;
}  // namespace fc

namespace fc::settings {

class AboutVC : public BaseVC {
public:
    explicit AboutVC(AppContext& context);
    ~AboutVC() override;

    QLabel* nameLabel() const;
    QLabel* versionLabel() const;
    QWidget* riskWarningCell() const;
    const std::shared_ptr<WebVC>& riskWarning() const { return riskWarning_; }

    // The row's tap: pushes the risk notice.
    void openRiskWarning();

protected:
    void viewDidLoad() override;

private:
    struct Views;

    AppContext& context_;
    std::shared_ptr<WebVC> riskWarning_;
    std::unique_ptr<Views> views_;
};

}  // namespace fc::settings
