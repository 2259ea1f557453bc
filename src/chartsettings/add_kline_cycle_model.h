#pragma once

// The add-cycle grid, free of Qt: the built-in cycles, then the user's custom cycles, each marked
// when it is one of the chart's common cycles. Every change is stored at once: the common list
// keeps the order the user gave it on the list screen (a newly marked cycle goes to its end, an
// unmarked one leaves it, the others stay where they are), and the custom list keeps the order
// the cycles were made in.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/signal.h"
#include "model/kline_cycle_model.h"
#include "store/pref.h"

namespace fc::chartsettings {

struct CycleCell {
    KlineCycleModel cycle;
    bool isChecked = false;     // one of the common cycles
    bool isCustomized = false;  // the user's own: it can be deleted
};

class AddKlineCycleModel {
public:
    static constexpr std::string_view kDuplicate = "该周期已存在";

    explicit AddKlineCycleModel(Preferences prefs);

    // After every change of the cells.
    Signal<> changed;

    const std::vector<CycleCell>& cells() const { return cells_; }

    // Marks or unmarks the cell and stores the common list.
    void toggle(std::size_t index);
    // A new custom cycle, marked; false (nothing changes) when the grid has the same number and
    // unit already.
    bool add(std::int64_t number, KlineCycleUnit unit);
    // Deletes a custom cycle (a built-in one stays) and, when it was marked, takes it out of the
    // common list.
    void remove(std::size_t index);

private:
    void storeCustom() const;
    void storeCommon() const;

    Preferences prefs_;
    std::vector<CycleCell> cells_;
    // The common list as stored, in the user's order.
    std::vector<KlineCycleModel> common_;
};

}  // namespace fc::chartsettings
