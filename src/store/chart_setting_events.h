#pragma once

// Changes of the chart settings that the settings screens make: the indicator parameters, the
// favourite indicators and the drawn-line display switches. The screens store a change first
// (the indicator table, Pref) and then announce it here. Main loop only.

#include "base/signal.h"
#include "store/drawing_display.h"

namespace fc {

struct ChartSettingEvents {
    // "noti.indicator.params": an indicator's parameters were saved.
    Signal<> indicatorParams;
    // "noti.indicator.available": the favourite indicators may have changed.
    Signal<> indicatorAvailable;
    // "noti.drawing.display": one drawn-line display switch changed (a copy of the setting).
    Signal<const DrawingDisplaySetting&> drawingDisplay;

    // The app's events until the app context holds them.
    static ChartSettingEvents& shared();
};

}  // namespace fc
