#pragma once

// The screens the shell and the lower screens open but cannot name, because they are built in
// folders above them (login, account, trading, settings…). The app fills this table at start-up;
// a slot that is still empty opens nothing and writes a log line, so an entry whose screen is not
// built yet is shown and its tap does nothing visible. Main loop only.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace ui {
class Screen;
}

namespace fc {

struct CompanyModel;

struct ScreenFactories {
    using Factory = std::function<std::shared_ptr<ui::Screen>()>;

    // The login screen (LoginVC).
    Factory login;
    // The broker picker (SelectCompanyVC); the completion receives the chosen broker, after
    // which the picker closes itself.
    std::function<std::shared_ptr<ui::Screen>(std::function<void(const CompanyModel&)>)>
        selectCompany;
    // Every other screen, by its class name ("ChangePasswordVC", "ExchangeRateVC",
    // "PersonalInfoVC", "ConditionOrderRecordVC", …).
    std::map<std::string, Factory, std::less<>> named;

    static ScreenFactories& shared();
    // Back to an empty table (tests).
    static void reset();
};

// The screen registered under `name`, or nullptr (with a log line) when none is.
std::shared_ptr<ui::Screen> makeScreen(std::string_view name);
// A new login screen, or nullptr (with a log line) when none is registered.
std::shared_ptr<ui::Screen> makeLoginScreen();

}  // namespace fc
