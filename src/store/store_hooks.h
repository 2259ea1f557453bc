#pragma once

// What the providers of the local store ask of the screens: alerts, message banners, sounds and
// vibration, and two settings the settings stores own. The shell installs them at start-up, as
// it does the connection layer's hooks; tests install recording ones. An empty slot does
// nothing: an alert is then not presented, a setting reads as absent. Main loop only.
//
// Toasts and loading overlays are those of ShellHooks and AppHooks (net/).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fc {

struct RspUserMessage;

// One button of an alert, in the default style.
struct AlertAction {
    std::string title;
    std::function<void()> handler;
};

// A presented alert, told apart from others by its number.
using AlertId = std::uint64_t;

// The reminder switches of one kind of event.
struct ReminderSwitches {
    bool isSoundOpen = false;
    bool isVibrationOpen = false;
};

struct StoreHooks {
    // Presents an alert (alert style, animated) with a title, an optional message and its
    // buttons, in order, on the screen in front; nothing when there is no screen to present on.
    // A button's handler runs once the alert is gone.
    std::function<std::optional<AlertId>(const std::string& title,
                                         const std::optional<std::string>& message,
                                         std::vector<AlertAction> actions)>
        presentAlert;
    // Dismisses an alert presented before, with or without animation.
    std::function<void(AlertId id, bool animated)> dismissAlert;

    // Shows the floating banner of a user message; the banner presenter reports its closing
    // through UserMessageProvider::bannerClosed.
    std::function<void(const RspUserMessage& message)> showBanner;

    // The app's default notice sound, and the system vibration.
    std::function<void()> playNoticeSound;
    std::function<void()> vibrate;

    // The value text of the system settings row "riskAlert"; none when the row is absent.
    std::function<std::optional<std::string>()> riskAlertSetting;
    // The reminder switches of the first reminder item of type priceTrigger; none without one.
    std::function<std::optional<ReminderSwitches>()> priceTriggerReminder;

    static StoreHooks& shared();
    // Back to nothing installed (tests).
    static void reset();
};

}  // namespace fc
