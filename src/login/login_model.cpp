/*
 * Holds the state of the login form and carries a login from its checks to a started session. The
 * typed login and the device-owner login meet in submit, which sends the credentials and, once
 * they are accepted, has startSession save the account, publish it and announce the user. The
 * current account is shared with a login under way, while the session gets a separate copy without
 * passwords. Answers of the server come back through callbacks that first make sure the model
 * still exists.
 */
#include "login/login_model.h"

#include <chrono>

#include "db/db.h"
#include "intl/text.h"
#include "log/log.h"
#include "login/saved_accounts.h"
#include "model/env.h"
#include "net/net_errors.h"
#include "net/session_events.h"
#include "net/time_server.h"
#include "net/trade_log.h"
#include "net/trade_log_entries.h"
#include "platform/secret_store.h"
#include "shell/app_context.h"
#include "store/system_setting.h"

namespace fc {

namespace {

bool isBlank(std::string_view text) {
    return trimmedText(text).empty();
}

// The session's copy of the account: the same servers and names, never a password.
void publishAccount(EnvState& env, const AccountModel* account) {
    if (!account) {
        env.setAccount(nullptr);
        return;
    }
    // Stripping a copy leaves the passwords in the form's own account. It also means that later
    // changes to that account reach the session only through another publish.
    auto copy = std::make_shared<AccountModel>(*account);
    copy->password.reset();
    copy->storedPassword.reset();
    env.setAccount(std::move(copy));
}

}  // namespace

LoginServices LoginServices::of(AppContext& context) {
    return LoginServices{.db = context.db(),
                         .env = context.env(),
                         .clock = context.clock(),
                         .tradeLog = context.tradeLog(),
                         .secrets = context.secrets(),
                         .session = context.session()};
}

bool ownerLoginEnabled(DB& db) {
    // A switch that was never stored counts as off.
    return SystemSetting::switchStateOf(SettingTitle::fingerprint, db).value_or(0) == 1;
}

double referenceSecondsNow(const TimeServer& clock) {
    using namespace std::chrono;
    // The 11323 days from 1970 to 2001, times 86400 seconds. A server time of 978307260 seconds
    // since 1970 therefore gives 60.0.
    constexpr double kReferenceEpoch = 978307200.0;  // 2001-01-01 00:00:00 UTC
    const auto since1970 = duration<double>(clock.now().time_since_epoch());
    return since1970.count() - kReferenceEpoch;
}

std::string trimmedText(std::string_view text) {
    return std::string(trimmed(text));
}

// The order matters: the account is saved and published before loginSucceeded is told, so whoever
// reacts to that event already finds the new account in the session.
void startSession(const LoginServices& services, AccountModel& account,
                  const Credentials& credentials, bool remember, UserInfo user) {
    account.username = credentials.loginName;
    // Cleared before the save, so that a password not to be remembered never reaches
    // SavedAccounts.
    account.password = remember ? std::optional<std::string>(credentials.password) : std::nullopt;
    account.logTime = referenceSecondsNow(services.clock);
    auto saved = SavedAccounts::save(account, services.db, services.secrets);
    // A failed save leaves no sealed password, so an old seal cannot linger beside the new login.
    account.storedPassword = saved ? *saved : std::nullopt;
    publishAccount(services.env, &account);
    services.session.loginSucceeded(std::make_shared<const UserInfo>(std::move(user)));
}

LoginModel::LoginModel(LoginServices services, std::shared_ptr<SessionOperations> operations)
    : services_(services), operations_(std::move(operations)) {}

// Callbacks of pending requests hold a weak pointer to this flag and return without touching the
// model once it is false or gone.
LoginModel::~LoginModel() {
    *alive_ = false;
}

void LoginModel::publish() const {
    publishAccount(services_.env, account_.get());
}

void LoginModel::setAccount(std::shared_ptr<AccountModel> account) {
    account_ = std::move(account);
    publish();
}

void LoginModel::load() {
    savedAccounts_ = SavedAccounts::all(services_.db);
    // Rebuilt from nothing, so a repeated load does not list an account twice.
    pickableAccounts_.clear();
    const std::vector<AppConfig> brokers = services_.env.configList();
    for (const AccountModel& saved : savedAccounts_) {
        auto config = SavedAccounts::configFor(saved, brokers);
        // Such an account stays in savedAccounts_ and can still name the user below; it just
        // cannot be picked.
        if (!config) continue;
        AccountModel pickable = saved;
        pickable.config = std::move(config);
        pickableAccounts_.push_back(std::move(pickable));
    }
    // A current account is left as it is: a later load refreshes the two lists but not the fields.
    if (account_) return;
    auto config = services_.env.currentConfig();
    if (!config) return;
    auto account = std::make_shared<AccountModel>();
    account->config = *config;
    account->company = config->app.name;
    // One broker's password never goes to another broker's server.
    if (!savedAccounts_.empty()) {
        // If the newest login was "ann" at another broker, the form shows "ann" with no password;
        // at the launch broker it gets her sealed password too.
        const AccountModel& newest = savedAccounts_.front();
        account->username = newest.username;
        if (newest.company == account->company) account->storedPassword = newest.storedPassword;
    }
    setAccount(account);
    showAccount(*account);
}

void LoginModel::showAccount(const AccountModel& account) {
    fields_.company = account.company;
    fields_.username = account.username;
    // Cleared first, so that with the device-owner login on, the password of the account shown
    // before does not stay in the field.
    fields_.password.clear();
    if (!ownerLoginEnabled(services_.db)) {
        // The account carries a sealed password only to its own broker.
        auto shown = account.password;
        // A seal that cannot be opened gives an empty field, not an error.
        if (!shown) shown = SavedAccounts::openPassword(account, services_.secrets);
        fields_.password = shown.value_or("");
    }
    // Ticked whenever the account has a password in either form, even if the field above was left
    // empty for the device-owner login.
    fields_.remember =
        (account.password && !account.password->empty()) || account.storedPassword.has_value();
}

void LoginModel::chooseBroker(const CompanyModel& company) {
    const std::string& name = company.config.app.name;
    if (account_) {
        // The name alone is not enough: the same broker name with another application server also
        // drops the passwords.
        const bool sameBroker = account_->company == name && account_->config &&
                                account_->config->app.restful == company.config.app.restful;
        account_->config = company.config;
        account_->company = name;
        if (!sameBroker) {
            // One broker's password never goes to another broker's server.
            account_->password.reset();
            account_->storedPassword.reset();
            // When the new broker has no saved user, the user name from before stays and only the
            // passwords are gone.
            if (auto saved = SavedAccounts::latestOf(name, services_.db)) {
                account_->username = saved->username;
                account_->storedPassword = saved->storedPassword;
            }
        }
        // The account was changed in place, so it must be published here; the other branch does so
        // through setAccount.
        publish();
    } else {
        auto account = std::make_shared<AccountModel>();
        account->config = company.config;
        account->company = name;
        if (auto saved = SavedAccounts::latestOf(name, services_.db)) {
            account->username = saved->username;
            account->storedPassword = saved->storedPassword;
        }
        setAccount(account);
    }
    showAccount(*account_);
    requestCaptcha();
}

// Compares the current account, not the text typed into the user name field, so typing does not
// move the selection.
std::optional<std::size_t> LoginModel::pickedIndex() const {
    if (!account_) return std::nullopt;
    for (std::size_t i = 0; i < pickableAccounts_.size(); ++i) {
        const AccountModel& saved = pickableAccounts_[i];
        if (saved.username == account_->username && saved.company == account_->company) return i;
    }
    return std::nullopt;
}

void LoginModel::pickAccount(const AccountModel& saved) {
    if (!saved.config) return;
    // Worked out before setAccount replaces the account it compares with.
    const bool sameServer =
        account_ && account_->config && account_->config->app.restful == saved.config->app.restful;
    setAccount(std::make_shared<AccountModel>(saved));
    showAccount(*account_);
    // A captcha belongs to the server that made it.
    if (!sameServer) requestCaptcha();
}

void LoginModel::requestCaptcha() {
    operations_->captcha([this, alive = std::weak_ptr<bool>(alive_)](Result<ImageCaptcha> answer) {
        auto a = alive.lock();
        if (!a || !*a) return;
        if (!answer) {
            Log::info("[login] no captcha: " + answer.error().description());
            return;
        }
        // Stored before the signal, so that a listener reading captcha() gets the new picture.
        captcha_ = std::move(*answer);
        captchaChanged.emit();
    });
}

std::optional<std::string> LoginModel::check(bool withCaptcha) const {
    return check(fields_.password, withCaptcha);
}

// Takes the password as an argument because the device-owner login checks one that is not in the
// fields. The first failing check decides the text.
std::optional<std::string> LoginModel::check(std::string_view password, bool withCaptcha) const {
    if (!account_) return std::string(kChooseBroker);
    if (isBlank(fields_.username)) return std::string(kEnterUsername);
    // A password of blanks only counts as empty.
    if (isBlank(password)) return std::string(kEnterPassword);
    // Both the picture and the typed code are needed; submit relies on this when it reads the
    // captcha's id.
    if (withCaptcha && (!captcha_ || isBlank(fields_.captchaCode))) {
        return std::string(kEnterCaptcha);
    }
    return std::nullopt;
}

std::optional<std::string> LoginModel::login(bool withCaptcha, LoginDone done) {
    // A returned text means that nothing was sent and `done` will not be called.
    if (auto problem = check(withCaptcha)) return problem;
    return submit(fields_.password, withCaptcha, fields_.remember, std::move(done));
}

std::optional<std::string> LoginModel::ownerLogin(const AccountModel& account, LoginDone done) {
    setAccount(std::make_shared<AccountModel>(account));
    showAccount(account);
    // The password goes straight to the login: the form's field never holds it.
    fields_.password.clear();
    const std::string password = account.password.value_or("");
    if (auto problem = check(password, false)) return problem;
    // `remember` is true here: showAccount set it from the account's password, and the check has
    // just refused an empty one.
    return submit(password, false, fields_.remember, std::move(done));
}

std::optional<std::string> LoginModel::submit(std::string password, bool withCaptcha, bool remember,
                                              LoginDone done) {
    Credentials credentials;
    credentials.loginName = trimmedText(fields_.username);
    // The password is sent as typed.
    credentials.password = std::move(password);
    if (withCaptcha) {
        // captcha_ is read without a test because login() has already checked that there is one.
        credentials.captcha =
            Credentials::CaptchaAnswer{captcha_->imageId, trimmedText(fields_.captchaCode)};
    }
    publish();
    trade_log::logLoginStart(credentials.loginName, services_.tradeLog);
    // Keeps hold of the account that is being logged in, so the answer saves that one even if
    // pickAccount has made another current meanwhile.
    auto account = account_;
    operations_->login(
        credentials, [this, alive = std::weak_ptr<bool>(alive_), account, credentials, remember,
                      withCaptcha, done = std::move(done)](Result<UserInfo> answer) {
            auto a = alive.lock();
            if (!a || !*a) return;
            if (!answer) {
                const Error& error = answer.error();
                // A refusal by the server shows the server's own message, and a login with a
                // captcha gets a new one. Other errors go to the log in detail while the user
                // reads only kNetworkError.
                if (error.domain == kServerErrorDomain) {
                    if (withCaptcha) requestCaptcha();
                    return done(error.message);
                }
                Log::error("[login] " + error.description());
                return done(std::string(kNetworkError));
            }
            // The session is started before `done` runs, so the caller may close the form and use
            // the session at once.
            startSession(services_, *account, credentials, remember, std::move(*answer));
            done(std::nullopt);
        });
    // Says only that the login was sent; its outcome goes to `done`.
    return std::nullopt;
}

}  // namespace fc
