/*
 * Keeps two lists and, beside each, a count of its entries in use that doubles as the boundary:
 * entries 0 to count - 1 are in use. toggle() moves an entry to that boundary, stores the column's
 * list and then emits moved. The stored lists must already have their in-use entries in front, as
 * the constructor counts them without sorting.
 */
#include "chartsettings/quote_title_setting_model.h"

#include <algorithm>

#include "model/shared_enums.h"

namespace fc::chartsettings {

QuoteTitleSettingModel::QuoteTitleSettingModel(Preferences prefs) : prefs_(prefs) {
    columns_[0] = prefs_.quoteTitleSettings1();
    columns_[1] = prefs_.quoteTitleSettings2();
    for (int c = 0; c < kColumns; ++c) {
        inUse_[c] = static_cast<std::size_t>(
            std::count_if(columns_[c].begin(), columns_[c].end(),
                          [](const QuoteTitleSetting& s) { return s.inUse; }));
    }
}

std::string_view QuoteTitleSettingModel::entryTitle(QuoteTitleType type) {
    // This screen names the change column without the list header's "(%)".
    if (type == QuoteTitleType::changePercent) return "涨幅";
    return fc::title(type);
}

std::string QuoteTitleSettingModel::headerTitle(int column) const {
    if (column < 0 || column >= kColumns || columns_[column].empty()) return {};
    return std::string(entryTitle(columns_[column].front().type));
}

std::optional<std::string> QuoteTitleSettingModel::toggle(int column, std::size_t index) {
    if (column < 0 || column >= kColumns || index >= columns_[column].size()) return std::nullopt;
    auto& list = columns_[column];
    auto& count = inUse_[column];
    QuoteTitleSetting entry = list[index];
    std::size_t to = 0;
    if (entry.inUse) {
        // Refused before anything is changed or stored.
        if (count < 2) return std::string(kAtLeastOne);
        entry.inUse = false;
        --count;
        // With A B C in use and D not, switching A off lowers the count to 2; the erase leaves B C
        // D and A goes in at 2, giving B C A D.
        to = count;
    } else {
        entry.inUse = true;
        // With A B in use and C D not, switching D on puts it at 2, the old count, giving A B D C.
        to = std::min(count, list.size() - 1);
        ++count;
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    to = std::min(to, list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(to), entry);
    if (column == 0) {
        prefs_.setQuoteTitleSettings1(list);
    } else {
        prefs_.setQuoteTitleSettings2(list);
    }
    moved.emit(column, index, to);
    return std::nullopt;
}

}  // namespace fc::chartsettings
