#pragma once

// The presenter of the app's window: toasts and loading overlays of the HUD, alerts over the
// window's root, the floating message banners (FloatBannerBehavior), the reminder sound and the
// vibration (SoundPlayer). Main loop only.

#include <QtCore/qpointer.h>
#include <QtWidgets/qwidget.h>

#include <map>
#include <memory>

#include "net/presenter.h"

namespace ui {
class AlertController;
}

namespace fc {

struct AppEvents;
class FloatBannerBehavior;
class UserMessageProvider;

class ScreenPresenter : public Presenter {
public:
    // Alerts and banners go on `window` (alerts, without one, on the active window); a banner's
    // closing is reported to `messages`; the banners go at a logout announced on `events`.
    ScreenPresenter(QWidget* window, UserMessageProvider& messages, AppEvents& events);
    ~ScreenPresenter() override;
    ScreenPresenter(const ScreenPresenter&) = delete;
    ScreenPresenter& operator=(const ScreenPresenter&) = delete;

    void toast(const std::string& text, double seconds) override;
    void imageToast(const std::string& text, const std::string& image) override;
    void hideAll() override;
    bool isLoadingShown(const std::string& key) const override;
    void showLoading(const std::string& text, const std::string& key) override;
    void updateLoading(const std::string& text, const std::string& key) override;
    void hideLoading(const std::string& key) override;
    std::optional<AlertId> presentAlert(const std::string& title,
                                        const std::optional<std::string>& message,
                                        std::vector<AlertAction> actions) override;
    void dismissAlert(AlertId id, bool animated) override;
    void showBanner(const RspUserMessage& message) override;
    void playNoticeSound() override;
    void vibrate() override;

    // The banners on the window; none without a window.
    FloatBannerBehavior* banners() const { return banners_.get(); }
    // The window that alerts and banners go on; none when it is gone or was never given.
    QWidget* window() const { return window_; }

private:
    QPointer<QWidget> window_;
    std::unique_ptr<FloatBannerBehavior> banners_;
    std::map<AlertId, QPointer<ui::AlertController>> alerts_;  // on screen until they close
    AlertId lastAlert_ = 0;
};

}  // namespace fc
