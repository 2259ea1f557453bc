#pragma once

namespace fc {

class AppContext;

// Condition orders and price warnings: the condition-order dialog and records, the warning form,
// add screen, edit dialog and lists. Registers their routes on the context's router.
void registerConditionsFeature(AppContext& context);

}  // namespace fc
