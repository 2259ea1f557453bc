// What the app reads back from its settings file: the user defaults file as a whole (every key
// read through every typed reader) and the chart settings kept under "line_settings" decoded as
// Global::loadLineSettings does, their cached days measured and the record written back.

#include <boost/json/parse.hpp>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/user_defaults.h"
#include "store/global.h"
#include "store/k_line_local_settings.h"

namespace {

void readSettings(std::string_view text) {
    using namespace fc;
    auto value = json::parse(text);
    if (!value) return;
    auto settings = json::decode<KLineLocalSettings>(*value);
    if (!settings) return;
    for (const auto& [contract, days] : settings->timeLineMap) {
        for (const auto& [offset, day] : days) {
            if (day) (void)day->totalMinutes();
        }
    }
    fuzz::checkRoundTrip(*settings);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fc;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (text.starts_with('{') && text.find("\"timeLineMap\"") != std::string_view::npos) {
        // A record as it stands, without the user defaults around it.
        readSettings(text);
    }
    const auto file = fuzz::scratchDir() / "defaults.json";
    fuzz::writeFile(file, text);
    platform::UserDefaults defaults(file);
    boost::system::error_code ec;
    auto whole = boost::json::parse(text, ec);
    if (ec || !whole.is_object()) return 0;
    for (const auto& member : whole.as_object()) {
        const std::string_view key = member.key();
        (void)defaults.value(key);
        (void)defaults.integer(key);
        (void)defaults.boolean(key);
        (void)defaults.doubleValue(key);
        (void)defaults.string(key);
        (void)defaults.data(key);
    }
    if (auto bytes = defaults.data(Global::kLineSettingsKey)) {
        readSettings(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    }
    return 0;
}
