/*
 * Loads the settings rows and decides what a tap or a switch change does, reaching the device and
 * other features through the callbacks in Services. The rows are read once and then shared, so a
 * state written by switchChanged is seen by whoever holds the row. Where the screen may differ
 * from the stored state, rowChanged asks for a redraw. applyStoredScreenSleep is static and needs
 * no list, so start-up code can call it with just a database.
 */
#include "settings/system_settings_model.h"

#include "db/db.h"

namespace fc::settings {

SystemSettingsModel::SystemSettingsModel(Services services) : services_(std::move(services)) {}

const std::vector<SystemSetting::Group>& SystemSettingsModel::groups() {
    // Filled once and not read again, so references to the groups stay valid as long as the model.
    // Without a database an empty list is cached in the same way.
    if (!groups_) {
        groups_ = services_.db ? SystemSetting::groupedSettings(*services_.db)
                               : std::vector<SystemSetting::Group>{};
    }
    return *groups_;
}

std::size_t SystemSettingsModel::rowCount() {
    std::size_t n = 0;
    for (const auto& group : groups()) n += group.second.size();
    return n;
}

// Has no default case, so a compiler can warn when a new title is left out; the last return covers
// values outside the enum. A title mapped to openRoute or openAfterLogin also needs an entry in
// routeOf.
SettingAction SystemSettingsModel::actionOf(SettingTitle name) {
    switch (name) {
        case SettingTitle::quoteTitleSetting:
        case SettingTitle::indicatorParameters:
        case SettingTitle::commonIndicators:
        case SettingTitle::klineCycle:
        case SettingTitle::klineQuoteContent:
        case SettingTitle::drawingDisplay:
        case SettingTitle::uploadRunLog:
            return SettingAction::openRoute;
        case SettingTitle::exchangeRate:
        case SettingTitle::changePassword:
            return SettingAction::openAfterLogin;
        case SettingTitle::overpricePoint:
        case SettingTitle::defaultHandNumber:
        case SettingTitle::stopLossPoint:
        case SettingTitle::reminder:
        case SettingTitle::theme:
            return SettingAction::openLocal;
        case SettingTitle::defaultOrderPrice:
        case SettingTitle::defaultBackhandPrice:
        case SettingTitle::riskAlert:
            return SettingAction::chooseValue;
        case SettingTitle::clearAllCaches:
            return SettingAction::clearAllCaches;
        case SettingTitle::updateContract:
            return SettingAction::updateContracts;
        case SettingTitle::orderConfirm:
        case SettingTitle::positionWatchlist:
        case SettingTitle::fingerprint:
        case SettingTitle::multiLevels:
        case SettingTitle::klineCycleCountdown:
        case SettingTitle::preventScreenSleep:
        case SettingTitle::customNavBtn:
            return SettingAction::none;
    }
    return SettingAction::none;
}

RouteKind SystemSettingsModel::routeOf(SettingTitle name) {
    switch (name) {
        case SettingTitle::quoteTitleSetting:
            return RouteKind::quoteTitleSetting;
        case SettingTitle::indicatorParameters:
            return RouteKind::indicatorParams;
        case SettingTitle::commonIndicators:
            return RouteKind::commonIndicator;
        case SettingTitle::klineCycle:
            return RouteKind::klineCycleSetting;
        case SettingTitle::klineQuoteContent:
            return RouteKind::klineQuoteContentSetting;
        case SettingTitle::drawingDisplay:
            return RouteKind::drawingDisplaySetting;
        case SettingTitle::uploadRunLog:
            return RouteKind::appLogUpload;
        case SettingTitle::exchangeRate:
            return RouteKind::exchangeRate;
        case SettingTitle::changePassword:
            return RouteKind::changePassword;
        default:
            return RouteKind::none;
    }
}

std::string SystemSettingsModel::valueText(const SystemSetting& row) {
    // A stored "80" shows as "80%", while a missing value gives an empty text and not a lone "%".
    if (row.name == SettingTitle::riskAlert) return row.value ? *row.value + "%" : std::string();
    return row.value.value_or(std::string());
}

void SystemSettingsModel::switchChanged(SystemSetting& row, int state) {
    if (row.type != SettingCellType::switcher) return;
    if (row.name == SettingTitle::fingerprint && state == 0) {
        // Turning the owner login off needs the owner: until confirmed it stays on, as stored.
        if (!services_.confirmOwner) {
            // With nobody to ask, the change is refused: the row still holds its old state, and
            // the redraw moves the switch back to it.
            rowChanged.emit(row);
            return;
        }
        // The answer may come after the model is destroyed. The weak pointer expires with alive_,
        // and the callback tests it before touching `this` or the row, which the model's groups
        // keep alive.
        std::weak_ptr<bool> alive = alive_;
        SystemSetting* target = &row;
        // Shared with the callback because the answer can arrive inside confirmOwner or long after
        // this function has returned.
        auto answered = std::make_shared<bool>(false);
        services_.confirmOwner([this, alive, target, answered](bool confirmed) {
            *answered = true;
            if (alive.expired()) return;
            // A refusal writes 1 again, so both answers end in the same save and redraw.
            target->switchState = confirmed ? 0 : 1;
            if (services_.db) (void)SystemSetting::save(*target, *services_.db);
            rowChanged.emit(*target);
        });
        // While the owner is asked (and after a cancel, which may answer late), the switch
        // shows what is stored: on.
        if (!*answered) rowChanged.emit(row);
        return;
    }
    // The row is updated before the save, which writes the row as it stands.
    row.switchState = state;
    if (services_.db) (void)SystemSetting::save(row, *services_.db);
    if (row.name == SettingTitle::preventScreenSleep && services_.setIdleTimerDisabled) {
        services_.setIdleTimerDisabled(state == 1);
    }
}

std::string SystemSettingsModel::clearAllCaches() {
    if (services_.clearAllCaches) services_.clearAllCaches();
    return std::string(kCleared);
}

void SystemSettingsModel::updateContracts() {
    if (!services_.updateContracts) return;
    // Copied out so that the callback holds no `this` and needs no check that the model is still
    // alive.
    auto reload = services_.reloadHomeList;
    services_.updateContracts([reload](bool ok) {
        // The home list outlives this screen: it is rebuilt even when the list has gone.
        if (ok && reload) reload();
    });
}

void SystemSettingsModel::applyStoredScreenSleep(DB& db,
                                                 const std::function<void(bool)>& setIdleTimer) {
    if (!setIdleTimer) return;
    // At start-up the table may not be made yet.
    db.createTables({&SystemSetting::table()});
    const auto state = SystemSetting::effectiveSwitchState(SettingTitle::preventScreenSleep, db);
    // A missing state counts as 0. Only 1 calls the timer; otherwise it is left as it is.
    if (state.value_or(0) == 1) setIdleTimer(true);
}

}  // namespace fc::settings
