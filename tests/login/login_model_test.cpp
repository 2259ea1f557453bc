// The login and password-change models without any widget: their checks and texts, and the
// session operation every login goes through, against the demo broker.

#include "login/login_model.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/db.h"
#include "login/change_password_model.h"
#include "login/saved_accounts.h"
#include "model/env.h"
#include "net/demo_client.h"
#include "net/net_errors.h"
#include "net/time_server.h"
#include "net/trade_log.h"
#include "platform/main_loop.h"
#include "platform/secret_store.h"
#include "shell/shell_session.h"
#include "shell/utils.h"
#include "store/settings_tables.h"
#include "support/temp_dir.h"

namespace fc {
namespace {

using namespace fc::testing;

// The name the demo broker's config is asked for by, and the company its accounts are stored
// under.
constexpr const char* kDemoBroker = "演示期货";

// Asks the demo broker, and records what was asked; a failure set here answers instead.
class RecordingOperations : public SessionOperations {
public:
    // Holds each login that was asked for, also one answered by failure, because it is recorded
    // before that choice is made.
    std::vector<Credentials> logins;
    int captchas = 0;
    int passwordChanges = 0;
    // While set, it answers logins and password changes without the broker; captchas still go to
    // the broker. It stays set until a test resets it.
    std::optional<Error> failure;

    // Counts when a captcha is asked for, not when it arrives, so a test can compare the count
    // right after a step.
    void captcha(Completion<ImageCaptcha> completion) override {
        ++captchas;
        SessionOperations::captcha(std::move(completion));
    }
    void login(const Credentials& credentials, Completion<UserInfo> completion) override {
        logins.push_back(credentials);
        if (failure) return answerLater(std::move(completion));
        SessionOperations::login(credentials, std::move(completion));
    }
    void changePassword(const std::string& oldPassword, const std::string& newPassword,
                        Completion<void> completion) override {
        ++passwordChanges;
        if (failure) return answerLater(std::move(completion));
        SessionOperations::changePassword(oldPassword, newPassword, std::move(completion));
    }

private:
    // Posts the answer to the main loop instead of calling back at once, so the caller has its
    // return value before the completion runs. The error is copied at the call: a later change of
    // failure does not alter an answer already posted.
    template <class T>
    void answerLater(Completion<T> completion) {
        platform::MainLoop::shared().post(
            [completion = std::move(completion), error = *failure] { completion(error); });
    }
};

// The database and Env belong to the process and outlive a test, while the broker, the secret
// store and the recording operations are made anew. SetUp therefore empties the tables and sets
// the current config again, and TearDown logs out.
class LoginModelTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        TimeServer::shared().reset();
        auto& db = DB::shared();
        // The tables must exist before the DELETEs below can empty them of rows an earlier test
        // may have left.
        db.createTables({&SavedAccounts::table()});
        db.createTables(settingsTables());
        (void)db.execute(R"(DELETE FROM "accounts")");
        (void)db.execute(R"(DELETE FROM "system_settings")");
        secrets = std::make_unique<platform::SecretStore>(dir.path() / "secret.key");
        // The broker's description of itself is turned into JSON and decoded, so the config has
        // the port this broker really listens on.
        config = *json::decode<AppConfig>(
            boost::json::value(broker.transport().selfConfig(kDemoBroker)));
        Env::setCurrentConfig(config);
        demo = broker.engine().demoAccounts()[0];
        operations = std::make_shared<RecordingOperations>();
    }
    void TearDown() override {
        Utils::logout();
        NetTest::TearDown();
    }

    // What the login reaches: the process's database and session, the test's secret store.
    LoginServices services() {
        return LoginServices{.db = DB::shared(),
                             .env = Env::installed(),
                             .clock = TimeServer::shared(),
                             .tradeLog = TradeLog::shared(),
                             .secrets = *secrets,
                             .session = session};
    }
    ShellSession session;

