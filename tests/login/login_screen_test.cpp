/*
 * Drives the login screen through a window the way a user does, by typing, tapping and key
 * presses, and checks what it shows, what it sends to the test broker and what it stores. A test
 * pushes a LoginVC, acts on its form or on its fingerprint child, and then pumps events with
 * waitUntil or processUntilIdle before it looks at the outcome. The tests lean on the fixture's
 * demo account, navigation stack, secret store and owner check, and on the shared Env, HUD and DB.
 * Env and the HUD outlive a screen, so loops that check messages pop the screen and clear or wait
 * out old messages before the next round; otherwise shows() could pass on a leftover.
 */
#include <QtCore/qpointer.h>
#include <QtGui/qevent.h>
#include <QtGui/qimage.h>
#include <QtGui/qpixmap.h>
#include <QtWidgets/qapplication.h>
#include <QtWidgets/qpushbutton.h>
#include <QtWidgets/qtoolbutton.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/app_info.h"
#include "login/fingerprint_vc.h"
#include "login/login_fixture.h"
#include "net/time_server.h"
#include "net/trade_log.h"
#include "platform/system_services.h"
#include "shell/login_gate.h"
#include "support/picture.h"
#include "ui/alert_controller.h"
#include "ui/dynamic_color.h"
#include "ui/hud.h"
#include "ui/input_view.h"
#include "ui/progress_overlay.h"

