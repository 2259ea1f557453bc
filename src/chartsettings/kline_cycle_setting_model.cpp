/*
 * Holds the enabled cycles in memory as rows with a mark, and edits that copy first. Deleting and
 * moving then write the whole list back through store(), while marking just emits. The changed
 * signal comes last in an edit, so a listener that reads rows() sees the finished state.
 */
#include "chartsettings/kline_cycle_setting_model.h"

#include <algorithm>

namespace fc::chartsettings {

KlineCycleSettingModel::KlineCycleSettingModel(Preferences prefs) : prefs_(prefs) {}

bool KlineCycleSettingModel::menuShown() const {
    return std::any_of(rows_.begin(), rows_.end(), [](const CycleRow& r) { return r.isChecked; });
}

void KlineCycleSettingModel::reload() {
    rows_.clear();
    for (auto& c : prefs_.enabledKlineCycles()) rows_.push_back({c, false});
    changed.emit();
}

void KlineCycleSettingModel::toggleMark(std::size_t row) {
    if (row >= rows_.size()) return;
    rows_[row].isChecked = !rows_[row].isChecked;
    changed.emit();
}

void KlineCycleSettingModel::deleteMarked() {
    std::erase_if(rows_, [](const CycleRow& r) { return r.isChecked; });
    store();
    changed.emit();
}

void KlineCycleSettingModel::cancelMarks() {
    for (auto& r : rows_) r.isChecked = false;
    changed.emit();
}

void KlineCycleSettingModel::move(std::size_t from, std::size_t to) {
    if (from >= rows_.size() || to >= rows_.size() || from == to) return;
    CycleRow row = rows_[from];
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(from));
    // The erase has already closed the gap, so `to` is the row's final index in either direction:
    // with A B C D, move(0, 2) leaves B C D and then gives B C A D.
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(to), row);
    store();
    changed.emit();
}

void KlineCycleSettingModel::moveToTop(std::size_t row) {
    if (row == 0 || row >= rows_.size()) return;
    move(row, 0);
}

void KlineCycleSettingModel::store() const {
    std::vector<KlineCycleModel> cycles;
    for (const auto& r : rows_) cycles.push_back(r.cycle);
    prefs_.setEnabledKlineCycles(cycles);
}

}  // namespace fc::chartsettings
