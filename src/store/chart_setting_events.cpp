/*
 * Creates the shared events on first use and never destroys them.
 */
#include "store/chart_setting_events.h"

namespace fc {

ChartSettingEvents& ChartSettingEvents::shared() {
    static auto* events = new ChartSettingEvents();
    return *events;
}

}  // namespace fc
