#pragma once

// What the providers of the local store ask of the screens: alerts, message banners, sounds and
// vibration. The shell installs them at start-up, as it does the connection layer's hooks; tests
// install recording ones. An empty slot does nothing: an alert is then not presented. Main loop
// only. The settings the providers follow (risk threshold, reminders) they read from the settings
// stores themselves.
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

    static StoreHooks& shared();
    // Back to nothing installed (tests).
    static void reset();
};

}  // namespace fc
