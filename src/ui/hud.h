#pragma once

// Busy indicators and short messages on the app's window, above every screen: keyed loading
// overlays, text toasts and image toasts. Every operation may be called from any thread; its work
// is queued on the main loop and runs there in the order of the calls.

#include <QIcon>
#include <QPointer>
#include <QWidget>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/timer.h"
#include "ui/progress_overlay.h"

namespace platform {
class MainLoop;
}

namespace ui {

// Where a text toast sits: on the window's centre, 120 points below it, or at the bottom.
enum class ToastPosition { center, lower, bottom };

qreal toastOffset(ToastPosition position);

class HUD {
public:
    static HUD& shared();

    // The window the overlays go on; without one (before launch) showing does nothing.
    static void setWindow(QWidget* window);
    static QWidget* window();

    // Shows the loading overlay of `key` ("" is the ordinary one), or reuses it while it shows.
    // Without a text only the spinner shows, without its box.
    static void showLoading(std::string_view text = {}, std::string_view key = {});
    // Puts `text` on the loading overlay of `key`, if there is one, and brings its box back.
    static void updateLoading(std::string_view key, std::string_view text);
    // Updates the loading overlay of `key` when there is one, else shows it.
    static void showOrUpdateLoading(std::string_view text, std::string_view key);
    // Hides the loading overlay of `key` and ends the key.
    static void hideLoading(std::string_view key);
    // A text toast for `duration` seconds (never shorter than 1.5 s). A toast already showing at
    // the same position takes the new text and the new duration instead. A loading overlay that
    // shows goes away at once, and its key ends with it.
    static void toast(std::string_view text, ToastPosition position = ToastPosition::center,
                      double duration = 2.0);
    // The same toast in its turn: while another toast shows (elsewhere, or at its position with
    // another text) or others wait, it waits until that one has gone, so that each message
    // stands its whole time; the same text at the same position renews the standing one. For
    // messages that may meet another screen's toast, such as a sign-out's answer and the login
    // screen's reason and warnings.
    static void toastInTurn(std::string_view text, ToastPosition position = ToastPosition::center,
                            double duration = 2.0);
    // A toast with an icon (drawn white) for 2 s; a null icon shows the text alone.
    static void imageToast(std::string_view text, const QIcon& image);
    // Takes every overlay off the window.
    static void hideAll();

    // The loading overlay shown under `key`; null when the key has none on the window (the
    // quote list makes the "contracts" overlay take touches).
    ProgressOverlay* loadingOverlay(std::string_view key);

private:
    HUD() = default;
    void post(std::function<void()> work);

    void doShowLoading(const QString& text, const std::string& key);
    void doUpdateLoading(const std::string& key, const QString& text);
    void doToast(const QString& text, ToastPosition position, double duration, bool inTurn);
    void showToastNow(const QString& text, ToastPosition position, double duration);
    void doImageToast(const QString& text, const QIcon& image);
    void doHideAll();
    // The toast on the window that a toast of `text` at `position` waits for: one at another
    // position, or one of another text at that position, if one still shows.
    ProgressOverlay* toastInTheWay(const QString& text, ToastPosition position) const;
    // Shows the waiting toasts whose turn has come; looks again later while some still wait.
    void showWaitingToasts();
    // Hides a loading overlay that a toast replaces, and ends its key.
    void dropLoading(ProgressOverlay* overlay);

    QPointer<QWidget> window_;
    // Key to loading overlay. An overlay that has left the window counts as no entry.
    std::map<std::string, QPointer<ProgressOverlay>, std::less<>> progressHuds_;
    struct WaitingToast {
        QString text;
        ToastPosition position;
        double duration;
    };
    std::deque<WaitingToast> waitingToasts_;
    std::unique_ptr<platform::Timer> waitingTimer_;
};

}  // namespace ui
