#pragma once

// The titles of the quote list's two switchable columns, free of Qt. Each column is a list whose
// in-use entries come first; a tap switches an entry and moves it to the edge of the in-use part
// (an entry switched off becomes the first not in use, one switched on the last in use), and
// the list is stored at once. Each column keeps one entry in use at least.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/signal.h"
#include "store/pref.h"

namespace fc::chartsettings {

class QuoteTitleSettingModel {
public:
    static constexpr std::string_view kAtLeastOne = "每列至少保留一个抬头";
    static constexpr int kColumns = 2;

    explicit QuoteTitleSettingModel(Preferences prefs);

    // After a column changed: the column (0 or 1) and the entry's move.
    Signal<int, std::size_t, std::size_t> moved;

    // The title of an entry on this screen ("涨幅", "成交量", ...).
    static std::string_view entryTitle(QuoteTitleType type);

    const std::vector<QuoteTitleSetting>& entries(int column) const { return columns_[column]; }
    std::size_t inUseCount(int column) const { return inUse_[column]; }
    // What the quote list's header shows for the column: its first entry's title.
    std::string headerTitle(int column) const;

    // Switches the entry at `index`; the refusal's text when it is the column's last in use.
    std::optional<std::string> toggle(int column, std::size_t index);

private:
    Preferences prefs_;
    std::vector<QuoteTitleSetting> columns_[kColumns];
    std::size_t inUse_[kColumns] = {0, 0};
};

}  // namespace fc::chartsettings
