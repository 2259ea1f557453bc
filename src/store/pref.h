#pragma once

// The user's small choices kept in the user defaults they are given (the app context's in the
// app). Every get reads and decodes afresh and never fails: a missing key, a value of another kind
// or data that does not decode gives the key's default (a stored list that does not decode falls
// back as a whole). Every set writes at once; a value that cannot be encoded removes the key. JSON
// keys hold the compact UTF-8 JSON text of the value as data; enumerations without raw values are
// in the keyed form ({"dark":{}}). Defaults are new values on every call: changing what a get
// returned changes nothing else.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/kline_cycle_model.h"
#include "model/kline_quote_content_type.h"
#include "model/theme.h"
#include "store/drawing_display.h"
#include "store/quote_title_setting.h"
#include "store/reminder_item_setting.h"

namespace platform {
class UserDefaults;
}  // namespace platform

namespace fc {

class Pref {
public:
    Pref() = delete;

    static constexpr std::string_view kReminderSettings = "app.setting.reminder";
    static constexpr std::string_view kCustomKlineCycles = "kline.cycles.custom";
    static constexpr std::string_view kEnabledKlineCycles = "kline.cycles.enable";
    static constexpr std::string_view kKlineQuoteContentType = "KlineQuoteContentType";
    static constexpr std::string_view kRiskRemindDays = "risk.remind.day";
    static constexpr std::string_view kDrawingDisplay = "drawing.display";
    static constexpr std::string_view kTheme = "Theme";
    static constexpr std::string_view kQuoteTitleSettings1 = "quote.title.setting1";
    static constexpr std::string_view kQuoteTitleSettings2 = "quote.title.setting2";
    static constexpr std::string_view kTradeDate = "trade_date";

    // The default reminders; an empty stored list stays empty (nothing is announced).
    static std::vector<ReminderItemSetting> reminderSettings(const platform::UserDefaults& from);
    static void setReminderSettings(const std::vector<ReminderItemSetting>& settings,
                                    platform::UserDefaults& to);

    // Empty by default.
    static std::vector<KlineCycleModel> customKlineCycles(const platform::UserDefaults& from);
    static void setCustomKlineCycles(const std::vector<KlineCycleModel>& cycles,
                                     platform::UserDefaults& to);

    // defaultEnabledKlineCycles, also for an empty stored list.
    static std::vector<KlineCycleModel> enabledKlineCycles(const platform::UserDefaults& from);
    static void setEnabledKlineCycles(const std::vector<KlineCycleModel>& cycles,
                                      platform::UserDefaults& to);

    // askBidPosiiton by default.
    static KlineQuoteContentType klineQuoteContentType(const platform::UserDefaults& from);
    static void setKlineQuoteContentType(KlineQuoteContentType type, platform::UserDefaults& to);

    // A dictionary of texts (not JSON); empty by default or when a value is not a text.
    static std::map<std::string, std::string> riskRemindDays(const platform::UserDefaults& from);
    static void setRiskRemindDays(const std::map<std::string, std::string>& days,
                                  platform::UserDefaults& to);

    // Every item shown, also for an empty stored list.
    static std::vector<DrawingDisplaySetting> drawingDisplaySettings(
        const platform::UserDefaults& from);
    static void setDrawingDisplaySettings(const std::vector<DrawingDisplaySetting>& settings,
                                          platform::UserDefaults& to);
    // A list of its own for temporary show/hide changes that must not reach the preference. Each
    // record is a value, so every record of a read list can be encoded and read back: none is
    // ever left out.
    static std::vector<DrawingDisplaySetting> copyDrawingDisplaySettings(
        const platform::UserDefaults& from);

    // Dark by default.
    static Theme theme(const platform::UserDefaults& from);
    static void setTheme(Theme theme, platform::UserDefaults& to);