    // A loaded model of the launch broker, with its first captcha.
    std::unique_ptr<LoginModel> loadedModel() {
        auto model = std::make_unique<LoginModel>(services(), operations);
        model->load();
        model->requestCaptcha();
        // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a
        // value. The model is handed back even if no captcha came, and a test that dereferences
        // the captcha relies on it being there.
        EXPECT_TRUE(waitUntil([&] { return model->captcha().has_value(); }));
        return model;
    }

    // The demo user's account with its password in clear, as the owner login hands it on.
    AccountModel ownerAccount(const std::string& password) const {
        AccountModel a;
        a.config = config;
        a.company = kDemoBroker;
        a.username = demo.loginName;
        a.password = password;
        return a;
    }

    // Reads the table directly, so the password in the row is the sealed one. Gives nothing when
    // the demo broker has no such user saved.
    static std::optional<AccountRow> storedRow(const std::string& username) {
        return DB::shared().firstRow<AccountRow>(
            R"(SELECT * FROM "accounts" WHERE "company" = ? AND "username" = ?)",
            {std::string(kDemoBroker), username});
    }

    // Runs a login step and waits for its end: nothing on success, else the text to show.
    static std::optional<std::string> finish(
        const std::function<std::optional<std::string>(LoginModel::LoginDone)>& step) {
        // The outer optional tells whether the step has ended, the inner one holds its text, with
        // nothing for success. A problem found before sending is returned by the step itself, so
        // there is no callback to wait for. When the wait runs out, "no answer" keeps the result
        // from passing for a success.
        std::optional<std::optional<std::string>> outcome;
        if (auto problem = step([&](std::optional<std::string> f) { outcome = std::move(f); }))
            return problem;
        EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }));
        return outcome.value_or("no answer");
    }

    TempDir dir;
    DemoBrokerThread broker;
    broker::DemoAccount demo;
    AppConfig config;
    std::unique_ptr<platform::SecretStore> secrets;
    std::shared_ptr<RecordingOperations> operations;
};

TEST_F(LoginModelTest, ChecksStopAtTheFirstMissingFieldAndBlanksOfAnyScriptCountAsEmpty) {
    auto model = loadedModel();
    // Kept aside because the rows take the account away from the model and give it back.
    const auto account = model->account();
    ASSERT_TRUE(account);
    struct Case {
        bool account;
        const char* username;
        const char* password;
        const char* captcha;
        bool withCaptcha;
        std::optional<std::string_view> text;
    };
    const Case cases[] = {
        {false, "u", "p", "1", true, LoginModel::kChooseBroker},
        {true, " \t\u3000", "p", "1", true, LoginModel::kEnterUsername},
        {true, "u", "\u00a0 ", "1", true, LoginModel::kEnterPassword},
        {true, "u", "p", "\u2003", true, LoginModel::kEnterCaptcha},
        {true, "u", "p", "", false, std::nullopt},  // the owner's way: no captcha needed
        {true, "\u3000u ", " p", " 1 ", true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.username);
        model->setAccount(c.account ? account : nullptr);
        model->setUsername(c.username);
        model->setPassword(c.password);
        model->setCaptchaCode(c.captcha);
        EXPECT_EQ(model->check(c.withCaptcha), c.text);
    }
    // Without a captcha yet, the form cannot log in.
    LoginModel fresh(services(), operations);
    // Only load() is called, not requestCaptcha(), so the code typed below has no image it could
    // belong to.
    fresh.load();
    fresh.setUsername("u");
    fresh.setPassword("p");
    fresh.setCaptchaCode("1234");
    EXPECT_EQ(fresh.check(true), LoginModel::kEnterCaptcha);
    // login() makes the same check before it sends: the text comes back as the return value, the
    // callback must not run and no login reaches the operations.
    EXPECT_EQ(fresh.login(true, [](auto) { ADD_FAILURE() << "sent"; }), LoginModel::kEnterCaptcha);
    EXPECT_TRUE(operations->logins.empty());
}

