#include "conditions/price_warning_routes.h"

namespace fc::conditions {

void registerPriceWarningScreens(AppContext&) {}

}  // namespace fc::conditions
