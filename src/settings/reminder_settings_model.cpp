/*
 * Flips one sound or vibration flag in memory, then hands the whole list to the store function.
 */
#include "settings/reminder_settings_model.h"

#include "model/shared_enums.h"

namespace fc::settings {

ReminderSettingsModel::ReminderSettingsModel(std::vector<ReminderItemSetting> stored, Store store)
    : items_(std::move(stored)), store_(std::move(store)) {}

std::string_view ReminderSettingsModel::title(ReminderType type) {
    // Qualified, because a plain call would find this member function and not the one in fc.
    return fc::title(type);
}

void ReminderSettingsModel::toggleSound(std::size_t index) {
    if (index >= items_.size()) return;
    items_[index].isSoundOpen = !items_[index].isSoundOpen;
    // The flip comes first, so the store receives the new state.
    if (store_) store_(items_);
}

void ReminderSettingsModel::toggleVibration(std::size_t index) {
    if (index >= items_.size()) return;
    items_[index].isVibrationOpen = !items_[index].isVibrationOpen;
    if (store_) store_(items_);
}

}  // namespace fc::settings