    // Their defaults, also for an empty stored list.
    static std::vector<QuoteTitleSetting> quoteTitleSettings1(const platform::UserDefaults& from);
    static void setQuoteTitleSettings1(const std::vector<QuoteTitleSetting>& settings,
                                       platform::UserDefaults& to);
    static std::vector<QuoteTitleSetting> quoteTitleSettings2(const platform::UserDefaults& from);
    static void setQuoteTitleSettings2(const std::vector<QuoteTitleSetting>& settings,
                                       platform::UserDefaults& to);

    // The trading day ("yyyy-MM-dd") the cached chart data belongs to, as plain text; none
    // until the first is stored, or when the value is not a text.
    static std::optional<std::string> tradeDate(const platform::UserDefaults& from);
    static void setTradeDate(std::string_view day, platform::UserDefaults& to);
};

// The preferences on one user defaults (the app context's): each read and write is Pref's on
// those defaults.
class Preferences {
public:
    explicit Preferences(platform::UserDefaults& defaults) : defaults_(&defaults) {}

    std::vector<ReminderItemSetting> reminderSettings() const {
        return Pref::reminderSettings(*defaults_);
    }
    void setReminderSettings(const std::vector<ReminderItemSetting>& settings) const {
        Pref::setReminderSettings(settings, *defaults_);
    }

    std::vector<KlineCycleModel> customKlineCycles() const {
        return Pref::customKlineCycles(*defaults_);
    }
    void setCustomKlineCycles(const std::vector<KlineCycleModel>& cycles) const {
        Pref::setCustomKlineCycles(cycles, *defaults_);
    }
    std::vector<KlineCycleModel> enabledKlineCycles() const {
        return Pref::enabledKlineCycles(*defaults_);
    }
    void setEnabledKlineCycles(const std::vector<KlineCycleModel>& cycles) const {
        Pref::setEnabledKlineCycles(cycles, *defaults_);
    }

    KlineQuoteContentType klineQuoteContentType() const {
        return Pref::klineQuoteContentType(*defaults_);
    }
    void setKlineQuoteContentType(KlineQuoteContentType type) const {
        Pref::setKlineQuoteContentType(type, *defaults_);
    }

    std::map<std::string, std::string> riskRemindDays() const {
        return Pref::riskRemindDays(*defaults_);
    }
    void setRiskRemindDays(const std::map<std::string, std::string>& days) const {
        Pref::setRiskRemindDays(days, *defaults_);
    }

    std::vector<DrawingDisplaySetting> drawingDisplaySettings() const {
        return Pref::drawingDisplaySettings(*defaults_);
    }
    void setDrawingDisplaySettings(const std::vector<DrawingDisplaySetting>& settings) const {
        Pref::setDrawingDisplaySettings(settings, *defaults_);
    }
    std::vector<DrawingDisplaySetting> copyDrawingDisplaySettings() const {
        return Pref::copyDrawingDisplaySettings(*defaults_);
    }

    Theme theme() const { return Pref::theme(*defaults_); }
    void setTheme(Theme theme) const { Pref::setTheme(theme, *defaults_); }

    std::vector<QuoteTitleSetting> quoteTitleSettings1() const {
        return Pref::quoteTitleSettings1(*defaults_);
    }
    void setQuoteTitleSettings1(const std::vector<QuoteTitleSetting>& settings) const {
        Pref::setQuoteTitleSettings1(settings, *defaults_);
    }
    std::vector<QuoteTitleSetting> quoteTitleSettings2() const {
        return Pref::quoteTitleSettings2(*defaults_);
    }
    void setQuoteTitleSettings2(const std::vector<QuoteTitleSetting>& settings) const {
        Pref::setQuoteTitleSettings2(settings, *defaults_);
    }

    std::optional<std::string> tradeDate() const { return Pref::tradeDate(*defaults_); }
    void setTradeDate(std::string_view day) const { Pref::setTradeDate(day, *defaults_); }

private:
    platform::UserDefaults* defaults_;
};

// Every drawing kind in order, each shown; each call gives a new list.
std::vector<DrawingDisplaySetting> defaultDrawingDisplaySettings();

}  // namespace fc
