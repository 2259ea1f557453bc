#pragma once

// The window's busy indicators and short messages, as the screens show them: keyed loading
// overlays, text toasts and image toasts over every screen. The app context hands out the one of
// its window; it shows them on the window the HUD was given (ui/hud.h). Main loop only.

#include <QIcon>
#include <string_view>

#include "ui/hud.h"

namespace fc {

// Holds nothing of its own: a copy shows on the same window, so a callback that may outlive
// its screen keeps a copy.
class Toasts {
public:
    void showLoading(std::string_view text = {}, std::string_view key = {}) const {
        ui::HUD::showLoading(text, key);
    }
    void updateLoading(std::string_view key, std::string_view text) const {
        ui::HUD::updateLoading(key, text);
    }
    // Updates the loading overlay of `key` when there is one, else shows it.
    void showOrUpdateLoading(std::string_view text, std::string_view key) const {
        ui::HUD::showOrUpdateLoading(text, key);
    }
    void hideLoading(std::string_view key) const { ui::HUD::hideLoading(key); }
    void toast(std::string_view text, ui::ToastPosition position = ui::ToastPosition::center,
               double duration = 2.0) const {
        ui::HUD::toast(text, position, duration);
    }
    // The same, after the toasts showing elsewhere on the window have gone.
    void toastInTurn(std::string_view text, ui::ToastPosition position = ui::ToastPosition::center,
                     double duration = 2.0) const {
        ui::HUD::toastInTurn(text, position, duration);
    }
    void imageToast(std::string_view text, const QIcon& image) const {
        ui::HUD::imageToast(text, image);
    }
    void hideAll() const { ui::HUD::hideAll(); }
    // The loading overlay shown under `key`; null when there is none.
    ui::ProgressOverlay* loadingOverlay(std::string_view key) const {
        return ui::HUD::shared().loadingOverlay(key);
    }
};

}  // namespace fc
