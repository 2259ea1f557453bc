#pragma once

// "提醒方式设置": for each kind of notice a sound icon and a vibration icon, lit while on; a tap
// on an icon turns it over and stores the whole list.

#include <memory>

#include "base/signal.h"
#include "settings/reminder_settings_model.h"
#include "shell/base_vc.h"

namespace fc {
class AppContext;
}

namespace fc::settings {

class ReminderSettingsVC : public BaseVC {
public:
    static constexpr int rowHeight = 50;
    static constexpr int iconSide = 23;

    explicit ReminderSettingsVC(AppContext& context);
    ~ReminderSettingsVC() override;

    ReminderSettingsModel& model() { return *model_; }
    QWidget* cell(std::size_t index) const;
    QWidget* soundIcon(std::size_t index) const;
    QWidget* vibrationIcon(std::size_t index) const;
    // The colour name an icon is tinted with now.
    std::string soundTint(std::size_t index) const;
    std::string vibrationTint(std::size_t index) const;

protected:
    void viewDidLoad() override;

private:
    struct Views;
    void render();

    AppContext& context_;
    std::unique_ptr<ReminderSettingsModel> model_;
    std::unique_ptr<Views> views_;
    Connection themeChanged_;
};

}  // namespace fc::settings
