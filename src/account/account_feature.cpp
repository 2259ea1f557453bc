/*
 * Ties each account route to a factory that builds a new screen from the shared context. Nothing
 * is built at registration; the router is only given the lambdas.
 */
#include "account/account_feature.h"

#include "account/bind_card_vc.h"
#include "account/bind_result_vc.h"
#include "account/real_name_auth_vc.h"
#include "account/select_company_vc.h"
#include "shell/app_context.h"
#include "shell/router.h"

namespace fc {

void registerAccountFeature(AppContext& context) {
    Router& router = context.router();
    // The lambdas hold `context` by reference, so it must outlive every use of these routes.
    router.registerRoute<routes::SelectCompany>([&context](const routes::SelectCompany& route) {
        auto picker = ui::Screen::make<SelectCompanyVC>(context);
        // The route is const, so its completion is copied and the picker keeps its own.
        picker->selectCompletion = route.completion;
        return picker;
    });
    router.registerRoute<routes::PersonalInfo>([&context](const routes::PersonalInfo&) {
        return ui::Screen::make<BindResultVC>(context);
    });
    router.registerRoute<routes::RealNameAuth>([&context](const routes::RealNameAuth&) {
        return ui::Screen::make<RealNameAuthVC>(context);
    });
    router.registerRoute<routes::BindCard>(
        [&context](const routes::BindCard&) { return ui::Screen::make<BindCardVC>(context); });
}

}  // namespace fc
