#pragma once

#include <string>

#include "base/app_clock.h"

namespace fc {

// "yyyy-MM-dd HH:mm:ss.SSS" of `t` in the market's zone: the very text DateFormatter writes for
// that pattern, at a small part of its cost (the log stamps every line with it). The zone's
// offset is looked up once for each stretch of time in which it holds; the rest is arithmetic.
// Safe from any thread: each keeps its own stretch.
std::string marketStampText(TimePoint t);

}  // namespace fc
