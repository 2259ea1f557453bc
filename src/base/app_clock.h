#pragma once

#include <chrono>

namespace fc {

using TimePoint = std::chrono::system_clock::time_point;

// "Now" for the app: the server-corrected time once the server clock is running (it installs
// itself as the source), the device clock before that. Safe from any thread.
TimePoint appNow();

using AppNowSource = TimePoint (*)();
void installAppNowSource(AppNowSource source);

}  // namespace fc
