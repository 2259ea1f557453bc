#pragma once

// How the app announces order notices and triggered price warnings (preference
// "app.setting.reminder").

#include <string_view>
#include <vector>

#include "base/json_codec.h"
#include "model/shared_enums.h"

namespace fc {

// {"type":{"priceTrigger":{}},"isSoundOpen":false,"isVibrationOpen":true}; every key required.
struct ReminderItemSetting {
    ReminderType type = ReminderType::order;
    bool isSoundOpen = false;     // play the alert sound
    bool isVibrationOpen = true;  // vibrate

    friend bool operator==(const ReminderItemSetting&, const ReminderItemSetting&) = default;

    static constexpr auto jsonFields() {
        using namespace json;
        return fields(required("type", &ReminderItemSetting::type),
                      required("isSoundOpen", &ReminderItemSetting::isSoundOpen),
                      required("isVibrationOpen", &ReminderItemSetting::isVibrationOpen));
    }
};

// order, deal, withdrawal, priceTrigger, each with vibration only; each call gives a new list.
std::vector<ReminderItemSetting> defaultReminderSettings();

// The app's alert sound, a resource file.
inline constexpr std::string_view defaultAlertSound = "y1981.wav";

// What announcing a notice of one kind does: play defaultAlertSound, vibrate, or both.
struct ReminderAnnouncement {
    bool sound = false;
    bool vibration = false;
    friend bool operator==(const ReminderAnnouncement&, const ReminderAnnouncement&) = default;
};

// The announcement of a kind under the reminder settings (the stored ones: Pref): the first item
// of that kind decides; without one, nothing is announced.
ReminderAnnouncement reminderAnnouncement(ReminderType type,
                                          const std::vector<ReminderItemSetting>& settings);

}  // namespace fc
