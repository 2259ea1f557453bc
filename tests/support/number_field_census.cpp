/*
 * Turns each keypad binding announced by PriceKeyboardBehavior into an entry of the one shared
 * census. Recording installs a static callback, which files entries in that census; typing then
 * marks them driven, and stopping removes the callback before clearing them.
 */
#include "support/number_field_census.h"

#include <string_view>

#include "keyboards/price_keyboard_behavior.h"

namespace fc {

namespace {

std::string screenOf(std::string_view file) {
    // The last "/src/" counts: "/a/src/trade/trade_vc.cpp" gives "trade/trade_vc"; a path without
    // one keeps its folders.
    if (const auto src = file.rfind("/src/"); src != std::string_view::npos) {
        file.remove_prefix(src + 5);
    }
    if (const auto dot = file.rfind('.'); dot != std::string_view::npos) file = file.substr(0, dot);
    return std::string(file);
}

}  // namespace

NumberFieldCensus& numberFieldCensus() {
    static NumberFieldCensus census;
    return census;
}

void NumberFieldCensus::record() {
    entries_.clear();
    recording_ = true;
    PriceKeyboardBehavior::watchBindings(&NumberFieldCensus::noteBound);
}

void NumberFieldCensus::stop() {
    PriceKeyboardBehavior::watchBindings(nullptr);
    recording_ = false;
    entries_.clear();
}

void NumberFieldCensus::noteBound(const std::shared_ptr<PriceKeyboardBehavior>& behavior) {
    auto& census = numberFieldCensus();
    if (!census.recording_) return;
    const std::string_view file = behavior->boundAt().file_name();
    NumberFieldEntry entry;
    entry.screen = screenOf(file);
    entry.inApp = file.find("/src/") != std::string_view::npos;
    entry.field = behavior->fieldName();
    entry.widget = behavior->textField();
    census.entries_.push_back(std::move(entry));
}

void NumberFieldCensus::noteDriven(const QLineEdit* field) {
    // A widget bound more than once has several entries, and all are marked.
    for (auto& entry : entries_) {
        if (entry.widget == field) entry.driven = true;
    }
}

std::string NumberFieldCensus::nameOf(const QLineEdit* field) const {
    // Newest first, so a field bound again goes by its latest name.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->widget == field) return it->name();
    }
    return {};
}

}  // namespace fc