// The picker lists the saved accounts that have servers, newest first, opens on the current
// account's row, and a pick makes the account current with its broker's servers; only another
// server than the current one's asks for a new captcha.
TEST_F(LoginModelTest, SavedAccountsArePickedWithTheirBrokersServersAndTheCurrentOnePreselected) {
    AppConfig other = config;
    other.app.name = other.quote.name = "别家期货";
    other.app.restful = "http://127.0.0.1:" + std::to_string(closedPort());
    other.links = std::map<std::string, std::string>{{"register", "https://other.example"}};
    // Two brokers are listed. 停业期货 below is not among them and its account is saved without
    // servers, so no servers can be found for it.
    Env::setConfigList({config, other});
    auto save = [&](const char* company, const std::string& user, std::optional<AppConfig> servers,
                    std::optional<std::string> password, double logTime) {
        AccountModel a;
        a.config = std::move(servers);
        a.company = company;
        a.username = user;
        a.password = std::move(password);
        a.logTime = logTime;
        ASSERT_TRUE(SavedAccounts::save(a, DB::shared(), *secrets));
    };
    // The saved copy differs from the listed config in one address, so the comparison after the
    // second pick can tell which of the two was taken.
    AppConfig moved = other;
    moved.app.restful = "https://old.example";  // the broker's server since moved
    // The log times give the order: 400 makes "lost" the newest, yet it is left out of the list,
    // so "elsewhere" with 300 comes before the demo user with 200.
    save("停业期货", "lost", std::nullopt, std::nullopt, 400);
    save("别家期货", "elsewhere", moved, std::nullopt, 300);
    save(kDemoBroker, demo.loginName, config, demo.password, 200);

    auto model = loadedModel();
    const auto& pickable = model->pickableAccounts();
    ASSERT_EQ(pickable.size(), 2u);  // "lost" has no servers to log in with
    EXPECT_EQ(pickable[0].username, "elsewhere");
    EXPECT_EQ(pickable[1].username, demo.loginName);
    EXPECT_EQ(model->fields().username, "lost");  // the newest user names the launch account
    // The form names "lost", which is in no row of the list, so no row is preselected.
    EXPECT_EQ(model->pickedIndex(), std::nullopt);

    const int captchas = operations->captchas;
    // Typed first, to show that a pick replaces it with the password saved for the picked account.
    model->setPassword("typed");
    model->pickAccount(pickable[1]);
    EXPECT_EQ(model->pickedIndex(), 1u);
    EXPECT_EQ(Env::account()->username, demo.loginName);
    EXPECT_EQ(Env::account()->config, config);
    EXPECT_FALSE(Env::account()->storedPassword);  // never published
    // The model's own account still carries the sealed password that the published one lacks, so
    // the two must stay separate objects.
    ASSERT_TRUE(model->account()->storedPassword);
    EXPECT_TRUE(model->fields().remember);
    EXPECT_EQ(model->fields().password, demo.password);  // opened for the form
    EXPECT_EQ(operations->captchas, captchas);           // the same server's captcha still holds

    model->pickAccount(pickable[0]);
    EXPECT_EQ(model->pickedIndex(), 0u);
    EXPECT_EQ(model->fields().company, "别家期货");
    EXPECT_EQ(model->fields().username, "elsewhere");
    // This account was saved without a password, so the pick turns remember off again after the
    // pick before had turned it on.
    EXPECT_FALSE(model->fields().remember);
    EXPECT_EQ(Env::account()->config, other);  // the listed broker, not the stored servers
    EXPECT_EQ(operations->captchas, captchas + 1);
    EXPECT_NE(model->account().get(), &pickable[0]);  // a copy: the list stays as it was
}

