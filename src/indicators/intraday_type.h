#pragma once

namespace fc {

// What the sub chart of the time-line chart shows, in the order of its menu.
enum class IntradayType { CJL, MACD, RSI, KD };

}  // namespace fc
