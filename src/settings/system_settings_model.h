#pragma once

// The state of the system settings list, free of Qt: the stored rows in their four sections, what
// a tap on each row does, what each row shows at its right end, and the switches, each stored the
// moment it changes. The screen shows the rows and forwards taps and switch changes here.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/signal.h"
#include "shell/routes.h"
#include "store/system_setting.h"

namespace fc {

class DB;

namespace settings {

// What a tap on a row does.
enum class SettingAction {
    none,
    openRoute,        // another feature's screen, by its route (`routeOf`)
    openAfterLogin,   // the same behind the login gate
    openLocal,        // a settings screen of this folder (per-commodity settings, reminders)
    chooseValue,      // a sub-screen that edits the row's value and tells the list
    clearAllCaches,   // drops the chart caches and settings
    updateContracts,  // reloads the code tables
};

class SystemSettingsModel {
public:
    static constexpr std::string_view kTitle = "系统设置";
    static constexpr std::string_view kCleared = "清除成功";

    // What the switches and actions need outside the list. `confirmOwner` asks the device owner
    // and answers true only when confirmed (a device that cannot check answers false).
    struct Services {
        DB* db = nullptr;
        std::function<void(bool disabled)> setIdleTimerDisabled;
        std::function<void(std::function<void(bool confirmed)>)> confirmOwner;
        std::function<void()> clearAllCaches;
        // Runs the code-table update; the callback gets whether it succeeded.
        std::function<void(std::function<void(bool ok)>)> updateContracts;
        // Rebuilds the home list from the new code tables.
        std::function<void()> reloadHomeList;
    };

    explicit SystemSettingsModel(Services services);

    // A switch row changed on its own (the fingerprint switch turned back on); redraw it.
    Signal<const SystemSetting&> rowChanged;

    // The sections with their rows; read from the database on first use and kept.
    const std::vector<SystemSetting::Group>& groups();
    std::size_t rowCount();

    static SettingAction actionOf(SettingTitle name);
    // The route a row opens (openRoute, openAfterLogin); none for the others.
    static RouteKind routeOf(SettingTitle name);
    // The text at the right end of a value row: the value ("" without one), with "%" for the
    // risk threshold (nothing without a value).
    static std::string valueText(const SystemSetting& row);

    // The user moved a switch to `state`. Stored at once, except turning "指纹验证登录" off, which
    // is stored only once the device owner confirmed it; until then, and when the check is
    // refused or cancelled, the switch shows it on, as stored.
    void switchChanged(SystemSetting& row, int state);

    // The two action rows. The clear shows `kCleared` (returned for the screen's toast).
    std::string clearAllCaches();
    void updateContracts();

    // Applies the stored "禁止屏幕自动休眠" to the idle timer (at start-up).
    static void applyStoredScreenSleep(DB& db, const std::function<void(bool)>& setIdleTimer);

private:
    Services services_;
    std::optional<std::vector<SystemSetting::Group>> groups_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace settings
}  // namespace fc
