#pragma once

// The state of "提醒方式设置", free of Qt: per kind of notice whether a sound and whether a
// vibration announces it, the whole list stored at every change.

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "store/reminder_item_setting.h"

namespace fc::settings {

class ReminderSettingsModel {
public:
    static constexpr std::string_view kTitle = "提醒方式设置";

    using Store = std::function<void(const std::vector<ReminderItemSetting>&)>;

    // `stored` is the list as read; `store` writes the whole list.
    ReminderSettingsModel(std::vector<ReminderItemSetting> stored, Store store);

    static std::string_view title(ReminderType type);
    const std::vector<ReminderItemSetting>& items() const { return items_; }

    void toggleSound(std::size_t index);
    void toggleVibration(std::size_t index);

private:
    std::vector<ReminderItemSetting> items_;
    Store store_;
};

}  // namespace fc::settings
