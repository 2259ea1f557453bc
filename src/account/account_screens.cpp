/*
 * Fills a table with factories that build the account screens without a context argument, each
 * handing back the base screen type.
 */
#include "account/account_screens.h"

#include "account/bind_card_vc.h"
#include "account/bind_result_vc.h"
#include "account/real_name_auth_vc.h"
#include "account/select_company_vc.h"
#include "shell/screen_factories.h"

namespace fc {

void registerAccountScreens(ScreenFactories& factories) {
    factories.selectCompany = [](std::function<void(const CompanyModel&)> completion) {
        auto picker = ui::Screen::make<SelectCompanyVC>();
        // The completion arrives by value, so it can be moved into the picker.
        picker->selectCompletion = std::move(completion);
        return std::shared_ptr<ui::Screen>(picker);
    };
    // One factory serves two names, yet every call makes a new page, so the names share no screen.
    auto personalInfo = [] {
        return std::shared_ptr<ui::Screen>(ui::Screen::make<BindResultVC>());
    };
    // Assigning through the index replaces a factory already stored under that name.
    factories.named["PersonalInfoVC"] = personalInfo;
    factories.named["BindResultVC"] = personalInfo;
    factories.named["RealNameAuthVC"] = [] {
        return std::shared_ptr<ui::Screen>(ui::Screen::make<RealNameAuthVC>());
    };
    factories.named["BindCardVC"] = [] {
        return std::shared_ptr<ui::Screen>(ui::Screen::make<BindCardVC>());
    };
}

}  // namespace fc