TEST_F(LoginModelTest, TheFormAndTheOwnerLoginGoThroughOneOperationAndStartTheSameSession) {
    auto form = loadedModel();
    EXPECT_EQ(form->fields().company, kDemoBroker);
    EXPECT_EQ(Env::account()->company, kDemoBroker);
    // A copy, so the id compared after the login is that of the captcha the form was filled in
    // for.
    const ImageCaptcha captcha = *form->captcha();
    const std::string code = broker::testing::readCaptcha(captcha.imageCode);
    form->setUsername("  " + demo.loginName + "\u3000");
    form->setPassword(demo.password);
    form->setCaptchaCode(" " + code + " ");
    form->setRemember(true);
    EXPECT_EQ(finish([&](auto done) { return form->login(true, done); }), std::nullopt);

    ASSERT_EQ(operations->logins.size(), 1u);
    const Credentials& typed = operations->logins[0];
    EXPECT_EQ(typed.loginName, demo.loginName);  // trimmed
    EXPECT_EQ(typed.password, demo.password);
    ASSERT_TRUE(typed.captcha);
    EXPECT_EQ(typed.captcha->imageId, captcha.imageId);
    EXPECT_EQ(typed.captcha->code, code);
    EXPECT_TRUE(Env::isLoggedIn());
    EXPECT_EQ(Env::userInfo()->loginName, demo.loginName);
    // After the login the published account holds neither the clear nor the sealed password; the
    // remembered one is found in the row only.
    EXPECT_FALSE(Env::account()->password || Env::account()->storedPassword);
    auto row = storedRow(demo.loginName);
    ASSERT_TRUE(row && row->password);
    // Opened with the context made from the same company and login name, the sealed text must give
    // back what was typed.
    EXPECT_EQ(
        secrets->open(*row->password, SavedAccounts::sealContext(kDemoBroker, demo.loginName)),
        demo.password);

    // The owner login hands the password to the same operation, never to the form's field.
    Utils::logout();
    (void)DB::shared().execute(R"(DELETE FROM "accounts")");
    // Neither loaded nor given a captcha: the owner login takes all it needs from the account
    // passed to it.
    LoginModel owner(services(), operations);
    EXPECT_EQ(
        finish([&](auto done) { return owner.ownerLogin(ownerAccount(demo.password), done); }),
        std::nullopt);
    ASSERT_EQ(operations->logins.size(), 2u);
    EXPECT_EQ(operations->logins[1].loginName, demo.loginName);
    EXPECT_EQ(operations->logins[1].password, demo.password);
    EXPECT_FALSE(operations->logins[1].captcha);
    EXPECT_TRUE(owner.fields().password.empty());
    EXPECT_TRUE(Env::isLoggedIn());
    // The rows were deleted above, so this one was written by the owner login, which remembers the
    // password without setRemember().
    row = storedRow(demo.loginName);
    ASSERT_TRUE(row && row->password);  // remembered
}

