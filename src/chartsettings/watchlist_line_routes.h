#pragma once

namespace fc {
class AppContext;
}

namespace fc::chartsettings {

// Registers the watchlist manager, the drawing-display setting and the drawn-line list.
void registerWatchlistAndLineScreens(AppContext& context);

}  // namespace fc::chartsettings
