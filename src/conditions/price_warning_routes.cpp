/*
 * Ties two routes to the screens that answer them; each call of a factory that yields a screen
 * makes a new one. The factories keep a reference to the context, which has to outlive their use.
 */
#include "conditions/price_warning_routes.h"

#include "conditions/edit_price_warning_vc.h"
#include "conditions/price_warning_list_vc.h"
#include "model/contract_cell_model.h"
#include "shell/app_context.h"
#include "shell/router.h"
#include "shell/routes.h"
#include "store/price_warning_provider.h"

namespace fc::conditions {

void registerPriceWarningScreens(AppContext& context) {
    context.router().registerRoute<routes::PriceWarningList>(
        [&context](const routes::PriceWarningList&) -> std::shared_ptr<ui::Screen> {
            return ui::Screen::make<PriceWarningListVC>(context);
        });
    context.router().registerRoute<routes::EditPriceWarning>(
        [&context](const routes::EditPriceWarning& route) -> std::shared_ptr<ui::Screen> {
            // A route can come without a contract; null then means that no screen is made, and the
            // call below may dereference both pointers.
            if (!route.contract || !route.contract->contract) return nullptr;
            auto warning = EditPriceWarningModel::warningOf(*route.contract->contract,
                                                            context.priceWarnings());
            return ui::Screen::make<EditPriceWarningVC>(context, std::move(warning));
        });
}

}  // namespace fc::conditions
