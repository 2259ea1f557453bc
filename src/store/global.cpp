#include "store/global.h"

#include <utility>

#include "log/log.h"
#include "net/response.h"
#include "platform/user_defaults.h"

namespace fc {

namespace {

ChartState* gInstalled = nullptr;

}  // namespace

ChartState& Global::installed() {
    static ChartState processState;
    return gInstalled ? *gInstalled : processState;
}

ChartState* Global::install(ChartState* state) {
    return std::exchange(gInstalled, state);
}

platform::UserDefaults& ChartState::defaults() const {
    return defaults_ ? *defaults_ : platform::UserDefaults::standard();
}

void ChartState::loadLineSettings() {
    if (auto data = defaults().data(kLineSettingsKey)) {
        std::string_view text(reinterpret_cast<const char*>(data->data()), data->size());
        if (auto value = json::parse(text)) {
            if (auto settings = json::decode<KLineLocalSettings>(*value)) {
                lineSettings() = std::make_shared<KLineLocalSettings>(std::move(*settings));
                return;
            }
        }
    }
    lineSettings() = std::make_shared<KLineLocalSettings>();
    saveLineSettings();
}

void ChartState::saveLineSettings() {
    const auto& settings = lineSettings();
    if (!settings) return;
    auto text = json::serialize(json::encode(*settings));
    if (!text) {
        Log::error("line settings not saved: " + text.error().description());
        return;
    }
    defaults().setData(kLineSettingsKey, platform::UserDefaults::Bytes(text->begin(), text->end()));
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
    defaults().remove(kLineSettingsKey);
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
