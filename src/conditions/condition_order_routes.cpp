#include "conditions/condition_order_routes.h"

namespace fc::conditions {

void registerConditionOrderScreens(AppContext&) {}

}  // namespace fc::conditions
