/*
 * Carries out the presenter calls by passing them on to the HUD, the alert controller, the banner
 * behaviour and the sound player. Toasts and loading overlays keep no state here, as the HUD finds
 * an overlay by its key. Alerts do: presentAlert hands out an id, and dismissAlert uses it to find
 * the alert again.
 */
#include "shell/screen_presenter.h"

#include <QtWidgets/qapplication.h>

#include "shell/float_banner.h"
#include "shell/sound_player.h"
#include "ui/alert_controller.h"
#include "ui/hud.h"
#include "ui/named_image.h"

namespace fc {
namespace {

QString qtText(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

ScreenPresenter::ScreenPresenter(QWidget* window, UserMessageProvider& messages, AppEvents& events)
    : window_(window) {
    // Without a window banners_ stays null, and showBanner then drops its message.
    if (window) banners_ = std::make_unique<FloatBannerBehavior>(window, messages, events);
}

ScreenPresenter::~ScreenPresenter() = default;

void ScreenPresenter::toast(const std::string& text, double seconds) {
    ui::HUD::toast(text, ui::ToastPosition::center, seconds);
}

void ScreenPresenter::imageToast(const std::string& text, const std::string& image) {
    ui::HUD::imageToast(text, ui::namedImage(image));
}

void ScreenPresenter::hideAll() {
    ui::HUD::hideAll();
}

bool ScreenPresenter::isLoadingShown(const std::string& key) const {
    return ui::HUD::shared().loadingOverlay(key) != nullptr;
}

void ScreenPresenter::showLoading(const std::string& text, const std::string& key) {
    ui::HUD::showLoading(text, key);
}

void ScreenPresenter::updateLoading(const std::string& text, const std::string& key) {
    // The HUD takes the key first here, the reverse of showLoading.
    ui::HUD::updateLoading(key, text);
}

void ScreenPresenter::hideLoading(const std::string& key) {
    ui::HUD::hideLoading(key);
}

std::optional<AlertId> ScreenPresenter::presentAlert(const std::string& title,
                                                     const std::optional<std::string>& message,
                                                     std::vector<AlertAction> actions) {
    // window_ turns null when the window is destroyed, so alerts then fall back to the active
    // window too. With neither there is no alert and no id.
    QWidget* front = window_ ? window_.data() : QApplication::activeWindow();
    if (!front) return std::nullopt;
    auto alert = std::make_unique<ui::AlertController>(
        qtText(title), message ? std::optional(qtText(*message)) : std::nullopt,
        ui::AlertStyle::alert);
    for (auto& action : actions) {
        alert->addAction(
            {qtText(action.title), ui::AlertActionStyle::defaultStyle, std::move(action.handler)});
    }
    // Ids count up from 1 and are not reused after a dismissal, so an old id cannot close a newer
    // alert.
    const AlertId id = ++lastAlert_;
    alerts_[id] = ui::AlertController::present(std::move(alert), front);
    return id;
}

void ScreenPresenter::dismissAlert(AlertId id, bool) {
    auto it = alerts_.find(id);
    if (it == alerts_.end()) return;
    // The pointer is null if the alert has already been destroyed; only the entry is left to
    // remove then.
    if (it->second) it->second->close();
    alerts_.erase(it);
}

void ScreenPresenter::showBanner(const RspUserMessage& message) {
    if (banners_) banners_->show(message);
}

void ScreenPresenter::playNoticeSound() {
    SoundPlayer::playReminder();
}

void ScreenPresenter::vibrate() {
    SoundPlayer::play(std::nullopt, SoundPlayer::vibrateSystemSound);
}

}  // namespace fc
