#pragma once

// The model of the login form, free of widgets: the current account (published as the session's
// account, without its passwords), the fields the form shows, their checks and the texts of
// them, the captcha, the saved accounts, and the login itself, typed into the form or by the
// device-owner login. A login goes through SessionOperations; an accepted one starts the session.
// Main loop only.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/signal.h"
#include "model/app_config.h"
#include "model/user_info.h"
#include "net/session_operations.h"

namespace platform {
class SecretStore;
}  // namespace platform

namespace fc {

class AppContext;
class DB;
class EnvState;
class SessionEvents;
class TimeServer;
class TradeLog;

// What the login reads and changes: the saved accounts' database and the device's secret store
// for their passwords, the session's state and events, the server-corrected clock and the trade
// log.
struct LoginServices {
    DB& db;
    EnvState& env;
    TimeServer& clock;
    TradeLog& tradeLog;
    platform::SecretStore& secrets;
    SessionEvents& session;  // told of the accepted login

    static LoginServices of(AppContext& context);
};

// True when biometric (device-owner) login is switched on in the system settings.
bool ownerLoginEnabled(DB& db);

// Seconds since 2001-01-01 00:00:00 UTC of the server-corrected now.
double referenceSecondsNow(const TimeServer& clock);

// The text without the white space (Unicode White_Space) at its ends.
std::string trimmedText(std::string_view text);

// What an accepted login changes on the device: the account is saved (its password sealed, and
// only when it is to be remembered) and published as the session's account, and the user becomes
// the logged-in user (the session's loginSucceeded).
void startSession(const LoginServices& services, AccountModel& account,
                  const Credentials& credentials, bool remember, UserInfo user);

class LoginModel {
public:
    // What the form shows.
    struct Fields {
        std::string company;
        std::string username;
        std::string password;
        std::string captchaCode;
        bool remember = false;
    };

    // The texts of the checks, in the order they are made, and of a failed request.
    static constexpr std::string_view kChooseBroker = "请选择开户公司";
    static constexpr std::string_view kEnterUsername = "请输入用户名";
    static constexpr std::string_view kEnterPassword = "请输入密码";
    static constexpr std::string_view kEnterCaptcha = "请输入图形验证码";
    static constexpr std::string_view kNetworkError = "网络错误";

    explicit LoginModel(LoginServices services, std::shared_ptr<SessionOperations> operations =
                                                    std::make_shared<SessionOperations>());
    ~LoginModel();
    LoginModel(const LoginModel&) = delete;
    LoginModel& operator=(const LoginModel&) = delete;

    // A new captcha arrived.
    Signal<> captchaChanged;

    // Reads the saved accounts and, without a current account, makes one for the launch
    // broker (the session's configuration): the account that logged in last names the user,
    // whatever its broker; its remembered password comes along only to its own broker.
    void load();

    const Fields& fields() const { return fields_; }
    void setUsername(std::string text) { fields_.username = std::move(text); }
    void setPassword(std::string text) { fields_.password = std::move(text); }
    void setCaptchaCode(std::string text) { fields_.captchaCode = std::move(text); }
    void setRemember(bool remember) { fields_.remember = remember; }

    const std::shared_ptr<AccountModel>& account() const { return account_; }
    // Makes `account` the current one and publishes it.
    void setAccount(std::shared_ptr<AccountModel> account);
    // Fills the fields from `account`. Its password shows in the field, a remembered one opened
    // from its seal (it stays sealed at rest); with the device-owner login on, no password is
    // shown at all, and a remembered one is opened only once the device owner is confirmed.
    void showAccount(const AccountModel& account);
    // The broker picker's answer: another broker's account drops the passwords and names the
    // broker's latest saved user; then a captcha of the broker is asked for.
    void chooseBroker(const CompanyModel& company);

    const std::vector<AccountModel>& savedAccounts() const { return savedAccounts_; }

    // The saved accounts the user may pick, newest first, each with the servers it logs in with
    // (SavedAccounts::configFor over the session's brokers); an account without servers is left
    // out. Read by `load`.
    const std::vector<AccountModel>& pickableAccounts() const { return pickableAccounts_; }
    // The pickable account of the current account's broker and user name; nothing when none is.
    std::optional<std::size_t> pickedIndex() const;
    // The user picked a saved account: a copy becomes the current account and shows. Another
    // application server than the current account's asks that server for a captcha.
    void pickAccount(const AccountModel& saved);

    const std::optional<ImageCaptcha>& captcha() const { return captcha_; }
    // Asks the current broker for a new captcha; a failure keeps the one there is.
    void requestCaptcha();

    // The check of the fields before a login (the captcha only when one is needed): the text to
    // show, or nothing when the login may go.
    std::optional<std::string> check(bool withCaptcha) const;

    // Nothing on success (the session started), else the text to show.
    using LoginDone = std::function<void(std::optional<std::string> failure)>;
    // The form's login: the fields are checked (the text of the first failing check is returned
    // and nothing is sent), then the login goes with the trimmed user name, the password as typed
    // and, when `withCaptcha`, the captcha. A refusal of such a login brings a new captcha.
    std::optional<std::string> login(bool withCaptcha, LoginDone done);
    // The device-owner login: `account` becomes the current one and logs in with its password
    // (in clear, opened or asked after the owner check), without captcha, and is remembered.
    std::optional<std::string> ownerLogin(const AccountModel& account, LoginDone done);

private:
    std::optional<std::string> check(std::string_view password, bool withCaptcha) const;
    std::optional<std::string> submit(std::string password, bool withCaptcha, bool remember,
                                      LoginDone done);
    void publish() const;

    LoginServices services_;
    std::shared_ptr<SessionOperations> operations_;
    std::shared_ptr<AccountModel> account_;
    std::vector<AccountModel> savedAccounts_;
    std::vector<AccountModel> pickableAccounts_;
    std::optional<ImageCaptcha> captcha_;
    Fields fields_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace fc
