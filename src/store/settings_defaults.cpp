// The built-in lists of the settings records.

#include "store/kline_cycles.h"
#include "store/quote_title_setting.h"
#include "store/reminder_item_setting.h"

namespace fc {

// Eighteen cycles in ascending length, from 5 seconds to one season.
std::vector<KlineCycleModel> allKlineCycles() {
    using enum KlineCycleUnit;
    return {{5, second}, {10, second}, {15, second}, {30, second}, {1, minute}, {3, minute},
            {5, minute}, {10, minute}, {15, minute}, {30, minute}, {1, hour},   {2, hour},
            {3, hour},   {4, hour},    {1, day},     {1, week},    {1, month},  {1, season}};
}

// Ten of the cycles above, in the same order; the second cycles, 10 minutes, 2 and 3 hours and the
// season are left out.
std::vector<KlineCycleModel> defaultEnabledKlineCycles() {
    using enum KlineCycleUnit;
    return {{1, minute}, {3, minute}, {5, minute}, {15, minute}, {30, minute},
            {1, hour},   {4, hour},   {1, day},    {1, week},    {1, month}};
}

// Both columns list the same four types, in different order and with one entry off: position here,
// changePercent in the second column.
std::vector<QuoteTitleSetting> defaultQuoteTitleSettings1() {
    using enum QuoteTitleType;
    return {{changePercent, true}, {upsAndDowns, true}, {volume, true}, {position, false}};
}

std::vector<QuoteTitleSetting> defaultQuoteTitleSettings2() {
    using enum QuoteTitleType;
    return {{volume, true}, {position, true}, {upsAndDowns, true}, {changePercent, false}};
}

std::vector<ReminderItemSetting> defaultReminderSettings() {
    using enum ReminderType;
    return {{order, false, true},
            {deal, false, true},
            {withdrawal, false, true},
            {priceTrigger, false, true}};
}

// The scan stops at the first match, so a later duplicate of a kind has no effect. The empty
// result has vibration off too, unlike a default ReminderItemSetting, which has it on.
ReminderAnnouncement reminderAnnouncement(ReminderType type,
                                          const std::vector<ReminderItemSetting>& settings) {
    for (const auto& item : settings) {
        if (item.type == type) return {item.isSoundOpen, item.isVibrationOpen};
    }
    return {};
}

}  // namespace fc