TEST_F(LoginModelTest, AFailedLoginGivesTheTextToShowAndStartsNothing) {
    broker::RestAnswer noUser;  // accepted, but without the user it accepts
    struct Case {
        const char* name;
        bool owner;
        std::optional<broker::RestAnswer> answer;
        std::optional<Error> failure;
        std::string text;
        bool newCaptcha;
    };
    // The broker itself refuses the wrong password in the first two rows, the third gets a
    // prepared answer, and the fourth is answered by the operations. Only a refusal of the form
    // asks for a new captcha; the third row comes from the form too and asks for none.
    const Case cases[] = {
        {"refused from the form", false, std::nullopt, std::nullopt, "用户名或密码错误", true},
        {"refused to the owner", true, std::nullopt, std::nullopt, "用户名或密码错误", false},
        {"accepted without a user", false, noUser, std::nullopt, "网络错误", false},
        {"not reached", true, std::nullopt, makeError(HttpErrorCode::cannotConnect), "网络错误",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.answer) broker.transport().setAnswer("/appLogin", *c.answer);
        // Assigned in every row, so a row without a failure also clears the one before it.
        operations->failure = c.failure;
        // Loading works with the failure already in place, because neither the prepared login
        // answer nor failure touches captchas.
        auto model = loadedModel();
        const int captchas = operations->captchas;
        std::optional<std::string> text;
        if (c.owner) {
            text = finish(
                [&](auto done) { return model->ownerLogin(ownerAccount("Wrong123"), done); });
        } else {
            model->setUsername(demo.loginName);
            // With a prepared answer the password is the right one, so the failure comes from that
            // answer alone.
            model->setPassword(c.answer ? demo.password : "Wrong123");
            model->setCaptchaCode(broker::testing::readCaptcha(model->captcha()->imageCode));
            model->setRemember(true);
            text = finish([&](auto done) { return model->login(true, done); });
        }
        EXPECT_EQ(text, c.text);
        if (c.newCaptcha) {
            EXPECT_TRUE(waitUntil([&] { return operations->captchas == captchas + 1; }));
        }
        // The count is compared again after settling, so a captcha asked for late or twice fails
        // the test as well.
        settle();
        EXPECT_EQ(operations->captchas, captchas + (c.newCaptcha ? 1 : 0));
        EXPECT_FALSE(Env::isLoggedIn());
        // The form rows asked to be remembered, yet there is no row: an account is saved only once
        // its login has succeeded.
        EXPECT_FALSE(storedRow(demo.loginName));
        // The broker serves all rows, so the prepared answer is taken back before the next one.
        broker.transport().clearAnswer("/appLogin");
    }
}

TEST_F(LoginModelTest, APasswordChangeIsCheckedThenGivesTheServersWordsOrForgetsTheOldPassword) {
    auto account = std::make_shared<AccountModel>(ownerAccount(demo.password));
    // Puts a remembered password into the row, for the refused changes to keep and the accepted
    // one to remove.
    ASSERT_TRUE(SavedAccounts::save(*account, DB::shared(), *secrets));
    Env::setAccount(account);
    ChangePasswordModel model(Env::installed(), DB::shared(), operations);
    // Works like finish(): a problem found before sending is returned at once, otherwise the
    // answer is awaited. Nothing means success, and a wait that runs out gives a notice, so it
    // cannot be taken for one.
    auto submit = [&] {
        std::optional<std::optional<ChangePasswordModel::Notice>> outcome;
        if (auto problem = model.submit([&](auto failure) { outcome = failure; })) return problem;
        EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }));
        return outcome.value_or(ChangePasswordModel::Notice{"no answer"});
    };
    // The old password is filled in and the new one follows the rule, so the repetition is the
    // only check left to fail, and nothing is sent.
    model.setOldPassword("old");
    model.setNewPassword("Newpass12");
    model.setRepeated("Newpass13");
    EXPECT_EQ(submit(),
              (ChangePasswordModel::Notice{std::string(ChangePasswordModel::kMismatch), true}));
    EXPECT_EQ(operations->passwordChanges, 0);

    model.setRepeated("Newpass12");
    // The recording operations answer from here on. The words of a server error are shown as they
    // are; for a timeout, the error's own description is shown.
    operations->failure = serverError(3, "原密码错误");
    EXPECT_EQ(submit(), (ChangePasswordModel::Notice{"原密码错误", true}));
    operations->failure = makeError(HttpErrorCode::timedOut);
    EXPECT_EQ(submit()->text, makeError(HttpErrorCode::timedOut).description());
    // Two failed changes have left the remembered password where it was.
    EXPECT_TRUE(storedRow(demo.loginName)->password);

    // Accepted (the demo broker takes it from its logged-in user): the old password is forgotten.
    operations->failure.reset();
    ASSERT_TRUE(loginWithCaptcha(demo.loginName, demo.password));
    model.setOldPassword(demo.password);
    EXPECT_EQ(submit(), std::nullopt);
    // The account's row stays; only its password is gone.
    EXPECT_FALSE(storedRow(demo.loginName)->password);
}

}  // namespace
}  // namespace fc
