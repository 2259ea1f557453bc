#include "store/account_info_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/env.h"
#include "net/hub_fixture.h"
#include "store/pref.h"
#include "store/settings_tables.h"
#include "store/store_fixture.h"
#include "store/system_setting.h"
#include "support/temp_dir.h"

namespace fc {
namespace {

using namespace fc::testing;
using namespace std::chrono_literals;

std::shared_ptr<const RspTrade> accountPush(const char* degree) {
    boost::json::object m{{"code", "2001"},
                          {"data", {{"riskDegree", degree}, {"riskStrongLine", "120"}}}};
    return std::make_shared<const RspTrade>(boost::json::serialize(m));
}

void logInAs(const std::string& loginName) {
    auto user = std::make_shared<UserInfo>();
    user->loginName = loginName;
    user->token = "T";
    Env::setUserInfo(user);
}

class RiskAlertTest : public ::testing::Test {
protected:
    void SetUp() override {
        Env::reset();
        screens.install();
        db.createTables(settingsTables());
        manager = AccountInfoManager::create(TradeChannel{}, defaults, db);
        accounts = manager->accountChanged.connect(
            [this](const RspAccount& a) { received.push_back(a.riskDegree); });
        logInAs("alice");
    }
    void TearDown() override {
        screens.uninstall();
        Env::reset();
    }
    // Moves past the one-second throttle and sends an account.
    void send(const char* degree) {
        platform::MainLoop::shared().advance(1100ms);
        manager->handle(accountPush(degree));
    }

    TempDir dir;
    platform::UserDefaults defaults{dir.path() / "defaults.json"};
    DB db{dir.path() / "db.sqlite3"};
    FixedNow now{marketTime("2026-12-01 10:00:00")};
    ScreenRecorder screens;
    std::shared_ptr<AccountInfoManager> manager;
    std::vector<std::string> received;
    Connection accounts;
};

TEST_F(RiskAlertTest, WarnsOnceAtTheThresholdAndThrottlesChecks) {
    send("79.99");
    EXPECT_TRUE(screens.alerts.empty());
    send("80");
    ASSERT_EQ(screens.alerts.size(), 1u);
    EXPECT_EQ(screens.alerts[0].title,
              "当前风险度已到达风控值的80%，当风险度达到风控值的120%时，将禁止开仓，并进行强平");
    ASSERT_EQ(screens.alerts[0].actions.size(), 2u);
    EXPECT_EQ(screens.alerts[0].actions[0].title, "今天不再提示");
    EXPECT_EQ(screens.alerts[0].actions[1].title, "知道了");
    screens.press("知道了");
    EXPECT_FALSE(manager->riskAlert().alertState());

    // Once per login name in a run; a second account within a second reaches the screen but
    // is not checked.
    send("95");
    manager->handle(accountPush("99"));
    EXPECT_EQ(screens.alerts.size(), 1u);
    EXPECT_EQ(received, (std::vector<std::string>{"79.99", "80", "95", "99"}));

    // Another user in the same run can be warned; a saved threshold lets everyone be warned
    // again; the threshold comes from the risk setting.
    logInAs("bob");
    send("85");
    EXPECT_EQ(screens.alerts.size(), 2u);
    screens.press("知道了");
    ASSERT_TRUE(SystemSetting::save(
        SystemSetting::valueSetting(SettingGroup::exchange, SettingTitle::riskAlert, "90",
                                    {"1", "100"}),
        db));
    manager->riskAlert().thresholdChanged();
    logInAs("alice");
    send("89");
    EXPECT_EQ(screens.alerts.size(), 2u);
    send("90");
    EXPECT_EQ(screens.alerts.size(), 3u);

    // Nobody logged in: the account still reaches the screen, no warning.
    screens.press("知道了");
    Env::setUserInfo(nullptr);
    manager->riskAlert().thresholdChanged();
    send("100");
    EXPECT_EQ(screens.alerts.size(), 3u);
    EXPECT_EQ(received.back(), "100");
}

TEST_F(RiskAlertTest, SilencedDaysUseDistinctZeroPaddedKeys) {
    EXPECT_EQ(RiskAlert::dayKey(marketTime("2026-12-01 10:00:00")), "20261201");
    EXPECT_EQ(RiskAlert::dayKey(marketTime("2026-02-11 10:00:00")), "20260211");
    // Just after midnight in the market's zone is already the next day.
    EXPECT_EQ(RiskAlert::dayKey(marketTime("2026-02-12 00:00:01")), "20260212");

    send("85");
    screens.press("今天不再提示");
    auto stored = defaults.value(Pref::kRiskRemindDays);
    ASSERT_TRUE(stored && stored->is_object());
    EXPECT_EQ(stored->as_object().at("alice").as_string(), "20261201");

    // A new run on the same day stays silent; on another day (which a key without padding
    // could confuse with this one) it warns again.
    auto restarted = AccountInfoManager::create(TradeChannel{}, defaults, db);
    platform::MainLoop::shared().advance(1100ms);
    restarted->handle(accountPush("85"));
    EXPECT_EQ(screens.alerts.size(), 1u);
    now.set(marketTime("2026-02-11 10:00:00"));  // day-month-year unpadded: "1122026" for both
    platform::MainLoop::shared().advance(1100ms);
    restarted->handle(accountPush("85"));
    EXPECT_EQ(screens.alerts.size(), 2u);
}

TEST_F(RiskAlertTest, AWarningThatCouldNotBeShownDoesNotBlockLaterOnes) {
    screens.canPresent = false;
    send("85");
    EXPECT_FALSE(manager->riskAlert().alertState());
    screens.canPresent = true;
    send("85");
    EXPECT_EQ(screens.alerts.size(), 1u);
    EXPECT_TRUE(manager->riskAlert().alertState());
}

TEST_F(RiskAlertTest, TheAnswerUsesItsLastPartAndIgnoresUndecodableOnes) {
    auto part = [](const char* degree) {
        boost::json::object m{{"code", "2001"},
                              {"serialNum", "S1"},
                              {"data", {{"riskDegree", degree}, {"bLast", false}}}};
        return std::make_shared<const RspTrade>(boost::json::serialize(m));
    };
    platform::MainLoop::shared().advance(1100ms);
    manager->handle(part("10"));
    manager->handle(part("20"));
    manager->handle(std::make_shared<const RspTrade>(
        R"({"code":"2001","serialNum":"S1","data":{"bLast":true}})"));
    manager->handle(std::make_shared<const RspTrade>(R"({"code":"2001","data":[1]})"));
    EXPECT_EQ(received, (std::vector<std::string>{"20"}));
}

}  // namespace
}  // namespace fc
