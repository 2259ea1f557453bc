#pragma once

// "系统设置": every stored setting in four sections. A link row opens its screen, a switch row
// stores its state the moment it moves, a value row shows its value and opens the screen that
// changes it; two rows run an action (clear the chart caches, reload the code tables).

#include <memory>

#include "settings/system_settings_model.h"
#include "shell/base_vc.h"

class QLabel;
class QScrollArea;

namespace fc {
class AppContext;
class SwitchView;
}  // namespace fc

namespace fc::settings {

class SystemSettingsVC : public BaseVC {
public:
    static constexpr int rowHeight = 50;

    explicit SystemSettingsVC(AppContext& context);
    ~SystemSettingsVC() override;

    SystemSettingsModel& model() { return *model_; }

    // The row of a setting while the list shows it, its switch (switch rows) and its value label
    // (value rows).
    QWidget* cell(SettingTitle name) const;
    SwitchView* switchView(SettingTitle name) const;
    QLabel* valueLabel(SettingTitle name) const;
    QScrollArea* tableView() const;

    // What a tap on the row does.
    void didSelect(SettingTitle name);

protected:
    void viewDidLoad() override;

private:
    struct Views;
    void reloadRow(const SystemSetting& row);
    void openLocal(SettingTitle name);
    void chooseValue(SystemSetting& row);

    AppContext& context_;
    std::unique_ptr<SystemSettingsModel> model_;
    std::unique_ptr<Views> views_;
    Connection rowChanged_;
};

}  // namespace fc::settings
