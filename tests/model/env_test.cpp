/*
 * Checks the addresses and login state that Env derives from the chosen account, the user info and
 * the launch configuration. All three are process-wide, so the fixture resets them around each
 * test, and the tests set just the parts they need before reading the results.
 */
#include "model/env.h"

#include <gtest/gtest.h>

namespace fc {
namespace {

class EnvTest : public ::testing::Test {
protected:
    void SetUp() override { Env::reset(); }
    void TearDown() override { Env::reset(); }

    // The tag ends up in every address, so an expected text shows which configuration supplied it,
    // and the host prefix shows whether the app or the quote half did.
    static AppConfig config(std::string tag) {
        AppConfig c;
        c.app = {tag, "https://app." + tag, "wss://trade." + tag};
        c.quote = {tag, "https://data." + tag, "wss://quote." + tag};
        return c;
    }

    static void chooseAccount(std::optional<AppConfig> c) {
        auto a = std::make_shared<AccountModel>();
        a->config = std::move(c);
        a->username = "u1";
        Env::setAccount(a);
    }

    static void login(std::string token) {
        auto u = std::make_shared<UserInfo>();
        u->token = std::move(token);
        Env::setUserInfo(u);
    }
};

TEST_F(EnvTest, TradeSocketUrlCarriesTheTokenWhileLoggedIn) {
    chooseAccount(config("a"));
    login("T");
    EXPECT_TRUE(Env::isLoggedIn());
    EXPECT_EQ(Env::tradeSocketURL(), "wss://trade.a/webSocket?clientType=APP&token=T&safetyType=1");
    EXPECT_EQ(Env::marketSocketURL(), "wss://quote.a/socket/futures?clientType=APP&safetyType=1");
    // Without a user the token parameter stays in the address with an empty value instead of being
    // dropped.
    Env::setUserInfo(nullptr);
    EXPECT_FALSE(Env::isLoggedIn());
    EXPECT_EQ(Env::tradeSocketURL(), "wss://trade.a/webSocket?clientType=APP&token=&safetyType=1");
}

TEST_F(EnvTest, AnEmptyTokenCountsAsLoggedOut) {
    login("");
    EXPECT_FALSE(Env::isLoggedIn());
}

TEST_F(EnvTest, RestBasesFallBackToTheLaunchConfigurationOnlyWithoutAnAccount) {
    Env::setCurrentConfig(config("launch"));
    EXPECT_EQ(Env::apiBaseURL(), "https://app.launch");
    EXPECT_EQ(Env::dataBaseURL(), "https://data.launch");
    // Only the REST bases use the launch configuration; the socket addresses have no base until an
    // account is chosen.
    EXPECT_EQ(Env::tradeSocketURL(), "/webSocket?clientType=APP&token=&safetyType=1");
    EXPECT_EQ(Env::marketSocketURL(), "/socket/futures?clientType=APP&safetyType=1");

    // An account without a configuration still blocks the fallback, so both bases become empty.
    chooseAccount(std::nullopt);
    EXPECT_EQ(Env::apiBaseURL(), "");
    EXPECT_EQ(Env::dataBaseURL(), "");

    chooseAccount(config("acc"));
    EXPECT_EQ(Env::apiBaseURL(), "https://app.acc");
}

TEST_F(EnvTest, PaymentUrlNeedsAPaymentLink) {
    auto c = config("a");
    chooseAccount(c);
    // No links, an empty map and a map without "payment" all give an empty address.
    EXPECT_EQ(Env::paymentURL(), "");
    c.links = std::map<std::string, std::string>{};
    chooseAccount(c);
    EXPECT_EQ(Env::paymentURL(), "");
    c.links = std::map<std::string, std::string>{{"register", "r"}};
    chooseAccount(c);
    EXPECT_EQ(Env::paymentURL(), "");
    c.links = std::map<std::string, std::string>{{"payment", "https://pay"}};
    chooseAccount(c);
    EXPECT_EQ(Env::paymentURL(), "https://pay?token=");
    login("T");
    EXPECT_EQ(Env::paymentURL(), "https://pay?token=T");
}

TEST_F(EnvTest, DatesUseTheMarketZone) {
    icu::UnicodeString id;
    Env::timeZone().getID(id);
    std::string zone;
    id.toUTF8String(zone);
    EXPECT_EQ(zone, "Asia/Shanghai");
    EXPECT_STREQ(Env::locale().getName(), "zh_CN");
    ASSERT_TRUE(Env::calendar());
}

}  // namespace
}  // namespace fc
