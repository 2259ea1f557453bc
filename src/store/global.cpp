/*
 * Keeps the chart settings in memory and in the user defaults as two JSON entries, the whole
 * record and a small one with the choices alone. A load reads the whole record first and lays the
 * choices over it, so a choice saved without its bars still wins after a restart. A full save
 * writes both entries, which keeps older choices from overriding newer ones. Code without a state
 * of its own goes through the installed pointer, which falls back to a state owned by the process.
 */
#include "store/global.h"

#include <optional>
#include <string>
#include <utility>

#include "log/log.h"
#include "net/response.h"
#include "platform/user_defaults.h"

namespace fc {

namespace {

// Not owned: a state must be uninstalled before it is destroyed, or installed() would return a
// dangling reference.
ChartState* gInstalled = nullptr;

}  // namespace

ChartState& Global::installed() {
    static ChartState processState;
    return gInstalled ? *gInstalled : processState;
}

ChartState* Global::install(ChartState* state) {
    return std::exchange(gInstalled, state);
}

namespace {

// The choices of the settings (the fields that are no cache).
void takeChoices(KLineLocalSettings& into, KLineLocalSettings&& from) {
    // A choice field added to the settings must be listed here too, or a load brings back its
    // value from the older whole record.
    into.timeLineDayBack = from.timeLineDayBack;
    into.timeLineIntradayType = from.timeLineIntradayType;
    into.klineTrend = std::move(from.klineTrend);
    into.klineVolume = std::move(from.klineVolume);
    into.klineWave = std::move(from.klineWave);
    into.cycle = std::move(from.cycle);
}

// Exchanges the caches of two records: the choices are encoded alone without copying the bars.
void swapCaches(KLineLocalSettings& a, KLineLocalSettings& b) {
    // A cache field missing here would be encoded into the choices entry as well.
    std::swap(a.timeLineUpdateTimeMap, b.timeLineUpdateTimeMap);
    std::swap(a.timeLineMap, b.timeLineMap);
    std::swap(a.endTime, b.endTime);
    std::swap(a.klineUpdateTimeMap, b.klineUpdateTimeMap);
    std::swap(a.kLineMap, b.kLineMap);
}

std::optional<KLineLocalSettings> storedRecord(const platform::UserDefaults& defaults,
                                               std::string_view key) {
    auto data = defaults.data(key);
    if (!data) return std::nullopt;
    // The view borrows the bytes held by `data`, which must stay alive until the parse is done.
    std::string_view text(reinterpret_cast<const char*>(data->data()), data->size());
    auto value = json::parse(text);
    if (!value) return std::nullopt;
    auto settings = json::decode<KLineLocalSettings>(*value);
    if (!settings) return std::nullopt;
    return std::move(*settings);
}

std::optional<platform::UserDefaults::Bytes> encoded(const KLineLocalSettings& settings) {
    auto text = json::serialize(json::encode(settings));
    if (!text) {
        Log::error("line settings not saved: " + text.error().description());
        return std::nullopt;
    }
    return platform::UserDefaults::Bytes(text->begin(), text->end());
}

// The choices of `settings` alone, in the settings' form with empty caches.
std::optional<platform::UserDefaults::Bytes> encodedChoices(KLineLocalSettings& settings) {
    KLineLocalSettings caches;
    // `settings` is the live record the screens share, so its bars must be swapped back before
    // returning, also when the encoding failed.
    swapCaches(settings, caches);
    auto bytes = encoded(settings);
    swapCaches(settings, caches);
    return bytes;
}

}  // namespace

platform::UserDefaults& ChartState::defaults() const {
    return defaults_ ? *defaults_ : platform::UserDefaults::standard();
}

void ChartState::loadLineSettings() {
    // Choices count only on top of a whole record that reads; otherwise they are ignored and the
    // defaults saved below overwrite them.
    if (auto settings = storedRecord(defaults(), kLineSettingsKey)) {
        // The choices stored since the settings, when there are any that read.
        if (auto choices = storedRecord(defaults(), kLineChoicesKey)) {
            takeChoices(*settings, std::move(*choices));
        }
        // Makes a new object: a holder of the former shared_ptr keeps the old record and misses
        // later changes.
        lineSettings() = std::make_shared<KLineLocalSettings>(std::move(*settings));
        return;
    }
    lineSettings() = std::make_shared<KLineLocalSettings>();
    saveLineSettings();
}

void ChartState::saveLineSettings() {
    const auto& settings = lineSettings();
    if (!settings) return;
    // Both encodings must succeed before the first write, or a new whole record could end up
    // beside old choices that the next load would lay over it.
    auto whole = encoded(*settings);
    auto choices = whole ? encodedChoices(*settings) : std::nullopt;
    if (!whole || !choices) return;
    defaults().setData(kLineSettingsKey, *whole);
    defaults().setData(kLineChoicesKey, *choices);
}

void ChartState::saveLineChoices() {
    const auto& settings = lineSettings();
    if (!settings) return;
    if (auto choices = encodedChoices(*settings)) defaults().setData(kLineChoicesKey, *choices);
}

void ChartState::clearTimeLineCache() {
    if (auto& settings = lineSettings()) {
        settings->timeLineMap.clear();
        settings->timeLineUpdateTimeMap.clear();
    }
    saveLineSettings();
}

void ChartState::clearKLineCache() {
    if (auto& settings = lineSettings()) {
        settings->kLineMap.clear();
        settings->klineUpdateTimeMap.clear();
    }
    saveLineSettings();
}

void ChartState::clearAllCaches() {
    lineSettings() = nullptr;
    // Has to go before the load, which would otherwise read the old record back instead of making
    // defaults.
    defaults().remove(kLineSettingsKey);
    defaults().remove(kLineChoicesKey);
    loadLineSettings();
}

void storeTradingCalendarIn(ChartState& into,
                            const Result<ResponseModel<TradingCalendar>>& answer) {
    if (!answer) {
        Log::error(answer.error().description());
        return;
    }
    if (!answer->isSuccess()) return;
    into.tradingCalendar() = answer->data;
}

void storeTradingCalendar(const Result<ResponseModel<TradingCalendar>>& answer) {
    storeTradingCalendarIn(Global::installed(), answer);
}

}  // namespace fc
