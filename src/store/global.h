#pragma once

// The chart state that outlives a screen: the shared chart settings and caches, the trading
// calendar fetched at launch and the last quote each chart screen merged per contract. Main
// thread only; every member is created empty on first access and kept for the whole process.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/result.h"
#include "model/quote.h"
#include "net/session_events.h"
#include "store/k_line_local_settings.h"

namespace platform {
class UserDefaults;
}  // namespace platform

namespace fc {

// The last quote a chart screen merged for a contract, with the trading day it belonged to: a
// quote of another trading day is no base for the volume traded since.
struct RememberedQuote {
    RspQuote quote;
    std::string tradingDay;  // "yyyy-MM-dd"; empty when unknown
    // `quote` holds only the day's volume that fresh bars hold (`ts`), not a quote heard.
    bool fromBars = false;
};

// The chart state that outlives a screen: the shared chart settings and caches (kept in the
// user defaults), the trading calendar fetched at launch and the last quote each chart screen
// merged per contract. The app context owns one; screens take it from there. Main thread only.
class ChartState {
public:
    // The user-defaults key of the stored chart settings, and of the choices made on the charts
    // since (a small record of the settings' form without their caches), which a load takes
    // over the settings' own.
    static constexpr std::string_view kLineSettingsKey = "line_settings";
    static constexpr std::string_view kLineChoicesKey = "line_choices";

    // The chart settings are kept in `defaults`.
    explicit ChartState(platform::UserDefaults& defaults) : defaults_(&defaults) {}
    ChartState(const ChartState&) = delete;
    ChartState& operator=(const ChartState&) = delete;

    // The settings every chart screen reads and changes in place; none until the first load.
    std::shared_ptr<KLineLocalSettings>& lineSettings() { return lineSettings_; }
    // Product code to its trading days; none until the launch screen's request answers.
    std::optional<TradingCalendar>& tradingCalendar() { return tradingCalendar_; }
    // Contract code to the last quote the time-line (K-line) screen merged.
    std::unordered_map<std::string, RememberedQuote>& timeLineLastQuotes() {
        return timeLineLastQuotes_;
    }
    std::unordered_map<std::string, RememberedQuote>& kLineLastQuotes() { return kLineLastQuotes_; }
    // Takes the stored settings; without an entry, or with one that does not decode, the
    // defaults, which are stored at once.
    void loadLineSettings();
    // Stores the settings, choices and caches; nothing while there are none. A record that
    // cannot be encoded (a number or text JSON cannot carry) is logged and leaves the stored
    // entries as they were.
    void saveLineSettings();
    // Stores the choices alone (the days back, the intraday kind, the indicators, the cycle):
    // what a choice on a chart changes, without encoding the bars of the caches again.
    void saveLineChoices();
    // Empty the time-line (K-line) bars and their update times, then save.
    void clearTimeLineCache();
    void clearKLineCache();
    // The system settings' "clear all caches": drops the settings and their entry and loads
    // again, which stores fresh defaults.
    void clearAllCaches();

private:
    friend class Global;
    // The process's own, outside any app context: on the standard user defaults of the moment.
    ChartState() = default;
    platform::UserDefaults& defaults() const;

    platform::UserDefaults* defaults_ = nullptr;
    std::shared_ptr<KLineLocalSettings> lineSettings_;
    std::optional<TradingCalendar> tradingCalendar_;
    std::unordered_map<std::string, RememberedQuote> timeLineLastQuotes_;
    std::unordered_map<std::string, RememberedQuote> kLineLastQuotes_;
};

// The installed chart state, for the layers below the screens. The app context installs its
// own for its life; before that and after, one of the process's own on the standard user
// defaults.
class Global {
public:
    Global() = delete;
    static constexpr std::string_view kLineSettingsKey = ChartState::kLineSettingsKey;
    static std::shared_ptr<KLineLocalSettings>& lineSettings() {
        return installed().lineSettings();
    }
    static std::optional<TradingCalendar>& tradingCalendar() {
        return installed().tradingCalendar();
    }
    static std::unordered_map<std::string, RememberedQuote>& timeLineLastQuotes() {
        return installed().timeLineLastQuotes();
    }
    static std::unordered_map<std::string, RememberedQuote>& kLineLastQuotes() {
        return installed().kLineLastQuotes();
    }
    static void loadLineSettings() { installed().loadLineSettings(); }
    static void saveLineSettings() { installed().saveLineSettings(); }
    static void clearTimeLineCache() { installed().clearTimeLineCache(); }
    static void clearKLineCache() { installed().clearKLineCache(); }
    static void clearAllCaches() { installed().clearAllCaches(); }

    static ChartState& installed();
    // Installs `state` (none: the process's own) and returns the one installed before.
    static ChartState* install(ChartState* state);
};

// The launch screen's handling of the trading-calendar answer: an envelope with errorCode 0
// replaces the installed chart state's trading calendar by its data; another errorCode is
// ignored; a failed request or an undecodable body is logged at error level and changes nothing.
// The app's SessionEvents::storeTradingCalendar.
void storeTradingCalendar(const Result<ResponseModel<TradingCalendar>>& answer);
// The same, into `into`.
void storeTradingCalendarIn(ChartState& into, const Result<ResponseModel<TradingCalendar>>& answer);

}  // namespace fc
