#pragma once

// What the connection layer and the store show or sound to the person using the app: toasts,
// loading overlays, alerts, message banners, the notice sound and the vibration. The app's
// screens implement it; the app context installs that implementation (net/service_links.h).
// Until then, and in tests that install nothing, the base class does nothing: a toast is not
// shown, no loading overlay is up and an alert is not presented. Main loop only.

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

class Presenter {
public:
    virtual ~Presenter() = default;

    // A text toast in the middle of the window for `seconds`.
    virtual void toast(const std::string& text, double seconds);
    // A toast with a named image (drawn white) for 2 s.
    virtual void imageToast(const std::string& text, const std::string& image);
    // Takes every toast and loading overlay off the window.
    virtual void hideAll();

    // The loading overlay under `key` ("" is the default one).
    virtual bool isLoadingShown(const std::string& key) const;
    virtual void showLoading(const std::string& text, const std::string& key);
    virtual void updateLoading(const std::string& text, const std::string& key);
    virtual void hideLoading(const std::string& key);

    // Presents an alert (alert style, animated) with a title, an optional message and its
    // buttons, in order, on the screen in front; nothing when there is no screen to present on.
    // A button's handler runs once the alert is gone.
    virtual std::optional<AlertId> presentAlert(const std::string& title,
                                                const std::optional<std::string>& message,
                                                std::vector<AlertAction> actions);
    // Dismisses an alert presented before, with or without animation.
    virtual void dismissAlert(AlertId id, bool animated);

    // Shows the floating banner of a user message; the banner reports its closing through
    // UserMessageProvider::bannerClosed.
    virtual void showBanner(const RspUserMessage& message);

    // The app's default notice sound, and the device's vibration.
    virtual void playNoticeSound();
    virtual void vibrate();
};

}  // namespace fc
