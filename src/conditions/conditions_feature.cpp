/*
 * Hands one context to both groups of screens; condition orders get their default operations.
 */
#include "conditions/conditions_feature.h"

#include "conditions/condition_order_routes.h"
#include "conditions/price_warning_routes.h"

namespace fc {

void registerConditionsFeature(AppContext& context) {
    conditions::registerConditionOrderScreens(context);
    conditions::registerPriceWarningScreens(context);
}

}  // namespace fc
