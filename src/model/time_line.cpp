/*
 * Completes a bar's minute time with its date.
 */
#include "model/time_line.h"

namespace fc {

void setFullMinuteTime(TimeLineBody& bar) {
    if (!bar.date || !bar.time) return;
    // Call once per bar: a second call would prepend the date again.
    bar.time = *bar.date + " " + *bar.time + ":00";
}

}  // namespace fc
