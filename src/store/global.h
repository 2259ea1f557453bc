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

namespace fc {

// The last quote a chart screen merged for a contract, with the trading day it belonged to: a
// quote of another trading day is no base for the volume traded since.
struct RememberedQuote {
    RspQuote quote;
    std::string tradingDay;  // "yyyy-MM-dd"; empty when unknown
};

class Global {
public:
    Global() = delete;

    // The user-defaults key of the stored chart settings.
    static constexpr std::string_view kLineSettingsKey = "line_settings";

    // The settings every chart screen reads and changes in place; none until the first load.
    static std::shared_ptr<KLineLocalSettings>& lineSettings();
    // Product code to its trading days; none until the launch screen's request answers.
    static std::optional<TradingCalendar>& tradingCalendar();
    // Contract code to the last quote the time-line (K-line) screen merged.
    static std::unordered_map<std::string, RememberedQuote>& timeLineLastQuotes();
    static std::unordered_map<std::string, RememberedQuote>& kLineLastQuotes();

    // Takes the stored settings; without an entry, or with one that does not decode, the
    // defaults, which are stored at once.
    static void loadLineSettings();
    // Stores the settings; nothing while there are none. A record that cannot be encoded (a
    // number or text JSON cannot carry) is logged and leaves the stored entry as it was.
    static void saveLineSettings();
    // Empty the time-line (K-line) bars and their update times, then save.
    static void clearTimeLineCache();
    static void clearKLineCache();
    // The system settings' "clear all caches": drops the settings and their entry and loads
    // again, which stores fresh defaults.
    static void clearAllCaches();
};

// The launch screen's handling of the trading-calendar answer: an envelope with errorCode 0
// replaces Global::tradingCalendar by its data; another errorCode is ignored; a failed request
// or an undecodable body is logged at error level and changes nothing. The app's
// SessionEvents::storeTradingCalendar.
void storeTradingCalendar(const Result<ResponseModel<TradingCalendar>>& answer);

}  // namespace fc
