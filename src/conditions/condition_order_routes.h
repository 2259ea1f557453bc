#pragma once

namespace fc {
class AppContext;
}

namespace fc::conditions {

// Registers the condition-order dialog and its records screen.
void registerConditionOrderScreens(AppContext& context);

}  // namespace fc::conditions
