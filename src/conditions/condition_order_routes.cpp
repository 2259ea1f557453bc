/*
 * Puts the record screen on the router as a factory: each run builds a new screen around the one
 * operations object settled here.
 */
#include "conditions/condition_order_routes.h"

#include "conditions/condition_order_record_vc.h"
#include "net/condition_order_operations.h"
#include "shell/app_context.h"
#include "shell/router.h"
#include "shell/routes.h"

namespace fc::conditions {

void registerConditionOrderScreens(AppContext& context,
                                   std::shared_ptr<ConditionOrderOperations> operations) {
    if (!operations) operations = std::make_shared<ConditionOrderOperations>();
    // The factory keeps context by reference, so the context must outlive the route.
    context.router().registerRoute<routes::ConditionOrderRecord>(
        [&context, operations](const routes::ConditionOrderRecord&) -> std::shared_ptr<ui::Screen> {
            return ui::Screen::make<ConditionOrderRecordVC>(context, operations);
        });
}

}  // namespace fc::conditions
