/*
 * Keeps a list of the number fields bound while recording is on. Binding adds an entry, and later
 * calls find that entry by its behaviour or its widget and set its flags. Names are not fixed at
 * binding, since a field may be named afterwards; they are read again from the live widgets before
 * entries are returned or a name is looked up. When a field is destroyed, its entry stays with the
 * last name known.
 */
#include "keyboards/number_field_census.h"

#include <string_view>

namespace fc {

namespace {

std::string screenOf(std::string_view file) {
    // The last "/src/" counts, and 5 is its length: "/a/src/trade/trade_vc.cpp" becomes
    // "trade/trade_vc". A path without it keeps its folders and loses only the extension.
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

void NumberFieldCensus::noteBound(QLineEdit* field,
                                  const std::shared_ptr<PriceKeyboardBehavior>& behavior,
                                  const std::source_location& where) {
    if (!recording_) return;
    NumberFieldEntry entry;
    entry.screen = screenOf(where.file_name());
    entry.inApp = std::string_view(where.file_name()).find("/src/") != std::string_view::npos;
    entry.line = static_cast<int>(where.line());
    // A stand-by name, replaced once the widget has an object name or a placeholder.
    entry.field = "line " + std::to_string(entry.line);
    entry.widget = field;
    entry.behavior = behavior;
    entry.id = ++lastId_;
    entries_.push_back(std::move(entry));
    if (field == nullptr) return;
    // The name it has when it goes is the name it keeps.
    QObject::connect(field, &QObject::destroyed, [this, id = lastId_](QObject* gone) {
        // At this point only the QObject part is left, so the placeholder can no longer be read;
        // an unnamed field keeps the name last refreshed.
        if (gone->objectName().isEmpty()) return;
        for (auto& e : entries_) {
            if (e.id == id) e.field = gone->objectName().toStdString();
        }
    });
}

void NumberFieldCensus::noteRuled(const PriceKeyboardBehavior* behavior) {
    if (!recording_) return;
    for (auto& entry : entries_) {
        if (entry.behavior.lock().get() == behavior) entry.ruled = true;
    }
    refreshNames();
}

void NumberFieldCensus::noteDriven(const QLineEdit* field) {
    if (!recording_) return;
    for (auto& entry : entries_) {
        if (entry.widget == field) entry.driven = true;
    }
}

void NumberFieldCensus::refreshNames() {
    for (auto& entry : entries_) {
        // The QPointer is null once the field is gone, and the entry then keeps its name.
        if (!entry.widget) continue;
        if (!entry.widget->objectName().isEmpty()) {
            entry.field = entry.widget->objectName().toStdString();
        } else if (!entry.widget->placeholderText().isEmpty()) {
            entry.field = entry.widget->placeholderText().toStdString();
        }
    }
}

std::vector<NumberFieldEntry> NumberFieldCensus::entries() {
    refreshNames();
    return entries_;
}

std::string NumberFieldCensus::nameOf(const QLineEdit* field) {
    refreshNames();
    // Searched from the newest entry, so a field bound twice is named by its latest binding.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->widget == field) return it->name();
    }
    return {};
}

}  // namespace fc
