/*
 * Tests the password rule on its own, then the change of a password through its screen with a
 * logged-in demo user. The fixture saves the account, logs in and pushes the screen; fill() types
 * the three texts and taps submit. The tests then look at the shown texts, the requests the demo
 * broker received, the stored account row and the login state. A successful change leaves the user
 * logged in until its notice is closed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "login/change_password_vc.h"
#include "login/login_fixture.h"
#include "support/picture.h"
#include "ui/alert_controller.h"

namespace fc {
namespace {

using namespace fc::testing;

// Letters must be ASCII; a digit is any decimal digit, as ICU's \d reads it.
TEST(PasswordRule, NeedsEightAsciiLettersAndDigitsWithEachKind) {
    struct Case {
        const char* password;
        bool ok;
    };
    // Eight characters are the least: "Abcdef1" has seven and fails. One character that is neither
    // letter nor digit fails the whole text, be it a space, "!", "À" or "期".
    const Case cases[] = {
        {"Abcdefg1", true},    {"abcdefg1", false},  {"ABCDEFG1", false},       {"Abcdefgh", false},
        {"Abcdef1", false},    {"Abcdef g1", false}, {"Abcdefg1!", false},      {"Àbcdefg1", false},
        {"Abcdefg期1", false}, {"Abcdefg١", true},   {"Abcdefghijklmn9", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(passwordFollowsRule(c.password), c.ok) << c.password;
    }
}

class ChangePasswordTest : public LoginTest {
protected:
    void SetUp() override {
        // Must come first: it sets demo and the secret store and empties the tables, which the
        // steps below rely on.
        LoginTest::SetUp();
        auto account = std::make_shared<AccountModel>();
        account->config = config(kBroker);
        account->company = kBroker;
        account->username = demo.loginName;
        Env::setAccount(account);
        saveAccount(demo.password);
        ASSERT_TRUE(loginWithCaptcha(demo.loginName, demo.password));
        ASSERT_TRUE(Env::isLoggedIn());
        // The base set this flag to true; with it cleared, a test can tell that the logout sets it
        // again.
        Utils::setNeedsRelogin(false);
        screen = ui::Screen::make<ChangePasswordVC>(context());
        nav->push(screen, false);
        processUntilIdle();
    }
    // Replaces all three texts, so nothing typed by an earlier call remains. A request may still
    // be under way on return, so tests of a sent change go on with waitUntil().
    void fill(const QString& old, const QString& fresh, const QString& again) {
        typeInto(screen->tfPassword0(), old);
        typeInto(screen->tfPassword1(), fresh);
        typeInto(screen->tfPassword2(), again);
        Driver(window.widget()).tap(screen->submitButton());
        processUntilIdle();
    }
    std::shared_ptr<ChangePasswordVC> screen;
};

TEST_F(ChangePasswordTest, ChecksComeInOrderAndTheFormatComesBeforeTheRepetition) {
    struct Case {
        const char* old;
        const char* fresh;
        const char* again;
        const char* message;
    };
    // Each row gets past the checks before its own. The third has both a badly formed new password
    // and an empty repetition, and the format is what is reported.
    const Case cases[] = {
        {"", "Abcdefg1", "Abcdefg1", "请输入原密码"},
        {"x", "", "", "请输入新密码"},
        {"x", "abcdefg1", "", "密码格式错误，应包含大小写字母及数字，长度不得小于8位！"},
        {"x", "Abcdefg1", "", "请再次输入新密码"},
        {"x", "Abcdefg1", "Abcdefg2", "两次输入密码不一致"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        fill(QString::fromUtf8(c.old), QString::fromUtf8(c.fresh), QString::fromUtf8(c.again));
        EXPECT_TRUE(shows(QString::fromUtf8(c.message)));
        ui::HUD::hideAll();
        processUntilIdle();
    }
    // No row got as far as a request, since the checks run before anything is sent.
    EXPECT_EQ(requestsTo("/appAdmin/systemUser/changeCurrentLoginUserPassword"), 0u);
}

TEST_F(ChangePasswordTest, ARefusedChangeKeepsTheUserAndTheTexts) {
    // Blanks only are a password like any other and go as typed.
    fill(QStringLiteral("   "), QStringLiteral("Abcdefg1"), QStringLiteral("Abcdefg1"));
    ASSERT_TRUE(waitUntil([&] { return shows(QString::fromUtf8("原密码错误")); }));
    EXPECT_EQ(field(lastBody("/appAdmin/systemUser/changeCurrentLoginUserPassword"), "oldPassword"),
              "   ");
    EXPECT_TRUE(Env::isLoggedIn());
    EXPECT_EQ(screen->tfPassword1()->text(), QStringLiteral("Abcdefg1"));
    EXPECT_EQ(nav->top(), screen.get());
}

TEST_F(ChangePasswordTest, TheFormIsReadableInBothThemes) {
    expectReadableInBothThemes([&] {
        nav->popToRoot(false);
        screen = pushScreen(ui::Screen::make<ChangePasswordVC>(context()));
    });
}

TEST_F(ChangePasswordTest, ASuccessfulChangeForgetsTheRememberedPasswordAndLogsOut) {
    // Filled for the picture only; fill() clears the field and types the password again.
    typeInto(screen->tfPassword0(), QString::fromStdString(demo.password));
    savePicture("change-password", window.widget());
    fill(QString::fromStdString(demo.password), QStringLiteral("Newpass123"),
         QStringLiteral("Newpass123"));
    ASSERT_TRUE(waitUntil([&] { return shows(QString::fromUtf8("安全提醒")); }));
    EXPECT_TRUE(shows(QString::fromUtf8("你的账号已修改成功，建议退出程序重新登录")));
    // Read while the notice is still open: the password is forgotten when the change is accepted,
    // not at the logout that the button brings.
    auto row = storedRow(kBroker, demo.loginName);
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->password);  // the old password is no use to the owner-check login
    EXPECT_TRUE(Env::isLoggedIn());

    Driver(window.widget()).tap(Driver(window.widget()).byText(QString::fromUtf8("确定")));
    processUntilIdle();
    EXPECT_FALSE(Env::isLoggedIn());
    EXPECT_TRUE(Utils::needsRelogin());

    // The broker takes the new password.
    EXPECT_TRUE(loginWithCaptcha(demo.loginName, "Newpass123"));
    EXPECT_TRUE(Env::isLoggedIn());
}

// The notice of a changed password has no cancel: Esc closes it by its 确定, which logs out.
TEST_F(ChangePasswordTest, EscClosesTheNoticeOfTheChangeAsItsButtonDoes) {
    fill(QString::fromStdString(demo.password), QStringLiteral("Newpass123"),
         QStringLiteral("Newpass123"));
    ASSERT_TRUE(waitUntil([&] { return shows(QString::fromUtf8("安全提醒")); }));
    Driver(window.widget()).key(Qt::Key_Escape);
    processUntilIdle();
    EXPECT_FALSE(shows(QString::fromUtf8("安全提醒")));
    EXPECT_FALSE(Env::isLoggedIn());
    EXPECT_TRUE(Utils::needsRelogin());
}

}  // namespace
}  // namespace fc
