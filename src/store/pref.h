#pragma once

// The user's small choices kept in the user defaults. Every get reads and decodes afresh and
// never fails: a missing key, a value of another kind or data that does not decode gives the
// key's default (a stored list that does not decode falls back as a whole). Every set writes at
// once; a value that cannot be encoded removes the key. JSON keys hold the compact UTF-8 JSON text
// of the value as data; enumerations without raw values are in the keyed form ({"dark":{}}).
// Defaults are new values on every call: changing what a get returned changes nothing else.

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

    // The default reminders; an empty stored list stays empty (nothing is announced). The forms
    // with user defaults read or write those instead of the standard.
    static std::vector<ReminderItemSetting> reminderSettings();
    static std::vector<ReminderItemSetting> reminderSettings(const platform::UserDefaults& from);
    static void setReminderSettings(const std::vector<ReminderItemSetting>& settings);
    static void setReminderSettings(const std::vector<ReminderItemSetting>& settings,
                                    platform::UserDefaults& to);

    // Empty by default.
    static std::vector<KlineCycleModel> customKlineCycles();
    static void setCustomKlineCycles(const std::vector<KlineCycleModel>& cycles);

    // defaultEnabledKlineCycles, also for an empty stored list. The form with user defaults
    // reads those instead of the standard.
    static std::vector<KlineCycleModel> enabledKlineCycles();
    static std::vector<KlineCycleModel> enabledKlineCycles(const platform::UserDefaults& from);
    static void setEnabledKlineCycles(const std::vector<KlineCycleModel>& cycles);

    // askBidPosiiton by default. The form with user defaults reads those instead of the
    // standard.
    static KlineQuoteContentType klineQuoteContentType();
    static KlineQuoteContentType klineQuoteContentType(const platform::UserDefaults& from);
    static void setKlineQuoteContentType(KlineQuoteContentType type);

    // A dictionary of texts (not JSON); empty by default or when a value is not a text. The
    // forms with user defaults read or write those instead of the standard.
    static std::map<std::string, std::string> riskRemindDays();
    static std::map<std::string, std::string> riskRemindDays(const platform::UserDefaults& from);
    static void setRiskRemindDays(const std::map<std::string, std::string>& days);
    static void setRiskRemindDays(const std::map<std::string, std::string>& days,
                                  platform::UserDefaults& to);

    // Every item shown, also for an empty stored list. The forms with user defaults read or
    // write those instead of the standard.
    static std::vector<DrawingDisplaySetting> drawingDisplaySettings();
    static std::vector<DrawingDisplaySetting> drawingDisplaySettings(
        const platform::UserDefaults& from);
    static void setDrawingDisplaySettings(const std::vector<DrawingDisplaySetting>& settings);
    static void setDrawingDisplaySettings(const std::vector<DrawingDisplaySetting>& settings,
                                          platform::UserDefaults& to);
    // A list of its own for temporary show/hide changes that must not reach the preference. Each
    // record is a value, so every record of a read list can be encoded and read back: none is
    // ever left out.
    static std::vector<DrawingDisplaySetting> copyDrawingDisplaySettings();

    // Dark by default. The forms with user defaults read or write those instead of the standard.
    static Theme theme();
    static Theme theme(const platform::UserDefaults& from);
    static void setTheme(Theme theme);
    static void setTheme(Theme theme, platform::UserDefaults& to);

    // Their defaults, also for an empty stored list. The forms with user defaults read those
    // instead of the standard.
    static std::vector<QuoteTitleSetting> quoteTitleSettings1();
    static std::vector<QuoteTitleSetting> quoteTitleSettings1(const platform::UserDefaults& from);
    static void setQuoteTitleSettings1(const std::vector<QuoteTitleSetting>& settings);
    static std::vector<QuoteTitleSetting> quoteTitleSettings2();
    static std::vector<QuoteTitleSetting> quoteTitleSettings2(const platform::UserDefaults& from);
    static void setQuoteTitleSettings2(const std::vector<QuoteTitleSetting>& settings);

    // The trading day ("yyyy-MM-dd") the cached chart data belongs to, as plain text; none
    // until the first is stored, or when the value is not a text.
    static std::optional<std::string> tradeDate();
    static void setTradeDate(std::string_view day);
};

// The preferences on one user defaults (the app context's), for the screens: each read and
// write is Pref's on those defaults.
class Preferences {
public:
    explicit Preferences(platform::UserDefaults& defaults) : defaults_(&defaults) {}

    std::vector<ReminderItemSetting> reminderSettings() const {
        return Pref::reminderSettings(*defaults_);
    }
    void setReminderSettings(const std::vector<ReminderItemSetting>& settings) const {
        Pref::setReminderSettings(settings, *defaults_);
    }

    std::vector<QuoteTitleSetting> quoteTitleSettings1() const {
        return Pref::quoteTitleSettings1(*defaults_);
    }
    std::vector<QuoteTitleSetting> quoteTitleSettings2() const {
        return Pref::quoteTitleSettings2(*defaults_);
    }
    std::vector<DrawingDisplaySetting> drawingDisplaySettings() const {
        return Pref::drawingDisplaySettings(*defaults_);
    }
    void setDrawingDisplaySettings(const std::vector<DrawingDisplaySetting>& settings) const {
        Pref::setDrawingDisplaySettings(settings, *defaults_);
    }
    void setQuoteTitleSettings1(const std::vector<QuoteTitleSetting>& settings) const;
    void setQuoteTitleSettings2(const std::vector<QuoteTitleSetting>& settings) const;

    // The chart's common cycles (the defaults also for an empty stored list) and the user's own.
    std::vector<KlineCycleModel> enabledKlineCycles() const;
    void setEnabledKlineCycles(const std::vector<KlineCycleModel>& cycles) const;
    std::vector<KlineCycleModel> customKlineCycles() const;
    void setCustomKlineCycles(const std::vector<KlineCycleModel>& cycles) const;

    KlineQuoteContentType klineQuoteContentType() const;
    void setKlineQuoteContentType(KlineQuoteContentType type) const;

private:
    platform::UserDefaults* defaults_;
};

// Every drawing kind in order, each shown; each call gives a new list.
std::vector<DrawingDisplaySetting> defaultDrawingDisplaySettings();

}  // namespace fc
