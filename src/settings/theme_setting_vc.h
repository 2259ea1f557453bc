#pragma once

// "界面配色方案": one switch between the light ("浅色") and the dark ("深色") theme, applied and
// stored the moment it moves.

#include <memory>
#include <string_view>

#include "shell/base_vc.h"

namespace fc {
class AppContext;
class SwitchView;
}  // namespace fc

namespace fc::settings {

class ThemeSettingVC : public BaseVC {
public:
    static constexpr std::string_view kTitle = "界面配色方案";
    static constexpr std::string_view kHeader = "  当前选择的界面配色方案";
    static constexpr int rowHeight = 58;
    static constexpr int headerHeight = 32;

    explicit ThemeSettingVC(AppContext& context);
    ~ThemeSettingVC() override;

    SwitchView* switchView() const;

protected:
    void viewDidLoad() override;

private:
    struct Views;

    AppContext& context_;
    std::unique_ptr<Views> views_;
};

}  // namespace fc::settings
