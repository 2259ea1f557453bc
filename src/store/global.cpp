#include "store/global.h"

#include "log/log.h"
#include "net/response.h"
#include "platform/user_defaults.h"

namespace fc {

std::shared_ptr<KLineLocalSettings>& Global::lineSettings() {
    static std::shared_ptr<KLineLocalSettings> settings;
    return settings;
}

std::optional<TradingCalendar>& Global::tradingCalendar() {
    static std::optional<TradingCalendar> calendar;
    return calendar;
}

std::unordered_map<std::string, RememberedQuote>& Global::timeLineLastQuotes() {
    static std::unordered_map<std::string, RememberedQuote> quotes;
    return quotes;
}

std::unordered_map<std::string, RememberedQuote>& Global::kLineLastQuotes() {
    static std::unordered_map<std::string, RememberedQuote> quotes;
    return quotes;
}

void Global::loadLineSettings() {
    if (auto data = platform::UserDefaults::standard().data(kLineSettingsKey)) {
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

void Global::saveLineSettings() {
    const auto& settings = lineSettings();
    if (!settings) return;
    auto text = json::serialize(json::encode(*settings));
    if (!text) {
        Log::error("line settings not saved: " + text.error().description());
        return;
    }
    platform::UserDefaults::standard().setData(
        kLineSettingsKey, platform::UserDefaults::Bytes(text->begin(), text->end()));
}

void Global::clearTimeLineCache() {
    if (auto& settings = lineSettings()) {
        settings->timeLineMap.clear();
        settings->timeLineUpdateTimeMap.clear();
    }
    saveLineSettings();
}

void Global::clearKLineCache() {
    if (auto& settings = lineSettings()) {
        settings->kLineMap.clear();
        settings->klineUpdateTimeMap.clear();
    }
    saveLineSettings();
}

void Global::clearAllCaches() {
    lineSettings() = nullptr;
    platform::UserDefaults::standard().remove(kLineSettingsKey);
    loadLineSettings();
}

void storeTradingCalendar(const Result<ResponseModel<TradingCalendar>>& answer) {
    if (!answer) {
        Log::error(answer.error().description());
        return;
    }
    if (!answer->isSuccess()) return;
    Global::tradingCalendar() = answer->data;
}

}  // namespace fc
