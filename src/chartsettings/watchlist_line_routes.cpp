#include "chartsettings/watchlist_line_routes.h"

namespace fc::chartsettings {

void registerWatchlistAndLineScreens(AppContext&) {}

}  // namespace fc::chartsettings
