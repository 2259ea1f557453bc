/*
 * Keeps the list of K-line cycles a user can tick, built-in ones before custom ones, and writes
 * each change to the preferences at once. cells_ holds the rows and common_ the enabled cycles; a
 * change updates both, stores them and only then emits `changed`, so listeners find the
 * preferences already written.
 */
#include "chartsettings/add_kline_cycle_model.h"

#include <algorithm>

#include "store/kline_cycles.h"

namespace fc::chartsettings {
namespace {

KlineCycleModel stored(KlineCycleModel cycle) {
    cycle.enable = false;
    return cycle;
}

}  // namespace

AddKlineCycleModel::AddKlineCycleModel(Preferences prefs)
    : prefs_(prefs), common_(prefs.enabledKlineCycles()) {
    for (const auto& c : allKlineCycles()) cells_.push_back({stored(c), false, false});
    for (const auto& c : prefs_.customKlineCycles()) cells_.push_back({stored(c), false, true});
    // An enabled cycle that matches no cell stays in common_ and is written back with the rest.
    for (auto& cell : cells_) {
        cell.isChecked = std::find(common_.begin(), common_.end(), cell.cycle) != common_.end();
    }
}

void AddKlineCycleModel::toggle(std::size_t index) {
    if (index >= cells_.size()) return;
    auto& cell = cells_[index];
    cell.isChecked = !cell.isChecked;
    if (cell.isChecked) {
        // A newly ticked cycle goes last: with A, B, C enabled, unticking A and ticking it again
        // stores B, C, A.
        if (std::find(common_.begin(), common_.end(), cell.cycle) == common_.end()) {
            common_.push_back(cell.cycle);
        }
    } else {
        std::erase(common_, cell.cycle);
    }
    storeCommon();
    changed.emit();
}

bool AddKlineCycleModel::add(std::int64_t number, KlineCycleUnit unit) {
    const KlineCycleModel cycle{number, unit, false};
    // Built-in and custom cells are both searched; a duplicate changes nothing and emits nothing.
    if (std::any_of(cells_.begin(), cells_.end(),
                    [&](const CycleCell& c) { return c.cycle == cycle; })) {
        return false;
    }
    cells_.push_back({cycle, true, true});
    if (std::find(common_.begin(), common_.end(), cycle) == common_.end()) common_.push_back(cycle);
    storeCustom();
    storeCommon();
    changed.emit();
    return true;
}

void AddKlineCycleModel::remove(std::size_t index) {
    if (index >= cells_.size() || !cells_[index].isCustomized) return;
    // Copied because the erase moves the next cell into this slot, where a reference would then
    // read the wrong cycle.
    const CycleCell cell = cells_[index];
    cells_.erase(cells_.begin() + static_cast<std::ptrdiff_t>(index));
    storeCustom();
    if (cell.isChecked) {
        std::erase(common_, cell.cycle);
        storeCommon();
    }
    changed.emit();
}

void AddKlineCycleModel::storeCustom() const {
    std::vector<KlineCycleModel> custom;
    for (const auto& c : cells_) {
        if (c.isCustomized) custom.push_back(c.cycle);
    }
    prefs_.setCustomKlineCycles(custom);
}

void AddKlineCycleModel::storeCommon() const {
    prefs_.setEnabledKlineCycles(common_);
}

}  // namespace fc::chartsettings
