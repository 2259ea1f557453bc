#pragma once

// The list of the chart's common cycles, free of Qt: the stored list in its order, the rows the
// user marked for the bottom menu, and the edits (delete the marked rows, drag, move to the top),
// each stored at once. Marks are never stored; they go whenever the list is read again.

#include <cstddef>
#include <vector>

#include "base/signal.h"
#include "model/kline_cycle_model.h"
#include "store/pref.h"

namespace fc::chartsettings {

struct CycleRow {
    KlineCycleModel cycle;
    bool isChecked = false;
};

class KlineCycleSettingModel {
public:
    explicit KlineCycleSettingModel(Preferences prefs);

    // After every change of the rows or their marks.
    Signal<> changed;

    const std::vector<CycleRow>& rows() const { return rows_; }
    // The bottom menu shows while any row is marked.
    bool menuShown() const;

    // Reads the stored list again, no row marked.
    void reload();
    void toggleMark(std::size_t row);
    // "删除": the marked rows go and the rest is stored.
    void deleteMarked();
    // "取消": every mark goes.
    void cancelMarks();
    // A row dragged from one place to another.
    void move(std::size_t from, std::size_t to);
    // A row moved to the top (nothing for the first row).
    void moveToTop(std::size_t row);

private:
    void store() const;

    Preferences prefs_;
    std::vector<CycleRow> rows_;
};

}  // namespace fc::chartsettings
