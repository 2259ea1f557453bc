#pragma once

namespace fc {
class AppContext;
}

namespace fc::conditions {

// Registers the price-warning lists, the add screen and the edit dialog.
void registerPriceWarningScreens(AppContext& context);

}  // namespace fc::conditions
