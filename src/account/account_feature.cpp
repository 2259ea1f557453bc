#include "account/account_feature.h"

#include "account/bind_card_vc.h"
#include "account/bind_result_vc.h"
#include "account/real_name_auth_vc.h"
#include "account/select_company_vc.h"
#include "shell/router.h"

namespace fc {

void registerAccountFeature(Router& router) {
    router.registerRoute<routes::SelectCompany>([](const routes::SelectCompany& route) {
        auto picker = ui::Screen::make<SelectCompanyVC>();
        picker->selectCompletion = route.completion;
        return picker;
    });
    router.registerRoute<routes::PersonalInfo>(
        [](const routes::PersonalInfo&) { return ui::Screen::make<BindResultVC>(); });
    router.registerRoute<routes::RealNameAuth>(
        [](const routes::RealNameAuth&) { return ui::Screen::make<RealNameAuthVC>(); });
    router.registerRoute<routes::BindCard>(
        [](const routes::BindCard&) { return ui::Screen::make<BindCardVC>(); });
}

}  // namespace fc