namespace fc {
namespace {

using namespace fc::testing;

// Adds one helper to the fixture. The helper reads the demo member at each call, so a test that
// assigns another account to demo logs in as that one from then on.
class LoginScreenTest : public LoginTest {
protected:
    // Fills the form and taps the login button with the captcha's code.
    void loginThroughForm(LoginVC& login, const std::string& password, bool remember) {
        LoginView* form = login.passLoginView();
        // The blanks around the name are deliberate: each login through this helper also relies on
        // the form trimming the user name, which the first test checks in the request body.
        typeInto(form->tfUsername(), QString::fromStdString("  " + demo.loginName + " "));
        typeInto(form->tfPassword(), QString::fromStdString(password));
        // The code is read from the captcha the form shows at this moment. A caller that has just
        // been refused or has changed the broker must first wait for the new picture, or the code
        // typed belongs to the old one.
        typeInto(form->tfCaptcha(), QString::fromStdString(captchaCode(login)));
        // The button is a toggle, so it is tapped only when its mark differs from what the caller
        // wants. A remembered account can open the form with the mark already on, and a blind tap
        // would then switch it off.
        if (form->btnRemember()->property("selected").toBool() != remember)
            Driver(window.widget()).tap(form->btnRemember());
        Driver(window.widget()).tap(form->btnLogin());
    }
};

// Makes three attempts on one screen: a wrong password, the right one with a blank in front, and
// the right one. The first two must leave the screen in place; the third must close it, run the
// success callback once and store the account.
TEST_F(LoginScreenTest,
       ARefusedLoginShowsTheMessageAndANewCaptchaThenTheAcceptedOneClosesTheScreen) {
    auto login = pushLogin();
    savePicture("login-screen", window.widget());
    // Kept to tell the refreshed captcha from this one: after a refusal a captcha that is merely
    // shown may still be the old one, and only a changed imageId proves that a new one arrived.
    const std::string firstCaptcha = login->passLoginView()->imageCaptcha()->imageId;
    EXPECT_EQ(login->passLoginView()->tfCompany()->text(), QString::fromUtf8(kBroker));
    EXPECT_EQ(Env::account()->company, kBroker);

    loginThroughForm(*login, "wrong-password", true);
    ASSERT_TRUE(waitUntil([&] { return shows(QString::fromUtf8("用户名或密码错误")); }));
    ASSERT_TRUE(waitUntil([&] {
        return captchaShown(*login) &&
               login->passLoginView()->imageCaptcha()->imageId != firstCaptcha;
    }));
    EXPECT_FALSE(Env::isLoggedIn());
    // Remember was on, yet a refused login must leave no row behind: an account is stored only
    // once the broker has accepted it.
    EXPECT_FALSE(storedRow(kBroker, demo.loginName));
    EXPECT_EQ(nav->top(), login.get());

    // The password goes as typed, blanks included, and is refused as such.
    const std::string secondCaptcha = login->passLoginView()->imageCaptcha()->imageId;
    loginThroughForm(*login, " " + demo.password, true);
    // The request count is waited for before the message, because the same text may still stand
    // from the first refusal. Two requests to the login path are the first refusal and this
    // attempt; had the form trimmed the password, the attempt would have been accepted instead.
    ASSERT_TRUE(waitUntil([&] { return requestsTo("/appLogin") == 2; }));
    EXPECT_EQ(field(lastBody("/appLogin"), "password"), " " + demo.password);
    ASSERT_TRUE(waitUntil([&] { return shows(QString::fromUtf8("用户名或密码错误")); }));
    // The refusal brings a new captcha; the next attempt types its code.
    ASSERT_TRUE(waitUntil([&] {
        return captchaShown(*login) &&
               login->passLoginView()->imageCaptcha()->imageId != secondCaptcha;
    }));

    processUntilIdle();
    loginThroughForm(*login, demo.password, true);
    ASSERT_TRUE(waitUntil([&] { return Env::isLoggedIn(); }));
    processUntilIdle();
    // This is the body of the third request, the accepted one. The helper typed the name with two
    // blanks before and one after it, and the body must hold the bare name.
    const auto body = lastBody("/appLogin");
    EXPECT_EQ(field(body, "loginName"), demo.loginName);  // trimmed
    EXPECT_EQ(field(body, "loginSource"), "APP");
    EXPECT_TRUE(body.contains("imageId"));
    EXPECT_TRUE(body.contains("imageCode"));
    EXPECT_EQ(Env::userInfo()->loginName, demo.loginName);
    EXPECT_EQ(loginSuccessRuns, 1);
    EXPECT_EQ(nav->top(), home.get());
    // The accepted login writes the row under broker and login name, along with the appApi value
    // and the time of the login, which later decides whose name the next form shows.
    auto row = storedRow(kBroker, demo.loginName);
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->appApi.empty());
    EXPECT_GT(row->logTime, 0);
}

// Covers both outcomes of Return: with fields missing the form's checks answer and nothing is
// sent, and with the form complete exactly one login request goes out.
TEST_F(LoginScreenTest, ReturnInAFieldSubmitsTheFormAsTheLoginButtonDoes) {
    auto login = pushLogin();
    LoginView* form = login->passLoginView();
    // Sends a press and its release straight to the field and then runs the events that follow.
    // sendEvent delivers at once, so the handler has finished its direct work before
    // processUntilIdle starts.
    auto pressReturn = [&](QWidget* field) {
        field->setFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(field, &release);
        processUntilIdle();
    };
    // The user name alone: the checks run and say what is missing.
    typeInto(form->tfUsername(), QString::fromStdString(demo.loginName));
    pressReturn(form->tfUsername());
    EXPECT_TRUE(shows(QString::fromUtf8("请输入密码")));
    // Return also takes the focus out of the field, even though the checks then stop the login.
    EXPECT_FALSE(form->tfUsername()->hasFocus());
    EXPECT_EQ(requestsTo("/appLogin"), 0u);
    ui::HUD::hideAll();

    // The whole form: Return in the captcha field logs in, captcha and all.
    typeInto(form->tfPassword(), QString::fromStdString(demo.password));
    // captchaCode needs a captcha that has arrived, so its display is waited for before the code
    // is read.
    ASSERT_TRUE(waitUntil([&] { return captchaShown(*login); }));
    typeInto(form->tfCaptcha(), QString::fromStdString(captchaCode(*login)));
    pressReturn(form->tfCaptcha());
    ASSERT_TRUE(waitUntil([&] { return Env::isLoggedIn(); }));
    EXPECT_EQ(requestsTo("/appLogin"), 1u);
    EXPECT_TRUE(lastBody("/appLogin").contains("imageCode"));
}

// Tab walks the form's fields in the order they are filled, past the buttons at their ends.
TEST_F(LoginScreenTest, TabGoesFromFieldToFieldDownToTheCaptcha) {
    auto login = pushLogin();
    LoginView* form = login->passLoginView();
    Driver driver(window.widget());
    form->tfUsername()->setFocus();
    processUntilIdle();
    // Asserted and not merely expected, because both Tab steps count from this field; without the
    // focus here the checks below would say nothing about the order.
    ASSERT_TRUE(form->tfUsername()->hasFocus());
    driver.key(Qt::Key_Tab);
    EXPECT_TRUE(form->tfPassword()->hasFocus());
    driver.key(Qt::Key_Tab);
    EXPECT_TRUE(form->tfCaptcha()->hasFocus());
}

// A login's first trade-log entry goes to the log of the account that logs in, not to that of the
// account logged in before (nor to a folder of no account at the first login).
TEST_F(LoginScreenTest, ALoginsFirstTradeLogEntryIsFiledUnderTheAccountThatLogsIn) {
    TradeLog& log = TradeLog::shared();
    // Counts the login-start lines for one account in all files of a log folder. The name stands
    // between fixed text on both sides, so an account whose name merely begins with this one is
    // not counted.
    auto startsIn = [&](const std::filesystem::path& folder, const std::string& name) {
        // Entries may still be on their way to disk, so the count waits for them; reading earlier
        // could miss the very line the test is after.
        log.waitUntilWritten();
        const std::string line = "|账号" + name + "开始登录\n";
        std::size_t count = 0;
        std::error_code error;
        // With the error_code overload a folder that does not exist yet gives an empty range and
        // not an exception, so the count for an account that never logged in is 0.
        for (const auto& file : std::filesystem::directory_iterator(folder, error)) {
            std::ifstream in(file.path());
            const std::string text((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
            for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
                ++count;
        }
        return count;
    };
    std::vector<std::filesystem::path> folders;
    for (std::size_t user : {0u, 1u}) {
        // Assigning demo makes loginThroughForm use this account. The second round starts while
        // the first account is still logged in, which is the case where an entry could land in the
        // wrong folder.
        demo = broker.engine().demoAccounts()[user];
        // Account folders lie side by side, so the target is built from the parent of the current
        // folder. It has to be worked out before the login, while the log still points elsewhere.
        const auto folder = log.folder().parent_path() / TradeLog::folderName(demo.loginName);
        // The folder may already hold entries from before, so the test checks for one more line
        // than this and not for a total of one.
        const std::size_t before = startsIn(folder, demo.loginName);
        auto login = pushLogin();
        loginThroughForm(*login, demo.password, false);
        // In the second round isLoggedIn is already true from the first, so the name is compared
        // as well; without it the wait would end before the new login had happened.
        ASSERT_TRUE(waitUntil(
            [&] { return Env::isLoggedIn() && Env::userInfo()->loginName == demo.loginName; }));
        processUntilIdle();
        EXPECT_EQ(log.folder(), folder);
        EXPECT_EQ(startsIn(folder, demo.loginName), before + 1) << demo.loginName;
        folders.push_back(folder);
    }
    // If both accounts shared one folder the checks in the loop would still hold, so the two
    // folders are compared at the end.
    EXPECT_NE(folders[0], folders[1]);
}

// The login screen the app pushes at launch is held by its stack alone: a login that closes it
// takes the form with it while the form is still handling the answer.
TEST_F(LoginScreenTest, ALoginThatClosesTheOnlyHoldOnItsScreenEndsCleanly) {
    auto login = pushLogin();
    LoginView* form = login->passLoginView();
    typeInto(form->tfUsername(), QString::fromStdString(demo.loginName));
    typeInto(form->tfPassword(), QString::fromStdString(demo.password));
    typeInto(form->tfCaptcha(), QString::fromStdString(captchaCode(*login)));
    // Once the test's own pointer is reset, the navigation stack keeps the screen alive, which is
    // why the form can still be tapped. After the login goes through the form is gone with its
    // screen, so it must not be touched below the tap; the weak pointer expiring shows that
    // nothing else held the screen.
    std::weak_ptr<LoginVC> weak = login;
    login.reset();
    driver().tap(form->btnLogin());
    ASSERT_TRUE(waitUntil([&] { return Env::isLoggedIn() && weak.expired(); }));
    EXPECT_EQ(loginSuccessRuns, 1);
}

// Each row leaves out one thing and fills in the rest, so the message shown names exactly what is
// missing. The request count is read once after the loop and so covers the four rows together.
TEST_F(LoginScreenTest, ChecksStopAtTheFirstMissingFieldWithoutSendingAnything) {
    struct Case {
        bool account;
        const char* username;
        const char* password;
        bool captcha;
        const char* message;
    };
    // The rows leave out the broker, the user name, the password and the captcha in turn. Three
    // blanks stand for an empty user name or password: a field with nothing but blanks counts as
    // missing.
    const Case cases[] = {
        {false, "u", "p", true, "请选择开户公司"},
        {true, "   ", "p", true, "请输入用户名"},
        {true, "u", "   ", true, "请输入密码"},
        {true, "u", "p", false, "请输入图形验证码"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Env::setCurrentConfig(c.account ? std::optional<AppConfig>(config(kBroker)) : std::nullopt);
        // The current account is cleared along with the config, so that no broker carried over
        // from an earlier row can fill the company field.
        Env::setAccount(nullptr);
        auto login = pushLogin(c.account);
        LoginView* form = login->passLoginView();
        typeInto(form->tfUsername(), QString::fromUtf8(c.username));
        typeInto(form->tfPassword(), QString::fromUtf8(c.password));
        // Any text will do here. The rows that fill the captcha fail on another field, so the code
        // never reaches the broker.
        if (c.captcha) typeInto(form->tfCaptcha(), QStringLiteral("1234"));
        Driver(window.widget()).tap(form->btnLogin());
        processUntilIdle();
        EXPECT_TRUE(shows(QString::fromUtf8(c.message)));
        // Leaving the screen and hiding the messages keeps one row's text from being taken for the
        // next row's answer.
        nav->popToRoot(false);
        ui::HUD::hideAll();
        processUntilIdle();
    }
    EXPECT_EQ(requestsTo("/appLogin"), 0u);
}

// A remembered password is sealed at rest, and the form that shows its account fills the field
// with it, after a logout as after a restart; with the device-owner login on the field stays
// empty. With remember off nothing is kept.
TEST_F(LoginScreenTest, ARememberedPasswordIsSealedAndFillsTheFormUnlessOwnerLoginIsOn) {
    // Starts with a real login with remember on, then opens the form in three situations, and ends
    // with a login that switches remember off. The password must reach the field by way of the
    // sealed row, since the test itself types it only once.
    auto login = pushLogin();
    loginThroughForm(*login, demo.password, true);
    ASSERT_TRUE(waitUntil([&] { return Env::isLoggedIn(); }));
    processUntilIdle();
    auto row = storedRow(kBroker, demo.loginName);
    ASSERT_TRUE(row && row->password);
    // The stored text must not contain the password in clear, and opening it must give the
    // password back. Opening takes the broker and login name as context, the same pair the row is
    // stored under.
    EXPECT_EQ(row->password->find(demo.password), std::string::npos);
    EXPECT_EQ(secrets->open(*row->password, SavedAccounts::sealContext(kBroker, demo.loginName)),
              demo.password);
    Utils::logout();
    processUntilIdle();

    struct Case {
        const char* when;
        bool restart;     // a fresh app over the same folders and database
        bool ownerLogin;  // switched on before the login screen opens
        bool filled;
    };
    // The order matters: the owner login is switched on in the last row and nothing in the loop
    // switches it off again, so a row added after it would run with the owner login on.
    const Case cases[] = {
        {"after the logout", false, false, true},
        {"after a restart", true, false, true},
        {"after a restart with the owner login on", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        if (c.restart) {
            nav->popToRoot(false);
            processUntilIdle();
            // Together with popping the screen this stands in for a restart: the account held in
            // memory is dropped, so the next form can only get its user and password from the
            // database.
            Env::setAccount(nullptr);
            // The key is read again from the app's folder.
            auto reopened = std::make_unique<platform::SecretStore>(dir.path() / "secret.key");
            // The services are pointed at the new store before the old one is destroyed by the
            // move in the next statement. The other way round, the app would for a moment hold a
            // pointer to a deleted store.
            changeServices([&](AppContext::Services& s) { s.secrets = reopened.get(); });
            secrets = std::move(reopened);
        }
        if (c.ownerLogin) {
            enableOwnerLogin();
            // The answer is set before the screen is pushed, because the check starts by itself
            // when the screen appears. A refusal keeps the sealed password from logging in, so the
            // test can go on to the password form.
            owner->answer = platform::make_error_code(platform::OwnerCheckError::refused);
        }
        auto next = pushLogin(!c.ownerLogin);
        if (c.ownerLogin) {
            // The owner check is refused; the user turns to the password form.
            ASSERT_TRUE(waitUntil([&] { return owner->reasons.size() == 1; }));
            processUntilIdle();
            auto* usePassword =
                window.widget()->findChild<QPushButton*>(QStringLiteral("btnPasswordLogin"));
            ASSERT_TRUE(usePassword);
            Driver(window.widget()).tap(usePassword);
            processUntilIdle();
            ASSERT_EQ(next->loginMode(), LoginMode::password);
        }
        LoginView* form = next->passLoginView();
        if (&c == &cases[0]) savePicture("login-remembered-password", window.widget());
        EXPECT_EQ(form->tfUsername()->text(), QString::fromStdString(demo.loginName));
        EXPECT_TRUE(form->btnRemember()->property("selected").toBool());
        // With the owner login on the field stays empty, although the name and the remember mark
        // are still filled in.
        EXPECT_EQ(form->tfPassword()->text().toStdString(), c.filled ? demo.password : "");
        // Still only the login from the start of the test: filling the form must not submit it.
        EXPECT_EQ(requestsTo("/appLogin"), 1u);
    }

    // The filled form logs in as it stands; with remember off nothing is kept.
    (void)DB::shared().execute(R"(DELETE FROM "system_settings")");
    nav->popToRoot(false);
    processUntilIdle();
    auto again = pushLogin();
    typeInto(again->passLoginView()->tfCaptcha(), QString::fromStdString(captchaCode(*again)));
    // The mark is on from the remembered account, so this single tap turns it off. The password is
    // not typed; it is the one the form filled in from the sealed row.
    Driver(window.widget()).tap(again->passLoginView()->btnRemember());
    Driver(window.widget()).tap(again->passLoginView()->btnLogin());
    ASSERT_TRUE(waitUntil([&] { return Env::isLoggedIn(); }));
    EXPECT_EQ(field(lastBody("/appLogin"), "password"), demo.password);
    row = storedRow(kBroker, demo.loginName);
    ASSERT_TRUE(row);
    // Logging in with remember off keeps the account's row but removes its sealed password. The
    // next form therefore still names the user, with an empty password field and the mark off.
    EXPECT_FALSE(row->password);
    Env::setAccount(nullptr);
    auto third = pushLogin();
    EXPECT_EQ(third->passLoginView()->tfUsername()->text(), QString::fromStdString(demo.loginName));
    EXPECT_TRUE(third->passLoginView()->tfPassword()->text().isEmpty());
    EXPECT_FALSE(third->passLoginView()->btnRemember()->property("selected").toBool());
}

// The only saved account belongs to another broker and does have a password. The form may borrow
// the user name, but neither the password nor the remember mark may cross over to the launch
// broker.
TEST_F(LoginScreenTest, AnotherBrokersNewestAccountNamesTheUserButBringsNoPassword) {
    AccountModel other;
    other.config = config("别家期货");
    other.company = "别家期货";
    other.username = "elsewhere";
    other.password = "Secret123";
    other.logTime = 500;
    // Saving must succeed, password included; otherwise the missing password on the form would
    // prove nothing.
    ASSERT_TRUE(SavedAccounts::save(other, DB::shared(), *secrets));
    auto login = pushLogin();
    EXPECT_EQ(login->passLoginView()->tfCompany()->text(), QString::fromUtf8(kBroker));
    EXPECT_EQ(login->passLoginView()->tfUsername()->text(), QStringLiteral("elsewhere"));
    EXPECT_FALSE(login->passLoginView()->btnRemember()->property("selected").toBool());
    EXPECT_FALSE(login->passLoginView()->accountModel()->storedPassword);
}

// The user who logged in last is named on the next form, after a logout as after a restart, also
// when they logged in at another broker than the launch server's: the company field names the
// launch server's broker, and a remembered password comes only with its own broker.
TEST_F(LoginScreenTest, TheLastUserIsNamedAfterALogoutAndARestartWhateverTheirBroker) {
    AccountModel earlier;
    earlier.config = config(kBroker);
    earlier.company = kBroker;
    earlier.username = "earlier";
    // A low logTime makes this account the older one. Before the login below it is the only
    // account and so the one named; afterwards the demo account has a later time and takes its
    // place.
    earlier.logTime = 100;
    ASSERT_TRUE(SavedAccounts::save(earlier, DB::shared(), *secrets));
    std::function<void(const CompanyModel&)> choose;
    // Replaces the broker picker with a blank screen and keeps its completion callback, so the
    // test can choose a broker by calling choose directly, without working through a list.
    ShellEnv::router().registerRoute<routes::SelectCompany>(
        [&](const routes::SelectCompany& route) {
            choose = route.completion;
            return ui::Screen::make<ui::Screen>();
        });

    auto login = pushLogin();
    LoginView* form = login->passLoginView();
    EXPECT_EQ(form->tfUsername()->text(), QStringLiteral("earlier"));
    Driver(window.widget()).tap(form->tfCompany()->rightView());
    tick(std::chrono::seconds(1));  // the picker slides in
    ASSERT_TRUE(choose);
    const std::string launchCaptcha = form->imageCaptcha()->imageId;
    choose(CompanyModel::fromConfig(config("别家期货")));
    // The captcha is fetched anew for the chosen broker. The wait is for another imageId, since
    // the launch broker's captcha may still be on show and its code would be the wrong one to
    // type.
    ASSERT_TRUE(waitUntil(
        [&] { return captchaShown(*login) && form->imageCaptcha()->imageId != launchCaptcha; }));
    // Remember is on, so the sealed password is stored with the other broker's row. That row is
    // what the last case below finds when the app starts on that broker.
    loginThroughForm(*login, demo.password, true);
    ASSERT_TRUE(waitUntil([&] { return Env::isLoggedIn(); }));
    ASSERT_TRUE(storedRow("别家期货", demo.loginName));
    processUntilIdle();

    Utils::logout();
    processUntilIdle();
    ASSERT_FALSE(Env::isLoggedIn());

    struct Case {
        const char* when;
        const char* launchBroker;
        bool remembered;  // the remember mark and the sealed password come along
    };
    // The password follows the broker and the name does not: on the launch broker the user is
    // named without password or mark, and both come back only when the app starts on the broker
    // they were saved for.
    const Case cases[] = {
        {"after the logout", kBroker, false},
        {"after a restart", kBroker, false},
        {"after a restart on the user's broker", "别家期货", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        // The first row goes straight on from the logout, with the config left as it is. The
        // others drop the screen and the account and set the launch broker again, as a new start
        // would.
        if (std::string_view(c.when) != "after the logout") {
            nav->popToRoot(false);
            processUntilIdle();
            Env::setAccount(nullptr);
            Env::setCurrentConfig(config(c.launchBroker));
        }
        auto next = pushLogin();
        LoginView* shown = next->passLoginView();
        if (&c == &cases[0]) savePicture("login-after-logout", window.widget());
        EXPECT_EQ(shown->tfCompany()->text(), QString::fromUtf8(c.launchBroker));
        EXPECT_EQ(shown->tfUsername()->text(), QString::fromStdString(demo.loginName));
        EXPECT_EQ(shown->tfPassword()->text().toStdString(), c.remembered ? demo.password : "");
        EXPECT_EQ(shown->btnRemember()->property("selected").toBool(), c.remembered);
        EXPECT_EQ(shown->accountModel()->storedPassword.has_value(), c.remembered);
        // The current account must agree with the company field, even though the name on the form
        // was last used at another broker.
        EXPECT_EQ(Env::account()->company, c.launchBroker);
    }
}

TEST_F(LoginScreenTest, ChoosingAnotherBrokerDropsThePasswordAndFetchesItsCaptcha) {
    std::function<void(const CompanyModel&)> choose;
    ShellEnv::router().registerRoute<routes::SelectCompany>(
        [&](const routes::SelectCompany& route) {
            choose = route.completion;
            return ui::Screen::make<ui::Screen>();
        });
    saveAccount(demo.password);
    auto login = pushLogin();
    LoginView* form = login->passLoginView();
    EXPECT_TRUE(form->accountModel()->storedPassword);
    EXPECT_TRUE(form->btnRemember()->property("selected").toBool());
    Driver(window.widget()).tap(form->tfCompany()->rightView());
    tick(std::chrono::seconds(1));  // the picker slides in
    ASSERT_TRUE(choose);
    // Counted after the screen and the picker have opened, so requests made up to here are in the
    // baseline and the change of broker must add exactly one.
    const std::size_t captchas = requestsTo("/getCaptchaImageCode");

    // The remembered password of one broker never goes with the account to another.
    choose(CompanyModel::fromConfig(config("别家期货")));
    processUntilIdle();
    EXPECT_EQ(form->tfCompany()->text(), QString::fromUtf8("别家期货"));
    // The password has to go from the model as well as from the field. If the stored one stayed in
    // the model, a login could still send it to the other broker.
    EXPECT_FALSE(form->accountModel()->storedPassword);
    EXPECT_FALSE(form->accountModel()->password);
    EXPECT_TRUE(form->tfPassword()->text().isEmpty());
    EXPECT_FALSE(form->btnRemember()->property("selected").toBool());
    EXPECT_EQ(Env::account()->company, "别家期货");
    EXPECT_TRUE(waitUntil([&] { return requestsTo("/getCaptchaImageCode") == captchas + 1; }));

    // Back at the first broker, its own saved account comes back.
    choose(CompanyModel::fromConfig(config(kBroker)));
    processUntilIdle();
    // The saved row was not touched by the detour: choosing the first broker again finds it and
    // brings back its password.
    EXPECT_TRUE(form->accountModel()->storedPassword);
    EXPECT_EQ(form->tfUsername()->text(), QString::fromStdString(demo.loginName));
}

// The saved accounts with servers are offered by a drop-down at the end of the user-name field;
// the picker opens on the current account's row, and the account picked becomes the current one
// with its broker's servers and logs in.
TEST_F(LoginScreenTest, APickedSavedAccountBecomesCurrentWithItsBrokersServersAndLogsIn) {
    const std::string otherBroker = "别家期货";
    Env::setConfigList({config(kBroker), config(otherBroker)});
    // Stores an account with a chosen login time, with or without its broker's config. The time
    // sets the order in the picker, and the config decides whether the account is offered there.
    auto save = [&](const std::string& company, const std::string& user, bool servers,
                    double logTime) {
        AccountModel a;
        if (servers) a.config = config(company);
        a.company = company;
        a.username = user;
        a.logTime = logTime;
        ASSERT_TRUE(SavedAccounts::save(a, DB::shared(), *secrets));
    };
    // An account without servers is never offered.
    save("停业期货", "lost", false, 100);
    auto first = pushLogin(false);
    // With no account to offer, the field has no drop-down and nothing at its right end, so there
    // is no button that would open an empty picker.
    EXPECT_FALSE(first->passLoginView()->accountDropDown());
    EXPECT_FALSE(first->passLoginView()->tfUsername()->rightView());
    nav->popToRoot(false);
    processUntilIdle();

    save(kBroker, "someone", true, 500);
    save(otherBroker, demo.loginName, true, 300);
    auto login = pushLogin();
    LoginView* form = login->passLoginView();
    ASSERT_TRUE(form->accountDropDown());
    PickerViewKeyboard* keyboard = form->accountsKeyboard();
    std::vector<std::pair<QString, QString>> rows;
    for (auto* row : keyboard->rowViews())
        rows.emplace_back(row->companyLabel()->text(), row->accountLabel()->text());
    // The later login comes first: 500 stands above 300. The account without servers is left out,
    // even though it is still in the database.
    EXPECT_EQ(rows,
              (std::vector<std::pair<QString, QString>>{
                  {QString::fromUtf8(kBroker), "someone"},
                  {QString::fromStdString(otherBroker), QString::fromStdString(demo.loginName)}}));

    WheelView* wheel = keyboard->picker();
    auto open = [&] {
        // With two rows, 1 minus the selected row is the other one, 0 becoming 1 and 1 becoming 0.
        // The wheel is moved off on purpose, so that the row seen after opening was set by the
        // opening and not left over.
        wheel->selectRow(1 - wheel->selectedRow());  // away from where it should open
        driver().tap(form->accountDropDown());
        tick(std::chrono::seconds(1));  // the picker slides up
        EXPECT_EQ(ui::shownInputView(form), keyboard);
    };
    open();
    EXPECT_EQ(wheel->selectedRow(), 0);  // "someone" at the launch broker, the current account
    EXPECT_EQ(keyboard->titleLabel()->text(), QString::fromUtf8("请选择资金账号"));
    saveLightAndDark("login-account-picker");
    expectReadable(nullptr, "(account picker)");
    // Esc puts the picker away as its close key does, on the login screen and without a pick.
    driver().key(Qt::Key_Escape);
    tick(std::chrono::seconds(1));
    // Esc takes only the picker away. The login screen stays on top and the name is unchanged, so
    // putting the picker away does not count as a pick.
    EXPECT_FALSE(ui::shownInputView(form));
    EXPECT_EQ(nav->top(), login.get());
    EXPECT_EQ(form->tfUsername()->text(), QStringLiteral("someone"));
    open();

    // The row below the band turns in and, once at rest, is picked.
    driver().tap(wheel->viewport(), wheel->centreBand().center() + QPoint(0, 44));
    // The tap lands 44 points below the centre of the band, on the second row. The pick is made
    // once the wheel has come to rest, so time is moved on before the form is checked.
    tick(std::chrono::milliseconds(300));
    EXPECT_EQ(form->tfCompany()->text(), QString::fromStdString(otherBroker));
    EXPECT_EQ(form->tfUsername()->text(), QString::fromStdString(demo.loginName));
    ASSERT_TRUE(Env::account());
    EXPECT_EQ(Env::account()->company, otherBroker);
    EXPECT_EQ(Env::account()->username, demo.loginName);
    // The whole config is compared and not just the company name, because the login below must go
    // to the servers of the picked account's broker.
    EXPECT_EQ(Env::account()->config, config(otherBroker));
    // The pick is made: the picker goes down by itself.
    tick(std::chrono::seconds(1));
    EXPECT_FALSE(ui::shownInputView(form));
    saveLightAndDark("login-account-picked");
    open();
    EXPECT_EQ(wheel->selectedRow(), 1);  // now the picked account's row
    driver().tap(keyboard->closeButton());
    tick(std::chrono::seconds(1));

    loginThroughForm(*login, demo.password, false);
    ASSERT_TRUE(waitUntil([&] { return Env::isLoggedIn(); }));
    EXPECT_EQ(field(lastBody("/appLogin"), "loginName"), demo.loginName);
    auto row = storedRow(otherBroker, demo.loginName);
    ASSERT_TRUE(row);
    // The row was saved with time 300; a greater value shows that the login renewed the existing
    // row, which moves the account ahead as the last one used.
    EXPECT_GT(row->logTime, 300);
}

TEST_F(LoginScreenTest, ATransportFailureIsToldAndTheOverlayGoes) {
    auto login = pushLogin(false);
    AccountModel unreachable;
    unreachable.config = config(kBroker);
    // Points the login at a local port on which nothing listens, so the connection itself fails
    // and no answer, not even a refusal, comes back.
    unreachable.config->app.restful = "http://127.0.0.1:" + std::to_string(closedPort());
    unreachable.company = kBroker;
    unreachable.username = demo.loginName;
    unreachable.password = demo.password;
    // Calls the screen directly with a complete account, past the form with its checks and
    // captcha, so that what fails is the transport and nothing before it.
    login->login(unreachable);
    ASSERT_TRUE(waitUntil([&] { return shows(QString::fromUtf8("网络错误")); }));
    EXPECT_FALSE(ui::HUD::shared().loadingOverlay(""));
    EXPECT_FALSE(Env::isLoggedIn());
    EXPECT_EQ(nav->top(), login.get());
}

// Puts the three outcomes of the owner check through one screen in turn: refused, cancelled and
// passed. Only the last may send a request, and that request carries the opened password without
// captcha fields.
TEST_F(LoginScreenTest, OwnerLoginUsesTheSealedPasswordOnlyAfterTheOwnerCheckAndSendsNoCaptcha) {
    saveAccount(demo.password);
    enableOwnerLogin();
    // Must be set before the push, since the check runs by itself on the first appearance and
    // would otherwise find the fixture's own answer.
    owner->answer = platform::make_error_code(platform::OwnerCheckError::refused);
    auto login = pushLogin(false);
    EXPECT_EQ(login->loginMode(), LoginMode::fingerprint);
    EXPECT_TRUE(shows(QString::fromUtf8("指纹登录")));
    savePicture("login-owner-check", window.widget());
    // The check starts by itself on the first appearance; a refusal changes nothing but is told.
    ASSERT_TRUE(waitUntil([&] { return owner->reasons.size() == 1; }));
    EXPECT_EQ(owner->reasons[0], "设备所有者验证");
    processUntilIdle();
    EXPECT_EQ(requestsTo("/appLogin"), 0u);
    EXPECT_EQ(nav->top(), login.get());
    EXPECT_TRUE(shows(QString::fromUtf8(LoginGate::kOwnerRefused)));
    // A question put away unanswered says nothing.
    advance(std::chrono::seconds(3));
    // The time passed just before lets the refusal's message run out, so a refusal text found
    // after this tap could only come from the cancelled check.
    owner->answer = platform::make_error_code(platform::OwnerCheckError::cancelled);
    Driver(window.widget()).tap(login->currentFingerprintVC()->fingerprintButton());
    processUntilIdle();
    EXPECT_EQ(owner->reasons.size(), 2u);
    EXPECT_FALSE(shows(QString::fromUtf8(LoginGate::kOwnerRefused)));
    EXPECT_EQ(requestsTo("/appLogin"), 0u);

    // An empty answer means no error: the check passes, and the sealed password may be opened and
    // sent.
    owner->answer.reset();
    Driver(window.widget()).tap(login->currentFingerprintVC()->fingerprintButton());
    ASSERT_TRUE(waitUntil([&] { return Env::isLoggedIn(); }));
    const auto body = lastBody("/appLogin");
    EXPECT_FALSE(body.contains("imageId"));
    EXPECT_FALSE(body.contains("imageCode"));
    EXPECT_EQ(field(body, "password"), demo.password);
    EXPECT_EQ(loginSuccessRuns, 1);
}

// With no password stored there is nothing for an owner check to unlock, so the fingerprint button
// asks for the password in an alert. A login that succeeds this way stores it sealed, ready for
// the next time.
TEST_F(LoginScreenTest, OwnerLoginWithoutAStoredPasswordAsksForItOnceAndRemembersIt) {
    saveAccount(std::nullopt);
    enableOwnerLogin();
    auto login = pushLogin(false);
    processUntilIdle();
    EXPECT_TRUE(owner->reasons.empty());  // nothing starts by itself
    auto fingerprint = login->currentFingerprintVC();
    ASSERT_TRUE(fingerprint);
    EXPECT_EQ(fingerprint->lbl2()->text(), QString::fromStdString(demo.loginName));

    // One round of the alert: tap the fingerprint button, type the text and confirm. If no alert
    // appears the lambda records the failure and returns, since the lines after it would work on a
    // null pointer.
    auto answer = [&](const QString& text) {
        Driver(window.widget()).tap(fingerprint->fingerprintButton());
        processUntilIdle();
        ui::AlertController* alert = fingerprint->passwordAlert();
        EXPECT_TRUE(alert);
        if (!alert) return;
        // The alert's title names broker and user, so it is plain whose password is being asked
        // for.
        EXPECT_EQ(alert->titleLabel()->text(),
                  QString::fromUtf8(kBroker) + " " + QString::fromStdString(demo.loginName));
        auto* field = alert->findChild<QLineEdit*>(QStringLiteral("alertPassword"));
        Driver(window.widget()).type(field, text);
        if (text.trimmed().isEmpty()) savePicture("login-owner-password-alert", window.widget());
        Driver(window.widget()).tap(alert->button(1));
        processUntilIdle();
    };
    // Blanks and a tab count as no password, so nothing is sent. The next call taps the button
    // again and must get the alert once more.
    answer(QStringLiteral("  \t "));
    EXPECT_EQ(requestsTo("/appLogin"), 0u);

    answer(QString::fromStdString(demo.password));
    ASSERT_TRUE(waitUntil([&] { return Env::isLoggedIn(); }));
    EXPECT_TRUE(owner->reasons.empty());  // no owner check on this path
    EXPECT_FALSE(lastBody("/appLogin").contains("imageId"));
    auto row = storedRow(kBroker, demo.loginName);
    // The row began without a password; it has one now although no remember button was tapped on
    // this path.
    ASSERT_TRUE(row && row->password);
    EXPECT_EQ(secrets->open(*row->password, SavedAccounts::sealContext(kBroker, demo.loginName)),
              demo.password);
}

TEST_F(LoginScreenTest, WithoutAWayToCheckTheOwnerNothingHappens) {
    saveAccount(demo.password);
    enableOwnerLogin();
    // Without a means to check the owner, the saved password must stay unused: the tap starts no
    // check, sends no request and does not fall back to asking for the password in an alert.
    owner->available = false;
    auto login = pushLogin(false);
    processUntilIdle();
    Driver(window.widget()).tap(login->currentFingerprintVC()->fingerprintButton());
    processUntilIdle();
    EXPECT_TRUE(owner->reasons.empty());
    EXPECT_EQ(requestsTo("/appLogin"), 0u);
    EXPECT_FALSE(login->currentFingerprintVC()->passwordAlert());
}

// Without a saved account, be no broker chosen yet or one chosen before any login, there is
// nobody to log in: the list is empty and the fingerprint button brings the password form, saying
// why.
TEST_F(LoginScreenTest, WithoutASavedAccountTheOwnerLoginShowsAnEmptyListAndGoesToThePasswordForm) {
    enableOwnerLogin();
    // Both rounds must end alike, because it is the missing saved account that counts and not the
    // missing broker. Enabling the owner login once before the loop covers both.
    for (const bool brokerChosen : {false, true}) {
        SCOPED_TRACE(brokerChosen ? "a broker chosen" : "no broker chosen");
        Env::setCurrentConfig(brokerChosen ? std::optional(config(kBroker)) : std::nullopt);
        auto login = pushLogin(false);
        auto fingerprint = login->currentFingerprintVC();
        ASSERT_TRUE(fingerprint);
        EXPECT_TRUE(fingerprint->accounts().empty());
        EXPECT_TRUE(fingerprint->lbl1()->text().isEmpty());
        EXPECT_TRUE(fingerprint->lbl2()->text().isEmpty());
        // The first tap on the top view opens the account list and the second closes it, with the
        // arrow turning to match. The open list keeps a height of 44 even with no accounts in it.
        Driver(window.widget()).tap(fingerprint->topView());
        processUntilIdle();
        EXPECT_TRUE(fingerprint->showAllAccounts());
        EXPECT_EQ(fingerprint->tableView()->height(), 44);
        EXPECT_EQ(fingerprint->arrowImageView()->property("imageName"),
                  QStringLiteral("i.arrow.up"));
        Driver(window.widget()).tap(fingerprint->topView());
        processUntilIdle();
        EXPECT_FALSE(fingerprint->showAllAccounts());
        EXPECT_EQ(fingerprint->arrowImageView()->property("imageName"),
                  QStringLiteral("i.arrow.down"));
        Driver(window.widget()).tap(fingerprint->fingerprintButton());
        processUntilIdle();
        EXPECT_TRUE(owner->reasons.empty());
        EXPECT_FALSE(fingerprint->passwordAlert());
        EXPECT_EQ(login->loginMode(), LoginMode::password);
        EXPECT_TRUE(shows(QString::fromUtf8("密码登录")));
        EXPECT_TRUE(shows(QString::fromUtf8(FingerprintVC::kNoSavedAccount)));
        // Going over to the password form removes the fingerprint child. The fingerprint pointer
        // taken above must not be relied on to match the screen's current child from here on.
        EXPECT_FALSE(login->currentFingerprintVC());
        EXPECT_EQ(requestsTo("/appLogin"), 0u);
        nav->popToRoot(false);
        // Lets the messages of this round run out, so the next round cannot find its texts already
        // on show.
        advance(std::chrono::seconds(3));
    }
}

// The owner child lives only as long as its mode: it is dropped on the way to the password form
// and made anew on the way back. The switch button is visible only in password mode, where there
// is something to go back to.
TEST_F(LoginScreenTest, SwitchingModesMakesANewOwnerChildAndTheButtonFollowsTheMode) {
    enableOwnerLogin();
    auto login = pushLogin(false);
    auto first = login->currentFingerprintVC();
    ASSERT_TRUE(first);
    EXPECT_FALSE(login->btnFingerprint()->isVisible());
    Driver(window.widget()).tap(Driver(window.widget()).byName(QStringLiteral("btnPasswordLogin")));
    processUntilIdle();
    EXPECT_EQ(login->loginMode(), LoginMode::password);
    EXPECT_TRUE(shows(QString::fromUtf8("密码登录")));
    EXPECT_FALSE(login->currentFingerprintVC());
    EXPECT_TRUE(login->btnFingerprint()->isVisible());
    Driver(window.widget()).tap(login->btnFingerprint());
    processUntilIdle();
    EXPECT_EQ(login->loginMode(), LoginMode::fingerprint);
    ASSERT_TRUE(login->currentFingerprintVC());
    EXPECT_NE(login->currentFingerprintVC(), first);
}

TEST_F(LoginScreenTest, WithoutOwnerLoginThereIsNoSwitchAndTheBackButtonFollowsTheReloginFlag) {
    auto login = pushLogin(false);
    EXPECT_EQ(login->loginMode(), LoginMode::password);
    EXPECT_FALSE(login->btnFingerprint());
    EXPECT_FALSE(login->navView()->btnLeft()->isVisible());
    nav->popToRoot(false);
    // The flag is cleared before the next screen is pushed. While a new login is required there is
    // no way back, so the button is hidden; with the flag off the screen can be left.
    Utils::setNeedsRelogin(false);
    auto later = pushLogin(false);
    EXPECT_TRUE(later->navView()->btnLeft()->isVisible());
}

TEST_F(LoginScreenTest, TheClockWarningComparesInstants) {
    // One instant serves the four comparisons, so no time passes between them and the limit can be
    // tested to the second. A gap of 60 seconds is still accepted and 61 is not, whichever clock
    // is ahead.
    const auto t = std::chrono::system_clock::now();
    EXPECT_FALSE(clocksDisagree(t + std::chrono::seconds(60), t));
    EXPECT_TRUE(clocksDisagree(t + std::chrono::seconds(61), t));
    EXPECT_TRUE(clocksDisagree(t - std::chrono::seconds(61), t));
    EXPECT_FALSE(clocksDisagree(t, t));
}

TEST_F(LoginScreenTest, AForcedLogoutMessageShowsOnceAndTheClockWarningFollows) {
    const QString warning =
        QString::fromStdString(AppInfo::displayName()) +
        QString::fromUtf8("：检测到本地时间与服务器时间不同步，请在设置中校准本地时间。");
    // The device clock is tied to the server's time and runs 61 seconds ahead of it, one second
    // over the limit, so the warning is due however long the test takes.
    deviceClock = [] { return TimeServer::shared().now() + std::chrono::seconds(61); };
    Env::setLogoutReason("您的账号已在其他设备登录");
    pushLogin(false);
    EXPECT_TRUE(shows(QString::fromUtf8("您的账号已在其他设备登录")));
    // Showing the reason uses it up, so a login screen opened later does not repeat it.
    EXPECT_FALSE(Env::logoutReason());
    EXPECT_FALSE(shows(warning));
    // The warning takes its turn once the reason's two seconds are over.
    tick(std::chrono::milliseconds(2300));
    EXPECT_TRUE(shows(warning));

    // In step with the server: no warning.
    ui::HUD::hideAll();
    // Gives messages still waiting their turn the time to come and go. The clock is then set to
    // exactly 60 seconds ahead, the largest gap that brings no warning.
    tick(std::chrono::seconds(10));
    deviceClock = [] { return TimeServer::shared().now() + std::chrono::seconds(60); };
    nav->popToRoot(false);
    pushLogin(false);
    tick(std::chrono::seconds(5));
    EXPECT_FALSE(shows(warning));
}

// The reason of a forced logout stands its whole two seconds, alone or after a toast the login
// screen met in the middle; the clock warning takes its turn after it, never over it.
TEST_F(LoginScreenTest, AForcedLogoutReasonStandsItsWholeTimeBeforeTheClockWarning) {
    const QString reason = QString::fromUtf8("您的账号已在其他设备登录");
    const QString warning =
        QString::fromStdString(AppInfo::displayName()) +
        QString::fromUtf8("：检测到本地时间与服务器时间不同步，请在设置中校准本地时间。");
    // Looks for an overlay that shows exactly this text at this moment. One that has finished or
    // has left the view does not count, even if its widget still exists, and null means that the
    // text is not standing.
    const auto standing = [&](const QString& text) -> ui::ProgressOverlay* {
        // The overlay declares no meta-object of its own: each widget is asked what it is.
        for (auto* widget : window.widget()->findChildren<QWidget*>()) {
            auto* o = dynamic_cast<ui::ProgressOverlay*>(widget);
            if (o && o->isInView() && !o->isFinished() &&
                o->mode() == ui::ProgressOverlay::Mode::text && o->labelText() == text)
                return o;
        }
        return nullptr;
    };
    deviceClock = [] { return TimeServer::shared().now() + std::chrono::seconds(61); };
    for (const bool afterAnother : {false, true}) {
        SCOPED_TRACE(afterAnother ? "after a toast in the middle" : "alone");
        if (afterAnother) {
            // A toast of two seconds is placed in the middle and half of it is let pass, so the
            // reason arrives while another message is still up and must not lose any of its own
            // time to it.
            ui::HUD::toast("网络错误", ui::ToastPosition::center, 2.0);
            tick(std::chrono::seconds(1));
        }
        Env::setLogoutReason(reason.toStdString());
        pushLogin(false);
        constexpr auto step = std::chrono::milliseconds(20);
        // A QPointer turns null when its widget is deleted. A raw pointer could still hold the old
        // address, and a new overlay made there would be mistaken for the reason's.
        QPointer<ui::ProgressOverlay> reasonBox;
        int reasonSteps = 0;
        bool warned = false;
        // Looks at the screen every 20 milliseconds and stops at the first sight of the warning.
        // The limit of 400 steps is 8 seconds, so a warning that never comes ends the loop and
        // fails the check after it.
        for (int i = 0; i < 400 && !warned; ++i) {
            ui::ProgressOverlay* r = standing(reason);
            ui::ProgressOverlay* w = standing(warning);
            if (r) {
                // Ten steps after the reason is first seen are 200 milliseconds, and the round
                // that starts with a toast takes no picture.
                if (reasonSteps == 10 && !afterAnother)
                    savePicture("login-forced-logout-reason", window.widget());
                reasonBox = r;
                ++reasonSteps;
            }
            EXPECT_FALSE(r && w) << "both stand at step " << i;
            // The warning must have an overlay of its own. Finding it in the reason's would mean
            // that the text was swapped while the reason's box still stood.
            EXPECT_FALSE(w && w == reasonBox.data()) << "the warning took the reason's place";
            warned = w != nullptr;
            tick(step);
        }
        EXPECT_TRUE(reasonBox);
        // Sampling every 20 milliseconds can miss a little at either end of the two seconds, so 98
        // steps, 98 times 20 or 1960 milliseconds, are enough.
        EXPECT_GE(reasonSteps * step, std::chrono::milliseconds(1960));
        EXPECT_TRUE(warned);
        ui::HUD::hideAll();
        tick(std::chrono::seconds(10));
        nav->popToRoot(false);
        processUntilIdle();
    }
    deviceClock = [] { return TimeServer::shared().now(); };
}

TEST_F(LoginScreenTest, TheRegisterButtonOpensOnlyTheBrokersWebAddress) {
    auto services = std::make_unique<platform::RecordingSystemServices>();
    // The raw pointer is taken before the ownership moves to install. It is good only until other
    // services are installed, so the recorded links are checked before the last line replaces
    // them.
    auto* recorded = services.get();
    platform::SystemServices::install(std::move(services));
    for (const char* link : {"https://broker.example/register", "javascript:alert(1)", ""}) {
        AppConfig c = config(kBroker);
        c.links.reset();
        // The empty string stands for a broker with no links at all: the map is left unset and
        // does not hold an empty entry. The tap must then open nothing, just as with the
        // javascript link.
        if (*link) c.links = std::map<std::string, std::string>{{"register", link}};
        Env::setCurrentConfig(c);
        Env::setAccount(nullptr);
        pushLogin(false);
        Driver(window.widget())
            .tap(Driver(window.widget()).byText(QString::fromUtf8("新用户注册")));
        nav->popToRoot(false);
        processUntilIdle();
    }
    // ElementsAre wants the list to match in full, so this also proves that the other two taps
    // opened nothing.
    EXPECT_THAT(recorded->openedUrls, ::testing::ElementsAre("https://broker.example/register"));
    platform::SystemServices::install(std::make_unique<platform::RecordingSystemServices>());
}

// The form as it first shows, empty fields with their placeholders, and with owner login on.
TEST_F(LoginScreenTest, TheFormIsReadableInBothThemes) {
    // Builds the screen afresh on each call. It is also handed to expectReadableInBothThemes, so
    // it pops the previous screen first to keep login screens from piling up.
    const auto show = [&] {
        nav->popToRoot(false);
        pushLogin();
    };
    show();
    expectReadableInBothThemes(show);
    // Owner login and the saved account are both in place before the screen is rebuilt, so it
    // opens with an account to show.
    enableOwnerLogin();
    saveAccount(demo.password);
    show();
    expectReadable(nullptr, "(owner login)");
}

// The fields' frames have corners rounded by 2 points and the login button's grey by 5: a field's
// frame bends in at its corners, and the button's corners show what lies behind it.
TEST_F(LoginScreenTest, TheFieldsAndTheLoginButtonHaveRoundedCorners) {
    auto login = pushLogin();
    LoginView* form = login->passLoginView();
    processUntilIdle();
    // One picture serves all the comparisons, so the colours come from the same moment. It is
    // taken after processUntilIdle, when the layout has settled.
    const QImage shot = window.widget()->grab().toImage();
    auto pixel = [&](QWidget* widget, QPoint at) {
        // Widget positions are in points and the picture is in device pixels, so the position is
        // scaled after it is mapped to the window. A point that maps to (10, 20) is read at (20,
        // 40) when the ratio is 2.
        return shot.pixel(widget->mapTo(window.widget(), at) * shot.devicePixelRatio());
    };
    for (QWidget* field : std::initializer_list<QWidget*>{form->tfUsername(), form->tfPassword()}) {
        const int w = field->width();
        // The colour in the middle of the field, one point below its top edge, is the reference.
        // Near the corners the rounded frame dips to that same height, so the pixels there must
        // differ; with square corners they would match.
        const QRgb inside = pixel(field, {w / 2, 1});
        EXPECT_NE(pixel(field, {1, 1}), inside) << field->objectName().toStdString();
        EXPECT_NE(pixel(field, {w - 2, 1}), inside) << field->objectName().toStdString();
    }
    QWidget* button = form->btnLogin();
    const int w = button->width();
    const QRgb grey = ui::namedQColor("c.btn.gray").rgb();
    // The grey is checked at the middle of the top and left edges first. This shows that the
    // button fills its rectangle right up to the border, so a different colour in the corners
    // comes from the rounding and not from a margin.
    EXPECT_EQ(pixel(button, {w / 2, 0}), grey);
    EXPECT_EQ(pixel(button, {0, button->height() / 2}), grey);
    EXPECT_NE(pixel(button, {0, 0}), grey);
    EXPECT_NE(pixel(button, {w - 1, 0}), grey);
}

TEST_F(LoginScreenTest, TheForgottenPasswordButtonTellsWhomToAsk) {
    pushLogin(false);
    Driver(window.widget()).tap(Driver(window.widget()).byText(QString::fromUtf8("忘记密码?")));
    // The answer needs nothing typed into the form: working off the pending events is enough for
    // the message to appear.
    processUntilIdle();
    EXPECT_TRUE(shows(QString::fromUtf8("请联系管理员")));
}

}  // namespace
}  // namespace fc
