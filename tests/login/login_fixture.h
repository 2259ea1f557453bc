#pragma once

// The login tests' world: the demo broker on its own thread, a phone window with a navigation
// stack, the app's database with the accounts and settings tables, a secret store of the test's
// own, and a recording device-owner check.

#include <QtWidgets/qlabel.h>
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "db/db.h"
#include "login/login_vc.h"
#include "login/saved_accounts.h"
#include "model/env.h"
#include "net/demo_client.h"
#include "net/time_server.h"
#include "platform/owner_authenticator.h"
#include "platform/secret_store.h"
#include "shell/utils.h"
#include "store/settings_tables.h"
#include "store/system_setting.h"
#include "support/screen_fixture.h"
#include "support/ui_driver.h"
#include "ui/hud.h"
#include "ui/navigation_controller.h"
#include "ui/window.h"

namespace fc::testing {

// Answers every check as told and records what it was asked.
class RecordingAuthenticator : public platform::OwnerAuthenticator {
public:
    bool available = true;
    std::optional<std::error_code> answer;  // nothing: the owner is confirmed
    std::vector<std::string> reasons;

    bool canEvaluate() override { return available; }
    void evaluate(std::string reason, platform::OwnerCheckReply reply) override {
        reasons.push_back(std::move(reason));
        platform::MainLoop::shared().post([reply = std::move(reply), a = answer] { reply(a); });
    }
};

inline constexpr const char* kBroker = "演示期货";

class LoginTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        Utils::setNeedsRelogin(true);
        auto& db = DB::shared();
        db.createTables({&SavedAccounts::table()});
        db.createTables(settingsTables());
        (void)db.execute(R"(DELETE FROM "accounts")");
        (void)db.execute(R"(DELETE FROM "system_settings")");
        secrets = std::make_unique<platform::SecretStore>(dir.path() / "secret.key");
        // The login screens keep their accounts where the app does, in the process's database.
        changeServices([&](AppContext::Services& s) {
            s.db = &DB::shared();
            s.secrets = secrets.get();
        });
        auto recording = std::make_unique<RecordingAuthenticator>();
        owner = recording.get();
        platform::OwnerAuthenticator::install(std::move(recording));
        Env::setCurrentConfig(config(kBroker));
        demo = broker.engine().demoAccounts()[0];
        home = ui::Screen::make<ui::Screen>();
        showStack(home);
    }

    void TearDown() override {
        home.reset();
        ScreenFixture::TearDown();
    }

    AppConfig config(const std::string& name) {
        return *json::decode<AppConfig>(boost::json::value(broker.transport().selfConfig(name)));
    }

    void enableOwnerLogin() {
        ASSERT_TRUE(SystemSetting::save(
            SystemSetting::switchSetting(SettingGroup::exchange, SettingTitle::fingerprint, 1,
                                         {"关", "开"}),
            DB::shared()));
    }

    // A saved account of the demo user at the demo broker.
    void saveAccount(std::optional<std::string> password, double logTime = 100) {
        AccountModel a;
        a.config = config(kBroker);
        a.company = kBroker;
        a.username = demo.loginName;
        a.password = std::move(password);
        a.logTime = logTime;
        ASSERT_TRUE(SavedAccounts::save(a, DB::shared(), *secrets));
    }

    // Pushes a fresh login screen and waits for its first captcha.
    std::shared_ptr<LoginVC> pushLogin(bool waitForCaptcha = true) {
        auto login = ui::Screen::make<LoginVC>(context());
        login->loginSuccess = [this] { ++loginSuccessRuns; };
        nav->push(login, false);
        processUntilIdle();
        if (waitForCaptcha) {
            EXPECT_TRUE(waitUntil([&] { return captchaShown(*login); }));
        }
        return login;
    }

    static bool captchaShown(LoginVC& login) {
        const QLabel* picture = login.passLoginView()->ivCaptcha();
        return login.passLoginView()->imageCaptcha().has_value() && picture->pixmap().width() > 0;
    }

    // The digits of the captcha the form shows.
    static std::string captchaCode(LoginVC& login) {
        return broker::testing::readCaptcha(login.passLoginView()->imageCaptcha()->imageCode);
    }

    // Types into a field, replacing its text.
    void typeInto(QWidget* field, const QString& text) {
        static_cast<QLineEdit*>(field)->clear();
        Driver(window.widget()).type(field, text);
    }

    bool shows(const QString& text) const {
        return Driver(window.widget()).shownTexts().contains(text);
    }

    std::size_t requestsTo(std::string_view path) {
        return broker.transport().requests(path).size();
    }

    boost::json::object lastBody(std::string_view path) {
        auto all = broker.transport().requests(path);
        if (all.empty()) return {};
        return boost::json::parse(all.back().body).as_object();
    }

    // A text field of a request body; empty when absent.
    static std::string field(const boost::json::object& body, std::string_view key) {
        const auto* v = body.if_contains(key);
        return v && v->is_string() ? std::string(v->as_string()) : std::string();
    }

    // Moves the app clock, running timers and Qt's events on the way.
    static void tick(platform::Clock::duration d) {
        platform::MainLoop::shared().advance(d, std::chrono::milliseconds(16));
        processUntilIdle();
    }

    static std::optional<AccountRow> storedRow(const std::string& company,
                                               const std::string& username) {
        return DB::shared().firstRow<AccountRow>(
            R"(SELECT * FROM "accounts" WHERE "company" = ? AND "username" = ?)",
            {company, username});
    }

    DemoBrokerThread& broker = startBroker();
    broker::DemoAccount demo;
    std::unique_ptr<platform::SecretStore> secrets;
    RecordingAuthenticator* owner = nullptr;
    std::shared_ptr<ui::Screen> home;
    int loginSuccessRuns = 0;
};

}  // namespace fc::testing
